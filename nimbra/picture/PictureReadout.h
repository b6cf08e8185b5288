#pragma once
// The read-out under the pointer without a window: which picture pixel a canvas point shows, the
// status texts of that pixel (position, elevation, grey value, temperature), and range and
// azimuth from the reference position.
#include "nimbra/picture/PictureModel.h"

#include <functional>

// The read-out's texts, shared by every view of a document.
struct ReadoutTexts {
    wxString xText = " ";
    wxString yText = " ";
    wxString valueText = " ";
    wxString temperatureText = " ";
    wxString latitudeText;
    wxString longitudeText;
    wxString depthText = "0";
    // Range and azimuth from the reference position; follows latitudeText: "OFF" or empty where
    // that is, since a pixel without a position has no range.
    wxString rangeText;
    int cursorDepth = 0; // metres, or feet with the US units
    // The last pixel read has a position, which the read-out's lat and lon hold; a command that
    // takes the position under the pointer takes none otherwise.
    bool hasPosition = false;
};

// The picture pixel under a logical canvas point when the picture is drawn displayWidth wide for
// pictureWidth columns (both axes use the width's scale), clamped into the picture. A display
// width below 1 counts as full size, as the drawing does.
PixelPoint CanvasToPixel(int x, int y, int displayWidth, int pictureWidth, int pictureHeight);

// The columns of the two channels' picture areas; the telemetry wedges lie outside them.
bool InPictureArea(int column, bool flipped);

// Degrees and minutes ("45:59 N"), or degrees and hundredths ("45.99 N") for the units "MET" and
// "METUS".
wxString LatitudeText(double latitude, const wxString& units);
wxString LongitudeText(double longitude, const wxString& units);

// "%i m", or "%i ft" (metres x 3.1) for "NAUTICALUS" and "METUS"; shown gets the number.
wxString DepthText(int metres, const wxString& units, int* shown);

// The temperature of a grey value at a column, measured against that channel's reference; "VISIBLE"
// when that channel is "Ch 2". Degrees F for "NAUTICALUS" and "METUS", else C.
wxString TemperatureText(const CPictureModel& model, int column, int value, const wxString& units);

// Range and initial course (degrees) from one position to another on the sphere of 60 nautical
// miles a degree: the range in nautical miles for "NAUTICAL" and "NAUTICALUS", in statute miles
// (x 1.13) for "METUS", in km (x 1.85) for every other unit.
void RangeAzimuth(double fromLat, double fromLon, double toLat, double toLon, const wxString& units,
                  double* range, double* azimuth);
// The same as status text: "Ra %4.0fnm Az %3.0f", "Ra %4.0fMi Az %3.0f" or "Ra %4.0fKm Az %3.0f".
wxString RangeAzimuthText(double fromLat, double fromLon, double toLat, double toLon, const wxString& units);

// One read-out at a pixel already inside the picture: fills the texts, and stores the units and the
// grey value (the enhancement centre) in the model. Inside the picture areas, on a row with a
// track, the position of the pixel goes to lat and lon and elevation (may be empty: 0 m) is asked
// for the elevation there; elsewhere (the wedges, the first and last rows) position and elevation
// read "OFF" and lat and lon are left alone. On a picture without a place on the map
// (CPictureModel::MissingForPlace) they are empty everywhere, lat and lon left alone. Range and
// azimuth from the model's reference position read the same way. The temperature text changes
// only on a thermally calibrated picture.
void ReadPixel(CPictureModel& model, PixelPoint pixel, const wxString& units,
               const std::function<int(float lat, float lon)>& elevation, ReadoutTexts& texts, double& lat,
               double& lon);
