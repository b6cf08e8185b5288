/*
 * Tests calibration of the picture model on synthetic passes. Each case builds raw pixels, loads
 * them with SetPicture and calls OnNoaaCalibrate with a ground track and an optional coast table.
 * It then checks alignment, orientation, wedge tables, channel names, references, overlay slant
 * and the kept coast points. The fixture keeps one model across the cases of a test, so a field
 * set before Run holds whatever calibration leaves in it. Calibration mirrors the rows twice, on
 * failure as well, so Expected only has to undo the row rotation and the optional half turn.
 */
#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/SyntheticPass_testutil.h"

#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

// Wedges as calibration stores them: zero modulation first, then frame order.
std::array<uint32_t, 16> FromZeroModulation(const std::array<int, 16>& wedges)
{
    // Stored index m holds band index (8 + m) % 16, so t[0] = wedges[8], t[7] = wedges[15] and
    // t[8] = wedges[0]. Calibration rotates the table to start at the first dark wedge, which in
    // the plain table below is band index 8 (value 10).
    std::array<uint32_t, 16> t{};
    for (int m = 0; m < 16; ++m)
        t[m] = static_cast<uint32_t>(wedges[(8 + m) % 16]);
    return t;
}

CalibrationServices Track(bool southbound, double longitude = 10.0)
{
    CalibrationServices s;
    // Latitude moves 0.01 degree per row from 50, so row 599 is at 44.01 going south. The altitude
    // of 850 is above zero, so land-point selection has a track to work from. The sign of the
    // latitude step decides whether ProcessFlip turns the picture.
    s.groundTrack = [southbound, longitude](int row) {
        GroundTrackPoint p;
        p.latitude = 50.0 + (southbound ? -0.01 : 0.01) * row;
        p.longitude = longitude;
        p.altitude = 850;
        p.elevation = row * 0.05;
        p.azimuth = 180;
        return p;
    };
    return s;
}

class CalibrationTest : public ::testing::Test {
protected:
    CalibrationResult Run(const SyntheticPass& pass, const CalibrationServices& services)
    {
        raw = pass.Build();
        rows = pass.rows;
        EXPECT_TRUE(model.SetPicture(raw.data(), kWidth, pass.rows));
        // The hook is installed after SetPicture, so repaints counts only the calls made during
        // calibration.
        model.updateAllViews = [this] { ++repaints; };
        return model.OnNoaaCalibrate(services);
    }
    // Raw pixel shown at (c, r) after alignment, and after the half turn when flipped.
    int Expected(int c, int r) const
    {
        // A half turn reverses the pixel order, so shown (c, r) holds aligned pixel (width − 1 −
        // c, rows − 1 − r).
        if (model.flipped) {
            c = kWidth - 1 - c;
            r = rows - 1 - r;
        }
        // Each row was rotated left by 884 columns, so aligned column c came from raw column (c +
        // 884) mod the width. For example, c = 1000 reads raw column 84 in an 1800-wide row.
        return raw[(static_cast<size_t>(r) * kWidth + (c + 884) % kWidth) * 3];
    }
    void ExpectAlignedPicture() const
    {
        // Samples both edges of each row and the columns either side of 900, where the second
        // channel starts, in the first, second, middle and last rows.
        for (int r : {0, 1, 57, rows / 2, rows - 1})
            for (int c : {0, 1, 15, 899, 900, 915, 1799})
                ASSERT_EQ(model.picture[(static_cast<size_t>(r) * kWidth + c) * 3], Expected(c, r))
                    << c << ", " << r;
    }

    ScopedSettingsStore settings{SharedSettingsName};
    MessageRecorder messages;
    CPictureModel model;
    std::vector<unsigned char> raw;
    int rows = 0;
    int repaints = 0;
};

