/*
 * Tests outline alignment and the channel swap on CPictureModel. AlignTest opens a written 601-row
 * pass picture and keeps its calibrated track tables and loss-of-signal time, so moving the
 * outline in time can be compared with them. Other tests check that the burnt-in outline follows
 * outlineShift in both channels, and that swapping channels twice restores pixels, references and
 * names.
 */
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/RegisteredModel_testutil.h"

#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class AlignTest : public PictureFolder {
protected:
    void SetUp() override
    {
        PictureFolder::SetUp();
        PassPictureLayout layout;
        layout.rows = 601;
        ASSERT_TRUE(model.OpenPicture(Write("pass.dib", layout)));
        ASSERT_TRUE(model.aligned);
        h = model.pictureHeight;
        latitudes = Table(model.lineLatitude);
        longitudes = Table(model.lineLongitude);
        elevations = Table(model.lineElevation);
        los = model.losTime;
    }
    // Only the first h entries belong to this picture.
    std::vector<double> Table(const std::vector<double>& t) const { return {t.begin(), t.begin() + h}; }

    ScopedSettingsStore settings{SharedSettingsName};
    MessageRecorder messages;
    CPictureModel model;
    int h = 0;
    std::vector<double> latitudes, longitudes, elevations;
    wxDateTime los;
};

// Calibration fills the tables as for an upright picture, whichever way the picture is then turned.
TEST_F(AlignTest, UpThenDownRestoresTheTablesOfCalibration)
{
    model.flipped = false;
    model.MoveOutlineInTime(2);
    EXPECT_EQ((model.losTime - los).GetSeconds(), 2);
    // Two seconds later: each row now has the track point of four rows further down.
    for (int i = 0; i + 4 < h; ++i)
        ASSERT_EQ(model.lineLatitude[i], latitudes[i + 4]) << i;
    EXPECT_NE(Table(model.lineLatitude), latitudes);
    model.MoveOutlineInTime(-2);
    EXPECT_EQ(model.losTime, los);
    EXPECT_EQ(Table(model.lineLatitude), latitudes);
    EXPECT_EQ(Table(model.lineLongitude), longitudes);
    EXPECT_EQ(Table(model.lineElevation), elevations);
}

TEST_F(AlignTest, TurnedPictureMovesTheOtherWayAndEndsHalfASecondEarlier)
{
    model.flipped = true;
    model.MoveOutlineInTime(2);
    // On a flipped picture a positive move takes the time backwards.
    EXPECT_EQ((model.losTime - los).GetSeconds(), -2);
    model.MoveOutlineInTime(-2);
    EXPECT_EQ(model.losTime, los);
    // After going there and back the flipped refill leaves in row i what calibration put in row i
    // - 1.
    for (int i = 1; i < h; ++i)
        ASSERT_EQ(model.lineLatitude[i], latitudes[i - 1]) << i;
}

TEST_F(AlignTest, RefillFollowsTheReferencePosition)
{
    model.flipped = false;
    // A new reference position takes effect only when a time move refills the tables: elevations
    // then change, while latitudes come back as before.
    model.referenceLat = -33.5;
    model.referenceLon = 151.25;
    EXPECT_EQ(Table(model.lineElevation), elevations) << "a new observer alone refills nothing";
    model.MoveOutlineInTime(2);
    model.MoveOutlineInTime(-2);
    EXPECT_EQ(Table(model.lineLatitude), latitudes);
    EXPECT_NE(Table(model.lineElevation), elevations);
}

