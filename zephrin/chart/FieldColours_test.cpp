/*
 * Checks the coloured weather field from palette to picture. The cases cover the palette entries,
 * where each field kind puts a value on the palette, and how NaN, infinite and huge values end up.
 * They also cover the image and value grid rendered around the chart centre, and the colour key
 * with its pruning of overlapping labels. A GRIB record is also written, loaded through the field
 * store and rendered. The fixture builds the palette before each test, since positions, colours
 * and keys are all read from its arrays.
 */
#include "zephrin/chart/FieldColours.h"

#include "core/GribWriter_testutil.h"
#include "core/WindComponent.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <limits>
#include <memory>

// Readable colours in failure messages.
static std::ostream& operator<<(std::ostream& out, const PaletteColour& c)
{
    // The casts print the bytes as numbers rather than as characters.
    return out << "(" << int(c.red) << "," << int(c.green) << "," << int(c.blue) << ")";
}

namespace {

PaletteColour Rgb(int r, int g, int b)
{
    return PaletteColour{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                         static_cast<unsigned char>(b)};
}

ScalarFieldKind Pressure()
{
    ScalarFieldKind kind;
    kind.isPressureField = true;
    return kind;
}
ScalarFieldKind Temperature()
{
    ScalarFieldKind kind;
    kind.isTemperatureField = true;
    return kind;
}
ScalarFieldKind Cloud()
{
    ScalarFieldKind kind;
    kind.isCloudField = true;
    return kind;
}
// Parameter 61 is the one the key tests label in kg/m2.
ScalarFieldKind Other(double parameter = 61, bool thyr = false)
{
    ScalarFieldKind kind;
    kind.isOtherScalarField = true;
    kind.parameter = parameter;
    kind.thyrFile = thyr;
    return kind;
}
ScalarFieldKind Layer(int minValue, int maxValue, double parameter = 67)
{
    ScalarFieldKind kind;
    kind.isLayerField = true;
    kind.minValue = minValue;
    kind.maxValue = maxValue;
    kind.parameter = parameter;
    return kind;
}

class FieldColoursTest : public ::testing::Test {
protected:
    void SetUp() override { colours->DrawPalette(); }
    // Reads the arrays directly; CFieldColours::Entry holds its index within the palette, which
    // this helper does not.
    PaletteColour Entry(int n) const
    {
        return Rgb(colours->paletteRed[n], colours->paletteGreen[n], colours->paletteBlue[n]);
    }
    // Kept on the heap: the three palette arrays alone take 60000 bytes.
    std::unique_ptr<CFieldColours> colours = std::make_unique<CFieldColours>();
};

} // namespace

