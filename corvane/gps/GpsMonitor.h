#pragma once
// What the "GPS Diagnostics" window shows, without the window: the last batch of the receiver's
// GPS text, its first RMC line, the satellites in view from the GSV sentences (twelve rows of
// number, azimuth, elevation and signal-to-noise ratio, as text), and a status list that records
// when a valid fix was found and when it was lost. It reads the text on its own, apart from the
// station's reader (CGPSx).
#include <wx/string.h>
#include <wx/datetime.h>

#include <array>
#include <functional>
#include <vector>

class GpsMonitor {
public:
    static constexpr int kRows = 12;
    static constexpr size_t kFieldChars = 39; // longer GSV fields are cut to this

    // Takes one batch of GPS text.
    void Process(const wxString& text);
    // The NMEA checksum test of a whole sentence beginning with '$'.
    static bool CheckSum(const wxString& sentence);
    // Reports a found fix in the status list.
    void Valid();

    wxTimeSpan timeToFix; // the document's time to first fix, set before each batch
    bool fixReported = false;
    std::array<wxString, kRows> satId, satAz, satEl, satSn;
    wxString rmcText;
    wxString statusText;
    wxString rawText;
    std::vector<wxString> statusList; // never trimmed

    // Called where the window refreshes its controls (after each GSV sentence read).
    std::function<void()> tableChanged;
};
