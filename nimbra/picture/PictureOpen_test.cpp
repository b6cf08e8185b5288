#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/picture/PictureModel.h"

#include "nav/TestLogCapture.h"
#include "passes/Passes.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sys/stat.h>

namespace {

class PictureOpenTest : public PictureFolder {
protected:
    ScopedSettingsStore settings{SharedSettingsName};
    MessageRecorder messages;
    CPictureModel model;
};

wxDateTime Before(const wxDateTime& t, int64_t ms)
{
    return FromEpochMilliseconds(EpochMilliseconds(t) - ms);
}

// The sub-satellite point of the set half seconds before t, from the tracker's own ground-track
// query, which takes whole seconds: a half second lies midway between its neighbours.
void Expected(const keps& set, const wxDateTime& t, int halfSeconds, double& lat, double& lon)
{
    double altitude, elevation, lat2, lon2;
    ASSERT_TRUE(GroundTrack(set, 55.5, 10.25, Before(t, halfSeconds / 2 * 1000LL), &lat, &lon, &altitude,
                            &elevation));
    if (halfSeconds % 2 == 0)
        return;
    ASSERT_TRUE(GroundTrack(set, 55.5, 10.25, Before(t, halfSeconds / 2 * 1000LL + 1000), &lat2, &lon2,
                            &altitude, &elevation));
    lat = (lat + lat2) / 2;
    lon = (lon + lon2) / 2;
}

double Tolerance(int halfSeconds)
{
    return halfSeconds % 2 ? 1e-3 : 1e-9;
}

TEST_F(PictureOpenTest, ReceiverPictureIsReadCalibratedAndRegistered)
{
    const PassPictureLayout layout;
    const keps set = TestSet("NOAA 18");
    ASSERT_TRUE(model.OpenPicture(Write("pass.dib", layout)));
    EXPECT_EQ(model.pictureHeight, layout.rows);
    EXPECT_EQ(model.satelliteName, "NOAA 18");
    EXPECT_EQ(model.elements.line[1], set.line[1]);
    for (int i = 1; i < 10; ++i)
        EXPECT_DOUBLE_EQ(model.elements.num[i], set.num[i]) << i;
    EXPECT_DOUBLE_EQ(model.referenceLat, 55.5);
    EXPECT_DOUBLE_EQ(model.pictureStationLon, 10.25);
    EXPECT_EQ(EpochMilliseconds(model.losTime), EpochMilliseconds(layout.los));
    EXPECT_EQ(EpochMilliseconds(model.aosTime), EpochMilliseconds(layout.los) - 600000);
    EXPECT_TRUE(model.aligned);
    EXPECT_FLOAT_EQ(model.overlaySlant, 3.5f);
    EXPECT_FALSE(model.undoAvailable);
    for (size_t i = 0; i < model.monoPlane.size(); i += 997)
        ASSERT_EQ(model.monoPlane[i], model.picture[i * 3]);

    // Index y of the tables holds losTime - (H - 1 - y) / 2 s: the last row at the loss of signal.
    const int h = layout.rows;
    double lat, lon;
    for (int back : {0, 1, 2, 3, 600, 1200}) {
        Expected(set, layout.los, back, lat, lon);
        EXPECT_NEAR(model.lineLatitude[h - 1 - back], lat, Tolerance(back)) << back;
        EXPECT_NEAR(model.lineLongitude[h - 1 - back], lon, Tolerance(back)) << back;
    }
    EXPECT_GT(model.lineAltitude[h / 2], 800);
    EXPECT_LT(model.lineAltitude[h / 2], 900);
    EXPECT_EQ(model.southbound, model.lineLatitude[h / 2] > model.lineLatitude[h / 2 + 1]);
    EXPECT_EQ(model.flipped, !model.southbound);
}

TEST_F(PictureOpenTest, GroundTrackOfATurnedPictureStartsAtTheLossOfSignal)
{
    const PassPictureLayout layout;
    ASSERT_TRUE(model.OpenPicture(Write("pass.dib", layout)));
    const keps set = TestSet("NOAA 18");
    model.flipped = true;
    double lat, lon;
    for (int row : {0, 1, 2}) {
        Expected(set, layout.los, row, lat, lon);
        const GroundTrackPoint p = model.GroundTrack(row);
        EXPECT_NEAR(p.latitude, lat, Tolerance(row)) << row;
        EXPECT_NEAR(p.longitude, lon, Tolerance(row)) << row;
    }
}

// SGP4 (python3-sgp4 through skyfield) on the same set: one row in twenty, every 10 seconds.
TEST_F(PictureOpenTest, SubSatellitePointsAgreeWithSgp4)
{
    const PassPictureLayout layout;
    ASSERT_TRUE(model.OpenPicture(Write("pass.dib", layout)));
    const std::string start = FormatUtc(Before(layout.los, 600000), "%Y-%m-%dT%H:%M:%S").ToStdString();
    const std::string command = "/usr/bin/python3 '" + PassesTestData("orbit_reference.py") +
                                "' positions '" + PassesTestData("noaa.txt") + "' " + start +
                                " 0.17 10 55.5,10.25 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<int, std::pair<double, double>> reference;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        char name[64];
        int index;
        double lat, lon;
        if (sscanf(line, "P %63s %d %lf %lf", name, &index, &lat, &lon) == 4 &&
            std::string(name) == "NOAA_18")
            reference[index] = {lat, lon};
    }
    ASSERT_EQ(pclose(pipe), 0);
    int compared = 0;
    for (const auto& [index, position] : reference) {
        const int row = index * 20;
        if (row >= layout.rows)
            continue;
        EXPECT_NEAR(model.lineLatitude[row], position.first, 0.5) << row;
        double dlon = std::fmod(model.lineLongitude[row] - position.second + 540.0, 360.0) - 180.0;
        EXPECT_NEAR(dlon, 0, 0.5) << row;
        ++compared;
    }
    EXPECT_EQ(compared, 61);
}