// Entries 999 and 1000 being equal shows the second band starting from where the first ended. Blue
// reaches 127 over the first band and 254 over the second.
TEST_F(FieldColoursTest, PaletteCarriesTheSinglePrecisionRamp)
{
    struct Case {
        int entry;
        PaletteColour colour;
    } cases[] = {
        {0, Rgb(0, 0, 0)},        {999, Rgb(0, 0, 127)},       {1000, Rgb(0, 0, 127)},
        {1999, Rgb(0, 0, 254)},   {5000, Rgb(255, 255, 0)},    {9999, Rgb(0, 254, 254)},
        {10000, Rgb(2, 157, 10)}, {11000, Rgb(127, 255, 127)}, {19999, Rgb(254, 255, 254)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Entry(c.entry), c.colour) << "entry " << c.entry;
}

// For pressure the listed cases lie on position = 1.8 (104000 - p) - 400. For example, 101325
// gives 1.8 × 2675 - 400 = 4415. Thyr values sit a thousandth below the others: 0.0005 lands where
// 0.5 does. The layer cases show 50 of 0..100 at entry 5000 and a range of no span putting its
// value at 0.
TEST_F(FieldColoursTest, ValuesMapToPalettePositions)
{
    struct Case {
        const char* what;
        ScalarFieldKind kind;
        double value;
        double position; // NaN: the pixel stays white
    } cases[] = {
        {"sea-level pressure", Pressure(), 101325, 4415},
        {"high pressure", Pressure(), 104000, -400},
        {"low pressure", Pressure(), 93000, 19400},
        {"geopotential", Pressure(), 5000, 1360},
        {"pressure kind at 7000", Pressure(), 7000, NAN},
        {"pressure kind at 3000", Pressure(), 3000, NAN},
        {"pressure kind below 3000", Pressure(), 100, NAN},
        {"temperature in kelvin", Temperature(), 280, 3080},
        {"temperature not above 100", Temperature(), 20, 4480},
        {"precipitation 0", Other(), 0, NAN},
        {"precipitation 100", Other(), 100, NAN},
        {"precipitation 0.5", Other(), 0.5, 400},
        {"thyr precipitation", Other(61, true), 0.0005, 400},
        {"cloud 0", Cloud(), 0, NAN},
        {"cloud 100", Cloud(), 100, 6000},
        {"layer placeholder range", Layer(-1, 1), 0, 10000},
        {"layer inside", Layer(0, 100), 50, 5000},
        {"layer beyond the range", Layer(0, 100), 102, NAN},
        {"layer of no span", Layer(5, 5), 5, 0},
    };
    for (const Case& c : cases) {
        const std::optional<double> p = colours->PalettePosition(c.kind, c.value);
        if (std::isnan(c.position)) {
            EXPECT_FALSE(p.has_value()) << c.what;
            EXPECT_EQ(colours->FieldColour(c.kind, c.value), Rgb(255, 255, 255)) << c.what;
        } else {
            ASSERT_TRUE(p.has_value()) << c.what;
            EXPECT_NEAR(*p, c.position, 1e-6) << c.what;
        }
    }
    // Position -400 is below 1, so that pressure paints black rather than white.
    EXPECT_EQ(colours->FieldColour(Pressure(), 104000), Rgb(0, 0, 0));
    EXPECT_EQ(colours->FieldColour(Pressure(), 101325), Entry(4415));
}

// The scale follows the last pressure-kind value that got a position; a value that leaves the
// pixel white does not change it.
TEST_F(FieldColoursTest, PressureKindChoosesTheGeopotentialScale)
{
    colours->PalettePosition(Pressure(), 5500);
    EXPECT_TRUE(colours->geopotentialScale);
    colours->PalettePosition(Pressure(), 101000);
    EXPECT_FALSE(colours->geopotentialScale);
    colours->PalettePosition(Pressure(), 2000); // white: the scale stays
    EXPECT_FALSE(colours->geopotentialScale);
}

// Every kind must turn NaN into white and far-out or infinite values into one of the two end
// colours.
TEST_F(FieldColoursTest, NoNumberAndHugeValuesNeverIndexOutsideThePalette)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const ScalarFieldKind& kind :
         {Pressure(), Temperature(), Cloud(), Other(), Other(61, true), Layer(-1, 1), Layer(0, 0)}) {
        EXPECT_EQ(colours->FieldColour(kind, nan), Rgb(255, 255, 255));
        for (double v : {1e30, -1e30, 1e300, -1e300, inf, -inf, 1e18, -1e18}) {
            const PaletteColour c = colours->FieldColour(kind, v);
            EXPECT_TRUE(c == Rgb(255, 255, 255) || c == Rgb(0, 0, 0)) << v << " " << c;
        }
    }
    EXPECT_EQ(colours->ColourAt(nan), Rgb(255, 255, 255));
    EXPECT_EQ(colours->ColourAt(19999), Entry(19999));
    // 19999 is the last entry; anything above it is white, and anything below 1 is black.
    EXPECT_EQ(colours->ColourAt(19999.5), Rgb(255, 255, 255));
    EXPECT_EQ(colours->ColourAt(0.99), Rgb(0, 0, 0));
}

