#pragma once
// The window-free rules of live tracking: dead reckoning of the own vessel and of the AIS ships
// for one tick, the proximity alarm, the rows of the AIS list, the sentence splitting of the
// received AIS text and the GPS fix as a position. The clock is always passed in.
#include "nav/AIS.h"

#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <functional>
#include <vector>

class CGpsi;

// Which of the view's three vector pens a speed draws with.
enum class VectorPen { Blue, Magenta, Red };

// Pen of the own vessel's vector: red above 14 knots, magenta above 8, else blue.
VectorPen OwnVectorPen(double knots);
// Pen of a ship's vector from its speed in tenths of a knot.
VectorPen ShipVectorPen(int sogTenths);

// One tick of dead reckoning: moved is false at 0.05 knots or less (the position stays);
// otherwise distance is speed / 15 x tick nautical miles along the course.
struct DeadReckoning {
    bool moved = false;
    float distance = 0; // nautical miles
    float lat = 0, lon = 0;
};
DeadReckoning ReckonTick(float lat, float lon, double course, double knots, int tick);

// Whole minutes from then to now (negative when then lies ahead).
long WholeMinutesSince(const wxDateTime& then, const wxDateTime& now);

// What AdvanceAIS paints for one ship at a tick.
struct ShipVector {
    bool skipped = false;     // heard 6 whole minutes ago or more, and not a base station
    float lat = 0, lon = 0;   // reported position, degrees
    DeadReckoning predicted;  // the predicted position
    double distanceToOwn = 0; // nautical miles from the prediction to the own dead-reckoned position
    bool alarm = false;       // the prediction comes within half a mile
    VectorPen pen = VectorPen::Blue;
};
ShipVector ReckonShip(const CAIS::AISLog& ship, int tick, float ownLat, float ownLon, const wxDateTime& now);

// Latitude or longitude (1/10000 minute) as "%i %02.1f" of whole degrees and signed minutes.
wxString FormatAisDegrees(int tenThousandthMinutes);

// One row of the AIS list.
struct AisListRow {
    wxString cells[11];
    wxColour text;
};
extern const char* const kAisListHeadings[11];
// Pixels a column of the AIS list takes beside its widest text: the list's own margins around it.
constexpr int kAisListColumnMargin = 10;
// The AIS list's column widths within available pixels (the window keeps its size): each column as
// wide as its heading or its widest cell as shown, measured by textWidth with the list's font, plus
// the margin. When they do not all fit, the widest columns give way first, down to their heading,
// so that every heading still shows whole; only when the headings alone do not fit are all
// narrowed alike.
std::array<int, 11> FitAisListWidths(const std::vector<AisListRow>& rows, int available,
                                     const std::function<int(const wxString&)>& textWidth);
// A cell as the list shows it: without the blanks that pad a name or destination to its 20
// characters on the air, which would only cut it short in a narrow column.
wxString AisListCellText(const wxString& cell);
// The rows in list order: ships heard within 5 whole minutes (red when moving, else green), then
// those heard earlier (light yellow); base stations never; stops at the first free slot.
std::vector<AisListRow> BuildAisListRows(const CAIS::AISLog* ships, int count, const wxDateTime& now);

// Pending text kept without a line end; a feed that sends none cannot grow it beyond this.
constexpr size_t kMaxPendingText = 64 * 1024;
// Takes every sentence ended by CR LF, or by LF alone, off the front of text (without the line
// end); an incomplete tail stays in text, cut to its last kMaxPendingText characters (logged
// once while it keeps overflowing).
std::vector<wxString> TakeCompleteSentences(wxString& text);

// The position of a valid fix with "N"/"S" latitude hemisphere; false leaves lat and lon as they are.
bool FixPosition(const CGpsi& gps, double* lat, double* lon);

// Counts one cycle; true when the hourly upload decision falls due (every 241st cycle).
bool CountUploadRound(int* uploadRounds);