TEST_F(PictureOpenTest, CoastlineNearThePassIsKeptAndBurntIn)
{
    const PassPictureLayout layout;
    double midLat, midLon;
    Expected(TestSet("NOAA 18"), layout.los, 600, midLat, midLon);
    CWorldMap coast;
    coast.points[0] = {midLat + 0.5, midLon + 0.5, 'A', 1};
    coast.points[1] = {midLat + 0.6, midLon + 0.7, 'A', 1};
    coast.points[2] = {midLat - 30, midLon, 'A', 2}; // too far
    coast.pointCount = 3;
    ASSERT_TRUE(model.OpenPicture(Write("pass.dib", layout), &coast));
    ASSERT_EQ(model.landPointCount, 2);
    EXPECT_DOUBLE_EQ(model.landPoints[1].lon, midLon + 0.7);

    // The grid goes through the whole-five-degree nodes that lie in both channels.
    model.showLandOutline = false;
    model.ReOverlay();
    int nodes = 0;
    const int m = static_cast<int>(midLat) / 5 * 5, n = static_cast<int>(midLon) / 5 * 5;
    for (int lat = m - 10; lat <= m + 10; lat += 5)
        for (int lon = n - 10; lon <= n + 10; lon += 5) {
            PixelPoint left, right;
            model.LatToPix(lat, lon, left, right);
            if (left.x <= 0 || right.x <= 0 || left.y < 1 || left.y > model.pictureHeight)
                continue;
            for (const PixelPoint& p : {left, right}) {
                const size_t i = (static_cast<size_t>(p.y - 1) * kWidth + p.x) * 3;
                EXPECT_EQ(model.picture[i], 0) << lat << " " << lon;
                EXPECT_EQ(model.picture[i + 1], 255) << lat << " " << lon;
                EXPECT_EQ(model.picture[i + 2], 0) << lat << " " << lon;
            }
            ++nodes;
        }
    EXPECT_GE(nodes, 2);
}

