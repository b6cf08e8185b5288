/*
 * Builds the temperature editor's palette and its text form. ChangePalette first lays a base over
 * entries 0..254: saved colours for marked entries, otherwise grey, or black and white about ref
 * under the mask. It then paints a two-part linear ramp from the start colour through the mid
 * colour at ref toward the end colour. MarkSpread, Reset and Load set the marks and saved colours
 * that later ChangePalette calls read. Palette files are comma-separated decimal bytes, read by
 * ParsePaletteFile, counted by PaletteFileValues and written by FormatPaletteFile. The pacer
 * decides when a pending recolouring may run.
 */
#include "nimbra/picture/SeedPalette.h"

#include "platform/CLocale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A running ramp component as the byte the palette shows: truncated toward zero, low 8 bits.
unsigned char ToByte(float v)
{
    // Going through long long keeps values outside a byte defined: 256.0 gives 0, and -1.5
    // truncates to -1 and gives 255.
    return static_cast<unsigned char>(static_cast<long long>(v) & 0xFF);
}

// One ramp component: |from - to| / spread per entry, down when from > to.
float Step(int from, int to, float spread)
{
    // For example, from 255 to 0 over a spread of 128 the step is -1.992 per entry, so entry 1 of
    // a ramp starting at 255 shows 253.
    const float size = std::fabs(static_cast<float>(from) - static_cast<float>(to)) / spread;
    return from > to ? -size : size;
}

// The decimal number at the start of text (blanks and line breaks skipped, optional sign), as the
// byte it gives modulo 256; no digits give 0. Any length of digits is read without overflow.
int ByteValue(std::string_view text)
{
    size_t i = 0;
    // The skipped blanks are space and the characters tab through carriage return.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = (value * 10 + (text[i] - '0')) & 0xFF;
    // A negative value takes its two's-complement byte: "-1" gives 255, and "-0" stays 0.
    return negative ? (256 - value) & 0xFF : value;
}

} // namespace

void CSeedPalette::ChangePalette(Palette& palette, int ref, int spread, const SeedColours& c) const
{
    for (int i = 0; i < kSeedEntries; ++i) {
        // Marks beat the mask: a marked entry keeps its saved colour under the mask too.
        if (marks[i])
            palette[i] = savedColours[i];
        else if (mask)
            palette[i] = i < ref ? PictureColour{0, 0, 0} : PictureColour{255, 255, 255};
        else
            palette[i] = GreyPalette()[i];
    }
    // With no spread, only the base pass applies.
    if (spread == 0)
        return;
    const float s = static_cast<float>(spread);
    float r = static_cast<float>(c.startRed), g = static_cast<float>(c.startGreen),
          b = static_cast<float>(c.startBlue);
    const float lowR = Step(c.startRed, c.midRed, s), lowG = Step(c.startGreen, c.midGreen, s),
                lowB = Step(c.startBlue, c.midBlue, s);
    // Steps are taken below entry 0 too, so that entry 0 gets the colour that belongs there.
    for (int i = static_cast<int>(static_cast<float>(ref) - s); i <= ref - 1; ++i) {
        // The loop starts at trunc(ref - spread), which may be negative. With ref 10 and spread 40
        // it starts at -30, so entry 0 gets 30 steps: red 255 - 30 x 6.375 = 63 and green 191.
        if (i >= 0 && i < kSeedEntries)
            palette[i] = {ToByte(r), ToByte(g), ToByte(b)};
        r += lowR;
        g += lowG;
        b += lowB;
    }
    // The upper ramp continues from where the lower one stopped, which is the mid colour after
    // spread steps.
    const float highR = Step(c.midRed, c.endRed, s), highG = Step(c.midGreen, c.endGreen, s),
                highB = Step(c.midBlue, c.endBlue, s);
    // The loop stops at 254, so entry 255 is never written, and a ramp near the top is cut short.
    for (int i = ref; i < ref + spread && i <= kSeedEntries - 1; ++i) {
        if (i >= 0)
            palette[i] = {ToByte(r), ToByte(g), ToByte(b)};
        r += highR;
        g += highG;
        b += highB;
    }
}

