#pragma once
// The tracker's modeless "GPS Diagnostics" window over GpsMonitor: the raw GPS text, the first RMC
// line, the twelve-row GSV table and the status list of fixes found and lost.
#include "corvane/gps/GpsMonitor.h"

#include <wx/dialog.h>

class wxComboBox;
class wxSizer;
class wxTextCtrl;

// The widest values the window keeps room for, filled while it is shown: a whole RMC sentence, a
// table number or ratio (the marker of an empty row), an azimuth or elevation.
inline constexpr const char* kWidestRmcLine =
    "$GPRMC,235959.000,A,8959.9999,N,17959.9999,W,999.9,359.9,311299,179.9,W,A*7F";
inline constexpr const char* kWidestNumberOrRatio = "XXXX";
inline constexpr const char* kWidestAngle = "359";

// Lays out the raw text 10007, the table fields 10008 to 10055 (row n: number, azimuth,
// elevation, ratio at 10008 + 4(n-1)), the RMC line 10056, OK, Cancel and the status list 10057.
wxSizer* GPSTest(wxWindow* parent, bool callFit, bool setSizer);

class CGPSTest : public wxDialog {
public:
    explicit CGPSTest(wxWindow* parent);

    // One batch of GPS text: the status list at once, the controls after each GSV sentence read.
    void Process(const wxString& text);
    static bool CheckSum(const wxString& sentence) { return GpsMonitor::CheckSum(sentence); }
    void Valid();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxTextCtrl* GetEdit();
    wxTextCtrl* GetRmc();
    wxComboBox* GetStatus();
    // Field f (0 number, 1 azimuth, 2 elevation, 3 ratio) of table row 1 to 12.
    wxTextCtrl* GetField(int row, int field);
    wxTextCtrl* GetId(int row) { return GetField(row, 0); }
    wxTextCtrl* GetAz(int row) { return GetField(row, 1); }
    wxTextCtrl* GetEl(int row) { return GetField(row, 2); }
    wxTextCtrl* GetSn(int row) { return GetField(row, 3); }

    // The members the window shows (timeToFix is set before each batch).
    GpsMonitor monitor;

private:
    // Appends the monitor's status messages not shown yet.
    void ShowNewStatus();
    size_t statusShown = 0;
};
