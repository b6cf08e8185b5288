// The progress of a long read where the toolkit runs without a display (the headless tests, the
// command-line tools): the read goes on and nothing takes the console app for a window app.
#include "kit/ReadProgressDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

TEST(ReadProgressDialog, ALongReadWithoutADisplayGoesOn)
{
    ASSERT_NE(wxAppConsole::GetInstance(), nullptr) << "the tests' main starts the toolkit";
    ReadProgressDialog progress("Opening a Grib File", "/data/gfs/forecast.grb");
    const ReadProgress tell = progress.Callback();
    EXPECT_TRUE(tell(ReadStage::Reading, 0, 100));
    // Past the delay after which a window program shows its dialog.
    wxMilliSleep(400);
    EXPECT_TRUE(tell(ReadStage::Reading, 50, 100));
    EXPECT_TRUE(tell(ReadStage::Unpacking, 60, 0));
}