TEST_F(PictureOpenTest, RefusedPicturesSayWhy)
{
    struct Case {
        const char* what;
        int rows;
        int width;
        const char* message;
    } cases[] = {
        {"too many rows", 2401, kWidth, "Warning - Nimbra image has more than 2400 rows"},
        {"narrow", 30, 1799, "Warning - Not a valid Nimbra image"},
        {"wide", 30, 1801, "Warning - Not a valid Nimbra image"},
    };
    for (const Case& c : cases) {
        messages.Clear();
        PassPictureLayout layout;
        layout.rows = c.rows;
        layout.width = c.width;
        EXPECT_FALSE(model.OpenPicture(Write("bad.dib", layout))) << c.what;
        ASSERT_EQ(messages.Count(), 1u) << c.what;
        EXPECT_EQ(messages.Messages()[0].text, c.message) << c.what;
        EXPECT_EQ(model.pictureHeight, 0) << c.what;
        EXPECT_TRUE(model.picture.empty()) << c.what;
    }
    // Not a picture at all, pixels cut short, or no file.
    const std::string text = (root / "text.dib").string();
    std::ofstream(text) << "STATION=1,2\n";
    PassPictureLayout shortPass;
    shortPass.rows = 40;
    const std::string cut = Write("cut.dib", shortPass);
    std::filesystem::resize_file(cut, 1078 + 1800 * 20);
    const std::string png = (root / "picture.png").string();
    std::ofstream(png) << "\x89PNG\r\n\x1a\n" << std::string(100, '\0');
    const std::string pipe = (root / "pipe.dib").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* cause; // the second line under the message
    } unreadable[] = {
        {text, "\nIt is not a picture file this program reads."},
        {png, "\nIt is not a picture file this program reads."},
        {cut, ""},
        {(root / "missing.dib").string(), "\nIt does not exist."},
        {std::string(), "\nIt does not exist."},
        {root.string(), "\nIt is a folder, not a file."},
        {pipe, "\nIt is a pipe, not a file."},
    };
    for (const auto& c : unreadable) {
        messages.Clear();
        EXPECT_FALSE(model.OpenPicture(c.path)) << c.path;
        ASSERT_EQ(messages.Count(), 1u) << c.path;
        EXPECT_EQ(messages.Messages()[0].text, wxString("Warning - empty Nimbra image") + c.cause);
    }
    // Exactly 2400 rows is a whole picture.
    messages.Clear();
    PassPictureLayout full;
    full.rows = 2400;
    EXPECT_TRUE(model.OpenPicture(Write("full.dib", full)));
    EXPECT_NE(model.lineLatitude[2399], 0);
}

TEST_F(PictureOpenTest, PicturesThatCannotBeRegisteredStillOpen)
{
    struct Case {
        const char* what;
        int rows;
        bool withElements;
        std::string los;
    } cases[] = {
        {"no elements", 600, false, ""},
        {"19 rows", 19, true, ""},
        {"1 row", 1, true, ""},
        {"month 13", 600, true, "2024,13,20,10,15,30"},
        {"30 February", 600, true, "2024,02,30,10,15,30"},
        {"hour 24", 600, true, "2024,05,20,24,15,30"},
        {"no digits", 600, true, "2024,05,2x,10,15,30"},
    };
    for (const Case& c : cases) {
        CPictureModel m;
        PassPictureLayout layout;
        layout.rows = c.rows;
        layout.withElements = c.withElements;
        layout.losOverride = c.los;
        ASSERT_TRUE(m.OpenPicture(Write("odd.dib", layout))) << c.what;
        EXPECT_FALSE(m.losTime.IsValid() && !m.elements.IsEmpty()) << c.what;
        for (int row = 0; row < c.rows; row += 7)
            ASSERT_EQ(m.lineLatitude[row], 0) << c.what << " row " << row;
        double lat = 1, lon = 1;
        m.PixtoPos(432, c.rows / 2, lat, lon);
        PixelPoint left, right;
        m.LatToPix(50, 10, left, right);
        EXPECT_EQ(left.x, 0) << c.what;
        m.ReOverlay(); // nothing to draw, and no hang
    }
    // A picture of fewer than 20 rows keeps what it was built with.
    CPictureModel small;
    PassPictureLayout layout;
    layout.rows = 19;
    ASSERT_TRUE(small.OpenPicture(Write("small.dib", layout)));
    EXPECT_TRUE(small.elements.IsEmpty());
    EXPECT_EQ(small.satelliteName, "");
    EXPECT_FALSE(small.losTime.IsValid());
    EXPECT_EQ(small.referenceLat, 0);
}

