// The chart view's upload switch and the hourly call from its tick, against a pyftpdlib server
// on 127.0.0.1 (no application object: the view runs without one).
#include "kit/testing/GuiTest.h"
#include "platform/Credentials.h"
#include "platform/FtpTestServer.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ChartUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A port of zero means the FTP test server never started, and every check below would then
        // fail on the network rather than on the view.
        ASSERT_GT(server.port, 0) << "pyftpdlib did not start";
        store->Write("FTPHOST", wxString::Format("127.0.0.1:%d", server.port));
        store->Write("FTPUSER", "skipper");
        // The password goes through the credential store, not the settings store, under the same
        // settings name; with the user above, it matches the account the server was made with.
        credentials->Store(ZEPHRIN_SETTINGS, "FTPPASS", "pw");
        // The view, held in the unique_ptr, takes this document with it when it is destroyed, so
        // the fixture keeps no pointer of its own.
        auto* doc = new WXZephrinDoc;
        view.reset(new WXZephrinView);
        view->SetDocument(doc);
        // These are the position the upload is checked against: 33.5 degrees south is 33 degrees
        // 30.0 minutes, and 151.25 east is 151 degrees 15.0 minutes.
        doc->lat = -33.5;
        doc->lon = 151.25;
    }

    // The update handler is called directly, so this is true only when it both sets a check state
    // and sets it to checked; a handler that leaves the state untouched counts as unchecked.
    bool Checked()
    {
        wxUpdateUIEvent event(ID_AISFTP);
        view->OnUpdateAISFTP(event);
        return event.GetSetChecked() && event.GetChecked();
    }

    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    ScopedMemoryCredentials credentials;
    FtpTestServer server{"skipper", "pw"};
    MessageRecorder messages;
    std::unique_ptr<WXZephrinView> view;
    wxCommandEvent command;
};

TEST_F(ChartUpload, SwitchAsksUploadsAtOnceAndTurnsOffWithoutAsking)
{
    // Both a No and a Cancel answer leave the upload off and send nothing, and each asks once,
    // which gives the count of two.
    for (int refusal : {wxNO, wxCANCEL}) {
        messages.Answer(refusal);
        view->OnAISFTP(command);
        EXPECT_FALSE(Inside(view).live.ftpActive);
        EXPECT_FALSE(Checked());
        EXPECT_FALSE(server.Has("tovirel.xml"));
    }
    EXPECT_EQ(messages.Count(), 2u);

    messages.Answer(wxYES);
    view->OnAISFTP(command);
    EXPECT_TRUE(Inside(view).live.ftpActive);
    EXPECT_TRUE(Checked());
    EXPECT_EQ(store->Read("FTPACTIVE", ""), "TRUE");
    // The identifier is read only after the switch is on; the report and its ".id" companion are
    // uploaded under this name.
    const std::string id(store->Read("FTPID", "NONE").utf8_str());
    EXPECT_NE(server.File("tovirel.xml").find("str=\"33 30.0 S 151 15.0 E at "), std::string::npos);
    EXPECT_EQ(server.File(id + ".id"), "SHIP_ID\t\tName\r");
    // An rfind from position 0 that returns 0 is a starts-with test.
    EXPECT_EQ(server.File(id).rfind("EXTENDED YOTREPS ", 0), 0u);
    EXPECT_EQ(messages.Count(), 3u);

    view->OnAISFTP(command);
    EXPECT_FALSE(Inside(view).live.ftpActive);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(store->Read("FTPACTIVE", ""), "FALSE");
    // Switching off asks nothing, so the count stays at the three questions from switching on.
    EXPECT_EQ(messages.Count(), 3u); // no question to switch off
}

TEST_F(ChartUpload, TickUploadsOnThe241stCycleWhenWantedAndTracking)
{
    struct Case {
        bool ftpActive, aisActive;
        int roundsBefore;
        bool uploads;
    } cases[] = {
        {true, true, 239, false},  // the 240th cycle
        {true, true, 240, true},   // the 241st
        {false, true, 240, false}, // upload not wanted
        {true, false, 240, false}, // AIS tracking off
    };
    // The earlier case's upload is removed first, so the server's file shows only what this tick
    // sent.
    for (const Case& c : cases) {
        std::remove((server.home + "/tovirel.xml").c_str());
        Inside(view).live.ftpActive = c.ftpActive;
        Inside(view).live.aisActive = c.aisActive;
        Inside(view).live.uploadRounds = c.roundsBefore;
        // With the count at 15 the tick closes a cycle and resets the count to 0, so rounds of 239
        // become the 240th cycle, which sends nothing, and 240 become the 241st, which uploads if
        // both flags are on.
        Inside(view).stepping.tickCount = 15; // the tick that closes a cycle
        view->LiveTick();
        EXPECT_EQ(server.Has("tovirel.xml"), c.uploads) << c.roundsBefore << c.ftpActive << c.aisActive;
        EXPECT_EQ(Inside(view).stepping.tickCount, 0);
    }
    // Neither an upload from the tick nor one that is skipped raises a message.
    EXPECT_EQ(messages.Count(), 0u);
}

} // namespace
