/*
 * Tests that open receiver pictures through CPictureModel::OpenPicture and check what the model
 * holds afterwards. The pictures are written by the PassPictureLayout helper into the fixture's
 * folder, sometimes re-saved in other formats, cut short or patched byte by byte. Checks cover the
 * pass text that was read, the per-row ground-track tables, the coast points kept, and the single
 * warning shown when a file is refused. Expected positions come from the tracker's own GroundTrack
 * on the test element set, with the station at 55.5, 10.25. Header sizes are checked directly
 * through ReadDeclaredImageSize and ImageHandlerTypeFor, on bytes the toolkit wrote and on
 * hand-built headers that declare huge pictures.
 */
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/PictureOpen.h"

#include "nav/TestLogCapture.h"
#include "passes/Passes.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sys/stat.h>

namespace {

// Each test gets a fresh settings store, a recorder that collects the messages OpenPicture shows,
// and an empty model; tests that open several files call messages.Clear() first so that each case
// counts its own message.
class PictureOpenTest : public PictureFolder {
protected:
    ScopedSettingsStore settings{SharedSettingsName};
    MessageRecorder messages;
    CPictureModel model;
};

// Works in epoch milliseconds so that half seconds survive: Before(t, 1500) is t less one and a
// half seconds.
wxDateTime Before(const wxDateTime& t, int64_t ms)
{
    return FromEpochMilliseconds(EpochMilliseconds(t) - ms);
}

// The sub-satellite point of the set half seconds before t, from the tracker's own ground-track
// query, which takes whole seconds: a half second lies midway between its neighbours.
void Expected(const keps& set, const wxDateTime& t, int halfSeconds, double& lat, double& lon)
{
    // The first query uses the whole seconds, rounded down: for halfSeconds 3 it asks for 1 s
    // before t. An odd count then also asks for 2 s before t and averages the two positions, which
    // gives the point 1.5 s before t.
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

// An even count compares against the same whole-second query the model made, so only rounding is
// left (1e-9). An odd count compares against a straight-line average of two points a second apart,
// so the curve of the track over that second is allowed (1e-3 degrees).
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
    // The layout puts the acquisition of signal 600000 ms, ten minutes, before the loss of signal.
    EXPECT_EQ(EpochMilliseconds(model.aosTime), EpochMilliseconds(layout.los) - 600000);
    EXPECT_TRUE(model.aligned);
    EXPECT_TRUE(model.HasPlace());
    EXPECT_FLOAT_EQ(model.overlaySlant, 3.5f);
    EXPECT_FALSE(model.undoAvailable);
    // Every 997th grey value is sampled, and each must equal the red byte of its RGB pixel.
    for (size_t i = 0; i < model.monoPlane.size(); i += 997)
        ASSERT_EQ(model.monoPlane[i], model.picture[i * 3]);

    // Index y of the tables holds losTime - (H - 1 - y) / 2 s: the last row at the loss of signal.
    const int h = layout.rows;
    double lat, lon;
    // Each value of back counts half seconds before the loss of signal, so it reads the table row
    // h - 1 - back. With the default 1201 rows, back 1200 reads row 0, ten minutes before the loss
    // of signal.
    for (int back : {0, 1, 2, 3, 600, 1200}) {
        Expected(set, layout.los, back, lat, lon);
        EXPECT_NEAR(model.lineLatitude[h - 1 - back], lat, Tolerance(back)) << back;
        EXPECT_NEAR(model.lineLongitude[h - 1 - back], lon, Tolerance(back)) << back;
    }
    // Mid-pass altitude from the tables is only bounded between 800 and 900, in GroundTrack's
    // units, which keeps it a coarse check that the altitude table was filled.
    EXPECT_GT(model.lineAltitude[h / 2], 800);
    EXPECT_LT(model.lineAltitude[h / 2], 900);
    // The pass is southbound when latitude falls from one row to the next, and the picture is
    // flipped exactly when it is not southbound.
    EXPECT_EQ(model.southbound, model.lineLatitude[h / 2] > model.lineLatitude[h / 2 + 1]);
    EXPECT_EQ(model.flipped, !model.southbound);
}

TEST_F(PictureOpenTest, GroundTrackOfATurnedPictureStartsAtTheLossOfSignal)
{
    const PassPictureLayout layout;
    ASSERT_TRUE(model.OpenPicture(Write("pass.dib", layout)));
    const keps set = TestSet("NOAA 18");
    // With flipped set, GroundTrack(row) must match the point row half seconds before the loss of
    // signal, so row 0 lies at the loss of signal itself.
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
    // The reference script starts at the acquisition of signal, ten minutes before the loss of
    // signal. Its error output is merged into the pipe so that it ends up among the skipped lines,
    // and only lines of the form "P NOAA_18 index lat lon" are kept.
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
    // A failing script gives a non-zero status here instead of an empty comparison passing
    // silently.
    ASSERT_EQ(pclose(pipe), 0);
    int compared = 0;
    for (const auto& [index, position] : reference) {
        // Rows are two to the second, so reference index i at ten-second steps is row 20 i. With
        // 1201 rows this keeps indexes 0 to 60, which gives the 61 comparisons expected below.
        const int row = index * 20;
        if (row >= layout.rows)
            continue;
        EXPECT_NEAR(model.lineLatitude[row], position.first, 0.5) << row;
        // The longitude difference is wrapped into [-180, 180): 179.9 against -179.9 gives (359.8
        // + 540) mod 360 - 180 = -0.2, not 359.8.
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
    // Two points within a degree of the mid-pass point lie on the swath. The third lies 30 degrees
    // south of it, so only the first two may be kept, in their order.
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
    // Integer division truncates toward zero, so m and n are the multiples of five nearest zero
    // below the mid-pass point. The loops then try the nodes within ten degrees of it.
    const int m = static_cast<int>(midLat) / 5 * 5, n = static_cast<int>(midLon) / 5 * 5;
    for (int lat = m - 10; lat <= m + 10; lat += 5)
        for (int lon = n - 10; lon <= n + 10; lon += 5) {
            PixelPoint left, right;
            model.LatToPix(lat, lon, left, right);
            // LatToPix reports an x of 0 or less for a position off the picture, and its y counts
            // rows from 1. That is why the pixel index uses p.y - 1, and why nodes off either
            // channel are skipped.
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
        const char* size; // the size the second line gives, when it has one
    } cases[] = {
        {"too many rows", 2401, kWidth, "Warning - Nimbra image has more than 2400 rows", ""},
        {"narrow", 30, 1799, "Warning - Not a valid Nimbra image", "1799 x 30"},
        {"wide", 30, 1801, "Warning - Not a valid Nimbra image", "1801 x 30"},
    };
    for (const Case& c : cases) {
        messages.Clear();
        PassPictureLayout layout;
        layout.rows = c.rows;
        layout.width = c.width;
        const std::string path = Write("bad.dib", layout);
        EXPECT_FALSE(model.OpenPicture(path)) << c.what;
        ASSERT_EQ(messages.Count(), 1u) << c.what;
        EXPECT_EQ(messages.Messages()[0].text,
                  *c.size ? wxString::Format("%s\nThe picture file %s is %s pixels.", c.message, path, c.size)
                          : wxString(c.message))
            << c.what;
        // A refused picture leaves the model with no rows and no pixels.
        EXPECT_EQ(model.pictureHeight, 0) << c.what;
        EXPECT_TRUE(model.picture.empty()) << c.what;
    }
    // Not a picture at all, pixels cut short, or no file.
    const std::string text = (root / "text.dib").string();
    std::ofstream(text) << "STATION=1,2\n";
    PassPictureLayout shortPass;
    shortPass.rows = 40;
    const std::string cut = Write("cut.dib", shortPass);
    // The cut file keeps its header but only 1800 * 20 bytes of rows, which is 20 of the 40 rows
    // it declares.
    std::filesystem::resize_file(cut, 1078 + 1800 * 20);
    const std::string png = (root / "picture.png").string();
    // The PNG signature passes the handler's format check, but the zeros after it give no header
    // chunk, so no reader takes the file.
    std::ofstream(png) << "\x89PNG\r\n\x1a\n" << std::string(100, '\0');
    const std::string pipe = (root / "pipe.dib").string();
    // A named pipe is made so that the refusal by kind of file can be checked.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* cause; // the second line under the message, after the file (none without a name)
    } unreadable[] = {
        {text, "It is not a picture file this program reads."},
        {png, "It is not a picture file this program reads."},
        {cut, "the bitmap pixels are cut short"},
        {(root / "missing.dib").string(), "It does not exist."},
        {std::string(), "It does not exist."},
        {root.string(), "It is a folder, not a file."},
        {pipe, "It is a pipe, not a file."},
    };
    for (const auto& c : unreadable) {
        messages.Clear();
        EXPECT_FALSE(model.OpenPicture(c.path)) << c.path;
        ASSERT_EQ(messages.Count(), 1u) << c.path;
        // With an empty path the cause stands alone, which matches OpenPicture's branch that uses
        // the size reader's reason unchanged when there is no file name.
        EXPECT_EQ(messages.Messages()[0].text,
                  "Warning - empty Nimbra image\n" +
                      (c.path.empty()
                           ? wxString(c.cause)
                           : wxString::Format("The picture file %s cannot be read: %s", c.path, c.cause)))
            << messages.Messages()[0].text.ToStdString();
    }
    // Exactly 2400 rows is a whole picture.
    messages.Clear();
    PassPictureLayout full;
    full.rows = 2400;
    // 2400 rows is the largest height the tables hold, so the file opens and the last table row is
    // filled.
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
        TestLogCapture log;
        ASSERT_TRUE(m.OpenPicture(Write("odd.dib", layout))) << c.what;
        wxLog::FlushActive();
        EXPECT_FALSE(m.losTime.IsValid() && !m.elements.IsEmpty()) << c.what;
        // Without a place: the read-out shows no position and the map commands refuse it.
        EXPECT_TRUE(m.unplaced) << c.what;
        EXPECT_FALSE(m.HasPlace()) << c.what;
        if (!c.withElements)
            EXPECT_TRUE(log.Contains("names no satellite pass")) << c.what << ": " << log.All();
        // Sampling every seventh row, the latitude table must stay zero when nothing was
        // registered.
        for (int row = 0; row < c.rows; row += 7)
            ASSERT_EQ(m.lineLatitude[row], 0) << c.what << " row " << row;
        double lat = 1, lon = 1;
        // PixtoPos and LatToPix must run on an unplaced model, and LatToPix must report x 0 for
        // every position.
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
    // Below 20 rows ReadEle returns before parsing the text, so the satellite name, elements,
    // times and reference latitude keep a new model's defaults.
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
    // The bitmap's pixels and one table latitude are kept so that every other format can be
    // checked against them.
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
        {"narrow.dib", wxBITMAP_TYPE_PNG, 1799,
         "Warning - Not a valid Nimbra image\nThe picture file %s is 1799 x 1201 pixels."},
    };
    for (const Case& c : cases) {
        const std::string path = (root / c.name).string();
        // The narrow case crops the loaded image to 1799 columns and keeps its 1201 rows, so it is
        // refused with its size.
        const wxImage saved = c.width == image.GetWidth() ? image : image.Size(wxSize(c.width, image.GetHeight()), {});
        ASSERT_TRUE(saved.SaveFile(path, c.type)) << c.name;
        messages.Clear();
        CPictureModel m;
        EXPECT_EQ(m.OpenPicture(path), !*c.message) << c.name;
        if (*c.message) {
            ASSERT_EQ(messages.Count(), 1u) << c.name;
            EXPECT_EQ(messages.Messages()[0].text, wxString::Format(c.message, path)) << c.name;
            continue;
        }
        EXPECT_EQ(messages.Count(), 0u) << c.name;
        EXPECT_EQ(m.pictureHeight, 1201) << c.name;
        EXPECT_EQ(m.satelliteName, "NOAA 18") << c.name;
        EXPECT_DOUBLE_EQ(m.lineLatitude[600], bitmapLat) << c.name;
        // A format that opens must give the same RGB bytes and the same registration as the bitmap
        // did.
        EXPECT_TRUE(m.picture == bitmapPicture) << c.name;
    }
}

