// While the keeper holds pictures not yet written, the status bar's first field says how many after
// its own text, and nothing once all are written.
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"
#include "corvane/XCorvaneView.h"
#include "corvane/guitests/CorvaneFixture.h"
#include "kit/Ticker.h"
#include "platform/testing/TestClock.h"

#include <wx/docview.h>
#include <wx/log.h>
#include <wx/statusbr.h>

#include <memory>
#include <string>

namespace {

struct KeptPicturesTest : TrackerViewFixture {
    void SetUp() override
    {
        SetTestClockOffset(0);
        MakeFrameAndView("corvane-kept");
        if (HasFatalFailure())
            return;
        messages.Answer(wxOK); // the serial output's complaint
        messages.Answer(wxNO); // go on without the receiver
        Tick();
    }
    void TearDown() override
    {
        CloseFrame();
        SetTestClockOffset(0);
        RemoveFolder();
    }
    void Tick()
    {
        wxUpdateUIEvent tick;
        view->OnTimer(tick);
    }
    // Text, so that a failure prints it.
    std::string First() const { return frame->GetStatusBar()->GetStatusText(0).ToStdString(); }
    // A picture whose picture folder is not there, and no other folder to take it.
    void KeepOne(const wxString& name)
    {
        UnsavedPicture unsaved{name, "picture bytes", folder + "gone/", ""};
        view->session.pictures.Keep(std::move(unsaved), "No such file or directory", Doc()->CorrectedNow());
    }
    XCorvaneDoc* Doc() const { return wxDynamicCast(view->GetDocument(), XCorvaneDoc); }
};

TEST_F(KeptPicturesTest, SaysHowManyUntilAllAreWritten)
{
    const std::string own = "Double click on map to set position";
    ASSERT_EQ(First(), own);
    KeepOne("1 NOAA 19.dib");
    Tick();
    EXPECT_EQ(First(), own + " | 1 picture kept, not yet saved");
    KeepOne("2 NOAA 18.dib");
    Tick();
    EXPECT_EQ(First(), own + " | 2 pictures kept, not yet saved");

    // A tool's help shown there stays while it shows; the field's own text comes back after it.
    frame->SetStatusText("Update satellite elements", 0);
    Tick();
    EXPECT_EQ(First(), "Update satellite elements");
    frame->SetStatusText(own, 0);
    Tick();
    EXPECT_EQ(First(), own + " | 2 pictures kept, not yet saved");

    // The folder back and the retry due: both written, and the note goes.
    ASSERT_TRUE(wxMkdir(folder + "gone"));
    SetTestClockOffset((PictureKeeper::RETRY_SECONDS + 1) * 1000);
    Tick();
    EXPECT_TRUE(view->session.pictures.Kept().empty());
    EXPECT_TRUE(wxFileExists(folder + "gone/1 NOAA 19.dib"));
    EXPECT_EQ(First(), own);
}

} // namespace
