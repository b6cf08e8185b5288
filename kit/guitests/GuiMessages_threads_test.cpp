// The message service with a worker thread: a notice a worker raises while a box is up waits
// behind that box in the one queue.
#include "kit/GuiMessages.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A worker's notice is handed to the GUI thread, whose loop may well be a box's own modal loop:
// the notice must join the queue there and come once the box has been answered, not on top of it.
TEST(GuiMessageService, ANoticeFromAWorkerWaitsBehindTheBoxOnShow)
{
    struct Box {
        wxString text;
        int boxesUp; // boxes already up as this one came
    };
    std::vector<Box> shown;
    int boxesUp = 0;
    int held = 0;
    std::atomic<int> workerAnswer{0};
    InstallGuiMessageHandler([&](const wxString& text, const wxString&, long, wxWindow*) {
        EXPECT_TRUE(wxIsMainThread());
        shown.push_back({text, boxesUp});
        ++boxesUp;
        if (shown.size() == 1) {
            // A real box with its modal loop, held while a worker raises its notice and until the
            // call the worker posted has been handled, whatever it did.
            wxDialog box(nullptr, wxID_ANY, "Warning");
            new wxStaticText(&box, wxID_ANY, text);
            guitest::Later end([&] {
                if (!wxTheApp->HasPendingEvents())
                    box.EndModal(wxID_OK);
            });
            held = guitest::RunModal(box, [&] {
                std::thread worker([&] { workerAnswer = ShowMessage("GPS Server Connection lost"); });
                worker.join(); // the worker does not wait for the box
                end.Start(20);
            });
        }
        --boxesUp;
        return int(wxOK);
    });

    ShowMessage("Warning: Elements are 940 days old", "Message", wxOK);
    EXPECT_EQ(held, wxID_OK) << "the box was held until the worker's notice had been handed over";
    EXPECT_EQ(workerAnswer, wxOK);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return shown.size() >= 2; }));
    guitest::FlushEvents();
    SetMessageHandler({});
    delete wxLog::SetActiveTarget(new wxLogStderr);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Warning: Elements are 940 days old");
    EXPECT_EQ(shown[1].text, "GPS Server Connection lost");
    EXPECT_EQ(shown[1].boxesUp, 0) << "the worker's notice came on top of the box on show";
}

} // namespace
