// The tracker's heartbeat on a document with its view and the simulated receiver in virtual time:
// the command file, the GPS text of the idle stream, the route file and the kept pictures at the end.
#include "corvane/guitests/HeartbeatFixture.h"
#include "corvane/GPSTest.h"
#include "kit/RecordingPainter.h"
#include "platform/testing/TestClock.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <cmath>

namespace {

TEST_F(HeartbeatFixture, CommandFileIsObeyedOnceAndABadOneReportsOnce)
{
    EXPECT_TRUE(view->session.hardwareFound);
    const bool blue = doc->blueActive;
    WriteMail("Blue iElevation=20");
    IdleTicks(1);
    EXPECT_FALSE(wxFileExists(folder + "mail"));
    EXPECT_NE(doc->blueActive, blue);
    EXPECT_EQ(doc->minElevation, 20);

    messages.Clear();
    wxMkdir(folder + "mail");
    IdleTicks(5);
    EXPECT_EQ(messages.Count(), 1u);
    wxRmdir(folder + "mail");
}

// A picture kept because its folder was gone, the folder back and the tracker ending before the
// next try (every 30 s of its clock): the end writes it, under its name, and says where.
TEST_F(HeartbeatFixture, KeptPictureIsWrittenWhenTheViewEndsBeforeTheNextTry)
{
    const wxString pictures = folder + "pictures/";
    UnsavedPicture unsaved;
    unsaved.name = "99998 NOAA 19 Friday, March 15, 2024 23-20-00.dib";
    unsaved.bytes = std::string("BM kept picture \0\xff", 18);
    unsaved.pictureFolder = pictures; // not there yet
    const picture::PictureSaveResult kept =
        view->session.pictures.Keep(unsaved, "the folder is gone", doc->CorrectedNow());
    ASSERT_FALSE(kept.saved);
    ASSERT_EQ(view->session.pictures.Kept().size(), 1u);
    ASSERT_TRUE(wxMkdir(pictures));
    const wxString path = pictures + unsaved.name;
    ASSERT_FALSE(wxFileExists(path)) << "no try yet";

    messages.Clear();
    CloseView();
    wxFFile written(path, "rb");
    ASSERT_TRUE(written.IsOpened()) << "the kept picture was not written at the end";
    std::string bytes(unsaved.bytes.size() + 1, '\0');
    bytes.resize(written.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, unsaved.bytes);
    bool told = false;
    for (const RecordedMessage& m : messages.Messages())
        told = told || m.text == "The kept picture was saved as " + path + ".";
    EXPECT_TRUE(told);
}

TEST_F(HeartbeatFixture, RouteFileGetsAPointWhenTheStationMoves)
{
    IdleTicks(200); // the first full tick plans the passes
    for (int i = 0; i < 2000 && !doc->gpsFixFound; ++i)
        IdleTicks(1);
    // The GPS text of the idle stream reached the reader and moved the station.
    ASSERT_TRUE(doc->gpsFixFound);
    EXPECT_NEAR(doc->stationLat, 48.1173, 1e-3);
    ASSERT_TRUE(doc->passPlanned);
    ASSERT_GT(doc->nextAos, doc->CorrectedNow()); // no capture in this test
    // The last route point lies 3 nautical miles from the station the GPS gave.
    view->session.route.SetReference(doc->stationLat - 3.0 / 60, doc->stationLon);
    IdleTicks(100);
    wxFFile file(folder + "route.txt", "rb");
    wxString text;
    ASSERT_TRUE(file.IsOpened());
    file.ReadAll(&text);
    EXPECT_EQ(text.Freq('\n'), 1);
    EXPECT_EQ(doc->routeCount, 1);
}

// The map's pass outlines are worked out anew as soon as the GPS moves the station farther than a
// pixel of the map (35 nautical miles on the whole-world scale); a smaller move leaves them.
TEST_F(HeartbeatFixture, MapOutlinesFollowTheStationTheGpsMoves)
{
    const auto untilStationAt = [&](double lat) {
        for (int i = 0; i < 2000 && std::abs(doc->stationLat - lat) > 1e-4; ++i)
            IdleTicks(1);
        ASSERT_NEAR(doc->stationLat, lat, 1e-4);
    };
    sim->SetGpsPosition(48.1, 11.5);
    untilStationAt(48.1);
    // The map drawn at this station: its outlines are worked out for it.
    TrackerMapInput in;
    in.width = 800;
    in.height = 600;
    in.now = doc->CorrectedNow();
    in.stationLat = doc->stationLat;
    in.stationLon = doc->stationLon;
    in.elements = doc->elements;
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        in.active[slot] = !doc->elements[slot].IsEmpty();
    CRecordingPainter painter;
    doc->redraw = true;
    view->map.Draw(painter, view->worldMap, in, doc->redraw);
    ASSERT_FALSE(doc->redraw);

    sim->SetGpsPosition(48.1 + 20.0 / 60, 11.5); // 20 miles
    untilStationAt(48.1 + 20.0 / 60);
    IdleTicks(1);
    EXPECT_FALSE(doc->redraw) << "within a pixel of the map";

    sim->SetGpsPosition(48.1 + 40.0 / 60, 11.5); // 40 miles
    untilStationAt(48.1 + 40.0 / 60);
    IdleTicks(1);
    EXPECT_TRUE(doc->redraw) << "beyond a pixel of the map";
}

// The GPS diagnostics window gets each batch of the idle stream while it is shown, with the time
// the first fix took; a capture stop hides it and stops the feed.
TEST_F(HeartbeatFixture, GpsDiagnosticsWindowIsFedWhileShown)
{
    view->gpsTest = new CGPSTest(nullptr);
    CGPSTest* window = view->gpsTest;
    window->GetStatus()->Clear();
    view->gpsDiagShown = true;
    window->Show();
    SetTestClockOffset(clockOffsetMs + 5000); // the search for a fix has taken 5 s
    for (int i = 0; i < 2000 && !doc->gpsFixFound; ++i)
        IdleTicks(1);
    ASSERT_TRUE(doc->gpsFixFound);
    EXPECT_EQ(window->monitor.timeToFix, doc->timeToFix) << "the fix of the same batch";
    EXPECT_EQ(doc->timeToFix.GetSeconds(), 5);
    EXPECT_GT(window->monitor.rawText.length(), 2048u);
    EXPECT_TRUE(window->monitor.rawText.Contains("$GPRMC,"));
    EXPECT_TRUE(window->monitor.rmcText.StartsWith("$GPRMC,")) << window->monitor.rmcText;
    ASSERT_EQ(window->GetStatus()->GetCount(), 1u);
    EXPECT_EQ(window->GetStatus()->GetString(0),
              wxString::Format("Valid RMC Data string found after %ld Seconds",
                               doc->timeToFix.GetSeconds().ToLong()));
    // The simulated GPS sends GSV sentences: the table shows its satellites.
    EXPECT_FALSE(window->GetId(1)->GetValue().empty());
    EXPECT_NE(window->GetId(1)->GetValue(), "XXXX");

    doc->receiving = true; // a capture that ends
    wxCommandEvent event;
    view->OnFaxStop(event);
    EXPECT_FALSE(view->gpsDiagShown);
    EXPECT_FALSE(window->IsShown());
    const wxString last = window->monitor.rawText;
    IdleTicks(300);
    EXPECT_EQ(window->monitor.rawText, last) << "not fed while hidden";
}

} // namespace
