#pragma once
// Which receiver channel serves each of the four NOAA satellites. A channel is stored as its
// one-character receiver command: "0" 137.5 MHz, "1" 137.62 MHz, "3" 137.1 MHz, "4" 137.9125 MHz.
// Slots 0 to 3 are NOAA 15, 17, 18 and 19 (Blue, Yellow, Green, Red); settings keys "BlueFreq",
// "YellowFreq", "GreenFreq", "RedFreq" of the tracker's store.
#include <wx/string.h>

#include <array>

class wxConfigBase;

// "137.5" for "0" and so on; empty for a code that is no channel.
wxString FrequencyText(const wxString& code);
// "0" for "137.5" and so on; empty for a text that is no channel.
wxString FrequencyCode(const wxString& text);

struct SatelliteFrequencies {
    // The settings defaults (NOAA 18 on 137.9125, NOAA 19 on 137.1).
    std::array<wxString, 4> codes{{"0", "1", "4", "3"}};

    void Read(const wxConfigBase* store);
    // Writes the four keys (the store is not flushed).
    void Write(wxConfigBase* store) const;
};

// The frequency dialog's four radio boxes: two frequency texts each, slot order.
constexpr const char* kFrequencyChoices[4][2] = {
    {"137.5", "137.62"}, {"137.5", "137.62"}, {"137.1", "137.9125"}, {"137.1", "137.9125"}};

// The selection of box `slot` for a code: the index of its frequency, or `current` when the
// box does not offer it.
int FrequencySelection(int slot, const wxString& code, int current);
// The "Default" button's selections: 137.5, 137.62, 137.1, 137.9125.
std::array<int, 4> DefaultFrequencySelections();
// OK: the codes of the four selections into `frequencies` and the store.
void ApplyFrequencySelections(const std::array<int, 4>& selections, SatelliteFrequencies& frequencies,
                              wxConfigBase* store);
