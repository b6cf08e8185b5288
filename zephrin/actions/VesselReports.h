#pragma once
// The steps of the chart document's course and position commands that need neither a window nor
// the document, so that they can be run and checked without the dialogs.
#include <wx/string.h>

// The position box text: whole degrees truncated toward zero and the minutes of the rest, both
// negative for a negative position (single precision, as the box always showed it).
wxString PositionBoxText(double lat, double lon);

// The limits of the course dialog's values: a course above 359 becomes 0, a speed above 650
// becomes 650.
void LimitCourseAndSpeed(double* course, double* speed);
