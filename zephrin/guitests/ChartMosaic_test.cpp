// The picture mosaic in the chart view: the command and its item, and the map files of the data
// folder painted into the field image by the chart pass, on a real document and view.
#include "core/GribWriter_testutil.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "zephrin/chart/MapMosaic.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << c.r << "," << c.g << "," << c.b;
}

constexpr Rgb kWhite{255, 255, 255};

void PutRecord(std::vector<unsigned char>& out, float lat, float lon, Rgb c)
{
    for (float v : {lat, lon}) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(bits >> (8 * i)));
    }
    out.insert(out.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
}

class ChartMosaic : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/chartmosaic-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        doc = new WXZephrinDoc;
        view = new WXZephrinView;
        view->SetDocument(doc);
        doc->workingFolder = wxString(root.string()) + "/";
        // The chart centre: at scale 1 and above the position in whole degrees.
        doc->lat = 45;
        doc->lon = 10;
    }
    void TearDown() override
    {
        delete view; // takes its document with it
        fs::remove_all(root);
    }

    void Write(const char* name, const std::vector<unsigned char>& bytes)
    {
        std::ofstream out(root / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // One chart pass onto a bitmap of a window's size.
    void Draw()
    {
        wxBitmap bitmap(800, 600);
        wxMemoryDC dc(bitmap);
        view->OnDraw(&dc);
    }

    Rgb Pixel(int column, int row) const
    {
        const unsigned char* p =
            Inside(view).field.image.GetData() + (size_t(row) * kFieldImageWidth + column) * 3;
        return Rgb{p[0], p[1], p[2]};
    }

    // The field image pixel of a position at the chart centre's scale-5 projection.
    Rgb PixelOf(float lat, float lon) const
    {
        std::vector<unsigned char> scratch(size_t(kFieldImageWidth) * kFieldImageHeight * 3);
        CMosaicPainter where(Inside(view).place.centreLat, Inside(view).place.centreLon, scratch.data());
        int column = -1;
        int row = -1;
        EXPECT_TRUE(where.PixelOf(lat, lon, &column, &row)) << lat << " " << lon;
        return column < 0 ? Rgb{-1, -1, -1} : Pixel(column, row);
    }

    bool Checked()
    {
        wxUpdateUIEvent event(ID_MOSAIC);
        view->OnUpdateReadSat(event);
        return event.GetSetChecked() && event.GetChecked();
    }
    bool Enabled()
    {
        wxUpdateUIEvent event(ID_MOSAIC);
        view->OnUpdateReadSat(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }

    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    wxCommandEvent command;
    fs::path root;
    WXZephrinDoc* doc = nullptr;
    WXZephrinView* view = nullptr;
};

TEST_F(ChartMosaic, CommandSwitchesTheLayerAndItsItemFollows)
{
    EXPECT_FALSE(Inside(view).display.showMosaic);
    EXPECT_FALSE(Checked());
    EXPECT_TRUE(Enabled());

    view->ReadSat(command);
    EXPECT_TRUE(Inside(view).display.showMosaic);
    EXPECT_TRUE(Inside(view).field.mosaicDirty);
    EXPECT_TRUE(Checked());

    Inside(view).field.mosaicDirty = false; // as after the painting
    view->ReadSat(command);
    EXPECT_FALSE(Inside(view).display.showMosaic);
    EXPECT_FALSE(Inside(view).field.mosaicDirty); // off asks for no painting
    EXPECT_FALSE(Checked());

    Inside(view).stepping.animating = true;
    EXPECT_FALSE(Enabled());
    Inside(view).stepping.animating = false;
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ChartMosaic, ChartPassPaintsTheMapFilesOnceAtScaleFive)
{
    const Rgb red{200, 10, 10};
    const Rgb green{10, 200, 10};
    const Rgb blue{10, 10, 200};
    std::vector<unsigned char> first;
    PutRecord(first, 45, 10, red);        // the centre: pixel (800, 600)
    PutRecord(first, 55, 10, red);        // 10 degrees north: 240 pixels up
    PutRecord(first, 44, 12, blue);       // kept: no later file paints here
    PutRecord(first, 89, 170, blue);      // off the image: skipped
    first.insert(first.end(), {1, 2, 3}); // a cut record at the end is ignored
    Write("100.ZMP", first);
    std::vector<unsigned char> later;
    PutRecord(later, 55, 10, green); // the later file wins
    Write("101.ZMP", later);
    Write("102.zmp", later); // not a map file name: the pattern is upper case
    std::vector<unsigned char> ignored;
    PutRecord(ignored, 45, 10, blue);
    Write("notes.ZMP.txt", ignored);

    Inside(view).place.scale = 6.5f;
    Inside(view).field.image.SetRGB(wxRect(0, 0, 10, 10), 1, 2, 3); // earlier contents are wiped white
    view->ReadSat(command);
    Draw();

    EXPECT_EQ(Inside(view).place.scale, 5.0f);
    EXPECT_FALSE(Inside(view).field.mosaicDirty);
    EXPECT_FALSE(Inside(view).field.busyDrawing); // the pass clears it after the field image
    EXPECT_EQ(Pixel(800, 600), red);
    EXPECT_EQ(Pixel(800, 360), green);
    EXPECT_EQ(PixelOf(44, 12), blue);
    EXPECT_EQ(Pixel(0, 0), kWhite);
    EXPECT_EQ(Pixel(801, 600), kWhite);

    // Painted once: later passes keep the image even when the files change.
    fs::remove(root / "100.ZMP");
    Draw();
    EXPECT_EQ(Pixel(800, 600), red);

    // Switched off and on again: painted anew from what the folder now holds.
    view->ReadSat(command);
    view->ReadSat(command);
    Draw();
    EXPECT_EQ(Pixel(800, 600), kWhite);
    EXPECT_EQ(Pixel(800, 360), green);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ChartMosaic, BelowScaleOneThePaintingWaits)
{
    std::vector<unsigned char> one;
    PutRecord(one, 45, 10, Rgb{1, 2, 3});
    Write("100.ZMP", one);
    Inside(view).place.scale = 0.5f;
    view->ReadSat(command);
    Draw();
    EXPECT_TRUE(Inside(view).field.mosaicDirty);
    EXPECT_EQ(Inside(view).place.scale, 0.5f);
    EXPECT_EQ(Pixel(800, 600), kWhite);

    Inside(view).place.scale = 1.0f;
    Draw();
    EXPECT_FALSE(Inside(view).field.mosaicDirty);
    EXPECT_EQ(Inside(view).place.scale, 5.0f);
    EXPECT_EQ(Pixel(800, 600), (Rgb{1, 2, 3}));
}

TEST_F(ChartMosaic, BusyOnlyWhileThereAreMapFiles)
{
    // No map file (and a folder that is not there at all): white image, scale 5, not busy.
    for (const wxString& folder : {doc->workingFolder, doc->workingFolder + "missing/"}) {
        doc->workingFolder = folder;
        Inside(view).field.image.SetRGB(wxRect(0, 0, 1600, 1200), 9, 9, 9);
        Inside(view).place.scale = 2;
        Inside(view).field.busyDrawing = false;
        view->DrawSat();
        EXPECT_FALSE(Inside(view).field.busyDrawing) << folder;
        EXPECT_EQ(Inside(view).place.scale, 5.0f);
        EXPECT_EQ(Pixel(800, 600), kWhite);
        EXPECT_EQ(Pixel(1599, 1199), kWhite);
    }

    // Only files count: a folder named like a map file is skipped; a file too short for one
    // record paints nothing but still makes the chart busy.
    doc->workingFolder = wxString(root.string()) + "/";
    fs::create_directory(root / "100.ZMP");
    view->DrawSat();
    EXPECT_FALSE(Inside(view).field.busyDrawing);
    std::ofstream(root / "101.ZMP") << "x";
    view->DrawSat();
    EXPECT_TRUE(Inside(view).field.busyDrawing);
    EXPECT_EQ(Pixel(800, 600), kWhite);
    EXPECT_EQ(messages.Count(), 0u);
}

// A field image drawn anew (switched on, the next record, the field switched off and on)
// shows the weather field with the map pictures painted over it.
TEST_F(ChartMosaic, EveryNewFieldImageHoldsTheMosaic)
{
    const Rgb red{200, 10, 10};
    std::vector<unsigned char> map;
    PutRecord(map, 45, 10, red);
    Write("100.ZMP", map);
    std::vector<std::string> records;
    for (int hours : {0, 6}) {
        gribtest::GribRecordSpec s = gribtest::LatLonSpec(
            60, -10, 30, 30, 1, [](double lat, double lon) { return 100500 + 300 * std::sin(lat + lon); });
        s.parameter = 2;
        s.levelType = 102;
        s.year = 2026;
        s.month = 3;
        s.day = 5;
        s.p1 = hours;
        records.push_back(gribtest::EncodeGribRecord(s));
    }
    const std::string grib = (root / "field.grb").string();
    ASSERT_TRUE(gribtest::WriteGribFile(grib, records));
    ASSERT_TRUE(doc->OpenGrib(grib));
    ASSERT_TRUE(doc->showBitmap);
    Draw();

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"mosaic switched on", [&] { view->ReadSat(command); }},
        {"next record", [&] { doc->OnPlotNextgribrecord(command); }},
        {"field off and on",
         [&] {
             doc->OnPlotBitmap(command);
             doc->OnPlotBitmap(command);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        Draw();
        EXPECT_EQ(PixelOf(45, 10), red) << "the picture";
        const Rgb field = PixelOf(50, 0);
        EXPECT_FALSE(field == kWhite || field == red) << "the field beside it: " << field;
    }
    EXPECT_EQ(Inside(view).place.scale, 5.0f);
    EXPECT_FALSE(Inside(view).field.mosaicDirty);
    EXPECT_EQ(messages.Count(), 0u);
}

} // namespace
