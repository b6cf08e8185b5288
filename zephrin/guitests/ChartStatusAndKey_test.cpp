// A chart window as the program makes it, on whatever screen the test runs (a small screen of 1024 by
// 768 too): its status fields show their texts whole, measured in the bar's own font, and the colour
// key in the window's corner leaves the latitude labels readable, as the key comes with a file and
// as it is switched on.
#include "core/GribWriter_testutil.h"
#include "kit/RecordingPainter.h"
#include "kit/WindowFit.h"
#include "kit/testing/GuiTest.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "platform/TimeZone_testutil.h"
#include "platform/testing/MessageRecorder.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"
#include "zephrin/chart/ChartSheet.h"
#include "zephrin/chart/FieldColours.h"
#include "zephrin/guitests/ChartMainFrame_testutil.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <string>
#include <vector>

namespace {

class ChartStatusAndKey : public ::testing::Test, protected ChartMainFrameParts {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.Path().empty());
        const wxString folder(temp.Path());
        store->Write("WD", folder + "/");
        // A new chart is centred on the records.
        store->Write("LAT", 40);
        store->Write("LON", -35);
        // Wind and pressure at 16:00 UTC, 21:30 in the zone: the times show their minutes. The
        // second wind time has no pressure of its own (the second pressure is 6 hours later).
        std::vector<std::string> records;
        auto add = [&](int parameter, int p1) {
            gribtest::GribRecordSpec record =
                gribtest::LatLonSpec(70, -80, 10, 10, 5, [&](double lat, double) {
                    return parameter == 2 ? 101000 + 10 * lat : 5.0;
                });
            record.parameter = parameter;
            record.year = 2026;
            record.month = 5;
            record.day = 19;
            record.hour = 16;
            record.p1 = p1;
            records.push_back(gribtest::EncodeGribRecord(record));
        };
        for (int p1 : {0, 6})
            for (int parameter : {33, 34})
                add(parameter, p1);
        add(2, 0);
        add(2, 12);
        const wxString path = folder + "/forecast.grb";
        ASSERT_TRUE(gribtest::WriteGribFile(std::string(path.utf8_str()), records));

