#pragma once
// The temperature palette editor's palette without its window: a colour ramp from a start colour
// through a mid colour to an end colour around a reference grey value, marked entries that keep
// their colour, the mask, the ".pal" text files, and the half-second pacing of the picture's
// recolouring.
#include "nimbra/picture/PictureModel.h"

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// Start, mid and end colour of the ramp, each component 0..255 (other values give their low 8 bits).
struct SeedColours {
    int startRed = 255, startGreen = 0, startBlue = 0;
    int midRed = 0, midGreen = 255, midBlue = 0;
    int endRed = 0, endGreen = 0, endBlue = 255;
};

// The editor writes entries 0 to 254; entry 255 keeps what the document gave it.
constexpr int kSeedEntries = 255;

// A palette file holds 765 numbers of at most three digits and a comma each; anything much larger
// is no palette file and is not read.
constexpr size_t kMaxPaletteFileBytes = 64 * 1024;

struct CSeedPalette {
    bool mask = false;
    std::array<bool, 256> marks{};
    Palette savedColours = GreyPalette();

    // Entries 0..254 of palette: marked entries their saved colour, else grey (black below ref and
    // white from ref on with the mask); then the ramp over [ref - spread, ref + spread).
    void ChangePalette(Palette& palette, int ref, int spread, const SeedColours& colours) const;
    // Marks entries ref - spread .. ref + spread - 1 and keeps their colour from palette.
    void MarkSpread(const Palette& palette, int ref, int spread);
    // No marks; saved colours and palette entries 0..254 grey.
    void Reset(Palette& palette);
    // Reads a palette file's text into entries 0..254, all of them marked.
    void Load(std::string_view text, Palette& palette);
};

// Parses the text of a palette file into entries 0..254 (entry 255 is left alone). Never fails:
// missing values repeat the value of the text that is left (0 when nothing is), non-numbers give 0.
void ParsePaletteFile(std::string_view text, Palette& palette);
// Entries 0..254 as "%i," red, green and blue.
std::string FormatPaletteFile(const Palette& palette);
// The number of values a palette file is written with (red, green and blue of entries 0..254).
constexpr int kPaletteFileValues = 3 * kSeedEntries;
// How many values a palette file's text holds: its comma-ended fields and a last field with
// anything but blanks in it (0 for an empty file). Fewer than kPaletteFileValues: cut short.
int PaletteFileValues(std::string_view text);

// The reference temperature as the editor shows it: "%2.1f " of the converted temperature plus
// the correction, then "F" or "C".
wxString SeedTemperatureText(float temperature, double correction, bool fahrenheit);
// The correction field's value: its leading decimal number, 0 for text that is none (or not finite).
double ParseCorrection(const wxString& text);
bool FahrenheitUnits(const wxString& units);

// When the next recolouring of the picture may run: at most one every interval, the latest changes
// included. Times in milliseconds of any steady clock.
class PaletteApplyPacer {
public:
    static constexpr long long kIntervalMs = 500;

    void Applied(long long nowMs)
    {
        lastApply = nowMs;
        dirty = false;
    }
    void Changed() { dirty = true; }
    void Restart(long long nowMs) { lastApply = nowMs; }
    bool Dirty() const { return dirty; }
    // Milliseconds until the pending change may be applied: 0 when it may now, -1 when nothing is
    // pending.
    long long Wait(long long nowMs) const;

private:
    long long lastApply = 0;
    bool dirty = false;
};
