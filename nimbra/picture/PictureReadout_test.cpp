#include "nimbra/picture/PictureReadout.h"

#include "nimbra/picture/RegisteredModel_testutil.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

TEST(Readout, CanvasPointToPicturePixel)
{
    struct Case {
        int x, y, displayWidth;
        int column, row;
    } cases[] = {
        {200, 100, 900, 399, 199},    // half size
        {0, 0, 900, 0, 0},            // -0.5 truncates to 0
        {-40, -7, 900, 0, 0},         // left of and above the canvas origin while dragging
        {5000, 9000, 900, 1799, 999}, // beyond the picture: its last column and row
        {200, 100, 1800, 199, 99},    // full size
        {201, 101, 3600, 100, 50},    // doubled
        {200, 100, 0, 199, 99},       // no display width: full size, as the drawing takes it
    };
    for (const Case& c : cases) {
        const PixelPoint p = CanvasToPixel(c.x, c.y, c.displayWidth, 1800, 1000);
        EXPECT_EQ(p.x, c.column) << c.x << "," << c.y << " at " << c.displayWidth;
        EXPECT_EQ(p.y, c.row) << c.x << "," << c.y << " at " << c.displayWidth;
    }
}

TEST(Readout, PictureAreasOfBothChannels)
{
    struct Case {
        int column;
        bool flipped, inside;
    } cases[] = {
        {37, false, false},  {38, false, true},  {826, false, true},  {827, false, false},
        {938, false, false}, {939, false, true}, {1727, false, true}, {1728, false, false},
        {74, true, false},   {75, true, true},   {861, true, true},   {862, true, false},
        {971, true, false},  {972, true, true},  {1760, true, true},  {1761, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InPictureArea(c.column, c.flipped), c.inside) << c.column << " flipped " << c.flipped;
}

TEST(Readout, PositionTexts)
{
    struct Case {
        double value;
        bool latitude;
        const char* units;
        const char* text;
    } cases[] = {
        {-0.5, true, "NAUTICAL", "0:30 S"},       {45.999, true, "NAUTICAL", "45:59 N"},
        {45.999, true, "MET", "45.99 N"},         {-12.5, true, "METUS", "12.50 S"},
        {45.999, true, "METRIC", "45:59 N"},      {0, true, "NAUTICAL", "0:00 N"},
        {-75.25, false, "NAUTICALUS", "75:15 W"}, {179.5, false, "MET", "179.50 E"},
        {-0.05, false, "METUS", "0.05 W"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.latitude ? LatitudeText(c.value, c.units) : LongitudeText(c.value, c.units), c.text)
            << c.value << " " << c.units;
}

TEST(Readout, ElevationInMetresOrFeet)
{
    struct Case {
        int metres;
        const char* units;
        const char* text;
        int shown;
    } cases[] = {
        {-1000, "NAUTICAL", "-1000 m", -1000},
        {-1000, "NAUTICALUS", "-3100 ft", -3100},
        {500, "METUS", "1550 ft", 1550},
        {0, "MET", "0 m", 0},
        {7, "METUS", "21 ft", 21}, // 21.7 truncated
    };
    for (const Case& c : cases) {
        int shown = 99;
        EXPECT_EQ(DepthText(c.metres, c.units, &shown), c.text) << c.metres << " " << c.units;
        EXPECT_EQ(shown, c.shown) << c.metres << " " << c.units;
    }
}

TEST(Readout, TemperatureOfEachChannel)
{
    CPictureModel model;
    // The two channels' references differ by 60 grey values in every case, so that the other
    // channel's reference would give another text.
    struct Case {
        uint32_t leftReference, rightReference;
        int value, column;
        const char* satellite;
        const char* units;
        double correction;
        const char* text;
    } cases[] = {
        {120, 60, 100, 100, "NOAA 15", "NAUTICAL", 0, " 32.0 C"},
        {120, 180, 100, 100, "NOAA-15", "METUS", 0, " 89.6 F"},
        {100, 160, 120, 900, "NOAA 18", "MET", 0, " -1.0 C"}, // column 900 is the left channel: x 0.7
        {160, 100, 120, 901, "NOAA 18", "MET", 0, "  1.0 C"}, // the right channel's cold factor is 0.6
        {120, 60, 100, 100, "NOAA 18", "NAUTICALUS", 0, " 68.0 F"},
        {60, 120, 100, 1700, "NOAA 18", "NAUTICALUS", 0, " 68.0 F"},
        {180, 120, 100, 1000, "NOAA 19", "METRIC", -2.5, " 17.5 C"},
    };
    for (const Case& c : cases) {
        model.leftReference = c.leftReference;
        model.rightReference = c.rightReference;
        model.satelliteName = c.satellite;
        model.tempCorrection = c.correction;
        model.leftChannelName = "Ch 4";
        model.rightChannelName = "Ch 3";
        EXPECT_EQ(TemperatureText(model, c.column, c.value, c.units), c.text)
            << c.column << " " << c.satellite;
    }
    model.leftChannelName = "Ch 2";
    EXPECT_EQ(TemperatureText(model, 100, 0, "NAUTICAL"), "VISIBLE");
    EXPECT_EQ(TemperatureText(model, 1000, 0, "NAUTICAL"), " 52.5 C"); // 120 x 0.35 + 13 - 2.5
}

TEST(Readout, RangeTextInTheUnitsOfTheSettings)
{
    // One degree of latitude due north: 60 nautical miles on course 0.
    struct Case {
        const char* units;
        const char* text;
    } cases[] = {
        {"NAUTICAL", "Ra   60nm Az   0"}, {"NAUTICALUS", "Ra   60nm Az   0"}, {"METUS", "Ra   68Mi Az   0"},
        {"METRIC", "Ra  111Km Az   0"},   {"MET", "Ra  111Km Az   0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RangeAzimuthText(10, 20, 11, 20, c.units), c.text) << c.units;
    EXPECT_EQ(RangeAzimuthText(0, 0, 0, -90, "NAUTICAL"), "Ra 5400nm Az 270");
}

// GeographicLib's GeodSolve on the sphere of 60 nautical miles a degree: initial azimuth and
// distance in nautical miles for each pair of positions.
std::vector<std::pair<double, double>> GeodSolve(const std::vector<std::array<double, 4>>& pairs)
{
    const double radius = 60.0 * 1852.0 * 180.0 / M_PI;
    char input[] = "/tmp/nimbra-geod-XXXXXX";
    const int fd = mkstemp(input);
    std::ostringstream lines;
    lines.precision(12);
    for (const auto& p : pairs)
        lines << p[0] << " " << p[1] << " " << p[2] << " " << p[3] << "\n";
    const std::string text = lines.str();
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    const std::string command =
        "GeodSolve -i -e " + std::to_string(radius) + " 0 -p 9 < " + std::string(input) + " 2>&1";
    std::vector<std::pair<double, double>> out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        double azi1, azi2, s12;
        while (std::fscanf(pipe, "%lf %lf %lf", &azi1, &azi2, &s12) == 3)
            out.emplace_back(azi1 < 0 ? azi1 + 360 : azi1, s12 / 1852.0);
        pclose(pipe);
    }
    std::remove(input);
    return out;
}

TEST(Readout, RangeAndAzimuthAgreeWithGeographicLib)
{
    const std::vector<std::array<double, 4>> pairs = {
        {55.5, 10.25, 57.25, 12.5},
        {55.5, 10.25, 48.1, -4.7},
        {-33.5, 151.25, -41.3, 174.8},
        {0, 0, 10, 10},
        {60, 10, 59.4, 10},
        {20, -160, 21, 170},
        {-10, 30, 40, 60},
        {70.1, -20.2, 65.3, -12.9},
        {45, 179, 45, -179},
        {-60, -60, -61.5, -58},
    };
    const std::vector<std::pair<double, double>> reference = GeodSolve(pairs);
    ASSERT_EQ(reference.size(), pairs.size()) << "GeodSolve (package geographiclib-tools) did not answer";
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto& p = pairs[i];
        double range = 0, azimuth = 0;
        RangeAzimuth(p[0], p[1], p[2], p[3], "NAUTICAL", &range, &azimuth);
        EXPECT_NEAR(range, reference[i].second, 0.01) << i;
        EXPECT_NEAR(azimuth, reference[i].first, 0.01) << i;
        RangeAzimuth(p[0], p[1], p[2], p[3], "METUS", &range, &azimuth);
        EXPECT_NEAR(range, reference[i].second * 1.13, 0.02) << i;
        RangeAzimuth(p[0], p[1], p[2], p[3], "METRIC", &range, &azimuth);
        EXPECT_NEAR(range, reference[i].second * 1.85, 0.02) << i;
    }
}

class ReadPixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterAlongMeridian(model);
        model.monoPlane[100 * 1800 + 432] = 77;
    }
    CPictureModel model;
    ReadoutTexts texts;
    double lat = 1.25, lon = 2.5;
    std::vector<std::pair<float, float>> asked;
    std::function<int(float, float)> elevation = [this](float la, float lo) {
        asked.emplace_back(la, lo);
        return -1000;
    };
};

