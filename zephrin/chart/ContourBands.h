#pragma once
// The contour lines drawn into the field picture: the traced segments in bands on all cores, then
// the labels, and the few segments that must go down after a label they touch, in their order
// through the device context. The same pixels as drawing them one by one through a painter.
#include "core/ContourTracer.h"

#include <functional>

class wxDC;

// trace sends the segments and labels to the sink it is given, in drawing order. The device
// context must be a memory picture at unit scale with the origin at its top-left corner for the
// bands; any other is drawn one by one.
void DrawContourLines(wxDC& dc, const std::function<void(CContourSink&)>& trace);
