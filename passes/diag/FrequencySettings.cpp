/*
 * Maps one-character receiver channel codes to their frequency texts and back, and loads and
 * stores the four satellites' codes under fixed settings keys. It also converts between stored
 * codes and the frequency dialog's two-choice radio boxes. FrequencySelection turns a code into a
 * box index through its frequency text. ApplyFrequencySelections turns indices back into codes
 * through the same table and writes them with SatelliteFrequencies::Write.
 */
#include "passes/diag/FrequencySettings.h"

#include <wx/confbase.h>

namespace {

struct Channel {
    const char* code;
    const char* text;
};
// Both lookups scan this table and compare exact strings, so no code "2" and no variant spelling
// such as "137.50" is recognised.
constexpr Channel kChannels[] = {{"0", "137.5"}, {"1", "137.62"}, {"3", "137.1"}, {"4", "137.9125"}};
constexpr const char* kKeys[4] = {"BlueFreq", "YellowFreq", "GreenFreq", "RedFreq"};

} // namespace

wxString FrequencyText(const wxString& code)
{
    for (const Channel& c : kChannels)
        if (code == c.code)
            return c.text;
    return wxString();
}

wxString FrequencyCode(const wxString& text)
{
    for (const Channel& c : kChannels)
        if (text == c.text)
            return c.code;
    return wxString();
}

void SatelliteFrequencies::Read(const wxConfigBase* store)
{
    // A default-constructed struct supplies each key's fallback, so a key missing from the store
    // reads as its default code.
    const SatelliteFrequencies defaults;
    for (int i = 0; i < 4; ++i)
        codes[i] = store->Read(kKeys[i], defaults.codes[i]);
}

void SatelliteFrequencies::Write(wxConfigBase* store) const
{
    // The order the tracker has always written them in.
    for (int i : {3, 0, 1, 2})
        store->Write(kKeys[i], codes[i]);
}

int FrequencySelection(int slot, const wxString& code, int current)
{
    if (slot < 0 || slot > 3)
        return current;
    const wxString text = FrequencyText(code);
    // An unknown code gives empty text, which matches neither choice. For example, slot 3 with
    // code "0" gives "137.5", which box 3 does not offer, so `current` is returned.
    for (int k = 0; k < 2; ++k)
        if (text == kFrequencyChoices[slot][k])
            return k;
    return current;
}

std::array<int, 4> DefaultFrequencySelections()
{
    return {0, 1, 0, 1};
}

void ApplyFrequencySelections(const std::array<int, 4>& selections, SatelliteFrequencies& frequencies,
                              wxConfigBase* store)
{
    for (int i = 0; i < 4; ++i) {
        // Any value other than 1, including out-of-range ones, picks the box's first choice.
        const int k = selections[i] == 1 ? 1 : 0;
        // For example, slot 2 with selection 1 gives "137.9125", which maps to code "4".
        frequencies.codes[i] = FrequencyCode(kFrequencyChoices[i][k]);
    }
    frequencies.Write(store);
}
