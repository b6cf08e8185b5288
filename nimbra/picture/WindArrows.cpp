// The GRIB wind arrows over a picture.
#include "nimbra/picture/WindArrows.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxCells = 100;
constexpr double kSpeedOffset = 2.4; // knots added to every computed speed

double Turned(double course, double by)
{
    double c = course + by;
    if (c > 360)
        c -= 360;
    return c;
}

struct Scaled {
    const CPictureModel& model;
    double scale;
    // The left-channel canvas point of a position; x or y 0 or less means off the pass.
    PixelPoint operator()(double lat, double lon) const
    {
        PixelPoint left, right;
        model.LatToPix(lat, lon, left, right);
        return PixelPoint{static_cast<int>(left.x * scale), static_cast<int>(left.y * scale)};
    }
};

bool OnPass(PixelPoint p)
{
    return p.x > 0 && p.y > 0;
}

void DrawCell(CChartPainter& painter, CPictureModel& model, const WindArrowStyle& style, const Scaled& at,
              int u, int row, int col, double lat, double lon)
{
    const PixelPoint base = at(lat, lon);
    if (!OnPass(base))
        return;
    CWindComponent& store = model.windData;
    const double direction = store.ComputeWindDirection(u, row, col);
    double speed = store.ComputeWindSpeed(u, row, col) + kSpeedOffset;
    // A missing point (the decoder's 1e30) or garbage would make a shaft round the globe and a
    // barb loop that never ends: such a cell gets no arrow.
    if (!std::isfinite(direction) || !std::isfinite(speed) || speed > kMaxWindSpeed)
        return;
    const double shaft = style.fixedLength && speed <= 300 ? 0.5 : speed / 60;
    double endLat = 0, endLon = 0;
    CPictureModel::PlainSailingProgress(lat, lon, direction, shaft, endLat, endLon);
    const PixelPoint end = at(endLat, endLon);
    painter.SetPen(speed > 30 ? style.high : speed > 20 ? style.mid : style.low);
    if (!OnPass(end))
        return;
    painter.DrawLine(base.x, base.y, end.x, end.y);
    if (model.showWindBarbs) {
        const double barb = Turned(direction, 60);
        const double back = Turned(direction, 180);
        PixelPoint tail = end;
        // A feather of the given length (degrees) from the tail, where the shaft now ends.
        auto feather = [&](double length) {
            double tipLat = 0, tipLon = 0;
            CPictureModel::PlainSailingProgress(endLat, endLon, barb, length, tipLat, tipLon);
            const PixelPoint tip = at(tipLat, tipLon);
            if (OnPass(tip))
                painter.DrawLine(tail.x, tail.y, tip.x, tip.y);
        };
        while (speed > 10) {
            feather(11.0 / 60);
            CPictureModel::PlainSailingProgress(endLat, endLon, back, 0.09, endLat, endLon);
            tail = at(endLat, endLon);
            speed -= 10;
        }
        if (speed > 4)
            feather(4.0 / 60);
    }
    painter.SetPen(kWindMarkColour);
    // Three rows of three, each one pixel further left than the row below it.
    for (int r = 1; r <= 3; ++r)
        for (int k = 0; k < 3; ++k)
            painter.DrawPoint(base.x - r + k, base.y - r);
}

} // namespace

void DrawWindOverlay(CChartPainter& painter, CPictureModel& model, const WindArrowStyle& style)
{
    CWindComponent& store = model.windData;
    const int u = model.gribRecord;
    if (!model.gribLoaded || u < 0 || u >= store.vectorCount ||
        u >= static_cast<int>(store.vectorRecords.size()))
        return;
    if (store.FindVSub(u) < 0)
        return;
    const WaveData& record = store.vectorRecords[u];
    const double scale = style.scale > 0 ? style.scale : 1.0;
    const Scaled at{model, scale};
    double lon0 = record.lon1;
    double lonEnd = record.lon2;
    if (lon0 > 180)
        lon0 -= 360;
    if (lonEnd > 180)
        lonEnd -= 360;
    const bool eastward = lonEnd > lon0 || (lonEnd < 0 && lon0 > 0);
    const bool southward = record.lat1 > record.lat2;
    const int rows = std::min({record.nj, kMaxCells, WAVE_GRID_SIZE});
    const int columns = std::min({record.ni, kMaxCells, WAVE_GRID_SIZE});
    double lat = record.lat1;
    for (int i = 0; i < rows; ++i) {
        double lon = lon0;
        for (int j = 0; j < columns; ++j) {
            DrawCell(painter, model, style, at, u, i, j, lat, lon);
            lon += eastward ? record.lonStep : -record.lonStep;
        }
        lat += southward ? -record.latStep : record.latStep;
    }
}
