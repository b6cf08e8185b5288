/*
 * Turns a pointer position on the drawn picture into a pixel, then into status texts: position,
 * elevation in metres or feet, grey value, temperature, and range and azimuth from the model's
 * reference. ReadPixel ties the helpers together. It asks the model for the row's track and
 * converts the column to a position only inside a channel's picture area on a tracked row. It also
 * writes the units and the grey value back into the model. The units string selects every
 * conversion, and "NAUTICALUS" and "METUS" select the US ones.
 */
#include "nimbra/picture/PictureReadout.h"

#include "kit/Geodesy.h"

#include <algorithm>

namespace {

bool UsUnits(const wxString& units)
{
    return units == "NAUTICALUS" || units == "METUS";
}

wxString PositionText(double value, const wxString& units, char positive, char negative)
{
    const bool hundredths = units == "MET" || units == "METUS";
    int degrees = static_cast<int>(value);
    // Both parts truncate toward zero. For example, -0.5 gives 0 degrees and a fraction of -30,
    // which the sign step below turns into "0:30 S".
    int fraction = static_cast<int>((value - degrees) * (hundredths ? 100 : 60));
    char hemisphere = positive;
    // The sign test uses value rather than degrees, because anything between -1 and 0 truncates to
    // 0 degrees and would otherwise take the positive hemisphere.
    if (value < 0) {
        degrees = -degrees;
        fraction = -fraction;
        hemisphere = negative;
    }
    return wxString::Format(hundredths ? "%i.%2.2i %c" : "%i:%2.2i %c", degrees, fraction, hemisphere);
}

} // namespace

PixelPoint CanvasToPixel(int x, int y, int displayWidth, int pictureWidth, int pictureHeight)
{
    const double scale =
        displayWidth > 0 && pictureWidth > 0 ? static_cast<double>(displayWidth) / pictureWidth : 1.0;
    PixelPoint pixel;
    // The point is shifted half a pixel, then truncated. At half size (900 of 1800), x=200 gives
    // 399.5 and reads column 399. The first clamp keeps the double inside int range for the cast.
    pixel.x = static_cast<int>(std::clamp(x / scale - 0.5, -1.0, 1e9));
    pixel.y = static_cast<int>(std::clamp(y / scale - 0.5, -1.0, 1e9));
    // The max with 0 keeps the upper bound from going below the lower one for an empty picture.
    pixel.x = std::clamp(pixel.x, 0, std::max(pictureWidth - 1, 0));
    pixel.y = std::clamp(pixel.y, 0, std::max(pictureHeight - 1, 0));
    return pixel;
}

bool InPictureArea(int column, bool flipped)
{
    if (flipped)
        return (column >= 75 && column <= 861) || (column >= 972 && column <= 1760);
    return (column >= 38 && column <= 826) || (column >= 939 && column <= 1727);
}

wxString LatitudeText(double latitude, const wxString& units)
{
    return PositionText(latitude, units, 'N', 'S');
}

wxString LongitudeText(double longitude, const wxString& units)
{
    return PositionText(longitude, units, 'E', 'W');
}

wxString DepthText(int metres, const wxString& units, int* shown)
{
    if (UsUnits(units)) {
        *shown = static_cast<int>(metres * 3.1);
        return wxString::Format("%i ft", *shown);
    }
    *shown = metres;
    return wxString::Format("%i m", metres);
}

wxString TemperatureText(const CPictureModel& model, int column, int value, const wxString& units)
{
    // Columns past half the width read the right channel's reference.
    const bool right = column > model.pictureWidth / 2;
    // The difference from the reference is scaled by 0.35 when positive, otherwise by 0.6 (right)
    // or 0.7 (left). For example, reference 120 and value 100 give 7, plus 13, which is 20.0 C.
    double d = static_cast<double>(right ? model.rightReference : model.leftReference) - value;
    if (d > 0)
        d *= 0.35;
    else
        d *= right ? 0.6 : 0.7;
    d += (model.satelliteName == "NOAA 15" || model.satelliteName == "NOAA-15") ? 25 : 13;
    d += model.tempCorrection;
    // "Ch 2" reads "VISIBLE" whatever the computed value.
    if ((right ? model.rightChannelName : model.leftChannelName) == "Ch 2")
        return "VISIBLE";
    if (UsUnits(units))
        return wxString::Format("%5.1f F", d * 9 / 5 + 32);
    return wxString::Format("%5.1f C", d);
}

