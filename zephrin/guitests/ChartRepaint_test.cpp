// The chart window paints its chart once and shows that painting again when it is only exposed;
// everything the chart shows that changes makes the next paint draw it anew.
#include "core/GribWriter_testutil.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/TimeZone_testutil.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// A chart view that counts the passes that draw the chart.
class CountingView : public WXZephrinView {
public:
    void DrawChart(wxDC* dc, bool keyOnWindow) override
    {
        ++draws;
        WXZephrinView::DrawChart(dc, keyOnWindow);
    }
    int draws = 0;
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

class ChartRepaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = wxFileName::CreateTempFileName("chartrepaint");
        wxRemoveFile(folder);
        ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        store->Write("WD", folder + "/");
        frame = new wxFrame(nullptr, wxID_ANY, "chart", wxPoint(0, 0), wxSize(800, 600));
        frame->CreateStatusBar(5);
        doc = new WXZephrinDoc;
        view = new CountingView;
        view->SetDocument(doc);
        view->childFrame = frame;
        canvas = new MyCanvas(view, frame, wxPoint(0, 0), frame->GetClientSize(), 0);
        view->canvas = canvas;
        frame->Show();
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->IsShownOnScreen(); }));
        const wxString path = folder + "/chart.grb";
        std::vector<std::string> records;
        for (int t = 0; t < 3; ++t)
            for (int p : {33, 34, 2})
                records.push_back(Record(p, 6 * t));
        ASSERT_TRUE(gribtest::WriteGribFile(std::string(path.utf8_str()), records));
        ASSERT_TRUE(doc->OpenGrib(path));
        Paint();
    }
    void TearDown() override
    {
        canvas->view = nullptr;
        view->canvas = nullptr;
        view->childFrame = nullptr;
        delete view; // and the document with its last view
        frame->Destroy();
        guitest::FlushEvents();
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }
    // An expose of the whole window, painted at once.
    void Paint()
    {
        canvas->Refresh(false);
        canvas->Update();
        guitest::RunEventsFor(20);
    }

    ScopedSettingsStore store{"RIRAV1"};
    ScopedSettingsStore tracker{"NIMBRA"};
    ScopedTimeZone utc{"UTC0"};
    MessageRecorder messages;
    wxString folder;
    wxFrame* frame = nullptr;
    WXZephrinDoc* doc = nullptr;
    CountingView* view = nullptr;
    MyCanvas* canvas = nullptr;
};

TEST_F(ChartRepaintTest, ExposesShowTheKeptPainting)
{
    const int drawn = view->draws;
    ASSERT_GE(drawn, 1);
    wxStopWatch watch;
    for (int i = 0; i < 5; ++i)
        Paint();
    EXPECT_EQ(view->draws, drawn);
    // A part of the window exposed, and a scroll, show the kept painting too.
    canvas->RefreshRect(wxRect(10, 10, 50, 50), false);
    canvas->Update();
    canvas->SetScrollbars(10, 10, 200, 200);
    canvas->Scroll(3, 4);
    Paint();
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
        {"centre and GPS", [&] {
             doc->lat += 2;
             doc->UpdateAllViews();
         }},
        {"course", [&] {
             doc->course = 90;
             doc->UpdateAllViews();
         }},
        {"key", [&] { view->OnKey(command); }},
        {"route", [&] { view->OnTrack(command); }},
        {"animation", [&] { view->OnAnimate(command); }},
        {"window size", [&] {
             frame->SetSize(wxSize(700, 500));
             guitest::RunEventsFor(100);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const int before = view->draws;
        c.change();
        Paint();
        EXPECT_EQ(view->draws, before + 1);
        Paint();
        EXPECT_EQ(view->draws, before + 1) << "an expose after it draws nothing";
    }
}

} // namespace
