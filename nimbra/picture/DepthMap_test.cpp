// The depth and elevation map, its contours and the elevation blend over a registered picture,
// from sparse depth grids of the real size and layout in either edition.
#include "nimbra/picture/DepthMap.h"

#include "core/DepthGrid_testutil.h"
#include "core/DepthLookup.h"
#include "nimbra/picture/RegisteredModel_testutil.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <memory>

namespace {

struct RGB {
    int r, g, b;
    bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& out, const RGB& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

RGB Pixel(const std::vector<unsigned char>& rgb, int width, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return RGB{rgb[i], rgb[i + 1], rgb[i + 2]};
}

class DepthMapTest : public DepthGridFolder {
protected:
    void SetUp() override
    {
        DepthGridFolder::SetUp();
        model = std::make_unique<CPictureModel>();
        RegisterAlongMeridian(*model, 160);
    }
    void PositionOf(int x, int y, float& lat, float& lon) const
    {
        double la = 0, lo = 0;
        model->PixtoPos(x, y, la, lo);
        lat = static_cast<float>(la);
        lon = static_cast<float>(lo);
    }
    // Little-endian cell of the image viewer's own edition.
    void SetDos(float lat, float lon, int16_t metres)
    {
        const uint16_t u = uint16_t(metres);
        const unsigned char b[2] = {uint8_t(u), uint8_t(u >> 8)};
        Write(dos, Etopo2Offset(lat, lon), b, 2);
    }

