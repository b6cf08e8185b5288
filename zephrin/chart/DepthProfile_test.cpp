#include "zephrin/chart/DepthProfile.h"

#include "core/DepthGrid_testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct Line {
    int x1, y1, x2, y2;
    ProfilePen pen;
    bool operator==(const Line& o) const
    {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && pen == o.pen;
    }
};

std::ostream& operator<<(std::ostream& os, const Line& l)
{
    return os << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ") pen " << int(l.pen);
}

class RecordingSink : public CProfileSink {
public:
    void SetPen(ProfilePen p) override { pen = p; }
    void DrawLine(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2, pen}); }
    void DrawRectangle(int x, int y, int w, int h) override { rectangles.push_back({x, y, w, h, pen}); }
    void DrawText(const wxString& text, int x, int y) override
    {
        texts.push_back(text);
        textAt.push_back(wxPoint(x, y));
    }

    std::vector<Line> LinesOf(ProfilePen p) const
    {
        std::vector<Line> out;
        for (const Line& l : lines)
            if (l.pen == p)
                out.push_back(l);
        return out;
    }

    ProfilePen pen = ProfilePen::Green;
    std::vector<Line> lines;
    std::vector<Line> rectangles; // x, y, width, height
    std::vector<wxString> texts;
    std::vector<wxPoint> textAt;
};

const wxPoint kNowhere(kChartFarOff, kChartFarOff);

} // namespace

TEST(DepthProfile, RightHandProfileWinsWhenBothSwitchesAreSet)
{
    EXPECT_FALSE(ShownProfile(false, false).has_value());
    EXPECT_EQ(ShownProfile(true, false), ProfileSide::Left);
    EXPECT_EQ(ShownProfile(false, true), ProfileSide::Right);
    EXPECT_EQ(ShownProfile(true, true), ProfileSide::Right);
}

TEST(DepthProfile, HeightIsFortyMetresAPixelUpToScaleOne)
{
    struct Case {
        int metres;
        float scale;
        int pixels;
    } cases[] = {
        {0, 0.5f, 225},
        {0, 1, 225},
        {-9000, 0.5f, 0},
        {-9039, 0.2f, 0},
        {-9040, 0.2f, -1},
        {-3000, 3, 150},
        {0, 3, 225},
        {-1, 1, 224},
        {0, 6, 112},
        {4000, 30, 32}, // (30 / 3) x 40 = 400 m a pixel: 13000 / 400
        // Cells from a damaged grid stay within the chart's pixel range.
        {INT_MAX, 0.5f, kChartFarOff},
        {INT_MIN, 0.5f, -kChartFarOff},
        {INT_MAX, 2, kChartFarOff},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDepthProfile::HeightPixels(c.metres, c.scale), c.pixels) << c.metres << " at " << c.scale;
}

TEST(DepthProfile, WithoutAGridOnlyTheScaleBarAtScaleFiveExactly)
{
    const CDepthLookup none(nullptr, nullptr);
    for (float scale : {5.0f, 5.0001f, 4.9999f, 0.5f}) {
        for (ProfileSide side : {ProfileSide::Left, ProfileSide::Right}) {
            RecordingSink sink;
            CDepthProfile::Draw(side, CChartProjection(scale, 45, 10), none, wxPoint(0, 0), sink);
            if (scale != 5.0f) {
                EXPECT_TRUE(sink.lines.empty() && sink.rectangles.empty() && sink.texts.empty()) << scale;
                continue;
            }
            ASSERT_EQ(sink.rectangles.size(), 1u);
            EXPECT_EQ(sink.rectangles[0], (Line{10, 10, 120, 20, ProfilePen::Green}));
            const std::vector<Line> bar = {{10, 11, 130, 11, ProfilePen::Green},
                                           {10, 12, 130, 12, ProfilePen::Green}};
            EXPECT_EQ(sink.lines, bar);
            ASSERT_EQ(sink.texts.size(), 1u);
            EXPECT_EQ(sink.texts[0], "300 Miles");
            EXPECT_EQ(sink.textAt[0], wxPoint(15, 15));
        }
    }
}

class DepthProfileRows : public DepthGridFolder {};

