#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/Picture_testutil.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

class FilterTest : public ::testing::Test {
protected:
    CPictureModel& Load(int width, int height, const std::vector<unsigned char>& grey)
    {
        LoadGrey(model, width, height, grey);
        model.updateAllViews = [this] { ++repaints; };
        return model;
    }
    void SetByte(int x, int y, int component, unsigned char v)
    {
        model.picture[(static_cast<size_t>(y) * model.pictureWidth + x) * 3 + component] = v;
    }
    unsigned char Byte(int x, int y, int component) const
    {
        return model.picture[(static_cast<size_t>(y) * model.pictureWidth + x) * 3 + component];
    }

    ScopedSettingsStore settings{SharedSettingsName};
    CPictureModel model;
    int repaints = 0;
};

TEST_F(FilterTest, PictureSizesAreCheckedBeforeAllocation)
{
    struct Case {
        int width, height;
        bool accepted;
    };
    const Case cases[] = {
        {1800, 2400, true}, {1, 1, true},   {1800, 2401, false},   {1801, 10, false},
        {0, 10, false},     {10, 0, false}, {-1800, -2400, false}, {1800, 1 << 30, false},
    };
    std::vector<unsigned char> rgb(1800 * 2400 * 3, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        CPictureModel m;
        ASSERT_TRUE(m.SetPicture(rgb.data(), 2, 2));
        EXPECT_EQ(m.SetPicture(rgb.data(), c.width, c.height), c.accepted);
        const int w = c.accepted ? c.width : 2, h = c.accepted ? c.height : 2;
        EXPECT_EQ(m.pictureWidth, w);
        EXPECT_EQ(m.pictureHeight, h);
        EXPECT_EQ(m.picture.size(), size_t(w) * h * 3);
        EXPECT_EQ(m.undoBuffer.size(), size_t(w) * h * 3);
        EXPECT_EQ(m.monoPlane.size(), size_t(w) * h);
    }
}