        services.workingFolder = folder + "/";
        MakeMainFrame();
        services.fileToOpen = path;
        ASSERT_NE(manager.CreateDocument("", wxDOC_NEW), nullptr);
        ASSERT_EQ(manager.GetDocumentsVector().size(), 1u);
        doc = wxDynamicCast(manager.GetDocumentsVector().front(), WXZephrinDoc);
        view = wxDynamicCast(doc->GetFirstView(), WXZephrinView);
        ASSERT_NE(view, nullptr);
        frame = wxDynamicCast(view->GetFrame(), wxFrame);
        ASSERT_NE(frame, nullptr);
        canvas = Inside(view).canvas;
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return Status(1) == "May-19 21:30 Matched overlay."; }))
            << Status(1);
        ASSERT_TRUE(doc->showKey) << "a file with a pressure field shows the key";
    }
    void TearDown() override { CloseMainFrame(); }

    wxString Status(int field) const
    {
        return frame ? frame->GetStatusBar()->GetStatusText(field) : wxString();
    }

    // The status fields too narrow for their texts, with the pixels each lacks.
    wxString CutFields() const
    {
        wxStatusBar* status = frame->GetStatusBar();
        wxString cut;
        for (int i = 0; i < status->GetFieldsCount(); ++i)
            if (const int lack = StatusFieldShortfall(status, i, Status(i)); lack > 0)
                cut += wxString::Format("field %d \"%s\" lacks %d pixels; ", i, Status(i), lack);
        return cut;
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // The latitude labels where the chart puts them on this canvas, in its pixels: the sheet drawn
    // again through a recording painter with the canvas's size, the view's centre and key, and texts
    // as tall and as wide as the chart's font draws the widest of them.
    std::vector<wxRect> LatitudeLabels()
    {
        int width = 0, height = 0;
        canvas->GetClientSize(&width, &height);
        ChartSheet sheet;
        sheet.projection = CChartProjection(Inside(view).place.scale, Inside(view).place.centreLat,
                                            Inside(view).place.centreLon);
        sheet.docLat = doc->lat;
        sheet.docLon = doc->lon;
        sheet.width = width;
        sheet.height = height;
        sheet.showKey = doc->showKey;
        wxClientDC dc(canvas);
        dc.SetFont(Inside(view).fonts.normal);
        CRecordingPainter rec;
        rec.textExtent = dc.GetTextExtent("-45");
        DrawChartSheet(rec, sheet);
        std::vector<wxRect> labels;
        for (const auto& text : rec.Of(CRecordingPainter::Kind::Text))
            if (text.y1 != rec.layout.top + 15 && text.y1 != rec.layout.top + 35) // not the top rows
                labels.emplace_back(text.x1 + rec.layout.originX, text.y1 + rec.layout.originY,
                                    rec.textExtent.x, rec.textExtent.y);
        return labels;
    }

    // Each latitude label clear of the key, and drawn there in the chart as the window shows it:
    // black text in its rectangle (with no coastline, nothing else on this chart is that dark but
    // the key).
    void ExpectLabelsReadable(const char* when)
    {
        SCOPED_TRACE(when);
        const wxImage chart = Inside(view).kept.picture.ToImage();
        ASSERT_TRUE(chart.IsOk());
        const wxRect key(0, 0, ColourKeyLayout::kBoxWidth, ColourKeyLayout::kBoxHeight);
        const std::vector<wxRect> labels = LatitudeLabels();
        EXPECT_GE(labels.size(), 2u);
        for (const wxRect& label : labels) {
            if (doc->showKey)
                EXPECT_FALSE(label.Intersects(key))
                    << "the key covers the label at " << label.x << "," << label.y;
            int dark = 0;
            for (int y = label.y; y < label.GetBottom() && y < chart.GetHeight(); ++y)
                for (int x = label.x; x < label.GetRight() && x < chart.GetWidth(); ++x)
                    dark += chart.GetRed(x, y) < 80 && chart.GetGreen(x, y) < 80 && chart.GetBlue(x, y) < 80;
            EXPECT_GT(dark, 5) << "no label drawn at " << label.x << "," << label.y;
        }
    }

    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    ScopedTimeZone zone{"IST-5:30"};
    MessageRecorder messages;
    TestTempDir temp; // the working folder, removed with the fixture
    WXZephrinDoc* doc = nullptr;
    WXZephrinView* view = nullptr;
    wxFrame* frame = nullptr;
    MyCanvas* canvas = nullptr;
};

TEST_F(ChartStatusAndKey, EveryStatusFieldShowsItsTextWhole)
{
    EXPECT_EQ(CutFields(), "") << "the record matched";

    // The read-out of a position with the wind and the pressure there.
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint(canvas->GetClientSize().x / 3, canvas->GetClientSize().y / 3));
    motion.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(motion);
    ASSERT_TRUE(Status(0).StartsWith("Lat:") && Status(0).Contains("hPa")) << Status(0);
    EXPECT_EQ(CutFields(), "") << "the read-out";

    Command(ID_NEXTGRIB);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return Status(1) == "May-20 03:30 UNMATCHED!"; })) << Status(1);
    EXPECT_EQ(CutFields(), "") << "the record unmatched";
}

TEST_F(ChartStatusAndKey, TheKeyLeavesTheLatitudeLabelsReadable)
{
    ExpectLabelsReadable("the key come with the file");

    guitest::PaintCount paints(canvas);
    Command(ID_KEY);
    ASSERT_FALSE(doc->showKey);
    ASSERT_TRUE(paints.WaitForNext([&] {
        canvas->Refresh(false);
        canvas->Update();
    }));
    ExpectLabelsReadable("no key");

    ASSERT_TRUE(paints.WaitForNext([&] { Command(ID_KEY); })) << "the chart drawn again for the key";
    ASSERT_TRUE(doc->showKey);
    ExpectLabelsReadable("the key switched on");
}

} // namespace
