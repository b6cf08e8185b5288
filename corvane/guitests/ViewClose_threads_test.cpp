// A pass still received when the view goes (the program ends) is saved, not lost, and the unit
// is told to stop.
#include "corvane/guitests/HeartbeatFixture.h"

#include <wx/dir.h>

namespace {

TEST_F(HeartbeatFixture, PassReceivedAtTheEndIsSaved)
{
    IdleTicks(100); // the first full tick plans
    StartPassNow("NOAA 18 pass", 200);
    ASSERT_TRUE(doc->receiving);
    ReceivingTicks(500, [&] { return view->session.capture->demod.LineNumber() <= 5; });
    ASSERT_GT(view->session.capture->demod.LineNumber(), 5);

    CloseView();
    doc.release(); // the document went with its last view
    ASSERT_FALSE(sim->Commands().empty());
    EXPECT_EQ(sim->Commands().back().byte, '9') << "the unit was told to stop before the link went";
    EXPECT_EQ(CorvaneSettings()->Read("Satellite Visible", ""), "FALSE");
    wxArrayString pictures;
    wxDir::GetAllFiles(folder, &pictures, "*.dib", wxDIR_FILES);
    EXPECT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(wxFileExists(folder + "corvane.txt"));
}

} // namespace

namespace {

// A unit that no longer answers (its clock stands still: no read completes, so the stop command
// is never sent): the view's close waits for it once, not once more as the session goes.
TEST_F(HeartbeatFixture, UnitThatDoesNotTakeTheStopIsWaitedForOnce)
{
    IdleTicks(10);
    std::vector<wxString> lines;
    view->session.usb->SetConsole([&](const wxString& line) { lines.push_back(line); });
    const size_t commandsBefore = sim->Commands().size();
    view.reset(); // the receiver's clock does not move meanwhile
    int waits = 0;
    for (const wxString& line : lines)
        waits += line.Contains("did not take the stop command");
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(sim->Commands().size(), commandsBefore) << "the unit took nothing";
}

} // namespace
