// The AIS server's connect as the chart viewer makes it, on the window's thread: the busy cursor
// shows while it waits, and no wait comes before it.
#include "nav/AIS.h"

#include "platform/Loopback_testutil.h"
#include "platform/Settings.h"
#include "platform/testing/CallWatch.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <vector>

namespace {

TEST(AisConnect, BusyCursorWhileConnectingAndNoWaitBefore)
{
    ScopedSettingsStore store("RIRAV1");
    store->Write("AIS Port", "TCP/IP");
    store->Write("AIS IP", "127.0.0.1");
    Listener server;
    const int refused = FreePortWithNoListener();
    for (const int port : {server.port, refused}) {
        SCOPED_TRACE(port == refused ? "refused" : "accepted");
        store->Write("AIS IPPort", wxString::Format("%d", port));
        callwatch::Sleeps sleeps;
        std::vector<bool> busy;
        std::vector<int> sleepsBefore;
        callwatch::BeforeConnect atConnect([&] {
            busy.push_back(wxIsBusy());
            sleepsBefore.push_back(sleeps.Count());
        });
        CAIS ais;
        std::vector<wxString> told;
        EXPECT_EQ(ais.Open(&told), port == refused ? -1 : 0);
        EXPECT_EQ(busy, std::vector<bool>{true});
        EXPECT_EQ(sleepsBefore, std::vector<int>{0}) << sleeps.Milliseconds() << " ms of waits";
        EXPECT_FALSE(wxIsBusy()) << "the busy cursor ends with the connect";
    }
}

} // namespace
