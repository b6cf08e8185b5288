#pragma once
// How a received picture lies on the ground, as the image viewer registers it: one place for the
// viewer's registration and for the simulated receiver, which plays the ground the viewer will
// put each pixel on.
#include <cmath>
#include <string>

namespace registration {

constexpr int kPictureColumns = 1800; // both channels of a calibrated row
constexpr int kAlignShift = 884;      // columns every row is rotated left by calibration
constexpr double kEarthRadiusKm = 6378.16;
constexpr double kKmPerMile = 1.85;
constexpr double kScanAngle = 0.48345641; // radians, half the swath seen from the satellite
constexpr double kHalfSwathPixels = 430;

// Nautical miles per pixel across the track at an altitude in km.
inline double MilesPerPixel(double altitudeKm)
{
    return altitudeKm / kKmPerMile / std::tan(kScanAngle) / kHalfSwathPixels;
}

// Pixels from a calibrated column to its channel's nadir column; a picture turned by half a turn
// (a northbound pass) has nadir columns of its own.
inline double NadirPixels(double column, bool turned)
{
    if (!turned)
        return column > 938 ? 1333 - column : 432 - column;
    return column > 971 ? 1366 - column : 469 - column;
}

// The overlay slant (degrees) calibration gives a satellite.
inline float OverlaySlant(const std::string& satellite)
{
    if (satellite == "NOAA 14" || satellite == "NOAA-14")
        return 1.5f;
    if (satellite == "NOAA 18" || satellite == "NOAA-18")
        return 3.5f;
    return -3.0f;
}

} // namespace registration