TEST_F(FieldColoursTest, RendersTheFieldAroundTheCentreAtScaleFive)
{
    auto rgb = std::make_unique<unsigned char[]>(kFieldImageWidth * kFieldImageHeight * 3);
    auto values = std::make_unique<double[][kFieldImageHeight]>(kFieldImageWidth);
    // Pressure rising 100 Pa a degree eastward from 1000 hPa at the centre's meridian; nothing
    // north of 50 N.
    auto field = [](double lat, double lon) { return lat > 50 ? 0.0 : 100000 + 100 * (lon + 20); };
    // The centre is 45 N 20 W, so the field gives 100000 at the centre pixel.
    colours->RenderField(Pressure(), field, 45, -20, true, rgb.get(), values.get());

    auto pixel = [&](int x, int y) {
        const unsigned char* p = rgb.get() + 3 * (y * kFieldImageWidth + x);
        return Rgb(p[0], p[1], p[2]);
    };
    // The centre pixel is the chart centre; 24 pixels a degree north, 24 cos 45 a degree east.
    EXPECT_DOUBLE_EQ(values[800][600], 100000);
    EXPECT_EQ(pixel(800, 600), colours->FieldColour(Pressure(), 100000));
    // 100000 Pa maps to 1.8 × 4000 - 400 = 6800, which is 14000 - 180 × 40.
    EXPECT_EQ(pixel(800, 600), Entry(14000 - 180 * 40));
    // 170 pixels east is 170 / (24 cos 45) ≈ 10.02 degrees, so about 1002 Pa above the centre. The
    // tolerance of 1 allows for pixel rounding.
    EXPECT_NEAR(values[800 + 170][600], 100000 + 100 * 170 / (24 * std::cos(45 * kChartDegToRad)), 1);
    // North of 50 N (more than 120 pixels up) the field gives 0: white.
    EXPECT_EQ(values[800][400], 0);
    EXPECT_EQ(pixel(800, 400), Rgb(255, 255, 255));
    EXPECT_FALSE(colours->geopotentialScale);

    // Without the coloured layer the image stays white but the values are there for contours.
    colours->RenderField(Pressure(), field, 45, -20, false, rgb.get(), values.get());
    EXPECT_EQ(pixel(800, 600), Rgb(255, 255, 255));
    EXPECT_DOUBLE_EQ(values[800][600], 100000);
}

TEST_F(FieldColoursTest, PressureAndGeopotentialKeys)
{
    // The pressure key has 39 labels, label i at y = 10 i, each 55 pixels in: the 50-pixel bar
    // plus a 5-pixel gap.
    ColourKeyLayout key = colours->KeyLayout(Pressure());
    ASSERT_EQ(key.labels.size(), 39u);
    EXPECT_EQ(key.labels.front().text, "1035 hp");
    EXPECT_EQ(key.labels.front().y, 0);
    EXPECT_EQ(key.labels.front().x, 55);
    EXPECT_EQ(key.labels[27].text, " 960 hp");
    EXPECT_EQ(key.labels[27].y, 270);
    EXPECT_EQ(key.labels.back().text, " 930 hp");
    EXPECT_EQ(key.labels.back().y, 380);

    // Setting the flag by hand switches the same key to metres, rising from top to bottom where
    // hPa fall.
    colours->geopotentialScale = true;
    key = colours->KeyLayout(Pressure());
    ASSERT_EQ(key.labels.size(), 39u);
    EXPECT_EQ(key.labels.front().text, "4936 m");
    EXPECT_EQ(key.labels.back().text, "6333 m");
    EXPECT_EQ(key.labels.back().y, 380);

    // A kind with no flag set gets no key labels.
    EXPECT_TRUE(colours->KeyLayout(ScalarFieldKind()).labels.empty());
    // The bar shows every 50th entry, the last row entry 19950.
    EXPECT_EQ(colours->Entry(ColourKeyLayout::BarEntry(399)), Entry(19950));
    // Row 400 would be entry 20000, one past the palette, so Entry holds it at 19999.
    EXPECT_EQ(colours->Entry(ColourKeyLayout::BarEntry(400)), Entry(19999));
}

