// The chart's pointer handlers on a real document: read-out, divider and plotter drags recorded
// into the plotted course, the double-click re-centre and the vessel pop-ups; then the same
// through a real canvas driven by simulated mouse input.
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

namespace {

wxMouseEvent Motion(bool leftDown)
{
    wxMouseEvent event(wxEVT_MOTION);
    event.m_leftDown = leftDown;
    return event;
}

// The chart drawing needs the program's application object: this canvas hands on only the mouse.
class MouseOnlyCanvas : public MyCanvas {
public:
    using MyCanvas::MyCanvas;
    void OnDraw(wxDC&) override {}
};

// Without a canvas the handlers take the points as already centred on the chart.
class ChartMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = new WXZephrinDoc;
        view = new WXZephrinView;
        view->SetDocument(doc);
        view->ZeroYotHot();
        Inside(view).place.scale = 5;
        Inside(view).place.centreLat = 45.5f;
        Inside(view).place.centreLon = 10;
        doc->pointerMode = false;
        doc->plotterMode = false;
        doc->dividerMode = true;
        doc->plotCount = 0;
        doc->showReports = false;
    }
    void TearDown() override { delete view; }

    // Press, two drag motions (the first after a repaint draws nothing) and the release.
    void Drag(wxPoint from, wxPoint to)
    {
        view->OnLButtonDown(0, from);
        wxMouseEvent move = Motion(true);
        view->OnMouseMove(0, to, move);
        view->OnMouseMove(0, to, move);
        wxMouseEvent up(wxEVT_LEFT_UP);
        view->OnLButtonUp(0, to, up);
    }

    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    WXZephrinDoc* doc = nullptr;
    WXZephrinView* view = nullptr;
};

TEST_F(ChartMouse, ReadoutOfThePositionUnderThePointer)
{
    wxMouseEvent move = Motion(false);
    view->OnMouseMove(0, wxPoint(120, 0), move);
    EXPECT_EQ(Inside(view).readout, "Lat:45 30.0 Lon 17  8.0  Elevation 0      ");
    view->OnMouseMove(0, wxPoint(0, 0), move);
    EXPECT_EQ(Inside(view).readout, "Lat:45 30.0 Lon 10  0.0  Elevation 0      ");
    EXPECT_TRUE(Inside(view).pointer.redrawn); // plain motion is no drag
    EXPECT_FALSE(Inside(view).pointer.dragging);
}

// A north wind with an east component of exactly 0 reads as coming from the north (0 degrees).
TEST_F(ChartMouse, WindReadoutFromTheShownRecords)
{
    const double knot = 1852.0 / 3600.0;
    const double values[] = {0, -10 * knot};
    const double parameters[] = {33, 34};
    for (int k = 0; k < 2; ++k) {
        WaveData record;
        record.validTime = wxDateTime(14, wxDateTime::Mar, 2026, 12, 0);
        record.lat1 = 40;
        record.lat2 = 50;
        record.lon1 = 0;
        record.lon2 = 20;
        record.latStep = 1;
        record.lonStep = 1;
        record.ni = 21;
        record.nj = 11;
        record.parameter = parameters[k];
        for (int row = 0; row < 11; ++row)
            for (int col = 0; col < 21; ++col)
                record.grid[row][col] = values[k];
        doc->windData.vectorRecords.Add(record);
    }
    doc->windData.vectorCount = 2;
    doc->windData.hasWind = true;
    doc->vectorLabelRecord[0] = 0;
    doc->vectorLabelCount = 1;
    doc->recordIndex = 0;
    doc->gribLoaded = true; // on show, as after an open
    doc->showVectors = true;
    ASSERT_EQ(doc->windData.FindVSub(0), 1);

    wxMouseEvent move = Motion(false);
    view->OnMouseMove(0, wxPoint(0, 0), move);
    EXPECT_EQ(Inside(view).readout, "Lat:45 30.0 Lon 10  0.0  Elevation 0      spd 10.00 Kt 0.0 Deg ");

    doc->windData.hasWind = false; // a current sets towards the south
    view->OnMouseMove(0, wxPoint(0, 0), move);
    EXPECT_EQ(Inside(view).pointer.valueText, "spd 10.00 Kt 180.0 Deg ");
}

