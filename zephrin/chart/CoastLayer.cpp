#include "zephrin/chart/CoastLayer.h"

#include "zephrin/chart/ChartSheet.h"
#include "zephrin/chart/LineBands.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>

bool CCoastLayer::Key::operator==(const Key& o) const
{
    auto samePoint = [](const CWorldMap::MapPoint& a, const CWorldMap::MapPoint& b) {
        return a.lat == b.lat && a.lon == b.lon && a.kind == b.kind && a.segment == b.segment;
    };
    return scale == o.scale && centreLat == o.centreLat && centreLon == o.centreLon && docLat == o.docLat &&
           docLon == o.docLon && width == o.width && height == o.height && origin == o.origin &&
           userScaleX == o.userScaleX && userScaleY == o.userScaleY && map == o.map &&
           pointCount == o.pointCount && samePoint(first, o.first) && samePoint(last, o.last);
}

void CCoastLayer::Forget()
{
    layer.reset();
}

bool CCoastLayer::Draw(CDcPainter& painter, wxDC& dc, const CChartProjection& projection,
                       const CWorldMap& map, double docLat, double docLon)
{
    wxGraphicsContext* gc = dc.IsOk() ? dc.GetGraphicsContext() : nullptr;
    cairo_t* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (!cr)
        return false;
    Key k;
    k.scale = projection.scale;
    k.centreLat = projection.centreLat;
    k.centreLon = projection.centreLon;
    k.docLat = docLat;
    k.docLon = docLon;
    dc.GetSize(&k.width, &k.height);
    k.origin = dc.GetDeviceOrigin();
    dc.GetUserScale(&k.userScaleX, &k.userScaleY);
    k.map = &map;
    k.pointCount = std::min<int>(map.pointCount, static_cast<int>(map.points.size()));
    if (k.pointCount > 0) {
        k.first = map.points[0];
        k.last = map.points[static_cast<size_t>(k.pointCount - 1)];
    }
    if (k.width <= 0 || k.height <= 0)
        return false;

    // Where the device's top-left and bottom-right corners lie in the context's own space.
    double left = dc.DeviceToLogicalX(0);
    double top = dc.DeviceToLogicalY(0);
    double right = dc.DeviceToLogicalX(k.width);
    double bottom = dc.DeviceToLogicalY(k.height);
    cairo_user_to_device(cr, &left, &top);
    cairo_user_to_device(cr, &right, &bottom);

    // What was drawn before goes down first.
    painter.Flush();
    if (!layer || !(key == k)) {
        layer.reset();
        // Made only from a drawing of the whole device: a part would leave the rest empty.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        double y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        cairo_restore(cr);
        if (x1 > left || y1 > top || x2 < right || y2 < bottom)
            return false;
        // The coastline through the device context's own lines, into a transparent group of
        // the target's kind; the group's surface is kept.
        cairo_push_group_with_content(cr, CAIRO_CONTENT_COLOR_ALPHA);
        DrawCoastline(painter, projection, map, docLat, docLon);
        painter.Flush();
        cairo_pattern_t* group = cairo_pop_group(cr);
        cairo_surface_t* surface = nullptr;
        if (cairo_pattern_get_surface(group, &surface) == CAIRO_STATUS_SUCCESS && surface) {
            cairo_surface_reference(surface);
            layer.reset(surface, [](void* s) { cairo_surface_destroy(static_cast<cairo_surface_t*>(s)); });
            key = k;
            layerLeft = left;
            layerTop = top;
            ++makings;
        }
        cairo_pattern_destroy(group);
        if (!layer)
            return false;
    }
    // Laid over the chart where the device was when it was made; on a memory picture in bands.
    if (LayOverInBands(cr, static_cast<cairo_surface_t*>(layer.get()), left - layerLeft, top - layerTop))
        return true;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(layer.get()), left - layerLeft,
                             top - layerTop);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}