TEST_F(ReadPixelTest, InsideThePictureAreaPositionElevationAndGreyValue)
{
    ReadPixel(model, {432, 100}, "NAUTICALUS", elevation, texts, lat, lon);
    double expectLat, expectLon;
    model.PixtoPos(432, 100, expectLat, expectLon);
    EXPECT_DOUBLE_EQ(lat, expectLat);
    EXPECT_DOUBLE_EQ(lon, expectLon);
    EXPECT_NEAR(lat, 57, 1e-6);
    EXPECT_EQ(texts.latitudeText, LatitudeText(lat, "NAUTICALUS"));
    EXPECT_EQ(texts.longitudeText, "10:00 E");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, static_cast<float>(lat));
    EXPECT_EQ(texts.depthText, "-3100 ft");
    EXPECT_EQ(texts.cursorDepth, -3100);
    EXPECT_EQ(texts.xText, "X=432");
    EXPECT_EQ(texts.yText, "Y=100");
    EXPECT_EQ(texts.valueText, "VAL=77");
    EXPECT_TRUE(texts.hasPosition);
    EXPECT_EQ(model.enhanceCentre, 77);
    EXPECT_EQ(model.units, "NAUTICALUS");
    EXPECT_EQ(texts.temperatureText, " ") << "an uncalibrated picture keeps the previous text";
}

