// A pass still received when the view goes (the program ends) is saved, not lost.
#include "corvane/guitests/HeartbeatFixture.h"
#include "passes/apt/AptSynth.h"

#include <wx/dir.h>

#include <chrono>
#include <thread>

namespace {

TEST_F(HeartbeatFixture, PassReceivedAtTheEndIsSaved)
{
    IdleTicks(100); // the first full tick plans
    const wxDateTime now = doc->CorrectedNow();
    doc->passText = "NOAA 18 pass";
    doc->nextAos = now - wxTimeSpan::Second();
    doc->nextLos = now + wxTimeSpan::Minutes(10);
    doc->passPlanned = true;
    apt::AptSignalSettings signal;
    signal.leadInSeconds = 1;
    sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));
    for (int i = 0; i < 200 && !doc->receiving; ++i)
        IdleTicks(1);
    ASSERT_TRUE(doc->receiving);
    for (int block = 0; block < 500 && view->capture->demod.LineNumber() <= 5; ++block) {
        sim->Advance(kBlockMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(6));
        if (block % 31 == 30)
            view->OnTimer(tick);
    }
    ASSERT_GT(view->capture->demod.LineNumber(), 5);

    view.reset();
    doc.release(); // the document went with its last view
    EXPECT_EQ(CorvaneSettings()->Read("Satellite Visible", ""), "FALSE");
    wxArrayString pictures;
    wxDir::GetAllFiles(folder, &pictures, "*.dib", wxDIR_FILES);
    EXPECT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(wxFileExists(folder + "corvane.txt"));
}

} // namespace
