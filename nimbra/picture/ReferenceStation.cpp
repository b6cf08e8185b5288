/*
 * Reads the station position for "Set Station Location", from the shared store or else the
 * tracker's.
 */
#include "nimbra/picture/ReferenceStation.h"

#include <locale>
#include <sstream>

double SettingsDecimal(const wxString& text)
{
    std::istringstream in(text.ToStdString());
    // The C locale makes "12.5" read with a dot whatever the user's locale is.
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value))
        return 0;
    return value;
}

void ReadReferenceStation(const wxConfigBase& shared, const wxConfigBase* tracker, double* lat, double* lon)
{
    const wxConfigBase* store = &shared;
    // Shared wins if it holds either key, so a shared Lat without Lon gives longitude 0.
    if (!shared.HasEntry("Lat") && !shared.HasEntry("Lon") && tracker)
        store = tracker;
    *lat = SettingsDecimal(store->Read("Lat", "0"));
    *lon = SettingsDecimal(store->Read("Lon", "0"));
}