TEST_F(CalibrationTest, SouthboundPassIsCalibratedInPlace)
{
    // Phase 0 reads the frame across a wedge boundary first and succeeds two rows up; phase 47
    // reads inside the wedges at once.
    for (int phase : {0, 47, 100}) {
        SCOPED_TRACE(phase);
        SyntheticPass pass;
        pass.framePhase = phase;
        CalibrationServices services = Track(true);
        int parsed = 0;
        services.readElements = [&] {
            ++parsed;
            model.satelliteName = "NOAA-18";
        };
        repaints = 0;
        // A southbound track makes ProcessFlip repaint instead of turning, so flipped stays false
        // and exactly one repaint is counted.
        ASSERT_EQ(Run(pass, services), CalibrationResult::Calibrated);
        EXPECT_EQ(parsed, 1);
        EXPECT_TRUE(model.aligned);
        EXPECT_TRUE(model.thermalCalibrated);
        EXPECT_TRUE(model.southbound);
        EXPECT_FALSE(model.flipped);
        // After alignment, band B lies in the left telemetry columns and so fills leftWedges; band
        // A fills rightWedges.
        EXPECT_EQ(model.leftWedges, FromZeroModulation(pass.bandB));
        EXPECT_EQ(model.rightWedges, FromZeroModulation(pass.bandA));
        // A reference is stored index 6, which FromZeroModulation takes from band index 14.
        EXPECT_EQ(model.leftReference, 140u);
        EXPECT_EQ(model.rightReference, 150u);
        // NameChannels compares stored index 7 (band index 15) with band indices 0 to 7.
        EXPECT_EQ(model.leftChannelName, "Ch 4");
        EXPECT_EQ(model.rightChannelName, "Ch 2");
        EXPECT_FLOAT_EQ(model.overlaySlant, 3.5f);
        // Every row of the table is filled straight from the track: 50 − 0.01 × 599.
        EXPECT_DOUBLE_EQ(model.lineLatitude[599], 50.0 - 5.99);
        EXPECT_DOUBLE_EQ(model.lineElevation[10], 0.5);
        EXPECT_EQ(repaints, 1);
        EXPECT_EQ(messages.Count(), 0u);
        ExpectAlignedPicture();
    }
}

TEST_F(CalibrationTest, NorthboundPassIsTurnedAndItsChannelsExchanged)
{
    SyntheticPass pass;
    ASSERT_EQ(Run(pass, Track(false)), CalibrationResult::Calibrated);
    EXPECT_FALSE(model.southbound);
    // A northbound track makes ProcessFlip call OnPictureFlipvertically. That swaps names and
    // references along with the half turn and does not repaint, so repaints stays 0.
    EXPECT_TRUE(model.flipped);
    EXPECT_EQ(model.leftChannelName, "Ch 2");
    EXPECT_EQ(model.rightChannelName, "Ch 4");
    EXPECT_EQ(model.leftReference, 150u);
    EXPECT_EQ(model.rightReference, 140u);
    // The tables keep the order of the unturned picture.
    EXPECT_DOUBLE_EQ(model.lineLatitude[0], 50.0);
    EXPECT_EQ(repaints, 0);
    ExpectAlignedPicture();
}