// Labels 10 pixels apart in a taller font overlapped into an unreadable column: those that would
// overlap the label kept above them are left out, the rest keep their texts and places.
TEST_F(FieldColoursTest, KeyLabelsKeptReadable)
{
    struct Case {
        ScalarFieldKind kind;
        int textHeight;
        size_t kept;
    } cases[] = {
        {Pressure(), 0, 39},  {Pressure(), 10, 39},   {Pressure(), 11, 20},    {Pressure(), 17, 20},
        {Pressure(), 21, 13}, {Temperature(), 16, 20}, {Cloud(), 16, 7},       {Pressure(), 500, 1},
    };
    // With labels 10 pixels apart, a text height of 10 keeps all 39 and 11 keeps every other one.
    // A height of 21 keeps every third, giving 13, and 500 keeps the first only.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text height " << c.textHeight);
        const ColourKeyLayout all = colours->KeyLayout(c.kind);
        ColourKeyLayout key = all;
        // Each text measures 7 pixels a character wide and the case's height tall.
        key.KeepReadable([&](const wxString& text) { return wxSize(7 * int(text.length()), c.textHeight); });
        ASSERT_EQ(key.labels.size(), c.kept);
        EXPECT_EQ(key.labels.front().text, all.labels.front().text);
        for (size_t i = 1; i < key.labels.size(); ++i)
            EXPECT_GE(key.labels[i].y - key.labels[i - 1].y, c.textHeight) << key.labels[i].text;
        for (const KeyLabel& label : key.labels) {
            const auto same = std::find_if(all.labels.begin(), all.labels.end(),
                                           [&](const KeyLabel& a) { return a.y == label.y; });
            ASSERT_NE(same, all.labels.end());
            EXPECT_EQ(same->text, label.text);
            EXPECT_EQ(same->x, label.x);
        }
    }
}

// The parameter chooses the unit; parameter 88 gets none. Each key has 40 labels at y = 10 i.
TEST_F(FieldColoursTest, OtherAndLayerKeys)
{
    struct Case {
        ScalarFieldKind kind;
        int label;
        const char* text;
    } cases[] = {
        {Other(61), 1, "0.6 kg/m2"},      {Other(63), 2, "1.2 kg/m2"},  {Other(103), 8, "5.0 s"},
        {Other(110), 8, "5.0 s"},         {Other(100), 39, "24.4 m"},   {Layer(0, 200), 10, "100.00 m"},
        {Layer(30, 40, 88), 20, "40.00"}, {Layer(-1, 1), 20, "0.00 m"},
    };
    for (const Case& c : cases) {
        const ColourKeyLayout key = colours->KeyLayout(c.kind);
        ASSERT_EQ(key.labels.size(), 40u);
        EXPECT_EQ(key.labels[c.label].text, c.text);
        EXPECT_EQ(key.labels[c.label].y, 10 * c.label);
    }
}

// The key labels temperature and cloud cover with the value that the field paints in the colour
// of the label's row (row 10 i shows palette entry 500 i).
TEST_F(FieldColoursTest, TemperatureAndCloudKeysNameTheirColours)
{
    const ColourKeyLayout temperature = colours->KeyLayout(Temperature());
    ASSERT_EQ(temperature.labels.size(), 40u);
    EXPECT_EQ(temperature.labels.front().text, "-4 C");
    EXPECT_EQ(temperature.labels.back().text, "65 C");
    EXPECT_EQ(temperature.labels.back().y, 390);
    for (size_t i = 0; i < temperature.labels.size(); ++i) {
        long celsius = 0;
        ASSERT_TRUE(temperature.labels[i].text.BeforeFirst('C').Trim().ToLong(&celsius));
        // The label is turned back into kelvin and mapped again. It must land within 140 entries,
        // half a degree, of entry 500 i, the one its row shows.
        const double entry = *colours->PalettePosition(Temperature(), celsius + 273.15);
        // Half a degree is 140 entries.
        EXPECT_NEAR(entry, 500.0 * i, 140) << temperature.labels[i].text;
    }

    const ColourKeyLayout cloud = colours->KeyLayout(Cloud());
    ASSERT_EQ(cloud.labels.size(), 13u);
    EXPECT_EQ(cloud.labels.front().text, " 0 %");
    EXPECT_EQ(cloud.labels.back().text, "100 %");
    EXPECT_EQ(cloud.labels.back().y, 120);
    // Starts at 1 because 0 % leaves the pixel white and has no position to read.
    for (size_t i = 1; i < cloud.labels.size(); ++i) {
        long percent = 0;
        ASSERT_TRUE(cloud.labels[i].text.BeforeFirst('%').Trim().ToLong(&percent));
        EXPECT_NEAR(*colours->PalettePosition(Cloud(), percent), 500.0 * i, 30) << cloud.labels[i].text;
    }
}