TEST_F(FilterTest, UndoHoldsOneLevel)
{
    Load(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const auto original = model.picture;
    EXPECT_FALSE(model.undoAvailable);
    model.OnPictureSmooth();
    const auto smoothed = model.picture;
    model.OnPictureSmooth();
    model.OnUndo();
    EXPECT_EQ(model.picture, smoothed); // only the last filter is undone
    EXPECT_FALSE(model.undoAvailable);

    // Undo All Changes: the plain grey picture; the undo copy stays for a later Undo.
    model.OnPictureHisteq();
    model.RestoreBitmap();
    EXPECT_EQ(model.picture, original);
    EXPECT_TRUE(model.undoAvailable);
    model.OnUndo();
    EXPECT_EQ(model.picture, smoothed);
}

TEST_F(FilterTest, GetMonoLooksUpTheEnhancePalette)
{
    Load(3, 2, {0, 1, 2, 3, 4, 5});
    model.enhancePalette[4] = {1, 2, 3};
    EXPECT_EQ(model.GetMono(1, 1), (PictureColour{1, 2, 3}));
    EXPECT_EQ(model.GetMono(3, 1), PictureColour{}); // outside: nothing read
}

TEST_F(FilterTest, HistogramEqualisation)
{
    // Counted: two of 10 and two of 200; 0 and 9 are never counted.
    Load(3, 2, {10, 200, 0, 9, 10, 200});
    model.OnPictureHisteq();
    const int expected[] = {128, 255, 0, 0, 128, 255};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(PixelAt(model, i % 3, i / 3), Grey(expected[i])) << i;
    EXPECT_TRUE(model.undoAvailable);
    EXPECT_EQ(repaints, 1);

    // Nothing countable: black.
    Load(2, 1, {0, 9});
    model.OnPictureHisteq();
    EXPECT_EQ(PixelAt(model, 1, 0), Grey(0));
}

TEST_F(FilterTest, ChannelEqualisationCountsTheLeftChannelAboveTheTextOnly)
{
    // Width 4: left channel columns 0-1. Rows 0-1 counted; the last 10 rows not.
    std::vector<unsigned char> grey(4 * 12, 250);
    grey[0] = 10, grey[1] = 200, grey[4] = 10, grey[5] = 200;
    grey[2] = 50, grey[3] = 200, grey[6] = 10, grey[7] = 100; // right channel
    Load(4, 12, grey);
    model.OnNoaaChannelequalization();
    EXPECT_EQ(PixelAt(model, 0, 0), Grey(128));
    EXPECT_EQ(PixelAt(model, 1, 0), Grey(255));
    EXPECT_EQ(PixelAt(model, 2, 0), Grey(128)); // 50 lies between the two counted values
    EXPECT_EQ(PixelAt(model, 3, 1), Grey(128));
    EXPECT_EQ(PixelAt(model, 0, 11), Grey(255)); // 250 remapped, though not counted
}

TEST_F(FilterTest, ThreeDEffectSmearsUpward)
{
    Load(2, 120, std::vector<unsigned char>(2 * 120, 0));
    SetByte(1, 60, 1, 70); // k = 10
    SetByte(0, 5, 0, 200); // above row 50: never read
    SetByte(0, 75, 2, 6);  // k = 0: stays alone
    model.OnPicture3deffect();
    for (int y = 0; y < 120; ++y) {
        EXPECT_EQ(Byte(1, y, 1), (y >= 50 && y <= 60) ? 70 : 0) << y;
        EXPECT_EQ(Byte(1, y, 0), 0) << y;
        EXPECT_EQ(Byte(0, y, 2), y == 75 ? 6 : 0) << y;
    }
    EXPECT_EQ(Byte(0, 5, 0), 200);
}

TEST_F(FilterTest, ThreeDEffectLowestSourceWinsAndBottomRowsStay)
{
    Load(1, 120, std::vector<unsigned char>(120, 0));
    SetByte(0, 60, 0, 70);   // rows 50..59
    SetByte(0, 58, 0, 140);  // rows 38..57, then overwritten from row 60
    SetByte(0, 100, 0, 250); // last 50 rows are not read
    model.OnPicture3deffect();
    EXPECT_EQ(Byte(0, 38, 0), 140);
    EXPECT_EQ(Byte(0, 49, 0), 140);
    EXPECT_EQ(Byte(0, 50, 0), 70);
    EXPECT_EQ(Byte(0, 58, 0), 70);
    EXPECT_EQ(Byte(0, 99, 0), 0);
    EXPECT_EQ(Byte(0, 100, 0), 250);
}

TEST_F(FilterTest, SmoothingAveragesRightAndBelowInPlace)
{
    Load(3, 2, {10, 20, 40, 31, 50, 60});
    model.OnPictureSmooth();
    EXPECT_EQ(PixelAt(model, 0, 0), Grey(20)); // (10 + 20 + 31) / 3
    EXPECT_EQ(PixelAt(model, 1, 0), Grey(36)); // (20 + 40 + 50) / 3, from the old right neighbour
    EXPECT_EQ(PixelAt(model, 2, 0), Grey(40)); // last column
    EXPECT_EQ(PixelAt(model, 0, 1), Grey(31)); // last row
}

// Without a picture every loop is empty: no byte and no size changes, while the undo flag and the
// repaints follow the same rules as on a picture (each filter takes an undo copy, Undo gives it
// back, Undo All Changes leaves the flag).
TEST_F(FilterTest, FiltersOnAnEmptyModelDoNothing)
{
    CPictureModel empty;
    int emptyRepaints = 0;
    empty.updateAllViews = [&] { ++emptyRepaints; };
    const struct {
        const char* name;
        void (CPictureModel::*command)();
        bool undoAfter;
    } steps[] = {{"histogram", &CPictureModel::OnPictureHisteq, true},
                 {"undo", &CPictureModel::OnUndo, false},
                 {"channel histogram", &CPictureModel::OnNoaaChannelequalization, true},
                 {"undo all", &CPictureModel::RestoreBitmap, true},
                 {"3D", &CPictureModel::OnPicture3deffect, true},
                 {"undo", &CPictureModel::OnUndo, false},
                 {"smooth", &CPictureModel::OnPictureSmooth, true},
                 {"undo all", &CPictureModel::RestoreBitmap, true}};
    int step = 0;
    for (const auto& s : steps) {
        (empty.*s.command)();
        ++step;
        EXPECT_EQ(empty.pictureWidth, CPictureModel::kPictureWidth) << s.name;
        EXPECT_EQ(empty.pictureHeight, 0) << s.name;
        EXPECT_TRUE(empty.picture.empty()) << s.name;
        EXPECT_TRUE(empty.undoBuffer.empty()) << s.name;
        EXPECT_TRUE(empty.monoPlane.empty()) << s.name;
        EXPECT_EQ(empty.undoAvailable, s.undoAfter) << s.name;
        EXPECT_EQ(emptyRepaints, step) << s.name;
    }
}

} // namespace
