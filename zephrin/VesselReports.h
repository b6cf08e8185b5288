#pragma once
// The steps of the chart document's course, position and report commands that need no window,
// so that they can be run and checked without the dialogs.
#include <wx/string.h>

class WXZephrinDoc;

// The position box text: whole degrees truncated toward zero and the minutes of the rest, both
// negative for a negative position (single precision, as the box always showed it).
wxString PositionBoxText(double lat, double lon);

// What the course dialog does on OK: a course above 359 becomes 0, a speed above 650 becomes
// 650; both go into the document and the "Speed" and "Course" settings, and the views redraw.
void EnterCourseAndSpeed(WXZephrinDoc& doc, double course, double speed);
