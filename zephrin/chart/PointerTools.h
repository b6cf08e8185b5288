#pragma once
// Window-free pieces of the chart's pointer handling: the position under the pointer, the
// status-bar read-out texts, the divider / plotter measurement and the vessel hit test.
#include <wx/gdicmn.h>
#include <wx/string.h>

class CWindComponent;

// Position of a canvas-centred point on the flat chart (the read-out's own, simpler projection:
// cosine of the exact centre latitude), longitude wrapped into -180..180.
void PointerPosition(float scale, float centreLat, float centreLon, int dx, int dy, float* lat, float* lon);

// "Lat:%i %4.1f Lon %i %4.1f  Elevation %i      ", minutes carrying the sign of the value.
wxString PositionReadout(float lat, float lon, int elevation);

// Direction of a flow with components u (east) and v (north), degrees clockwise from north in
// [0, 360]; with fromDirection the reverse (winds are named for where they blow from).
double FlowDirection(double u, double v, bool fromDirection);
// "spd %3.2f Kt %3.1f Deg ", or empty for a calm, 500 knots or more, or not a number.
wxString FlowReadout(double u, double v, bool fromDirection);

// The scalar pieces of the read-out for the kinds the store marks, from the raw value v.
wxString ScalarReadout(const CWindComponent& store, double v, double parameter, bool thyrFile);

// Divider / plotter measurement of a drag: dx = start.x - x, dy = start.y - y (canvas pixels).
double DragDistance(float scale, int dx, int dy);
double DragAzimuth(int dx, int dy);
double ReciprocalBearing(double azimuth);
wxString DividerText(float scale, int dx, int dy);
wxString PlotterText(int dx, int dy);

// First index from start below count whose vessel point lies within 9 pixels of the
// canvas-centred point p in both directions; -1 when none.
int FindVesselNear(const wxPoint* points, int count, int start, wxPoint p);
