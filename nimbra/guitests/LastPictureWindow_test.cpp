// The hidden main frame's end with the last picture window.
#include "PictureWindow_testutil.h"

#include "kit/HiddenMainFrame.h"
#include "kit/ModalLoops.h"
#include "nimbra/PictureWindow.h"

#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/weakref.h>

#include <vector>

namespace {

// Two picture windows closed in the same turn of the main loop, each asking, as the program does,
// that the hidden main frame close once no picture is left: the main frame is closed once (after
// the first close it stays until the next idle time, where the second ran), and nothing looks it
// up once it is gone. In a loop of the test's own, as the program's main loop: the test's event
// pump deletes the frame before the second ask could run.
TEST_F(PictureWindowTest, TwoClosedInOneTurnCloseTheMainFrameOnce)
{
    WatchModalLoops();
    services.createChildFrame = [this](wxDocument* doc, wxView* view) {
        return MakePictureWindow(doc, view, services.mainFrame, manager.get());
    };
    services.pictureWindowClosed = [this] {
        CloseMainFrameWhenNoDocumentLeft([this] { return services.mainFrame; },
                                         [this] { return manager.get(); });
    };
    int closes = 0;
    services.mainFrame->Bind(wxEVT_CLOSE_WINDOW, [&closes](wxCloseEvent& event) {
        ++closes;
        event.Skip();
    });
    const wxWeakRef<xnimbraFrame> watched(services.mainFrame);
    std::vector<wxWindow*> windows;
    for (const char* name : {"first.dib", "second.dib"}) {
        xnimbraDoc* doc = Open(name);
        ASSERT_NE(doc, nullptr);
        windows.push_back(ViewOf(doc)->childFrame);
        ASSERT_NE(windows.back(), nullptr);
    }
    guitest::FlushEvents();

    guitest::CloseInOneTurn(windows, wxWeakRef<wxWindow>(watched.get()));
    EXPECT_TRUE(manager->GetDocumentsVector().empty());
    EXPECT_FALSE(watched);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(services.mainFrame, nullptr);
    if (watched)
        watched->Destroy();
}

} // namespace