TEST_F(ReadPixelTest, OutsideThePictureAreaReadsOffAndKeepsThePosition)
{
    ReadPixel(model, {37, 100}, "NAUTICAL", elevation, texts, lat, lon);
    EXPECT_EQ(texts.latitudeText, "OFF");
    EXPECT_EQ(texts.longitudeText, "OFF");
    EXPECT_EQ(texts.depthText, "OFF");
    EXPECT_FALSE(texts.hasPosition);
    EXPECT_EQ(lat, 1.25);
    EXPECT_EQ(lon, 2.5);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(texts.xText, "X=37");
    EXPECT_EQ(texts.valueText, "VAL=128");
}

// PixtoPos has no track in the first five and the last four rows: they read "OFF" as the wedges
// do, and the position is left alone, where it would read 0 N 0 E.
TEST_F(ReadPixelTest, RowsWithoutATrackReadOff)
{
    ASSERT_EQ(model.pictureHeight, 1000);
    const struct {
        int row;
        bool position;
    } cases[] = {{0, false}, {4, false}, {5, true}, {995, true}, {996, false}, {999, false}};
    for (const auto& c : cases) {
        lat = 1.25;
        lon = 2.5;
        asked.clear();
        ReadPixel(model, {432, c.row}, "NAUTICAL", elevation, texts, lat, lon);
        EXPECT_EQ(texts.hasPosition, c.position) << c.row;
        EXPECT_EQ(texts.yText, wxString::Format("Y=%d", c.row));
        if (c.position) {
            EXPECT_EQ(texts.longitudeText, "10:00 E") << c.row;
            EXPECT_EQ(asked.size(), 1u) << c.row;
            continue;
        }
        for (const wxString* text : {&texts.latitudeText, &texts.longitudeText, &texts.depthText})
            EXPECT_EQ(*text, "OFF") << c.row;
        EXPECT_EQ(lat, 1.25) << c.row;
        EXPECT_EQ(lon, 2.5) << c.row;
        EXPECT_TRUE(asked.empty()) << c.row;
    }
}

