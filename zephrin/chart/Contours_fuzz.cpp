// Field values come from GRIB files: whatever doubles they hold (NaN, infinities, the missing
// value, extremes), colouring and contour tracing stay inside the palette and the image.
#include "zephrin/chart/Contours.h"
#include "zephrin/chart/FieldColours.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class CheckingSink : public CContourSink {
public:
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        // Segments stay within the cells they were traced in.
        if (x1 < 0 || x2 < 0 || y1 < 0 || y2 < 0 || x1 > 1600 || x2 > 1600 || y1 > 1200 || y2 > 1200)
            std::abort();
    }
    void DrawText(const wxString&, int, int) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static CFieldColours* colours = [] {
        auto* c = new CFieldColours;
        c->DrawPalette();
        return c;
    }();
    // First byte: field kind and switches; second and third: the layer range.
    ScalarFieldKind kind;
    const uint8_t flags = data[0];
    kind.isTemperatureField = flags & 1;
    kind.isOtherScalarField = flags & 2;
    kind.isCloudField = flags & 4;
    kind.isLayerField = flags & 8;
    kind.isPressureField = flags & 16;
    kind.thyrFile = flags & 32;
    const bool geopotential = flags & 64;
    kind.minValue = static_cast<int8_t>(data[1]) * 157;
    kind.maxValue = kind.minValue + (size > 2 ? data[2] : 0) * 157;
    data += 2;
    size -= 2;

    constexpr int kCells = CContours::kGridColumns * CContours::kGridRows;
    auto grid = std::make_unique<double[][CContours::kGridRows]>(CContours::kGridColumns);
    const size_t values = size / sizeof(double);
    for (int n = 0; n < kCells; ++n) {
        double v = 0;
        if (values > 0)
            std::memcpy(&v, data + (n % values) * sizeof(double), sizeof v);
        grid[n / CContours::kGridRows][n % CContours::kGridRows] = v;
        const PaletteColour c = colours->FieldColour(kind, v);
        (void)c;
    }
    double x[CContours::kGridColumns], y[CContours::kGridRows];
    for (int i = 0; i < CContours::kGridColumns; ++i)
        x[i] = 10 * i;
    for (int j = 0; j < CContours::kGridRows; ++j)
        y[j] = 10 * j;
    const std::vector<double> z = CContours::Levels(kind, geopotential);
    if (z.size() > static_cast<size_t>(CContours::kMaxLevels))
        std::abort();
    CheckingSink sink;
    CContours::Contour(grid.get(), 2, CContours::kGridColumns - 2, 2, CContours::kGridRows - 2, x, y,
                       static_cast<int>(z.size()), z.data(), kind, geopotential, sink);
    return 0;
}
