#pragma once
// Where "Set Station Location" finds the station: the keys "Lat" and "Lon" of the store shared
// with the tracker, and, when neither is there, the station the tracker keeps in its own store.
#include <wx/confbase.h>

// The position (degrees, north and east positive) from shared when it holds "Lat" or "Lon", else
// from tracker (may be null), else 0, 0. A missing key or a text that is not a number gives 0.
void ReadReferenceStation(const wxConfigBase& shared, const wxConfigBase* tracker, double* lat, double* lon);

// The leading decimal number of a settings text in the C form (0 when there is none).
double SettingsDecimal(const wxString& text);
