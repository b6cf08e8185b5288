#pragma once
// The coloured weather field: the 20000-entry palette, the mapping of a scalar field's values
// onto it, the rendering of the field image and its value grid at scale 5 around the chart
// centre, and the layout of the colour key. No window is needed; the view draws the results.
#include "core/DepthPalette.h"
#include "zephrin/chart/ChartProjection.h"

#include <wx/string.h>

#include <functional>
#include <optional>
#include <vector>

class CWindComponent;
struct WaveData;

// What the field store says about the shown scalar record (its kind flags, the whole-number
// value range of the load, the record's GRIB parameter) and the document's "thyr" switch.
struct ScalarFieldKind {
    bool isTemperatureField = false;
    bool isOtherScalarField = false;
    bool isCloudField = false;
    bool isLayerField = false;
    bool isPressureField = false;
    int minValue = 0;
    int maxValue = 0;
    double parameter = 0;
    bool thyrFile = false;
};

// A label of the colour key: its text with its top-left corner in canvas pixels.
struct KeyLabel {
    wxString text;
    int x = 0;
    int y = 0;
};

// The colour key in the top-left corner of the canvas: a 140 by 400 box, a colour bar of 400
// one-pixel rows 50 wide (row y shows palette entry 50 y) and the labels beside it.
struct ColourKeyLayout {
    static constexpr int kBoxWidth = 140;
    static constexpr int kBoxHeight = 400;
    static constexpr int kBarWidth = 50;
    static constexpr int kEntriesPerRow = 50;
    // Palette entry shown by bar row y (0..399).
    static constexpr int BarEntry(int y) { return kEntriesPerRow * y; }
    std::vector<KeyLabel> labels;

    // Leaves out the labels that would overlap the one kept above them (labels are 10 pixels
    // apart, a text is taller), so that each one can be read; extentOf measures a text.
    void KeepReadable(const std::function<wxSize(const wxString&)>& extentOf);
};

class CFieldColours {
public:
    static constexpr int kPaletteSize = 20000;
    static constexpr int kBandLength = 1000;

    // Fills entries index..end-1 with the ramp from paletteFrom to paletteTo, continuing from
    // paletteRunning; returns end, the first entry of the next band.
    int FillPalette(int end, int index);
    // Builds the whole palette: 20 bands of 1000 entries.
    void DrawPalette();

    // Palette position of a field value, or nothing when the pixel stays white. Pressure-kind
    // values also choose geopotentialScale. NaN never gets a position.
    std::optional<double> PalettePosition(const ScalarFieldKind& kind, double value);
    // Palette entry n, held within the palette.
    PaletteColour Entry(int n) const;
    // Colour of a palette position: below 1 black, above 19999 white, else the entry.
    PaletteColour ColourAt(double position) const;
    // Colour of a field value, white where the field leaves the pixel white.
    PaletteColour FieldColour(const ScalarFieldKind& kind, double value);

    // Value of the shown record at a position (the field store's value query). Called from
    // several threads at once: it must only read.
    using ValueAt = std::function<double(double lat, double lon)>;

    // Rebuilds the palette and renders the record around the centre at scale 5 into the
    // 1600 by 1200 RGB image (row-major, three bytes a pixel) and the value grid [x][y].
    // Without showBitmap the image stays white and only the value grid is filled.
    void RenderField(const ScalarFieldKind& kind, const ValueAt& valueAt, float centreLat, float centreLon,
                     bool showBitmap, unsigned char* rgb, double (*fieldValues)[kFieldImageHeight]);

    // Texts and positions of the key's labels for the field kind.
    ColourKeyLayout KeyLayout(const ScalarFieldKind& kind) const;

    unsigned char paletteRed[kPaletteSize] = {};
    unsigned char paletteGreen[kPaletteSize] = {};
    unsigned char paletteBlue[kPaletteSize] = {};
    float paletteFrom[3] = {};
    float paletteTo[3] = {};
    float paletteRunning[3] = {};
    // The last pressure-kind value was mapped on the geopotential-height scale.
    bool geopotentialScale = false;

private:
    friend void RenderRecord(CFieldColours&, CWindComponent&, WaveData*, bool, float, float, bool,
                             unsigned char*, double (*)[kFieldImageHeight]);
    // RenderField's work with a pixel's value made of a part that depends on its row's latitude
    // only (rowPart(lat)) and one that depends on its column's longitude only (columnPart(lon)),
    // each worked out once: value(rowPart, columnPart).
    template <class RowPart, class ColumnPart, class Value>
    void RenderParts(const ScalarFieldKind& kind, const RowPart& rowPart, const ColumnPart& columnPart,
                     const Value& value, float centreLat, float centreLon, bool showBitmap,
                     unsigned char* rgb, double (*fieldValues)[kFieldImageHeight]);

    enum class GeopotentialChoice { Unchanged, Pressure, Geopotential };
    // PalettePosition without touching the object: the scale a pressure-kind value chose goes
    // to *choice.
    static std::optional<double> Position(const ScalarFieldKind& kind, double value, GeopotentialChoice* choice);
};

// The kind of a stored scalar record as the field store describes the last load.
ScalarFieldKind ScalarFieldKindOf(const CWindComponent& store, const WaveData& record, bool thyrFile);

// Renders a stored scalar record of the store (values by CWindComponent::Pressure).
void RenderRecord(CFieldColours& colours, CWindComponent& store, WaveData* record, bool thyrFile,
                  float centreLat, float centreLon, bool showBitmap, unsigned char* rgb,
                  double (*fieldValues)[kFieldImageHeight]);

// Celsius of a Kelvin temperature.
constexpr double KelvinToCelsius(double kelvin)
{
    return kelvin - 273.15;
}
