/*
 * Keeps the six gains in the settings store and in comma-separated text. Field maps an index from
 * 0 to 5 onto a member in the order of kKeys, so each loop walks store keys, text fields and
 * struct members in step. Every number read passes through NotNegative, and numbers from text
 * first pass through ParseInt, so gains read back stay between 0 and INT_MAX. ReadBlendFile counts
 * fields before parsing and assigns gains only when it succeeds.
 */
#include "nimbra/picture/BlendFile.h"

#include "platform/FileBytes.h"
#include "platform/Settings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

const char* const kKeys[6] = {"LRed", "LGreen", "LBlue", "RRed", "RGreen", "RBlue"};

int* Field(BlendGains& g, int i)
{
    int* fields[6] = {&g.lRed, &g.lGreen, &g.lBlue, &g.rRed, &g.rGreen, &g.rBlue};
    return fields[i];
}

// Clamps in long before narrowing to int: a stored -7 becomes 0, and anything above INT_MAX
// becomes INT_MAX.
int NotNegative(long v)
{
    return static_cast<int>(std::clamp<long>(v, 0, INT_MAX));
}

// atoi without its undefined overflow: blanks, a sign, digits; anything else ends the number.
long ParseInt(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    long v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        v = std::min<long>(v * 10 + (*p - '0'), INT_MAX);
    return negative ? -v : v;
}

} // namespace

BlendGains ReadBlendSettings()
{
    wxConfigBase* config = SettingsStore(SharedSettingsName);
    BlendGains gains;
    for (int i = 0; i < 6; ++i)
        *Field(gains, i) = NotNegative(config->ReadLong(kKeys[i], *Field(gains, i)));
    return gains;
}

void WriteBlendSettings(const BlendGains& gains)
{
    wxConfigBase* config = SettingsStore(SharedSettingsName);
    BlendGains g = gains;
    for (int i = 0; i < 6; ++i)
        config->Write(kKeys[i], static_cast<long>(*Field(g, i)));
}

BlendGains ParseBlendText(const char* data, size_t size)
{
    // A NUL ends the text, as it would a C string.
    const char* end = std::find(data, data + size, '\0');
    const char* p = data;
    BlendGains gains;
    // Each field ends at the next comma; once none is left, p stays put and every remaining gain
    // reparses the last field, so "10,20,30" gives 10, 20, 30, 30, 30, 30.
    for (int i = 0; i < 6; ++i) {
        const char* comma = std::find(p, end, ',');
        *Field(gains, i) = NotNegative(ParseInt(p, comma));
        if (comma != end)
            p = comma + 1;
    }
    return gains;
}

std::string FormatBlendText(const BlendGains& gains)
{
    BlendGains g = gains;
    std::string text;
    char field[16];
    for (int i = 0; i < 6; ++i) {
        // The text always ends in a comma: the defaults give "0,0,54,163,152,0,".
        std::snprintf(field, sizeof field, "%i,", *Field(g, i));
        text += field;
    }
    return text;
}

int BlendTextFields(const char* data, size_t size)
{
    const char* end = std::find(data, data + size, '\0');
    // A trailing comma adds no field: "1,2," counts 2 commas and nothing after them, "1,2" counts
    // 1 comma plus a non-blank last field, also 2; empty or all-blank text counts 0.
    const int commas = static_cast<int>(std::count(data, end, ','));
    const char* last = std::find(std::reverse_iterator<const char*>(end), std::reverse_iterator<const char*>(data), ',').base();
    const bool lastField = std::any_of(last, end, [](char c) { return c != ' ' && (c < '\t' || c > '\r'); });
    return commas + (lastField ? 1 : 0);
}

bool ReadBlendFile(const wxString& path, BlendGains& gains, wxString* whyNot, int* fields)
{
    std::string text;
    if (ReadPlainFile(path, text, kMaxBlendFileBytes, whyNot) != PlainFileProblem::None)
        return false;
    const int held = BlendTextFields(text.data(), text.size());
    if (fields)
        *fields = held;
    if (held == 0) {
        // Nothing to take: read as the format reads it, it would set every gain to 0.
        if (whyNot)
            *whyNot = "It is empty.";
        return false;
    }
    // Gains are assigned only here, so every false return leaves them unchanged.
    gains = ParseBlendText(text.data(), text.size());
    return true;
}

bool WriteBlendFile(const wxString& path, const BlendGains& gains, wxString* whyNot)
{
    return WriteWholeFile(path, FormatBlendText(gains), whyNot) == FileWriteProblem::None;
}
