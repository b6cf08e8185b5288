// The progress dialog of a long read: none for a short one, then shown with the file's name, and
// its Cancel stops the read.
#include "kit/ReadProgressDialog.h"
#include "kit/testing/GuiTest.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>

namespace {

wxGenericProgressDialog* ShownProgress()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(w); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

TEST(ReadProgressDialog, ShowsOnceAReadLastsAndItsCancelStopsTheRead)
{
    {
        ReadProgressDialog progress("Opening a Grib File", "/data/gfs/forecast.grb.bz2");
        const ReadProgress tell = progress.Callback();
        EXPECT_TRUE(tell(ReadStage::Unpacking, 0, 1000));
        EXPECT_EQ(ShownProgress(), nullptr) << "a short read shows nothing";

        // The read goes on until the dialog is up; what it says follows the stage.
        uint64_t done = 0;
        while (!ShownProgress())
            ASSERT_TRUE(tell(ReadStage::Unpacking, ++done % 1000, 1000));
        wxGenericProgressDialog* dialog = ShownProgress();
        EXPECT_EQ(dialog->GetTitle(), "Opening a Grib File");
        EXPECT_EQ(dialog->GetMessage(), "Unpacking forecast.grb.bz2");
        while (dialog->GetMessage() == "Unpacking forecast.grb.bz2")
            ASSERT_TRUE(tell(ReadStage::Reading, 0, 0)); // total not known: the bar pulses
        EXPECT_EQ(dialog->GetMessage(), "Looking for records in forecast.grb.bz2");

        auto* cancel = wxDynamicCast(dialog->FindWindow(wxID_CANCEL), wxButton);
        ASSERT_NE(cancel, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(click);
        // Told at the next update; a Cancel that is never seen fails here instead of hanging.
        wxStopWatch waited;
        while (tell(ReadStage::Reading, 5, 10))
            ASSERT_LT(waited.Time(), 30000) << "Cancel not seen";
    }
    guitest::FlushEvents();
    EXPECT_EQ(ShownProgress(), nullptr) << "gone with the read";
}

} // namespace