// The burnt-in outline (the clipboard copy) follows the sideways shift at once, in both channels.
TEST(AlignBurnIn, OutlineMovesWithTheSidewaysShift)
{
    ScopedSettingsStore settings{SharedSettingsName};
    CPictureModel model;
    RegisterAlongMeridian(model);
    model.showGrid = false;
    for (int i = 0; i < 2; ++i) {
        CWorldMap::MapPoint& p = model.landPoints[i];
        // Two points 20 pixels apart on row 400, of kind A, drawn red, in one segment.
        model.PixtoPos(300 + 20 * i, 400, p.lat, p.lon);
        p.kind = 'A';
        p.segment = 1;
    }
    model.landPointCount = 2;
    const std::vector<unsigned char> plain = model.picture;
    // Each count starts from the plain picture, so the second burn-in does not add to the first.
    auto redPixels = [&] {
        model.picture = plain;
        model.ReOverlay();
        std::vector<std::pair<int, int>> red;
        for (int y = 0; y < model.pictureHeight; ++y)
            for (int x = 0; x < 1800; ++x) {
                const unsigned char* c = &model.picture[(static_cast<size_t>(y) * 1800 + x) * 3];
                if (c[0] == 255 && c[1] == 0 && c[2] == 0)
                    red.emplace_back(x, y);
            }
        return red;
    };
    const std::vector<std::pair<int, int>> before = redPixels();
    ASSERT_GE(before.size(), 40u) << "both channels";
    model.outlineShift = 3; // three Alt-r steps
    std::vector<std::pair<int, int>> after = redPixels();
    // Every red pixel moves exactly three columns right on the same row, so the count stays the
    // same.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], std::make_pair(before[i].first + 3, before[i].second)) << i;
}

TEST(ChannelSwap, TwiceRestoresPictureReferencesAndNames)
{
    CPictureModel model;
    // Three rows of 1800 pixels, each pixel with three equal bytes taken from (i / 3) * 7 % 251.
    std::vector<unsigned char> rgb(1800 * 3 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>((i / 3) * 7 % 251);
    ASSERT_TRUE(model.SetPicture(rgb.data(), 1800, 3));
    model.SaveTemp();
    const std::vector<unsigned char> grey = model.monoPlane;
    model.leftReference = 100;
    model.rightReference = 120;
    model.leftChannelName = "Ch 4";
    model.rightChannelName = "Ch 2";
    // An enhanced picture: the swap starts from the grey one.
    std::fill(model.picture.begin(), model.picture.begin() + 30, 255);

    model.SwapChannels();
    // In row 1, grey pixels 5 and 905 have traded places: two halves of 900 pixels swapped.
    EXPECT_EQ(model.monoPlane[1800 + 5], grey[1800 + 905]);
    EXPECT_EQ(model.monoPlane[1800 + 905], grey[1800 + 5]);
    // The swap works on the grey picture, so a swapped pixel's green byte is the swapped grey
    // value.
    EXPECT_EQ(model.picture[(1800 + 5) * 3 + 1], grey[1800 + 905]);
    EXPECT_EQ(model.leftReference, 120u);
    EXPECT_EQ(model.leftChannelName, "Ch 2");
    EXPECT_EQ(model.rightChannelName, "Ch 4");
    // The undo copy is the swapped picture itself.
    EXPECT_TRUE(model.undoAvailable);
    EXPECT_EQ(model.undoBuffer, model.picture);

    model.SwapChannels();
    // A second swap brings back the grey plane, the grey RGB picture, references and names.
    EXPECT_EQ(model.monoPlane, grey);
    for (size_t i = 0; i < grey.size(); ++i)
        ASSERT_EQ(model.picture[i * 3], grey[i]) << i;
    EXPECT_EQ(model.undoBuffer, model.picture) << "the undo state is the grey picture";
    EXPECT_EQ(model.leftReference, 100u);
    EXPECT_EQ(model.rightReference, 120u);
    EXPECT_EQ(model.leftChannelName, "Ch 4");
}

TEST(ChannelSwap, NoPictureNothingHappens)
{
    // With no picture the size check returns at once, so even the references stay as set.
    CPictureModel model;
    model.leftReference = 1;
    model.SwapChannels();
    EXPECT_EQ(model.leftReference, 1u);
}

} // namespace