// Range and azimuth go with the position: a pixel that reads "OFF" measures nothing, neither to
// 0 N 0 E (what lat and lon hold before the first position) nor to the last position read. The
// pointer moves through the rows in this order, so that each OFF pixel follows a placed one.
TEST_F(ReadPixelTest, RangeOnlyWhereThereIsAPosition)
{
    model.referenceLat = 55.5;
    model.referenceLon = 10.25;
    lat = lon = 0;
    const struct {
        int column, row;
        bool position;
    } moves[] = {
        {432, 0, false},    // a first row before any position
        {432, 100, true},   // placed
        {432, 4, false},    // the last of the first rows, after a placed row
        {432, 5, true},     // the first placed row
        {600, 995, true},   // the last placed row
        {600, 996, false},  // the last rows
        {600, 999, false},  //
        {432, 500, true},   //
        {37, 500, false},   // the wedges beside the picture area read the same
        {1333, 998, false}, // the right channel's last rows
    };
    for (const auto& m : moves) {
        ReadPixel(model, {m.column, m.row}, "NAUTICAL", elevation, texts, lat, lon);
        const wxString where = wxString::Format("%d,%d", m.column, m.row);
        ASSERT_EQ(texts.hasPosition, m.position) << where;
        if (m.position)
            EXPECT_EQ(texts.rangeText, RangeAzimuthText(55.5, 10.25, lat, lon, "NAUTICAL")) << where;
        else
            EXPECT_EQ(texts.rangeText, "OFF") << where;
        EXPECT_EQ(texts.rangeText == "OFF", texts.latitudeText == "OFF") << where;
    }
    // Row 500 on the nadir column is 45 N 10 E: 10.5 degrees (630 nautical miles) south of the
    // reference and a quarter degree west, in the units asked.
    ReadPixel(model, {432, 500}, "METRIC", elevation, texts, lat, lon);
    EXPECT_EQ(texts.rangeText, "Ra 1166Km Az 181");

    // A picture without a place reads no range at all, after a placed read-out too.
    model.aligned = false;
    ReadPixel(model, {432, 500}, "NAUTICAL", elevation, texts, lat, lon);
    EXPECT_EQ(texts.rangeText, "");
    EXPECT_EQ(texts.latitudeText, "");
}

TEST_F(ReadPixelTest, CalibratedPictureShowsTheTemperature)
{
    model.thermalCalibrated = true;
    model.leftReference = 157;
    model.rightReference = 97;
    model.satelliteName = "NOAA 18";
    model.leftChannelName = "Ch 4";
    model.rightChannelName = "Ch 3";
    model.monoPlane[100 * 1800 + 1332] = 77;
    ReadPixel(model, {432, 100}, "NAUTICAL", nullptr, texts, lat, lon);
    EXPECT_EQ(texts.temperatureText, " 41.0 C"); // (157 - 77) x 0.35 + 13
    EXPECT_EQ(texts.depthText, "0 m") << "no elevation grid";
    ReadPixel(model, {1332, 100}, "NAUTICAL", nullptr, texts, lat, lon);
    EXPECT_EQ(texts.temperatureText, " 20.0 C"); // (97 - 77) x 0.35 + 13
    model.rightChannelName = "Ch 2";
    ReadPixel(model, {1332, 100}, "NAUTICAL", nullptr, texts, lat, lon);
    EXPECT_EQ(texts.temperatureText, "VISIBLE");
}

} // namespace
