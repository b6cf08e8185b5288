#include "zephrin/chart/FieldColours.h"

#include "core/WindComponent.h"
#include "zephrin/chart/ParallelBands.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Stop {
    float red, green, blue;
};

// Stop colour of each band of 1000 entries. Band 1 starts at black and band 11 at (2, 157, 10);
// every other band starts where the one before stopped.
const Stop kBandStops[20] = {
    {0, 0, 128},     {0, 0, 255},   {0, 255, 255},   {0, 255, 0},     {255, 255, 0},
    {255, 0, 0},     {100, 70, 0},  {255, 255, 255}, {128, 0, 128},   {0, 255, 255},
    {128, 255, 128}, {255, 255, 0}, {255, 128, 128}, {255, 0, 255},   {128, 0, 0},
    {64, 0, 0},      {0, 64, 0},    {64, 128, 64},   {128, 255, 255}, {255, 255, 255},
};
const Stop kSecondHalfStart = {2, 157, 10};

// Sea-level pressure in pascals: 960 hPa at entry 14000, 180 entries per hPa, higher pressure
// toward lower entries.
constexpr double kPressureEntryAt960 = 14000;
constexpr double kEntriesPerHectopascal = 180;
// Geopotential height in metres: 4900 m at entry 0, 13.6 entries per metre.
constexpr double kGeopotentialBase = 4900;
constexpr double kEntriesPerMetre = 13.6;
// Temperature: values above 100 are kelvins. The ramp is placed by this offset, not by the
// Celsius zero: entry 0 stands at 269 K (-4.15 C), 280 entries per degree.
constexpr double kTemperatureOffset = 265;
constexpr double kTemperatureStart = 4;
constexpr double kEntriesPerDegree = 280;
constexpr double kEntriesPerCloudPercent = 60;
constexpr double kEntriesPerOtherUnit = 800;

} // namespace

int CFieldColours::FillPalette(int end, int index)
{
    float step[3];
    for (int c = 0; c < 3; ++c)
        step[c] = (paletteTo[c] - paletteFrom[c]) / kBandLength;
    for (int e = index; e < end; ++e) {
        if (e >= 0 && e < kPaletteSize) {
            paletteRed[e] = ColourByte(paletteRunning[0]);
            paletteGreen[e] = ColourByte(paletteRunning[1]);
            paletteBlue[e] = ColourByte(paletteRunning[2]);
        }
        // The running colour carries on into the next band with its rounding error, so that
        // a band that should end at 128 ends at 127.
        for (int c = 0; c < 3; ++c)
            paletteRunning[c] += step[c];
    }
    for (int c = 0; c < 3; ++c)
        paletteFrom[c] = paletteTo[c];
    return end;
}

void CFieldColours::DrawPalette()
{
    for (int c = 0; c < 3; ++c)
        paletteFrom[c] = paletteRunning[c] = 0;
    int index = 0;
    for (int band = 0; band < 20; ++band) {
        if (band == 10) {
            paletteFrom[0] = paletteRunning[0] = kSecondHalfStart.red;
            paletteFrom[1] = paletteRunning[1] = kSecondHalfStart.green;
            paletteFrom[2] = paletteRunning[2] = kSecondHalfStart.blue;
        }
        paletteTo[0] = kBandStops[band].red;
        paletteTo[1] = kBandStops[band].green;
        paletteTo[2] = kBandStops[band].blue;
        index = FillPalette(index + kBandLength, index);
    }
}

std::optional<double> CFieldColours::PalettePosition(const ScalarFieldKind& kind, double v)
{
    GeopotentialChoice choice = GeopotentialChoice::Unchanged;
    const std::optional<double> position = Position(kind, v, &choice);
    if (choice != GeopotentialChoice::Unchanged)
        geopotentialScale = choice == GeopotentialChoice::Geopotential;
    return position;
}