TEST_F(ChartMouse, FirstDragMotionAfterARepaintIsSkipped)
{
    view->OnLButtonDown(0, wxPoint(0, 0));
    wxMouseEvent move = Motion(true);
    view->OnMouseMove(0, wxPoint(0, -60), move);
    EXPECT_FALSE(Inside(view).pointer.redrawn);
    EXPECT_FALSE(Inside(view).pointer.dragging);
    view->OnMouseMove(0, wxPoint(0, -60), move);
    EXPECT_TRUE(Inside(view).pointer.dragging);
    EXPECT_EQ(Inside(view).readout,
              "Lat:48  0.0 Lon 10  0.0  Elevation 0      "); // the status keeps the position
}

TEST_F(ChartMouse, DividerAndPlotterReleasesRecordTheLineUntilTheCourseIsFull)
{
    Drag(wxPoint(0, 0), wxPoint(0, -60));
    ASSERT_EQ(doc->plotCount, 2);
    EXPECT_NEAR(doc->plotPoints[0].lat, 45.5, 0.01);
    EXPECT_NEAR(doc->plotPoints[1].lat, doc->plotPoints[0].lat + 2.5, 0.01);
    EXPECT_EQ(Inside(view).pointer.dragStart, wxPoint(0, 0));
    EXPECT_FALSE(Inside(view).pointer.dragging);

    // A release without a drag, and any release with the pointer tool, records nothing.
    wxMouseEvent up(wxEVT_LEFT_UP);
    view->OnLButtonUp(0, wxPoint(5, 5), up);
    EXPECT_EQ(doc->plotCount, 2);
    doc->dividerMode = false;
    doc->pointerMode = true;
    Inside(view).pointer.dragging = true;
    view->OnLButtonUp(0, wxPoint(5, 5), up);
    EXPECT_EQ(doc->plotCount, 2);

    doc->pointerMode = false;
    doc->plotterMode = true;
    for (int line = 1; line < 1005; ++line) {
        Inside(view).pointer.dragging = true;
        view->OnLButtonUp(0, wxPoint(10, 10), up);
    }
    EXPECT_EQ(doc->plotCount, 1998); // 999 lines, then no more
}

TEST_F(ChartMouse, DoubleClickRecentresWithinEightyDegreesAndStoresIt)
{
    doc->windData.isPressureField = true;
    doc->renderImage = false;
    Inside(view).display.showMosaic = true;
    view->OnLButtonDblClk(0, wxPoint(0, -2000));
    EXPECT_EQ(doc->lat, 80.0);
    EXPECT_NEAR(doc->lon, 10, 1e-5);
    EXPECT_TRUE(doc->renderImage);
    EXPECT_FALSE(Inside(view).display.showMosaic);
    double stored = 0;
    ASSERT_TRUE(store->Read("LAT", &stored));
    EXPECT_EQ(stored, 80.0);

    view->OnLButtonDblClk(0, wxPoint(0, 4000));
    EXPECT_EQ(doc->lat, -80.0);
    view->OnLButtonDblClk(0, wxPoint(120, 0));
    EXPECT_NEAR(doc->lon, 17.134, 0.001);
    ASSERT_TRUE(store->Read("LON", &stored));
    EXPECT_NEAR(stored, 17.134, 0.001);
}