    ScopedSettingsStore store{SharedSettingsName};
    std::unique_ptr<CPictureModel> model;
    std::filesystem::path dos;
};

struct ColourCase {
    int metres;
    RGB map;
    RGB blend;
};

// Pixels twelve rows apart lie in different cells of every grid.
const ColourCase kColours[] = {
    {-10000, {0, 0, 0}, {0, 0, 0}},
    {-9000, {17, 12, 136}, {136, 12, 17}},
    {-1000, {186, 203, 146}, {146, 203, 186}},
    {-1, {254, 254, 254}, {254, 254, 254}},
    {0, {20, 252, 32}, {32, 252, 20}},
    {400, {1, 156, 9}, {9, 156, 1}},
    {800, {247, 252, 19}, {19, 252, 247}},
    {5599, {254, 254, 254}, {254, 254, 254}},
    {5600, {255, 255, 255}, {255, 255, 255}},
    {9999, {255, 255, 255}, {255, 255, 255}},
    {-10500, {0, 0, 0}, {0, 0, 0}},            // deeper than the table: its deep end
    {12000, {255, 255, 255}, {255, 255, 255}}, // higher: its white end
};

TEST_F(DepthMapTest, EveryEditionPaintsTheLeftChannelAndFillsTheDepthGrid)
{
    enum class Grid { Raw, Dos, Tbase };
    for (Grid grid : {Grid::Raw, Grid::Dos, Grid::Tbase}) {
        SCOPED_TRACE(int(grid));
        for (const char* name : {"ETOPO2.raw.bin", "ETOPO2.dos.bin", "tbase.int"})
            std::filesystem::remove(root / "data" / name);
        if (grid == Grid::Raw)
            MakeEtopo2();
        else if (grid == Grid::Dos)
            dos = MakeSparse("ETOPO2.dos.bin", kEtopo2Bytes);
        else
            MakeTbase();
        const int x = 300;
        int y = 20;
        for (const ColourCase& c : kColours) {
            float lat, lon;
            PositionOf(x, y, lat, lon);
            if (grid == Grid::Raw)
                SetEtopo2(lat, lon, int16_t(c.metres));
            else if (grid == Grid::Dos)
                SetDos(lat, lon, int16_t(c.metres));
            else
                SetTbase(lat, lon, c.metres);
            y += 12;
        }
        // The image viewer's lookup: its own edition, else the other one, else the 5-minute grid.
        CSeaDepth tbaseGrid;
        CSeaDepth2 etopo;
        OpenViewerDepthGrids(Data(), tbaseGrid, etopo);
        const CDepthLookup depths(&tbaseGrid, &etopo);
        ASSERT_TRUE(depths.IsOpen());

        for (bool blend : {false, true}) {
            model->RestoreBitmap();
            const std::vector<unsigned char> before = model->picture;
            int calls = 0, last = 0;
            auto progress = [&](int value) {
                EXPECT_EQ(value, last + 1);
                last = value;
                ++calls;
            };
            if (blend)
                MakeElevationBlend(*model, depths, progress);
            else
                MakeDepthMap(*model, depths, progress);
            EXPECT_EQ(calls, 160 / 2); // a step every 160 / 100 + 1 rows
            y = 20;
            for (const ColourCase& c : kColours) {
                const RGB expected = blend ? c.blend : c.map;
                EXPECT_EQ(Pixel(model->picture, 1800, x, y), expected) << c.metres << (blend ? " blend" : "");
                if (!blend)
                    EXPECT_EQ(model->depthGrid[size_t(x) * kDepthGridRows + y], c.metres);
                y += 12;
            }
            // Elsewhere the grids hold 0 m; the right channel keeps its pixels; undo gives the picture back.
            EXPECT_EQ(Pixel(model->picture, 1800, 5, 155), (blend ? RGB{32, 252, 20} : RGB{20, 252, 32}));
            for (int row : {0, 80, 159})
                for (int column : {900, 1400, 1799})
                    EXPECT_EQ(Pixel(model->picture, 1800, column, row), Pixel(before, 1800, column, row));
            ASSERT_TRUE(model->undoAvailable);
            model->RestoreBuffer();
            EXPECT_EQ(model->picture, before);
        }
    }
}

// Which grid the image viewer opens at start-up, from grids that each hold their own value at
// 45 N 10 E: its own edition (the shared copy first) over the chart viewer's, whatever the chart
// viewer's file in the data folder is; the 5-minute grid only without a 2-minute one.
TEST_F(DepthMapTest, TheViewerOpensItsOwnEditionFirst)
{
    namespace fs = std::filesystem;
    enum Grid { None, Good, Unreadable };
    struct Case {
        const char* what;
        Grid rawData, dosData, dosShared, tbaseData;
        int metres;
        bool twoMinuteOpen;
    };
    // Raw in the data folder -100, Dos there -200, Dos in the shared folder -300, tbase -400.
    const Case cases[] = {
        {"own edition in the shared folder", Good, None, Good, None, -300, true},
        {"own edition in the data folder", Good, Good, None, None, -200, true},
        {"shared copy before the data folder's", Good, Good, Good, None, -300, true},
        {"unreadable chart edition", Unreadable, None, Good, Good, -300, true},
        {"only the chart edition", Good, None, None, Good, -100, true},
        {"only the 5-minute grid", None, None, None, Good, -400, false},
        {"unreadable chart edition alone", Unreadable, None, None, Good, -400, false},
    };
    const unsigned char raw[2] = {0xFF, 0x9C}, dosData[2] = {0x38, 0xFF}, dosShared[2] = {0xD4, 0xFE};
    const unsigned char tbaseCell[4] = {0xFF, 0xFF, 0xFE, 0x70};
    auto make = [&](Grid grid, const fs::path& path, uint64_t size, const unsigned char* cell, size_t n,
                    uint64_t offset) {
        if (grid == Good) {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
            fs::resize_file(path, size);
            Write(path, offset, cell, n);
        } else if (grid == Unreadable) {
            fs::create_directories(path); // a folder by the grid's name: no grid file (even for root)
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& folder : {root / "data", root / "shared"})
            for (const char* name : {"ETOPO2.raw.bin", "ETOPO2.dos.bin", "tbase.int"})
                fs::remove_all(folder / name);
        make(c.rawData, root / "data" / "ETOPO2.raw.bin", kEtopo2Bytes, raw, 2, Etopo2Offset(45, 10));
        make(c.dosData, root / "data" / "ETOPO2.dos.bin", kEtopo2Bytes, dosData, 2, Etopo2Offset(45, 10));
        make(c.dosShared, root / "shared" / "ETOPO2.dos.bin", kEtopo2Bytes, dosShared, 2, Etopo2Offset(45, 10));
        make(c.tbaseData, root / "data" / "tbase.int", kTbaseBytes, tbaseCell, 4, TbaseOffset(45, 10));
        CSeaDepth fiveMinute;
        CSeaDepth2 twoMinute;
        OpenViewerDepthGrids(Data(), fiveMinute, twoMinute);
        EXPECT_EQ(twoMinute.isOpen, c.twoMinuteOpen);
        EXPECT_EQ(fiveMinute.isOpen, !c.twoMinuteOpen) << "at most one grid is open";
        EXPECT_EQ(CDepthLookup(&fiveMinute, &twoMinute).Depth(45, 10), c.metres);
    }
}

// Without an open grid every depth would read 0 m: neither the map nor the blend paints it as if
// it were the terrain, and nothing of the picture, its undo copy or its contours changes.
TEST_F(DepthMapTest, WithoutAGridNothingIsPaintedOrTraced)
{
    CSeaDepth closedFive;
    CSeaDepth2 closedTwo;
    OpenViewerDepthGrids(Data(), closedFive, closedTwo);
    model->OnPictureSmooth(); // an undo copy to keep
    const std::vector<unsigned char> picture = model->picture;
    const std::vector<unsigned char> undoCopy = model->undoBuffer;
    const CPictureModel::Enhancement enhancement = model->enhancement;
    for (const CDepthLookup& none : {CDepthLookup(nullptr, nullptr), CDepthLookup(&closedFive, &closedTwo)}) {
        for (auto paint : {MakeDepthMap, MakeElevationBlend}) {
            EXPECT_FALSE(paint(*model, none, {}));
            EXPECT_TRUE(model->picture == picture);
            EXPECT_TRUE(model->undoBuffer == undoCopy);
            EXPECT_TRUE(model->undoAvailable);
            EXPECT_EQ(model->enhancement, enhancement);
            EXPECT_TRUE(model->depthGrid.empty());
            EXPECT_TRUE(model->contourImage.empty());
        }
    }
}

// A grid that is open but flat (0 m everywhere): the map is sea-level green and no contour is
// traced, though the grid lies on the 0 m level.
TEST_F(DepthMapTest, AFlatGridPaintsSeaLevelAndTracesNoContour)
{
    MakeEtopo2();
    CSeaDepth tbaseGrid;
    CSeaDepth2 etopo;
    OpenViewerDepthGrids(Data(), tbaseGrid, etopo);
    ASSERT_TRUE(MakeDepthMap(*model, CDepthLookup(&tbaseGrid, &etopo)));
    EXPECT_EQ(Pixel(model->picture, 1800, 0, 5), (RGB{20, 252, 32}));
    EXPECT_EQ(Pixel(model->picture, 1800, 899, 155), (RGB{20, 252, 32}));
    const std::vector<unsigned char>& c = model->contourImage;
    ASSERT_EQ(c.size(), 1800u * 2400 * 3);
    EXPECT_EQ(std::count(c.begin(), c.end(), 0), std::ptrdiff_t(c.size()));
}

// The first five and the last four rows have no track, so no positions: the map and the blend
// leave them as they are, where the depth at 0 N 0 E would paint them.
TEST_F(DepthMapTest, RowsWithoutATrackAreLeftAsTheyAre)
{
    MakeTbase();
    float lat, lon;
    PositionOf(300, 5, lat, lon);
    SetTbase(lat, lon, -1000);
    SetTbase(0, 0, -9000);
    CSeaDepth tbaseGrid;
    CSeaDepth2 etopo;
    OpenViewerDepthGrids(Data(), tbaseGrid, etopo);
    const CDepthLookup depths(&tbaseGrid, &etopo);
    ASSERT_EQ(depths.Depth(0, 0), -9000);
    for (bool blend : {false, true}) {
        SCOPED_TRACE(blend ? "blend" : "map");
        model->RestoreBitmap();
        if (blend)
            MakeElevationBlend(*model, depths);
        else
            MakeDepthMap(*model, depths);
        for (int row : {0, 4, 156, 159}) {
            EXPECT_EQ(Pixel(model->picture, 1800, 300, row), (RGB{128, 128, 128})) << row;
            if (!blend)
                EXPECT_EQ(model->depthGrid[size_t(300) * kDepthGridRows + row], 0) << row;
        }
        EXPECT_EQ(Pixel(model->picture, 1800, 300, 5), (blend ? RGB{146, 203, 186} : RGB{186, 203, 146}));
        EXPECT_EQ(Pixel(model->picture, 1800, 300, 155), (blend ? RGB{32, 252, 20} : RGB{20, 252, 32}));
    }
}

// Contours of analytic grids: a slope of 10 m a column crosses a 200 m level every 20 columns.
TEST_F(DepthMapTest, ContoursOfASlopeFallEvery20ColumnsAndAddUpOverRuns)
{
    model->depthGrid.assign(size_t(kDepthGridColumns) * kDepthGridRows, 0);
    auto slope = [&](double offset) {
        for (int i = 0; i < kDepthGridColumns; ++i)
            for (int j = 0; j < kDepthGridRows; ++j)
                model->depthGrid[size_t(i) * kDepthGridRows + j] = 10.0 * (i - 450) + offset;
    };
    slope(5); // levels at column 449.5 + 20 k
    TraceDepthContours(*model);
    const std::vector<unsigned char>& c = model->contourImage;
    const RGB white{255, 255, 255}, black{0, 0, 0};
    for (int y : {10, 100, 149}) {
        for (int x : {29, 449, 469, 869})
            EXPECT_EQ(Pixel(c, 1800, x, y), white) << x << "," << y;
        for (int x : {459, 470, 448, 879, 9})
            EXPECT_EQ(Pixel(c, 1800, x, y), black) << x << "," << y;
    }
    EXPECT_EQ(Pixel(c, 1800, 449, 155), black); // below the traced rows
    // Nothing clears the image: a second slope's lines join the first's.
    slope(-95); // levels at column 459.5 + 20 k
    TraceDepthContours(*model);
    EXPECT_EQ(Pixel(c, 1800, 449, 100), white);
    EXPECT_EQ(Pixel(c, 1800, 459, 100), white);
    // A round hill: its 200 m rings, each crossing its row twice.
    model->depthGrid.assign(size_t(kDepthGridColumns) * kDepthGridRows, 0);
    model->contourImage.clear();
    for (int i = 0; i < kDepthGridColumns; ++i)
        for (int j = 0; j < kDepthGridRows; ++j)
            model->depthGrid[size_t(i) * kDepthGridRows + j] =
                std::max(-100.0, 1100 - 10 * std::hypot(i - 450, j - 80));
    TraceDepthContours(*model);
    int crossings = 0;
    for (int x = 1; x < 1800; ++x)
        if (Pixel(model->contourImage, 1800, x, 80) == white &&
            !(Pixel(model->contourImage, 1800, x - 1, 80) == white))
            ++crossings;
    // Levels 1000, 800, ..., 200 and 0 m; the plain around the hill lies at -100 m.
    EXPECT_EQ(crossings, 2 * 6);
}

TEST_F(DepthMapTest, PictureOf2400RowsIsTracedToRow2390)
{
    RegisterAlongMeridian(*model, 2400);
    model->depthGrid.assign(size_t(kDepthGridColumns) * kDepthGridRows, -50);
    for (int j = 0; j < kDepthGridRows; ++j)
        model->depthGrid[size_t(450) * kDepthGridRows + j] = 100; // one ridge: a line either side
    TraceDepthContours(*model);
    for (int y : {10, 1200, 2390})
        EXPECT_EQ(Pixel(model->contourImage, 1800, 449, y), (RGB{255, 255, 255})) << y;
    EXPECT_EQ(Pixel(model->contourImage, 1800, 449, 2391), (RGB{0, 0, 0}));
    EXPECT_EQ(Pixel(model->contourImage, 1800, 449, 9), (RGB{0, 0, 0}));
}

} // namespace