std::optional<double> CFieldColours::Position(const ScalarFieldKind& kind, double v, GeopotentialChoice* choice)
{
    // Missing or broken values (NaN) leave the pixel white instead of reaching a palette index.
    if (std::isnan(v))
        return std::nullopt;
    if (kind.isTemperatureField) {
        const double t = v > 100 ? v - kTemperatureOffset : v;
        return (t - kTemperatureStart) * kEntriesPerDegree;
    }
    if (kind.isOtherScalarField) {
        if (kind.thyrFile)
            v = v * 1000;
        if (v > 0 && v < 100)
            return kEntriesPerOtherUnit * v;
        return std::nullopt;
    }
    if (kind.isCloudField) {
        if (v > 0)
            return kEntriesPerCloudPercent * v;
        return std::nullopt;
    }
    if (kind.isLayerField) {
        // The store's placeholder range -1..1 (a field of zeros) counts as a span of 1.
        int span = kind.maxValue - kind.minValue;
        if (kind.minValue == -1 && kind.maxValue == 1)
            span = 1;
        const float factor = span == 0 ? 0.0f : static_cast<float>(10000 / span);
        if (kind.minValue - 1 <= v && v <= kind.maxValue + 1)
            return (v - kind.minValue) * factor;
        return std::nullopt;
    }
    if (v > 7000) {
        *choice = GeopotentialChoice::Pressure;
        return kPressureEntryAt960 - kEntriesPerHectopascal * (v / 100 - 960);
    }
    if (v > 3000 && v < 7000) {
        *choice = GeopotentialChoice::Geopotential;
        return (v - kGeopotentialBase) * kEntriesPerMetre;
    }
    return std::nullopt;
}

PaletteColour CFieldColours::Entry(int n) const
{
    n = std::clamp(n, 0, kPaletteSize - 1);
    return PaletteColour{paletteRed[n], paletteGreen[n], paletteBlue[n]};
}

PaletteColour CFieldColours::ColourAt(double p) const
{
    if (std::isnan(p) || p > kPaletteSize - 1)
        return PaletteColour{255, 255, 255};
    if (p < 1)
        return PaletteColour{0, 0, 0};
    return Entry(static_cast<int>(p));
}

PaletteColour CFieldColours::FieldColour(const ScalarFieldKind& kind, double value)
{
    const std::optional<double> p = PalettePosition(kind, value);
    if (!p)
        return PaletteColour{255, 255, 255};
    return ColourAt(*p);
}

void CFieldColours::RenderField(const ScalarFieldKind& kind, const ValueAt& valueAt, float centreLat,
                                float centreLon, bool showBitmap, unsigned char* rgb,
                                double (*fieldValues)[kFieldImageHeight])
{
    const auto same = [](float degrees) { return degrees; };
    RenderParts(
        kind, same, same, [&](float lat, float lon) { return valueAt(lat, lon); }, centreLat, centreLon,
        showBitmap, rgb, fieldValues);
}

template <class RowPart, class ColumnPart, class Value>
void CFieldColours::RenderParts(const ScalarFieldKind& kind, const RowPart& rowPart,
                                const ColumnPart& columnPart, const Value& value, float centreLat,
                                float centreLon, bool showBitmap, unsigned char* rgb,
                                double (*fieldValues)[kFieldImageHeight])
{
    DrawPalette();
    // A pixel's latitude depends on its row only and its longitude on its column only: both are
    // worked out once, exactly as CChartProjection::PixToPos does for each pixel.
    const CChartProjection projection(kFieldImageScale, centreLat, centreLon);
    using RowType = decltype(rowPart(0.0f));
    using ColumnType = decltype(columnPart(0.0f));
    std::vector<RowType> rows;
    std::vector<ColumnType> columns;
    rows.reserve(kFieldImageHeight);
    columns.reserve(kFieldImageWidth);
    for (int y = 0; y < kFieldImageHeight; ++y) {
        float lat = 0;
        float lon = 0;
        projection.PixToPos(wxPoint(0, y - kFieldImageHeight / 2), &lat, &lon);
        rows.push_back(rowPart(lat));
    }
    for (int x = 0; x < kFieldImageWidth; ++x) {
        float lat = 0;
        float lon = 0;
        projection.PixToPos(wxPoint(x - kFieldImageWidth / 2, 0), &lat, &lon);
        columns.push_back(columnPart(lon));
    }

    // Bands of rows on all cores. Each band notes the last geopotential choice it made, so that
    // the flag ends as a pass in reading order would leave it.
    constexpr int kBandRows = 16;
    constexpr int kBands = (kFieldImageHeight + kBandRows - 1) / kBandRows;
    std::vector<GeopotentialChoice> lastChoice(kBands, GeopotentialChoice::Unchanged);
    ForEachBand(kBands, [&](int band) {
        GeopotentialChoice choice = GeopotentialChoice::Unchanged;
        const int yEnd = std::min(kFieldImageHeight, (band + 1) * kBandRows);
        for (int y = band * kBandRows; y < yEnd; ++y) {
            unsigned char* cursor = rgb + static_cast<size_t>(y) * kFieldImageWidth * 3;
            const RowType& row = rows[static_cast<size_t>(y)];
            for (int x = 0; x < kFieldImageWidth; ++x) {
                const double v = value(row, columns[static_cast<size_t>(x)]);
                fieldValues[x][y] = v;
                PaletteColour colour;
                if (showBitmap) {
                    const std::optional<double> p = Position(kind, v, &choice);
                    colour = p ? ColourAt(*p) : PaletteColour{255, 255, 255};
                }
                *cursor++ = colour.red;
                *cursor++ = colour.green;
                *cursor++ = colour.blue;
            }
        }
        lastChoice[band] = choice;
    });
    for (const GeopotentialChoice choice : lastChoice)
        if (choice != GeopotentialChoice::Unchanged)
            geopotentialScale = choice == GeopotentialChoice::Geopotential;
}