TEST_F(CalibrationTest, PicturesWithoutAUsableFrameAreRegisteredOnly)
{
    struct Case {
        const char* name;
        SyntheticPass pass;
        CalibrationResult result;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, CalibrationResult result, auto change) {
        SyntheticPass p;
        change(p);
        cases.push_back({name, p, result});
    };
    const auto notFound = CalibrationResult::NoTelemetryFrame;
    add("no telemetry", notFound, [](SyntheticPass& p) { p.telemetryEnd = 0; });
    // The space test takes total / 2016 with integer division and needs at least 225, so these two
    // cases sit either side of that bound.
    add("space mean 224", notFound, [](SyntheticPass& p) { p.space = 223; });
    add("space mean 225", CalibrationResult::Calibrated, [](SyntheticPass& p) { p.space = 224; });
    // At most 32 space-view values between 41 and 209 are allowed, so these two cases sit either
    // side of that bound.
    add("33 mid-grey", notFound, [](SyntheticPass& p) { p.midGreyEvery = 1; });
    add("32 mid-grey", CalibrationResult::Calibrated, [](SyntheticPass& p) { p.midGreyEvery = 4; });
    // 600 rows: the zero-modulation wedge's last raw row at 301 puts the frame at row 401 of the
    // mirrored picture, one row into the last 200; at 302 the frame starts at row 400.
    add("frame in the last 200 rows", notFound, [](SyntheticPass& p) {
        p.framePhase = 102;
        p.telemetryEnd = 310;
    });
    add("frame 200 rows before the end", CalibrationResult::Calibrated, [](SyntheticPass& p) {
        p.framePhase = 103;
        p.telemetryEnd = 310;
    });
    add("dark block but no zero modulation", CalibrationResult::InvalidZeroModulation, [](SyntheticPass& p) {
        // With every stored value above 30 on both reads, ReadTelemetry returns
        // InvalidZeroModulation even though a dark block has started a frame.
        p.bandB[8] = 40;
        p.bandBTail[8] = 0;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        // The failure path returns before the slant is set and before NameChannels runs, so these
        // presets show what a failure leaves alone; thermalCalibrated starts true so that clearing
        // it is seen.
        model.overlaySlant = 1.5f;
        model.leftChannelName = "before";
        model.thermalCalibrated = true;
        // Each turn toggles flipped, so it is reset before every run.
        model.flipped = false;
        model.satelliteName = "NOAA 18";
        ASSERT_EQ(Run(c.pass, Track(false)), c.result);
        EXPECT_TRUE(model.aligned);
        // Success and failure both end in ProcessFlip, so a northbound picture is turned either
        // way.
        EXPECT_TRUE(model.flipped); // oriented all the same
        if (c.result == CalibrationResult::Calibrated) {
            EXPECT_EQ(messages.Count(), 0u);
            continue;
        }
        EXPECT_FALSE(model.thermalCalibrated);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, c.result == notFound ? "Thermal calibration data not found"
                                                                    : "Invalid zero modulation index");
        EXPECT_EQ(messages.Messages()[0].caption, "Message");
        EXPECT_FLOAT_EQ(model.overlaySlant, 1.5f);
        EXPECT_EQ(model.rightChannelName, "before"); // exchanged by the turn, not renamed
        ExpectAlignedPicture();
    }
}

