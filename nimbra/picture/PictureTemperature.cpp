// Temperature of a grey value against the left channel's calibrated back-scan reference.
#include "nimbra/picture/PictureModel.h"

namespace {

constexpr double kDarkerDegreesPerStep = 0.35;  // pixel darker than the reference
constexpr double kBrighterDegreesPerStep = 0.7; // pixel as bright or brighter

bool Fahrenheit(const wxString& units)
{
    return units == "NAUTICALUS" || units == "METUS";
}

double Temperature(uint32_t reference, const wxString& satellite, const wxString& units, int value)
{
    double d = static_cast<double>(reference) - value;
    d *= d > 0 ? kDarkerDegreesPerStep : kBrighterDegreesPerStep;
    const bool warmOffset =
        satellite == "NOAA 15" || satellite == "NOAA-15" || satellite == "NOAA 17" || satellite == "NOAA-17";
    double t = d + (warmOffset ? 25 : 13);
    if (Fahrenheit(units))
        t = t * 9 / 5 + 32;
    return t;
}

} // namespace

float CPictureModel::PixToTemp(int value) const
{
    return static_cast<float>(Temperature(leftReference, satelliteName, units, value));
}

wxString CPictureModel::PixToTempS(int value) const
{
    if (leftChannelName == "Ch 2")
        return "VIS";
    const double t = Temperature(leftReference, satelliteName, units, value);
    return wxString::Format(Fahrenheit(units) ? "%5.1f F" : "%5.1f C", t);
}
