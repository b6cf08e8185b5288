#pragma once
// The six channel-blend gains (fiftieths: 50 is a factor of 1), kept in the store NIMBRA and in
// small .ble text files: "%i," six times in the order LRed, LGreen, LBlue, RRed, RGreen, RBlue.
#include <wx/string.h>

#include <cstddef>
#include <string>

struct BlendGains {
    int lRed = 0;
    int lGreen = 0;
    int lBlue = 54;
    int rRed = 163;
    int rGreen = 152;
    int rBlue = 0;
    bool operator==(const BlendGains& o) const
    {
        return lRed == o.lRed && lGreen == o.lGreen && lBlue == o.lBlue && rRed == o.rRed &&
               rGreen == o.rGreen && rBlue == o.rBlue;
    }
};

// A .ble file longer than this is not a blend file.
constexpr size_t kMaxBlendFileBytes = 1024;

// The gains of the store (missing keys give the defaults above); negative values read as 0.
BlendGains ReadBlendSettings();
void WriteBlendSettings(const BlendGains& gains);

// The text of a .ble file. Each field is read as C's atoi reads it, the text after the last comma
// fills every remaining gain; negative gains become 0 and huge ones stop at the int range.
BlendGains ParseBlendText(const char* data, size_t size);
std::string FormatBlendText(const BlendGains& gains);

// How many of the six gains a .ble text holds: its comma-ended fields and a last field with
// anything but blanks in it (0 for an empty file). Fewer than six: the file was cut short.
int BlendTextFields(const char* data, size_t size);

// False when the file cannot be opened, is no blend file (too long) or is empty; gains are then
// unchanged and whyNot, when given, says why in words for a message. A file cut short is read
// (the last field fills the rest); fields, when given, gets how many gains it held.
bool ReadBlendFile(const wxString& path, BlendGains& gains, wxString* whyNot = nullptr, int* fields = nullptr);
// False when the file cannot be created or written, the old file then whole; whyNot says why.
bool WriteBlendFile(const wxString& path, const BlendGains& gains, wxString* whyNot = nullptr);
