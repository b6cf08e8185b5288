// The chart window paints its chart once and shows that painting again when it is only exposed;
// everything the chart shows that changes makes the next paint draw it anew.
#include "core/GribWriter_testutil.h"
#include "core/WorldMap.h"
#include "kit/testing/GuiTest.h"
#include "zephrin/guitests/ChartWindow_testutil.h"
#include "platform/TestChild.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/TimeZone_testutil.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinServices.h"
#include "zephrin/testing/ViewAccess.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace {

// A chart view that counts the passes that draw the chart, and the updates its document asks for.
class CountingView : public WXZephrinView {
public:
    void DrawChart(wxDC* dc, bool keyOnWindow) override
    {
        ++draws;
        WXZephrinView::DrawChart(dc, keyOnWindow);
    }
    void OnUpdate(wxView* sender, wxObject* hint) override
    {
        ++updates;
        WXZephrinView::OnUpdate(sender, hint);
    }
    int draws = 0;
    int updates = 0;
};

// Counts the changes of what a chart shows that went through the document's one road.
class ShownChanges : public ZephrinObserver {
public:
    ShownChanges() { RegisterObserver(this); }
    ~ShownChanges() override { RegisterObserver(nullptr); }
    void ShownChanged(const WXZephrinDoc&) override { ++count; }
    int count = 0;
};

std::string Record(int parameter, int hours)
{
    gribtest::GribRecordSpec s = gribtest::LatLonSpec(60, -60, 20, 0, 1, [parameter](double lat, double lon) {
        return parameter == 2 ? 101000 + 500 * std::sin(lat * 0.2) * std::cos(lon * 0.1) : 8 + lat * 0.1;
    });
    s.parameter = parameter;
    s.levelType = parameter == 2 ? 102 : 105;
    s.year = 2026;
    s.month = 3;
    s.day = 5;
    s.p1 = hours;
    return gribtest::EncodeGribRecord(s);
}

class ChartRepaintTest : public ChartWindowTest<CountingView> {
protected:
    std::vector<std::string> Records() const override
    {
        std::vector<std::string> records;
        for (int t = 0; t < 3; ++t)
            for (int p : {33, 34, 2})
                records.push_back(Record(p, 6 * t));
        return records;
    }

    // A drag with the plotter or the divider, from press to release, as the canvas hands it on.
    void Drag(bool plotter, wxPoint from, wxPoint to)
    {
        doc->pointerMode = false;
        doc->plotterMode = plotter;
        doc->dividerMode = !plotter;
        view->OnLButtonDown(0, from);
        wxMouseEvent move(wxEVT_MOTION);
        move.m_leftDown = true;
        view->OnMouseMove(0, to, move); // the first after a paint only ends the paint's mark
        view->OnMouseMove(0, to, move);
        wxMouseEvent up(wxEVT_LEFT_UP);
        const int plotted = doc->plotCount;
        view->OnLButtonUp(0, to, up);
        ASSERT_EQ(doc->plotCount, plotted + 2) << "the line is kept in the plotted course";
    }
};

TEST_F(ChartRepaintTest, ExposesShowTheKeptPainting)
{
    const int drawn = view->draws;
    ASSERT_GE(drawn, 1);
    wxStopWatch watch;
    for (int i = 0; i < 5; ++i)
        Expose();
    EXPECT_EQ(view->draws, drawn);
    // A part of the window exposed, and a scroll, show the kept painting too.
    canvas->RefreshRect(wxRect(10, 10, 50, 50), false);
    canvas->Update();
    canvas->SetScrollbars(10, 10, 200, 200);
    canvas->Scroll(3, 4);
    Expose();
    EXPECT_EQ(view->draws, drawn);
    RecordProperty("expose_ms", static_cast<int>(watch.Time() / 5));
}

TEST_F(ChartRepaintTest, EveryChangeOfTheChartDrawsItAnew)
{
    wxCommandEvent command;
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"record", [&] { doc->OnPlotNextgribrecord(command); }},
        {"layer", [&] { doc->OnPlotVector(command); }},
        {"zoom", [&] { view->OnZoomIn(command); }},
        {"centre and GPS",
         [&] {
             doc->lat += 2;
             doc->UpdateAllViews();
         }},
        {"course",
         [&] {
             doc->course = 90;
             doc->UpdateAllViews();
         }},
        {"key", [&] { view->OnKey(command); }},
        {"route", [&] { view->OnTrack(command); }},
        {"animation", [&] { view->OnAnimate(command); }},
        {"plotted line", [&] { Drag(true, wxPoint(100, 100), wxPoint(300, 200)); }},
        {"divided line", [&] { Drag(false, wxPoint(120, 300), wxPoint(400, 250)); }},
        {"window size",
         [&] {
             ASSERT_TRUE(guitest::Resize(frame, wxSize(700, 500), canvas)) << "the canvas follows the frame";
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const int before = view->draws;
        c.change();
        Expose();
        EXPECT_EQ(view->draws, before + 1);
        Expose();
        EXPECT_EQ(view->draws, before + 1) << "an expose after it draws nothing";
    }
}

