// While the keeper holds pictures not yet written, the status bar's first field says how many after
// its own text, and nothing once all are written; a first start's frame shows that whole.
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"
#include "corvane/XCorvaneView.h"
#include "corvane/guitests/CorvaneFixture.h"
#include "corvane/receive/PictureKeeper.h"
#include "corvane/station/Startup.h"
#include "kit/Ticker.h"
#include "platform/testing/TestClock.h"

#include <wx/docview.h>
#include <wx/log.h>
#include <wx/statusbr.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct KeptPicturesTest : TrackerViewFixture {
    void SetUp() override
    {
        SetTestClockOffset(0);
        MakeFrameAndView("corvane-kept");
        if (HasFatalFailure())
            return;
        messages.Answer(wxOK); // the serial output's complaints
        messages.Answer(wxOK);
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

// At the size of a first start the first field shows its text and the note whole, with one picture
// kept and with as many as are ever kept: after the frame's own first text, the pass's end and
// the demodulator's progress at its widest, locked or not. Measured with the bar's own font (the
// tests' DejaVu); the bar draws a field's text 2 pixels in from each side.
TEST_F(KeptPicturesTest, NoteShowsWholeAtTheFirstStartsSize)
{
    // As the program starts with nothing stored (the frame writes its size as it changes).
    store->DeleteEntry("CX");
    store->DeleteEntry("CY");
    const FramePlacement placement = ReadFramePlacement(*store);
    ASSERT_FALSE(placement.sizeStored);
    frame->SetSize(placement.size);
    frame->WidenForFirstStart();
    frame->Show();
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return bar->GetClientSize().x == frame->GetClientSize().x; }));
    const wxString texts[] = {"Pass has ended - - Waiting",
                              "Read: 39690000 Processed 39690000, sync 999.9 EL:90.0       ",
                              "Read: 39690000 Processed 39690000, LOCKED El:90.0          "};
    const wxString own = bar->GetStatusText(0);
    for (const size_t kept : {size_t(1), PictureKeeper::MAX_KEPT}) {
        while (view->session.pictures.Kept().size() < kept)
            KeepOne(wxString::Format("%zu NOAA 19.dib", view->session.pictures.Kept().size()));
        frame->SetStatusText(own, 0);
        Tick(); // the view's own note, after the frame's first text
        std::vector<wxString> shown = {First()};
        for (const wxString& text : texts)
            shown.push_back(WithKeptPicturesNote(text, kept));
        for (const wxString& text : shown) {
            ASSERT_TRUE(text.EndsWith(KeptPicturesNote(kept))) << text;
            frame->SetStatusText(text, 0);
            wxRect field;
            ASSERT_TRUE(bar->GetFieldRect(0, field));
            EXPECT_LE(bar->GetTextExtent(text).x + 2 * 2, field.width)
                << "\"" << text << "\" in a frame " << frame->GetSize().x << " wide";
        }
    }
    ASSERT_TRUE(wxMkdir(folder + "gone")); // the kept pictures are written as the view goes
}

} // namespace
