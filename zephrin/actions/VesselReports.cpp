/*
 * Formats a position as degrees and minutes for the position box, and limits the course dialog's
 * values.
 */
#include "zephrin/actions/VesselReports.h"

wxString PositionBoxText(double lat, double lon)
{
    // Minutes come from the single-precision values: -33.5 gives -33 and -30.0.
    const float la = static_cast<float>(lat);
    const float lo = static_cast<float>(lon);
    const int latDegrees = static_cast<int>(la);
    const int lonDegrees = static_cast<int>(lo);
    const double latMinutes = (la - latDegrees) * 60.0f;
    const double lonMinutes = (lo - lonDegrees) * 60.0f;
    return wxString::Format("Lat:%i %4.1f Lon %i %4.1f ", latDegrees, latMinutes, lonDegrees, lonMinutes);
}

void LimitCourseAndSpeed(double* course, double* speed)
{
    if (*course > 359)
        *course = 0;
    if (*speed > 650)
        *speed = 650;
}