void RangeAzimuth(double fromLat, double fromLon, double toLat, double toLon, const wxString& units,
                  double* range, double* azimuth)
{
    double distance = 0;
    // The distance comes back in nautical miles and is scaled per unit below.
    GreatCircle(fromLat, fromLon, toLat, toLon, azimuth, &distance);
    if (units == "NAUTICAL" || units == "NAUTICALUS")
        *range = distance;
    else if (units == "METUS")
        *range = distance * 1.13;
    else
        *range = distance * 1.85;
}

wxString RangeAzimuthText(double fromLat, double fromLon, double toLat, double toLon, const wxString& units)
{
    double range = 0;
    double azimuth = 0;
    RangeAzimuth(fromLat, fromLon, toLat, toLon, units, &range, &azimuth);
    // The unit label follows the same string tests as RangeAzimuth, so the number and label agree.
    const char* unit = (units == "NAUTICAL" || units == "NAUTICALUS") ? "nm" : units == "METUS" ? "Mi" : "Km";
    return wxString::Format("Ra %4.0f%s Az %3.0f", range, unit, azimuth);
}

void ReadPixel(CPictureModel& model, PixelPoint pixel, const wxString& units,
               const std::function<int(float lat, float lon)>& elevation, ReadoutTexts& texts, double& lat,
               double& lon)
{
    model.units = units;
    texts.hasPosition = false;
    const bool placed = model.HasPlace();
    // A default RowTrack stands in when the picture has no place; it is never read then.
    const CPictureModel::RowTrack track = placed ? model.PixtoPosRow(pixel.y) : CPictureModel::RowTrack();
    if (!placed) {
        // Every pixel would read 0 N 0 E: no position at all is the truth.
        texts.latitudeText = texts.longitudeText = texts.depthText = texts.rangeText = "";
    } else if (!InPictureArea(pixel.x, model.flipped) || !track.onTrack) {
        // lat and lon still hold an earlier pixel's position (or 0 N 0 E): no range is measured to it.
        texts.latitudeText = texts.longitudeText = texts.depthText = texts.rangeText = "OFF";
    } else {
        // The row's track, found once above, is reused for the column.
        model.PixtoPos(track, pixel.x, lat, lon);
        texts.hasPosition = true;
        texts.latitudeText = LatitudeText(lat, units);
        texts.longitudeText = LongitudeText(lon, units);
        // Without an elevation function the depth reads 0 m.
        const int metres = elevation ? elevation(static_cast<float>(lat), static_cast<float>(lon)) : 0;
        texts.depthText = DepthText(metres, units, &texts.cursorDepth);
        texts.rangeText = RangeAzimuthText(model.referenceLat, model.referenceLon, lat, lon, units);
    }
    texts.xText = wxString::Format("X=%i", pixel.x);
    texts.yText = wxString::Format("Y=%i", pixel.y);

    // The row is cast to size_t before multiplying, so the index is computed in size_t. Any index
    // beyond the plane reads 0.
    const size_t index = static_cast<size_t>(pixel.y) * model.pictureWidth + pixel.x;
    const unsigned value = index < model.monoPlane.size() ? model.monoPlane[index] : 0;
    // The grey value becomes the enhancement centre even where no position is read.
    model.enhanceCentre = static_cast<unsigned char>(value);
    texts.valueText = wxString::Format("VAL=%u", value);
    // An uncalibrated picture keeps whatever temperature text was there.
    if (model.thermalCalibrated)
        texts.temperatureText = TemperatureText(model, pixel.x, static_cast<int>(value), units);
}
