// Entry of the GUI test programs: a real wxApp with an active event loop on the display that
// xvfb-test.sh provides, numbers in the C locale, toolkit asserts logged instead of shown.
#include "kit/ModalLoops.h"
#include "kit/testing/ToolkitAsserts.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/apptrait.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A stop is for good in a process (kit/ModalLoops.h): once one was asked every dialog returns
// Cancel unshown, and a dialog test after it would pass without its dialog. A test that asks one
// runs in a program of its own, one process a test; a test that finds one asked fails unrun.
class NoStopAsked : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (StopAsked())
            FAIL() << "a stop was asked before this test began (by an earlier test of this program)";
    }
};

bool ListingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    // Listing the tests needs no display (InitGoogleTest takes the flag out of argv).
    const bool listing = ListingOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    // Drawing outside paint events needs X11, whatever the desktop prefers.
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the toolkit (is DISPLAY set? run through xvfb-test.sh)\n");
        return 1;
    }
    std::setlocale(LC_ALL, "C");
    LogToolkitAsserts();
    // Log messages go to standard error too: a log dialog would wait for a click nobody makes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoStopAsked);

    int result;
    {
        std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
        wxEventLoopActivator active(loop.get());
        result = RUN_ALL_TESTS();
        const wxWindowList open = wxTopLevelWindows;
        for (wxWindow* w : open)
            w->Destroy();
        wxTheApp->ProcessIdle();
    }
    if (ToolkitAssertCount() > 0)
        std::fprintf(stderr, "%d toolkit assert(s) were logged\n", ToolkitAssertCount());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