void ColourKeyLayout::KeepReadable(const std::function<wxSize(const wxString&)>& extentOf)
{
    std::vector<KeyLabel> kept;
    int freeFrom = 0; // the first row below the last kept label
    for (KeyLabel& label : labels) {
        if (!kept.empty() && label.y < freeFrom)
            continue;
        freeFrom = label.y + extentOf(label.text).GetHeight();
        kept.push_back(std::move(label));
    }
    labels = std::move(kept);
}

ColourKeyLayout CFieldColours::KeyLayout(const ScalarFieldKind& kind) const
{
    ColourKeyLayout key;
    const int x = 55;
    for (int i = 0; i < 40; ++i) {
        const int e = 500 * i; // palette entry of the key's row 10 i
        const int y = 10 * i;
        if (kind.isCloudField) {
            // The cover that the field paints in this row's colour.
            const long percent = std::lround(e / kEntriesPerCloudPercent);
            if (percent <= 100)
                key.labels.push_back({wxString::Format("%2i %%", static_cast<int>(percent)), x, y});
        } else if (kind.isLayerField) {
            float span = static_cast<float>(kind.maxValue - kind.minValue);
            if (kind.maxValue == 1)
                span = 1;
            const float value = kind.minValue + i * span / 20;
            key.labels.push_back(
                {wxString::Format(kind.parameter == 88 ? "%-3.2f" : "%-3.2f m", static_cast<double>(value)),
                 x, y});
        } else if (kind.isTemperatureField) {
            // The Celsius temperature of a kelvin field painted in this row's colour.
            const double kelvin = e / kEntriesPerDegree + kTemperatureStart + kTemperatureOffset;
            const long celsius = std::lround(KelvinToCelsius(kelvin));
            key.labels.push_back({wxString::Format("%2i C", static_cast<int>(celsius)), x, y});
        } else if (kind.isOtherScalarField) {
            const float value = e / 800.0f;
            const int p = static_cast<int>(kind.parameter);
            const char* format = "%2.1f m";
            if (p == 61 || p == 63)
                format = "%2.1f kg/m2";
            else if (p == 103 || p == 106 || p == 108 || p == 110)
                format = "%2.1f s";
            key.labels.push_back({wxString::Format(format, static_cast<double>(value)), x, y});
        } else if (kind.isPressureField && geopotentialScale) {
            if (i >= 1)
                key.labels.push_back(
                    {wxString::Format("%2i m", static_cast<int>(e / kEntriesPerMetre) + 4900), x, y - 10});
        } else if (kind.isPressureField) {
            if (i >= 1)
                key.labels.push_back({wxString::Format("%4i hp", (14000 - e) / 180 + 960), x, y - 10});
        }
    }
    return key;
}

ScalarFieldKind ScalarFieldKindOf(const CWindComponent& store, const WaveData& record, bool thyrFile)
{
    ScalarFieldKind kind;
    kind.isTemperatureField = store.isTemperatureField;
    kind.isOtherScalarField = store.isOtherScalarField;
    kind.isCloudField = store.isCloudField;
    kind.isLayerField = store.isLayerField;
    kind.isPressureField = store.isPressureField;
    kind.minValue = store.minValue;
    kind.maxValue = store.maxValue;
    kind.parameter = record.parameter;
    kind.thyrFile = thyrFile;
    return kind;
}

void RenderRecord(CFieldColours& colours, CWindComponent& store, WaveData* record, bool thyrFile,
                  float centreLat, float centreLon, bool showBitmap, unsigned char* rgb,
                  double (*fieldValues)[kFieldImageHeight])
{
    // The field store's lookup, its longitude and latitude parts worked out once for each column
    // and row: the same values as asking it for each pixel.
    const CWindComponent::FieldLookup lookup = store.PressureLookup(record);
    colours.RenderParts(
        ScalarFieldKindOf(store, *record, thyrFile), [&](float lat) { return lookup.RowAt(lat); },
        [&](float lon) { return lookup.ColumnAt(lon); },
        [&](const CWindComponent::FieldLookup::Row& row, const CWindComponent::FieldLookup::Column& column) {
            return lookup.At(row, column);
        },
        centreLat, centreLon, showBitmap, rgb, fieldValues);
}