// Pictures in other formats are read through the toolkit's image handlers, whatever their name.
TEST_F(PictureOpenTest, PicturesInOtherFormatsAreReadThroughTheImageHandlers)
{
    ASSERT_TRUE(model.OpenPicture(Write("pass.dib", PassPictureLayout())));
    const std::vector<unsigned char> bitmapPicture = model.picture;
    const double bitmapLat = model.lineLatitude[600];
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    wxImage image;
    ASSERT_TRUE(image.LoadFile((root / "pass.dib").string(), wxBITMAP_TYPE_BMP));
    struct Case {
        const char* name;
        wxBitmapType type;
        int width;
        const char* message; // empty: opened
    } cases[] = {
        {"png.dib", wxBITMAP_TYPE_PNG, 1800, ""},
        {"pass.png", wxBITMAP_TYPE_PNG, 1800, ""},
        {"pass.tif", wxBITMAP_TYPE_TIFF, 1800, ""},
        {"narrow.dib", wxBITMAP_TYPE_PNG, 1799, "Warning - Not a valid Nimbra image"},
    };
    for (const Case& c : cases) {
        const std::string path = (root / c.name).string();
        const wxImage saved = c.width == image.GetWidth() ? image : image.Size(wxSize(c.width, image.GetHeight()), {});
        ASSERT_TRUE(saved.SaveFile(path, c.type)) << c.name;
        messages.Clear();
        CPictureModel m;
        EXPECT_EQ(m.OpenPicture(path), !*c.message) << c.name;
        if (*c.message) {
            ASSERT_EQ(messages.Count(), 1u) << c.name;
            EXPECT_EQ(messages.Messages()[0].text, c.message) << c.name;
            continue;
        }
        EXPECT_EQ(messages.Count(), 0u) << c.name;
        EXPECT_EQ(m.pictureHeight, 1201) << c.name;
        EXPECT_EQ(m.satelliteName, "NOAA 18") << c.name;
        EXPECT_DOUBLE_EQ(m.lineLatitude[600], bitmapLat) << c.name;
        EXPECT_TRUE(m.picture == bitmapPicture) << c.name;
    }
}

// The picture's element set is read as it stands: a satellite the tracker does not follow, a
// wrong check digit or a field that is no number still give a registered picture.
TEST_F(PictureOpenTest, ElementSetIsReadWithoutChecks)
{
    ASSERT_TRUE(model.OpenPicture(Write("clean.dib", PassPictureLayout())));
    const double cleanLat = model.lineLatitude[600];
    ASSERT_NE(cleanLat, 0);

    struct Change {
        const char* find;
        size_t offset;
        char to;
    };
    struct Case {
        const char* what;
        std::vector<Change> changes;
        const char* logged; // empty: nothing logged
        bool sameTrack;
    } cases[] = {
        {"NOAA 16", {{"NOAA 18", 6, '6'}}, "", true},
        {"a wrong check digit on both lines", {{"\n1 28654", 69, '0'}, {"\n2 28654", 69, '0'}}, "", true},
        {"letters in the inclination", {{"\n2 28654", 14, 'x'}}, "element field 12 \" 98.8x45\"", false},
    };
    for (const Case& c : cases) {
        const std::string path = Write("pass.dib", PassPictureLayout());
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        for (const Change& change : c.changes) {
            const size_t at = bytes.find(change.find);
            ASSERT_NE(at, std::string::npos) << c.what;
            ASSERT_NE(bytes[at + change.offset], change.to) << c.what;
            f.seekp(static_cast<std::streamoff>(at + change.offset));
            f.put(change.to);
        }
        f.close();
        TestLogCapture log;
        CPictureModel m;
        ASSERT_TRUE(m.OpenPicture(path)) << c.what;
        wxLog::FlushActive();
        EXPECT_FALSE(m.elements.IsEmpty()) << c.what;
        EXPECT_NE(m.lineLatitude[600], 0) << c.what << ": registered";
        if (c.sameTrack)
            EXPECT_DOUBLE_EQ(m.lineLatitude[600], cleanLat) << c.what;
        if (*c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << c.what << ": " << log.All();
        else
            EXPECT_FALSE(log.Contains("element field")) << c.what << ": " << log.All();
    }
}

} // namespace