void CSeedPalette::MarkSpread(const Palette& palette, int ref, int spread)
{
    // Marks the range [ref - spread, ref + spread), the same entries a ramp paints. Entries
    // outside 0..254 are skipped.
    for (int i = ref - spread; i <= ref + spread - 1; ++i) {
        if (i < 0 || i >= kSeedEntries)
            continue;
        marks[i] = true;
        savedColours[i] = palette[i];
    }
}

void CSeedPalette::Reset(Palette& palette)
{
    const Palette grey = GreyPalette();
    for (int i = 0; i < kSeedEntries; ++i) {
        marks[i] = false;
        savedColours[i] = grey[i];
        palette[i] = grey[i];
    }
}

void CSeedPalette::Load(std::string_view text, Palette& palette)
{
    // Every entry is marked so that later ramps keep the loaded colours outside their own range.
    ParsePaletteFile(text, palette);
    for (int i = 0; i < kSeedEntries; ++i) {
        savedColours[i] = palette[i];
        marks[i] = true;
    }
}

void ParsePaletteFile(std::string_view text, Palette& palette)
{
    // Each call reads the field up to the next comma and consumes it with its comma.
    auto next = [&text]() {
        const size_t comma = text.find(',');
        const int value = ByteValue(text.substr(0, comma));
        // Without a comma the rest stays, and gives every later value as well.
        if (comma != std::string_view::npos)
            text.remove_prefix(comma + 1);
        return static_cast<unsigned char>(value);
    };
    // The 765 values are read in order: red, green, blue for each entry.
    for (int i = 0; i < kSeedEntries; ++i) {
        const unsigned char red = next();
        const unsigned char green = next();
        const unsigned char blue = next();
        palette[i] = {red, green, blue};
    }
}

int PaletteFileValues(std::string_view text)
{
    const size_t lastComma = text.rfind(',');
    const std::string_view last = lastComma == std::string_view::npos ? text : text.substr(lastComma + 1);
    // A last field of only blanks, or the empty field after a closing comma, is not counted.
    // "10,20,30," counts 3, "1,2" counts 2, and "" counts 0.
    const bool lastField = last.find_first_not_of(" \t\n\v\f\r") != std::string_view::npos;
    return static_cast<int>(std::count(text.begin(), text.end(), ',')) + (lastField ? 1 : 0);
}

std::string FormatPaletteFile(const Palette& palette)
{
    std::string text;
    // "255,255,255," is 12 characters, the longest an entry can take.
    text.reserve(kSeedEntries * 12);
    for (int i = 0; i < kSeedEntries; ++i)
        for (const unsigned char v : {palette[i].red, palette[i].green, palette[i].blue})
            text += std::to_string(v) + ",";
    return text;
}

bool FahrenheitUnits(const wxString& units)
{
    return units == "NAUTICALUS" || units == "METUS";
}

wxString SeedTemperatureText(float temperature, double correction, bool fahrenheit)
{
    // The sum is taken in double and then shown as a float: 68 plus 2.5 gives "70.5 F".
    const float shown = static_cast<float>(correction + temperature);
    return wxString(CFormat("%2.1f ", static_cast<double>(shown))) + (fahrenheit ? "F" : "C");
}

double ParseCorrection(const wxString& text)
{
    const std::string s = text.ToStdString();
    const double value = strtod_l(s.c_str(), nullptr, CLocale());
    // strtod accepts "nan" and "inf", so those are turned into 0 here, as is text with no leading
    // number.
    return std::isfinite(value) ? value : 0.0;
}

long long PaletteApplyPacer::Wait(long long nowMs) const
{
    if (!dirty)
        return -1;
    const long long since = nowMs - lastApply;
    // A negative elapsed time means the clock went back, and the change may run at once. Last
    // applied at 1500 and now 1700 leaves a wait of 300.
    return since >= kIntervalMs || since < 0 ? 0 : kIntervalMs - since;
}