// The size each format's header declares, read from files the toolkit itself wrote: the handler
// the toolkit would pick and the size it would decode.
TEST_F(PictureOpenTest, DeclaredSizeOfEveryFormatTheHandlersWrite)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    const struct {
        wxBitmapType type;
        int width, height;
    } cases[] = {
        {wxBITMAP_TYPE_BMP, 1800, 7},  {wxBITMAP_TYPE_PNG, 1800, 2400}, {wxBITMAP_TYPE_JPEG, 1800, 9},
        {wxBITMAP_TYPE_TIFF, 1800, 5}, {wxBITMAP_TYPE_PCX, 1799, 3},    {wxBITMAP_TYPE_PNM, 1801, 4},
        {wxBITMAP_TYPE_TGA, 1800, 6},  {wxBITMAP_TYPE_XPM, 40, 30},     {wxBITMAP_TYPE_ICO, 48, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Every case is saved by the toolkit itself, so the handler it picks back and the size
        // read from its header must both match what was written.
        wxImage image(c.width, c.height);
        // The first row alternates red and black so that the picture is not one plain colour.
        for (int x = 0; x < c.width; ++x)
            image.SetRGB(x, 0, x % 2 ? 255 : 0, 0, 0);
        wxMemoryOutputStream out;
        ASSERT_TRUE(image.SaveFile(out, c.type));
        std::string bytes(out.GetSize(), '\0');
        out.CopyTo(bytes.data(), bytes.size());
        EXPECT_EQ(ImageHandlerTypeFor(bytes), c.type);
        DeclaredImage declared;
        ASSERT_TRUE(ReadDeclaredImageSize(bytes, c.type, declared));
        EXPECT_EQ(declared.width, c.width);
        EXPECT_EQ(declared.height, c.height);
        EXPECT_EQ(declared.pixels, static_cast<long long>(c.width) * c.height);
    }
    // Cut short before the size: no size.
    DeclaredImage declared;
    // A bare PNG signature has no header chunk. "BM" alone has no info-header size. The JPEG
    // reaches a scan marker before any frame header.
    EXPECT_FALSE(ReadDeclaredImageSize("\x89PNG\r\n\x1a\n", wxBITMAP_TYPE_PNG, declared));
    EXPECT_FALSE(ReadDeclaredImageSize("BM", wxBITMAP_TYPE_BMP, declared));
    EXPECT_FALSE(ReadDeclaredImageSize("\xFF\xD8\xFF\xDA", wxBITMAP_TYPE_JPEG, declared));
    // "II*" passes the version check, because the missing fourth byte reads as 0 and 42 | 0 << 8
    // is 42. Its first directory entry, though, would run past the three bytes.
    EXPECT_FALSE(ReadDeclaredImageSize("II*", wxBITMAP_TYPE_TIFF, declared));
}