TEST_F(CalibrationTest, WedgeTablesAndChannelNames)
{
    struct Case {
        const char* name;
        std::array<int, 16> bandB; // becomes the left channel
        std::array<int, 16> bandA;
        const char* left;
        const char* right;
    };
    // Band index 8 (value 10) is the only value at or below 30, so it becomes stored index 0. The
    // identification at band index 15 (128) equals only index 3 among indices 0 to 7, which gives
    // "Ch 4" on both sides.
    const std::array<int, 16> plain{32, 64,  96,  128, 160, 192, 224, 255,
                                    10, 120, 121, 122, 123, 100, 140, 128};
    auto with = [&](std::initializer_list<std::pair<int, int>> changes) {
        std::array<int, 16> t = plain;
        for (auto [wedge, value] : changes)
            t[wedge - 1] = value;
        return t;
    };
    // In the first case, indices 1 and 3 both match 100: the left search keeps the last match (Ch
    // 4), while the right stops at the first (Ch 2). In the second case, index 5 matches and ends
    // the left search before index 6, also 224, is reached. In the third case the right band's own
    // dark wedge is moved, but the rotation comes from the left band, so the right table still
    // starts at band index 8.
    const Case cases[] = {
        {"wedges 2 and 4 match", with({{2, 100}, {4, 100}, {16, 100}, {14, 60}}),
         with({{2, 100}, {4, 100}, {16, 100}, {14, 60}}), "Ch 4", "Ch 2"},
        {"wedge 6 ends the left search", with({{6, 224}, {16, 224}}), with({{6, 224}, {16, 224}}), "Ch 3b",
         "Ch 3b"},
        {"right rotated by the left's index", plain, with({{9, 100}, {3, 5}}), "Ch 4", "Ch 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticPass pass;
        pass.bandB = c.bandB;
        pass.bandA = c.bandA;
        model.leftChannelName = model.rightChannelName = "before";
        ASSERT_EQ(Run(pass, Track(true)), CalibrationResult::Calibrated);
        EXPECT_EQ(model.leftWedges, FromZeroModulation(c.bandB));
        EXPECT_EQ(model.rightWedges, FromZeroModulation(c.bandA));
        EXPECT_EQ(model.leftChannelName, c.left);
        EXPECT_EQ(model.rightChannelName, c.right);
    }
}

TEST_F(CalibrationTest, ChannelNamesFromTheIdentificationWedge)
{
    struct Case {
        uint32_t id;
        std::array<uint32_t, 8> modulation;
        const char* left;
        const char* right;
    };
    // A value matches only when it lies strictly within 6 of the identification, so 94 and 106 are
    // exactly 6 from 100 and match nothing. For identifications 5 and 0 the unsigned id − 6 wraps,
    // so no value lies below it.
    const Case cases[] = {
        {100, {30, 100, 90, 105, 150, 180, 200, 250}, "Ch 4", "Ch 2"},
        {180, {30, 60, 90, 120, 150, 176, 184, 250}, "Ch 3b", "Ch 3b"},
        {250, {30, 60, 90, 120, 150, 180, 200, 245}, "Ch 8", "Ch 8"},
        {100, {30, 60, 94, 106, 150, 180, 200, 250}, "before", "before"}, // 6 away: no match
        {5, {0, 60, 90, 120, 150, 180, 200, 250}, "before", "before"},    // below 6: nothing matches
        {0, {0, 0, 0, 0, 0, 0, 0, 0}, "before", "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " " << c.left);
        std::array<uint32_t, 16> t{};
        t[7] = c.id;
        for (int i = 0; i < 8; ++i)
            t[8 + i] = c.modulation[i];
        model.leftWedges = model.rightWedges = t;
        model.leftChannelName = model.rightChannelName = "before";
        model.NameChannels();
        EXPECT_EQ(model.leftChannelName, c.left);
        EXPECT_EQ(model.rightChannelName, c.right);
    }
}

TEST_F(CalibrationTest, OverlaySlantFollowsTheSatellite)
{
    // Hyphenated and spaced names give the same slant, and the empty name gets −3.0, as NOAA 19
    // does.
    const std::pair<const char*, float> cases[] = {{"NOAA-18", 3.5f}, {"NOAA 18", 3.5f},  {"NOAA 14", 1.5f},
                                                   {"NOAA-14", 1.5f}, {"NOAA 19", -3.0f}, {"", -3.0f}};
    for (auto [name, slant] : cases) {
        SCOPED_TRACE(name);
        model.satelliteName = name;
        ASSERT_EQ(Run(SyntheticPass{}, Track(true)), CalibrationResult::Calibrated);
        EXPECT_FLOAT_EQ(model.overlaySlant, slant);
    }
}

// Near the date line the points on either side of it are kept, one a pixel of each line, and
// those beside the swath or beyond the pass's latitudes are not.
TEST_F(CalibrationTest, LandPointsOnThePictureAcrossTheDateLine)
{
    const std::vector<CWorldMap::MapPoint> coast = {
        {47, 179.95, 'A', 1},   {47, -179.95, 'B', 1},     {47, -179.9499999, 'B', 1}, // the same pixel
        {47, -179.9499999, 'B', 2},                                                         // a new line there
        {47, 150, 'A', 3},      {47, -150, 'A', 4},        {52, 179.9, 'A', 5},           // off the picture
        {46, 180.5, 'C', 6},
    };
    // The pass runs south from 50 N along 179.9 E.
    CalibrationServices services = Track(true, 179.9);
    services.coastPoints = coast.data();
    services.coastPointCount = static_cast<int>(coast.size());
    ASSERT_EQ(Run(SyntheticPass{}, services), CalibrationResult::Calibrated);
    // The pass runs from 50 N to 44 N down 179.9 E.
    const std::vector<std::pair<double, char>> expected = {{179.95, 1}, {-179.95, 1}, {-179.9499999, 2}, {180.5, 6}};
    ASSERT_EQ(model.landPointCount, static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(model.landPoints[i].lon, expected[i].first) << i;
        EXPECT_EQ(model.landPoints[i].segment, expected[i].second) << i;
    }
}

// The outline covers the whole picture however much coast lies on it: every point on the picture
// is kept, in coastline order, and none of the many near it that are not.
TEST_F(CalibrationTest, LandPointsAreEveryPointOnThePictureHoweverMany)
{
    std::vector<CWorldMap::MapPoint> coast;
    // These points lie far beyond the reach, so withinReach must reject them before any position
    // lookup.
    for (int i = 0; i < 80000; ++i) // 40 degrees east of the pass: off the picture
        coast.push_back({40.0 + i * 1e-4, 50.0, 'A', 1});
    const size_t first = coast.size();
    // A grid of points a pixel or more apart over the pass's whole length, more than the table
    // starts with.
    for (int row = 0; row < 339; ++row)
        for (int column = 0; column < 211; ++column)
            coast.push_back({49.9 - 0.07 * row, 3.7 + 0.06 * column, 'A', static_cast<char>(row % 100)});
    const size_t onPicture = coast.size() - first;
    // More points than kMaxLandPoints lie on the picture, so the exact count checked below shows
    // that no cap is applied.
    ASSERT_GT(onPicture, size_t(CPictureModel::kMaxLandPoints));
    coast.push_back({20.0, 10.0, 'A', 1}); // south of the pass
    coast.push_back({45.0, 40.0, 'A', 1}); // beside the swath
    coast.push_back({26.5, 10.0, 'B', 7}); // near its southern end
    CalibrationServices services = Track(true);
    services.coastPoints = coast.data();
    services.coastPointCount = static_cast<int>(coast.size());
    SyntheticPass pass;
    // 2400 rows at 0.01 degree per row end at 26.01 N, so the point at 26.5 N lies within the
    // pass.
    pass.rows = 2400; // 50 N to 26 N
    ASSERT_EQ(Run(pass, services), CalibrationResult::Calibrated);
    ASSERT_EQ(model.landPointCount, static_cast<int>(onPicture + 1));
    // Every 997th kept point is checked against the grid order.
    for (size_t i = 0; i < onPicture; i += 997)
        EXPECT_EQ(model.landPoints[i].lat, coast[first + i].lat) << i;
    EXPECT_EQ(model.landPoints[onPicture].lat, 26.5);
    EXPECT_EQ(model.landPoints[onPicture].segment, 7);
}

TEST_F(CalibrationTest, OnlyFullWidthPicturesAreCalibrated)
{
    std::vector<unsigned char> rgb(900 * 300 * 3, 77);
    ASSERT_TRUE(model.SetPicture(rgb.data(), 900, 300));
    // A 900-wide picture is refused before MirrorRows, so the pixels, the alignment flag and the
    // messages stay unchanged.
    EXPECT_EQ(model.OnNoaaCalibrate(Track(true)), CalibrationResult::NotRegistered);
    EXPECT_FALSE(model.aligned);
    EXPECT_EQ(model.picture, rgb);
    EXPECT_EQ(messages.Count(), 0u);

    CPictureModel empty;
    // A model without a picture fails the same size check.
    EXPECT_EQ(empty.OnNoaaCalibrate(Track(true)), CalibrationResult::NotRegistered);
}

TEST_F(CalibrationTest, ReAllignAndHalfTurn)
{
    std::vector<unsigned char> rgb(kWidth * 2 * 3);
    // Each pixel's bytes hold its index mod 251, so a moved pixel can be told apart from its
    // neighbours.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i / 3 % 251);
    ASSERT_TRUE(model.SetPicture(rgb.data(), kWidth, 2));
    // Rotating each row left by 10 moves pixel 10 to column 0 and pixel 0 to column 1790 of the
    // 1800.
    model.ReAllign(10);
    EXPECT_EQ(model.picture[0], rgb[10 * 3]);
    EXPECT_EQ(model.picture[1790 * 3], rgb[0]);
    // Shifts of zero or less, and shifts of the width or more, leave the picture as it was.
    for (int bad : {0, -5, 1800, 4000}) {
        const auto before = model.picture;
        model.ReAllign(bad);
        EXPECT_EQ(model.picture, before) << bad;
    }
    model.leftChannelName = "Ch 4";
    model.leftReference = 7;
    const auto before = model.picture;
    // The half turn reverses all 3600 pixels, so the last pixel comes first; a second turn
    // restores the picture and clears flipped.
    model.OnPictureFlipvertically();
    EXPECT_EQ(model.picture[0], before[(2 * kWidth - 1) * 3]);
    EXPECT_EQ(model.rightChannelName, "Ch 4");
    EXPECT_EQ(model.rightReference, 7u);
    model.OnPictureFlipvertically();
    EXPECT_EQ(model.picture, before);
    EXPECT_FALSE(model.flipped);
}

} // namespace