// A pressure file made for the test, loaded through the field store and rendered.
TEST(FieldColoursFromGrib, PressureRecordIsPaintedAtItsPlace)
{
    const std::string path = TestProgramFolder() + "fieldcolours_pressure.grb";
    // 1000 hPa on 30 N rising 1 hPa a degree northward, falling 0.2 hPa a degree eastward.
    auto pressure = [](double lat, double lon) { return 100000 + 100 * (lat - 30) - 20 * (lon + 40); };
    // 1-degree grid from 60 N to 30 N and 40 W to 0.
    gribtest::GribRecordSpec recordSpec = gribtest::LatLonSpec(60, -40, 30, 0, 1, pressure);
    recordSpec.parameter = 2;
    recordSpec.levelType = 102;
    ASSERT_TRUE(gribtest::WriteGribFile(path, {gribtest::EncodeGribRecord(recordSpec)}));

    CWindComponent store;
    ASSERT_TRUE(store.OpenFile(path));
    ASSERT_TRUE(store.UnpackWaveData());
    store.CloseFile();
    std::remove(path.c_str());
    // The store must hold exactly one scalar record of pressure kind, so that ScalarFieldKindOf
    // picks the pressure mapping.
    ASSERT_EQ(store.scalarCount, 1);
    ASSERT_TRUE(store.isPressureField);

    auto colours = std::make_unique<CFieldColours>();
    auto rgb = std::make_unique<unsigned char[]>(kFieldImageWidth * kFieldImageHeight * 3);
    auto values = std::make_unique<double[][kFieldImageHeight]>(kFieldImageWidth);
    RenderRecord(*colours, store, &store.scalarRecords[0], false, 45, -20, true, rgb.get(), values.get());
    auto pixel = [&](wxPoint p) {
        const unsigned char* c = rgb.get() + 3 * (p.y * kFieldImageWidth + p.x);
        return Rgb(c[0], c[1], c[2]);
    };

    // Same scale and centre as the render; projected points are offset by the image centre (800,
    // 600) to index the image.
    const CChartProjection chart(kFieldImageScale, 45, -20);
    const ScalarFieldKind kind = ScalarFieldKindOf(store, store.scalarRecords[0], false);
    for (float lat : {35.0f, 45.0f, 55.5f}) {
        for (float lon : {-35.0f, -20.0f, -3.0f}) {
            const wxPoint p = chart.PosToXY(lat, lon) + wxPoint(800, 600);
            float pixelLat = 0, pixelLon = 0;
            // The pixel's own position differs from the requested point by rounding, so the
            // expected pressure is taken at the pixel's position.
            chart.PixToPos(p - wxPoint(800, 600), &pixelLat, &pixelLon);
            EXPECT_NEAR(values[p.x][p.y], pressure(pixelLat, pixelLon), 1) << lat << " " << lon;
            EXPECT_EQ(pixel(p), colours->FieldColour(kind, values[p.x][p.y]));
            // Every sampled pressure falls inside the palette, so no sampled pixel may be white.
            EXPECT_NE(pixel(p), Rgb(255, 255, 255));
        }
    }
    // East of the grid the store gives 0: white.
    const wxPoint outside = chart.PosToXY(45, 5) + wxPoint(800, 600);
    EXPECT_EQ(values[outside.x][outside.y], 0);
    EXPECT_EQ(pixel(outside), Rgb(255, 255, 255));
}