namespace {

// Least significant byte first: Le(54, 4) gives 54, 0, 0, 0.
std::string Le(uint32_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>(v >> (8 * i));
    return s;
}

// Most significant byte first, as PNG and JPEG store their sizes.
std::string Be(uint32_t v, int bytes)
{
    std::string s;
    for (int i = bytes - 1; i >= 0; --i)
        s += static_cast<char>(v >> (8 * i));
    return s;
}

// A PNG of nothing but its signature, a header chunk declaring the size and the end chunk.
std::string PngHeader(uint32_t width, uint32_t height)
{
    // Each chunk is its data length, then the type and data, then a CRC-32 over the type and data.
    // The CRC is computed bit by bit with the reflected polynomial, where 0 - (crc & 1) is all
    // ones only when the low bit is set.
    auto chunk = [](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        uint32_t crc = 0xFFFFFFFF;
        for (unsigned char byte : body) {
            crc ^= byte;
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        crc = ~crc;
        return Be(static_cast<uint32_t>(data.size()), 4) + body + Be(static_cast<uint32_t>(crc), 4);
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", Be(width, 4) + Be(height, 4) + std::string("\x08\x02\0\0\0", 5)) +
           chunk("IEND", "");
}

} // namespace

// Small files whose headers declare huge pictures are refused by their headers, before a decoder
// takes memory for what they declare, with the message their size calls for.
TEST_F(PictureOpenTest, HugeDeclaredSizesAreRefusedBeforeDecoding)
{
    const std::string notValid = "Warning - Not a valid Nimbra image";
    const std::string tooLong = "Warning - Nimbra image has more than 2400 rows";
    // A 24-bit bitmap header and its rows of nothing.
    const std::string bmp = "BM" + Le(54, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(16000, 4) + Le(16000, 4) +
                            Le(1, 2) + Le(24, 2) + std::string(24, '\0');
    // A negative height of -3000 is read as a top-down bitmap of 3000 rows. The width of 1800 is
    // right, so only the row message is expected.
    const std::string bmpRows = "BM" + Le(54, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(1800, 4) +
                                Le(uint32_t(-3000), 4) + Le(1, 2) + Le(8, 2) + std::string(24, '\0');
    // A little-endian TIFF whose one directory declares 20000 x 20000, 8-bit grey, one strip.
    auto tiffEntry = [](int tag, int type, uint32_t value) {
        return Le(tag, 2) + Le(type, 2) + Le(1, 4) + Le(value, 4);
    };
    // Six directory entries start at offset 8. Width and height use type 4, the 32-bit form
    // TiffSize reads.
    const std::string tiff = std::string("II*\0", 4) + Le(8, 4) + Le(6, 2) + tiffEntry(256, 4, 20000) +
                             tiffEntry(257, 4, 20000) + tiffEntry(258, 3, 8) + tiffEntry(262, 3, 1) +
                             tiffEntry(273, 4, 200) + tiffEntry(279, 4, 400000000) + Le(0, 4) +
                             std::string(300, '\0');
    const std::string jpeg = std::string("\xFF\xD8\xFF\xC0\x00\x11\x08", 7) + Be(26000, 2) + Be(26000, 2) +
                             std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9", 12);
    // Two whole-picture frames: twice what a picture takes.
    std::string gif = "GIF89a" + Le(1800, 2) + Le(2400, 2) + std::string("\x80\0\0", 3) + std::string(6, '\0');
    // Each frame declares 1800 x 2400, a whole picture. The first frame sets the declared size,
    // which passes, but the two frames together declare 2 * 4320000 = 8640000 pixels. That is more
    // than one picture, so the frames refusal is expected.
    for (int frame = 0; frame < 2; ++frame)
        gif += "," + Le(0, 2) + Le(0, 2) + Le(1800, 2) + Le(2400, 2) + std::string("\0\x02\x02\x4C\x01\0", 6);
    gif += ";";
    const std::string pcx = std::string("\x0A\x05\x01\x08", 4) + Le(0, 2) + Le(0, 2) + Le(15999, 2) + Le(15999, 2) +
                            std::string(116, '\0');
    const std::string pnm = "P6\n# made for the test\n16000 16000\n255\n";
    const std::string tga = std::string("\0\0\x02", 3) + std::string(9, '\0') + Le(16000, 2) + Le(16000, 2) +
                            std::string("\x18\x20", 2);
    const std::string xpm = "/* XPM */\nstatic const char *x[] = {\n/* size */\n\"16000 16000 1 1\",\n\"a c #000000\",\n};\n";
    // The icon directory's width and height bytes are 0, which IconSize reads as 256. The embedded
    // PNG's 16000 x 16000 is never looked at.
    const std::string ico = std::string("\0\0\x01\0\x01\0", 6) + std::string("\0\0\0\0", 4) + Le(1, 2) +
                            Le(32, 2) + Le(uint32_t(PngHeader(16000, 16000).size()), 4) + Le(22, 4) +
                            PngHeader(16000, 16000);
    const std::string path = (root / "huge.dib").string();
    // The refusal of a width names the file and the size it declares.
    auto size = [&](const char* declared) {
        return notValid + "\nThe picture file " + path + " is " + declared + " pixels.";
    };
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"png 16000 x 16000", PngHeader(16000, 16000), size("16000 x 16000")},
        {"png 1800 x 2401", PngHeader(1800, 2401), tooLong},
        {"png 4 G x 4 G", PngHeader(0x7FFFFFFF, 0x7FFFFFFF), size("2147483647 x 2147483647")},
        {"bmp 16000 x 16000", bmp, size("16000 x 16000")},
        {"bmp 1800 x 3000 top-down", bmpRows, tooLong},
        {"tiff 20000 x 20000", tiff, size("20000 x 20000")},
        {"jpeg 26000 x 26000", jpeg, size("26000 x 26000")},
        {"gif of two pictures", gif,
         notValid + "\nThe picture file " + path + " declares 8640000 pixels in all its images."},
        {"pcx 16000 x 16000", pcx, size("16000 x 16000")},
        {"pnm 16000 x 16000", pnm, size("16000 x 16000")},
        {"tga 16000 x 16000", tga, size("16000 x 16000")},
        {"xpm 16000 x 16000", xpm, size("16000 x 16000")},
        {"icon holding a png of 16000 x 16000", ico, size("256 x 256")}, // as its directory declares
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same path, and the refusal must come with exactly one message
        // and leave the model without rows.
        std::ofstream(path, std::ios::binary) << c.bytes;
        messages.Clear();
        EXPECT_FALSE(model.OpenPicture(path));
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, c.message) << messages.Messages()[0].text.ToStdString();
        EXPECT_EQ(model.pictureHeight, 0);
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
        // The text the log must contain for the case. An empty one means no "element field" line
        // may be logged.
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
            // Each patched byte must differ from its replacement, so that every case really
            // changes the file.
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
// A picture of 118 rows, stored when the tracker quit a minute into a pass over Norway: its
// swath reaches well past the latitudes of its short ground track at its ends and edges. Every
// coast point that falls on the picture is kept and drawn where the pointer reads its position.
TEST_F(PictureOpenTest, ShortPictureKeepsEveryCoastPointOnIt)
{
    PassPictureLayout layout;
    layout.rows = 118;
    layout.stationLat = 63.4;
    layout.stationLon = 10.4;
    layout.los = UtcInstant(2024, 5, 20, 20, 26, 30);
    const std::string path = Write("short.dib", layout);
    CPictureModel placed;
    ASSERT_TRUE(placed.OpenPicture(path));
    ASSERT_TRUE(placed.HasPlace());
    // The coast: the positions the pointer reads on a grid over the left channel.
    struct Source {
        int x, y;
    };
    std::vector<Source> sources;
    CWorldMap coast;
    coast.pointCount = 0;
    double minLat = 90, maxLat = -90, minTrack = 90, maxTrack = -90;
    // A grid over the left channel: rows 5 to 110 in steps of 7 give 16 rows, and columns 80 to
    // 820 in steps of 20 give 38, so 608 coast points in all.
    for (int y = 5; y < layout.rows - 5; y += 7)
        for (int x = 80; x <= 820; x += 20) { // the channel's picture, without its sync and wedges
            double lat, lon;
            placed.PixtoPos(x, y, lat, lon);
            // A position of exactly 0, 0 would mean PixtoPos found no place for the pixel.
            ASSERT_FALSE(lat == 0 && lon == 0) << x << ", " << y;
            coast.points[coast.pointCount++] = {lat, lon, 'A', static_cast<char>(y % 100)};
            sources.push_back({x, y});
            minLat = std::min(minLat, lat);
            maxLat = std::max(maxLat, lat);
        }
    for (int y = 0; y < layout.rows; ++y) {
        minTrack = std::min(minTrack, placed.lineLatitude[y]);
        maxTrack = std::max(maxTrack, placed.lineLatitude[y]);
    }
    // The swath reaches degrees past the track's latitudes: the case this picture stands for.
    ASSERT_LT(minLat, minTrack - 1);
    ASSERT_GT(maxLat, maxTrack + 1);
    // The coast is built from positions the first, placed model read, so the picture is opened
    // again into the fixture's model with that coast.
    ASSERT_TRUE(model.OpenPicture(path, &coast));
    ASSERT_EQ(model.landPointCount, coast.pointCount);
    for (int i = 0; i < coast.pointCount; ++i) {
        ASSERT_EQ(model.landPoints[i].lat, coast.points[i].lat) << i;
        PixelPoint left, right;
        model.LatToPix(coast.points[i].lat, coast.points[i].lon, left, right);
        // On the picture, in its column; the way back from a position to a row leans by up to 20
        // rows this far north (the overlay slant and the polar term).
        EXPECT_NEAR(left.x, sources[i].x, 2) << sources[i].x << ", " << sources[i].y;
        EXPECT_NEAR(left.y, sources[i].y, 20) << sources[i].x << ", " << sources[i].y;
        EXPECT_TRUE(left.y >= 0 && left.y <= layout.rows) << sources[i].x << ", " << sources[i].y;
    }
}