TEST_F(ChartMouse, PointerToolPressRecentresAndStartsADrag)
{
    doc->dividerMode = false;
    doc->pointerMode = true;
    view->OnLButtonDown(0, wxPoint(0, -60));
    EXPECT_NEAR(doc->lat, 48, 1e-5);
    EXPECT_EQ(Inside(view).pointer.dragStart, wxPoint(0, -60));
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ChartMouse, PressOnVesselsShowsOneBoxPerDistinctName)
{
    doc->showReports = true;
    doc->pointerMode = true;
    doc->lat = 1;
    CYotreps& reports = doc->reports;
    reports.count = 4;
    const char* names[] = {"ALBA", "ALBA", "BREEZE", "FAR"};
    for (int i = 0; i < 4; ++i) {
        reports.ident[i] = names[i];
        reports.speed[i] = 6.25 + i;
        reports.time[i] = wxDateTime(14, wxDateTime::Mar, 2026, 9, 5 + i);
    }
    Inside(view).pointer.vesselPoints[0] = wxPoint(100, 100);
    Inside(view).pointer.vesselPoints[1] = wxPoint(100, 100);
    Inside(view).pointer.vesselPoints[2] = wxPoint(106, 92);
    Inside(view).pointer.vesselPoints[3] = wxPoint(120, 100);
    Inside(view).pointer.dragStart = wxPoint(7, 7);

    view->OnLButtonDown(0, wxPoint(101, 99));
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "ALBA Sp 6.2   26/03/14  09:05");
    EXPECT_EQ(messages.Messages()[1].text, "BREEZE Sp 8.2   26/03/14  09:07");
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    EXPECT_EQ(Inside(view).pointer.proximityStart, 3);
    // The boxes end the press: no re-centre, no new drag start.
    EXPECT_EQ(doc->lat, 1.0);
    EXPECT_EQ(Inside(view).pointer.dragStart, wxPoint(7, 7));

    // Reports hidden: the same press is an ordinary one.
    doc->showReports = false;
    view->OnLButtonDown(0, wxPoint(101, 99));
    EXPECT_EQ(messages.Count(), 2u);
    EXPECT_EQ(Inside(view).pointer.dragStart, wxPoint(101, 99));
}

TEST_F(ChartMouse, AtMostSixBoxes)
{
    doc->showReports = true;
    doc->reports.count = 8;
    for (int i = 0; i < 8; ++i) {
        doc->reports.ident[i] = wxString::Format("V%d", i);
        Inside(view).pointer.vesselPoints[i] = wxPoint(0, 0);
    }
    view->OnLButtonDown(0, wxPoint(0, 0));
    EXPECT_EQ(messages.Count(), 6u);
    EXPECT_EQ(Inside(view).pointer.proximityStart, 8);
}

// A real canvas in a frame with its status bar: the canvas turns the simulated mouse into
// logical points for the handlers, and the read-out reaches status field 0.
TEST_F(ChartMouse, SimulatedDragMeasuresAndPlotsACourse)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "DrawingView", wxPoint(0, 0), wxSize(640, 480));
    frame->CreateStatusBar(4);
    auto* canvas = new MouseOnlyCanvas(view, frame, wxPoint(0, 0), frame->GetClientSize(), 0);
    Inside(view).childFrame = frame;
    Inside(view).canvas = canvas;
    frame->Show();
    frame->Raise();
    guitest::RunEventsUntil([&] { return frame->IsShownOnScreen(); });
    guitest::SyncWithServer();

    const wxSize size = canvas->GetClientSize();
    const wxPoint centre = canvas->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(centre);
    guitest::RunEventsUntil([&] { return frame->GetStatusBar()->GetStatusText(0).StartsWith("Lat:"); });
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText(0).StartsWith("Lat:45 30.0 Lon 10  0.0"))
        << frame->GetStatusBar()->GetStatusText(0);

    Inside(view).pointer.redrawn = false;
    sim.MouseDown();
    guitest::SyncWithServer();
    // Each move is handled before the next: its read-out replaces the one before.
    for (int step = 1; step <= 6; ++step) {
        const wxString before = frame->GetStatusBar()->GetStatusText(0);
        sim.MouseMove(centre + wxPoint(0, -10 * step));
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->GetStatusBar()->GetStatusText(0) != before; }))
            << "step " << step;
    }
    sim.MouseUp();
    guitest::RunEventsUntil([&] { return doc->plotCount == 2; });
    ASSERT_EQ(doc->plotCount, 2);
    EXPECT_EQ(Inside(view).pointer.dragStart, wxPoint(0, 0));
    EXPECT_NEAR(doc->plotPoints[1].lat - doc->plotPoints[0].lat, 2.5, 0.01);
    EXPECT_NEAR(doc->plotPoints[1].lon, doc->plotPoints[0].lon, 1e-4);

    Inside(view).canvas = nullptr;
    canvas->view = nullptr;
    Inside(view).childFrame = nullptr;
    frame->Destroy();
    guitest::FlushEvents();
}

} // namespace