// The empty grid is land at 0 m everywhere: at scale 0.5 every sample lies 25 pixels above its
// row's base, drawn brown. The left-hand view has 128 rows marching right, the right-hand view
// 103 rows marching left; 540 samples give 539 lines a row.
TEST_F(DepthProfileRows, RowsStackFourPixelsDownAndAcross)
{
    MakeEtopo2();
    CSeaDepth2 grid;
    grid.Init(Data());
    ASSERT_TRUE(grid.isOpen);
    const CDepthLookup lookup(nullptr, &grid);

    struct Case {
        ProfileSide side;
        int rows;
        int firstX, lastX;
    } cases[] = {
        {ProfileSide::Left, 128, -190, 318},
        {ProfileSide::Right, 103, 220, -188},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        CDepthProfile::Draw(c.side, CChartProjection(0.5f, 45, 10), lookup, kNowhere, sink);
        ASSERT_EQ(sink.lines.size(), size_t(c.rows) * 539);
        EXPECT_EQ(sink.LinesOf(ProfilePen::Brown).size(), sink.lines.size());
        EXPECT_TRUE(sink.rectangles.empty()); // no scale bar at 0.5
        // Row 0: base (firstX, 14); its lines join samples two pixels apart, 1078 pixels in all.
        EXPECT_EQ(sink.lines.front(), (Line{c.firstX, -11, c.firstX + 2, -11, ProfilePen::Brown}));
        EXPECT_EQ(sink.lines[538], (Line{c.firstX + 1076, -11, c.firstX + 1078, -11, ProfilePen::Brown}));
        const int step = c.side == ProfileSide::Left ? 4 : -4;
        EXPECT_EQ(sink.lines[539].x1, c.firstX + step);
        EXPECT_EQ(sink.lines[539].y1, -7);
        const int lastBaseY = 10 + 4 * c.rows;
        EXPECT_EQ(sink.lines.back(),
                  (Line{c.lastX + 1076, lastBaseY - 25, c.lastX + 1078, lastBaseY - 25, ProfilePen::Brown}));
    }
}

// A sea cell at the centre: the sample there (row 50, sample 220) is drawn blue at its depth,
// and the own position at the centre puts the red mast on that very sample.
TEST_F(DepthProfileRows, SeaIsBlueAndTheMastStandsOnTheOwnPosition)
{
    MakeEtopo2();
    SetEtopo2(45, 10, -3000);
    CSeaDepth2 grid;
    grid.Init(Data());
    const CDepthLookup lookup(nullptr, &grid);

    // Own positions within the same two-pixel column and four-pixel row as the centre sample.
    for (wxPoint own : {wxPoint(0, 0), wxPoint(1, 3), wxPoint(-1, -3)}) {
        RecordingSink sink;
        CDepthProfile::Draw(ProfileSide::Left, CChartProjection(0.5f, 45, 10), lookup, own, sink);
        // Row 50: base x -190 + 200 = 10, base y 10 + 4 x 51 = 214; sample x 10 + 440; height
        // (9000 - 3000) / 40 = 150.
        const size_t sampleLine = 50 * 539 + 219;
        ASSERT_GT(sink.lines.size(), sampleLine + 6);
        // From the land sample west of it (cell 299, 0 m, 25 pixels above the base).
        EXPECT_EQ(sink.lines[sampleLine], (Line{448, 189, 450, 264, ProfilePen::Blue}));
        const std::vector<Line> mast = {
            {450, 264, 450, 189, ProfilePen::Red}, {450, 189, 430, 189, ProfilePen::Red},
            {430, 189, 470, 189, ProfilePen::Red}, {449, 264, 449, 188, ProfilePen::Red},
            {449, 188, 430, 188, ProfilePen::Red}, {430, 188, 470, 188, ProfilePen::Red},
        };
        EXPECT_EQ(sink.LinesOf(ProfilePen::Red), mast) << own.x << "," << own.y;
        // The mast follows its sample's line; the next line starts from the sample again.
        EXPECT_EQ(sink.lines[sampleLine + 7].x1, 450);
        EXPECT_EQ(sink.lines[sampleLine + 7].y1, 264);
    }
    // The next sample east carries it for an own position two pixels east; none is sampled
    // 700 pixels east, beyond the last sample at 638.
    RecordingSink next;
    CDepthProfile::Draw(ProfileSide::Left, CChartProjection(0.5f, 45, 10), lookup, wxPoint(2, 0), next);
    ASSERT_EQ(next.LinesOf(ProfilePen::Red).size(), 6u);
    EXPECT_EQ(next.LinesOf(ProfilePen::Red).front().x1, 452);
    RecordingSink away;
    CDepthProfile::Draw(ProfileSide::Left, CChartProjection(0.5f, 45, 10), lookup, wxPoint(700, 0), away);
    EXPECT_TRUE(away.LinesOf(ProfilePen::Red).empty());
}

// Above scale 1 one pixel of height is (scale / 3) x 40 metres: at scale 3, 40 metres, as below
// scale 1; at scale 6, 80 metres; at scale 1.5, 20 metres. A sea level cell is 9000 metres above
// the base.
TEST_F(DepthProfileRows, HeightsFollowTheScaleAboveOne)
{
    MakeEtopo2();
    CSeaDepth2 grid;
    grid.Init(Data());
    const CDepthLookup lookup(nullptr, &grid);
    const struct {
        float scale;
        int height;
    } cases[] = {{3, 225}, {6, 112}, {1.5f, 450}, {1, 225}};
    for (const auto& c : cases) {
        RecordingSink sink;
        CDepthProfile::Draw(ProfileSide::Right, CChartProjection(c.scale, 45, 10), lookup, kNowhere, sink);
        ASSERT_FALSE(sink.lines.empty()) << c.scale;
        EXPECT_EQ(sink.lines.front().y1, 14 - c.height + 200) << c.scale;
    }
}