// Each way in to a change of what the chart shows draws it again once, through the document's
// ShownChanged: an open once (the framework's Modify drew it a second time), a dropped track file
// once (the drop drew it again after the open had), and course and speed, the reports switched
// off, the mosaic, a layer or view switch, the scale and a re-centre through it (they drew by
// themselves).
TEST_F(ChartRepaintTest, EachChangeIsDrawnOnceThroughTheOneRoad)
{
    const wxString grib = folder + "/chart.grb";
    const wxString track = folder + "/fleet.trk";
    {
        wxFFile file(track, "w");
        ASSERT_TRUE(file.IsOpened() && file.Write("EXTENDED YOTREPS 12/03/2007\r\n---|\r\n"));
    }
    ShownChanges shown;
    wxCommandEvent command;
    const struct {
        const char* door;
        std::function<void()> change;
    } doors[] = {
        {"open", [&] { ASSERT_TRUE(doc->OnOpenDocument(grib)); }},
        {"track file dropped",
         [&] {
             // The event owns its list of files.
             wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, new wxString[1]{track});
             view->Drop(drop);
             ASSERT_TRUE(doc->showReports);
         }},
        {"course and speed", [&] { doc->EnterCourseAndSpeed(90, 6); }},
        {"reports off",
         [&] {
             doc->showReports = true;
             doc->OnYotreps(command);
             ASSERT_FALSE(doc->showReports);
         }},
        {"mosaic", [&] { view->ReadSat(command); }},
        {"vectors", [&] { doc->OnPlotVector(command); }},
        {"route", [&] { view->OnTrack(command); }},
        {"vessel tracks", [&] { view->OnShowTrack(command); }},
        {"position history", [&] { view->OnShowCross(command); }},
        {"track history", [&] { view->OnYotTrack(command); }},
        {"zoom", [&] { view->OnZoomIn(command); }},
        {"re-centre", [&] { view->OnLButtonDblClk(0, wxPoint(300, 200)); }},
    };
    for (const auto& d : doors) {
        SCOPED_TRACE(d.door);
        view->updates = shown.count = 0;
        d.change();
        EXPECT_EQ(std::make_pair(view->updates, shown.count), std::make_pair(1, 1))
            << "(views updated, changes through ShownChanged)";
        Expose();
    }
}

using guitest::WindowPixels;

TEST_F(ChartRepaintTest, TheKeptCoastlineLiesInTheWindowWhereItWasDrawn)
{
    // Rings of coast over the chart, in the three kinds of line.
    CWorldMap map;
    int n = 0;
    for (int ring = 0; ring < 60 && n + 100 < CWorldMap::kMaxPoints; ++ring) {
        const char kind = "ABC"[ring % 3];
        for (int step = 0; step < 100; ++step, ++n) {
            const double a = step * 0.0635;
            map.points[static_cast<size_t>(n)] = {25 + (ring % 6) * 6 + 2 * std::sin(a),
                                                  -55 + (ring / 6) * 5 + 2 * std::cos(a), kind,
                                                  static_cast<char>(ring % 2 ? '1' : '2')};
        }
    }
    map.pointCount = n;
    const std::vector<unsigned char> without = WindowPixels(canvas);
    Inside(view).data.worldMap = &map;
    view->MarkChartStale();
    Expose();
    const std::vector<unsigned char> made = WindowPixels(canvas);
    ASSERT_EQ(Inside(view).kept.coastLayer.Makings(), 1);
    view->MarkChartStale();
    Expose();
    EXPECT_EQ(Inside(view).kept.coastLayer.Makings(), 1);
    const std::vector<unsigned char> kept = WindowPixels(canvas);
    // Forgotten, the layer is made anew from the next drawing, with the same pixels. (That it
    // lies where the strokes go is the chart's pixel test: its reference pictures were drawn
    // with the coastline stroked.)
    Inside(view).kept.coastLayer.Forget();
    view->MarkChartStale();
    Expose();
    EXPECT_EQ(Inside(view).kept.coastLayer.Makings(), 2);
    const std::vector<unsigned char> remade = WindowPixels(canvas);
    Inside(view).data.worldMap = nullptr;

    ASSERT_FALSE(made.empty());
    EXPECT_NE(made, without) << "the coastline is drawn";
    EXPECT_TRUE(made == kept) << "the kept coastline is drawn again the same";
    EXPECT_TRUE(made == remade) << "a layer made anew is the same";
}

// The kept painting's pixels, as the window rows read.
std::vector<unsigned char> PicturePixels(WXZephrinView& view)
{
    const wxImage image = Inside(view).kept.picture.ToImage();
    if (!image.IsOk())
        return {};
    return std::vector<unsigned char>(image.GetData(),
                                      image.GetData() + image.GetWidth() * image.GetHeight() * 3);
}

// A tooltip over the key's top labels goes: what it covered is shown again. The key switched off
// stays on the window until the chart is next drawn; when that drawing comes from such an expose,
// the whole window shows it, and no part of the key is left beside it.
TEST_F(ChartRepaintTest, AnExposeOfPartOfTheKeyLeavesTheWindowWhole)
{
    ASSERT_TRUE(doc->showKey);
    const wxRect tooltip(55, 0, 80, 40);
    auto expose = [&] {
        ASSERT_TRUE(paints->WaitForNext([&] {
            canvas->RefreshRect(tooltip, false);
            canvas->Update();
        }));
    };
    const std::vector<unsigned char> withKey = WindowPixels(canvas);
    ASSERT_FALSE(withKey.empty());
    expose();
    EXPECT_TRUE(WindowPixels(canvas) == withKey) << "the labels under it are shown again";

    wxCommandEvent command;
    view->OnKey(command);
    EXPECT_TRUE(WindowPixels(canvas) == withKey) << "switched off, the key stays until the next drawing";
    const int drawn = view->draws;
    expose();
    EXPECT_EQ(view->draws, drawn + 1);
    const std::vector<unsigned char> picture = PicturePixels(*view);
    ASSERT_FALSE(picture.empty());
    EXPECT_NE(picture, withKey);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return WindowPixels(canvas) == picture; }))
        << "the window shows the new drawing whole";
    expose();
    EXPECT_TRUE(WindowPixels(canvas) == picture);
    EXPECT_EQ(view->draws, drawn + 1);
}

} // namespace
