/*
 * Turns own-vessel and AIS ship data into what the live view draws and lists, without touching any
 * window. ReckonTick advances a position by speed and tick. ReckonShip converts a stored ship
 * (position in 1/10000 minute, speed and course in tenths), reckons it and measures it against the
 * own position for the half-mile alarm. BuildAisListRows and FitAisListWidths produce the list's
 * rows and column widths. TakeCompleteSentences splits buffered AIS text, with one overflow flag
 * shared by every call. Ages always use the clock passed in.
 */
#include "zephrin/actions/LiveTracking.h"

#include "kit/Geodesy.h"
#include "nav/Gpsi.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

// Limits are strict: exactly 14 knots is still magenta and exactly 8 still blue.
VectorPen OwnVectorPen(double knots)
{
    if (knots > 14)
        return VectorPen::Red;
    if (knots > 8)
        return VectorPen::Magenta;
    return VectorPen::Blue;
}

// Same limits as OwnVectorPen, in tenths of a knot: 141 is red, 140 magenta, 80 blue.
VectorPen ShipVectorPen(int sogTenths)
{
    if (sogTenths > 140)
        return VectorPen::Red;
    if (sogTenths > 80)
        return VectorPen::Magenta;
    return VectorPen::Blue;
}

DeadReckoning ReckonTick(float lat, float lon, double course, double knots, int tick)
{
    DeadReckoning r;
    r.lat = lat;
    r.lon = lon;
    // The comparison is negated, so a NaN speed also keeps the position; 0.05 itself counts as
    // still.
    if (!(knots > 0.05))
        return r;
    r.moved = true;
    // Speed over 15 times tick: 12 knots at tick 5 gives 12 / 15 x 5 = 4 miles.
    r.distance = static_cast<float>(knots) / 15.0f * static_cast<float>(tick);
    double newLat = 0, newLon = 0;
    // The miles go in divided by 60, so 4 miles are passed as 0.0667.
    GreatCircleProgress(lat, lon, course, r.distance / 60.0, &newLat, &newLon);
    r.lat = static_cast<float>(newLat);
    r.lon = static_cast<float>(newLon);
    return r;
}

long WholeMinutesSince(const wxDateTime& then, const wxDateTime& now)
{
    // An invalid time counts as zero minutes, so such a ship is treated as just heard.
    if (!then.IsValid() || !now.IsValid())
        return 0;
    // Only whole minutes count: 5 min 59 s gives 5.
    return (now - then).GetMinutes();
}

namespace {

bool IsBaseStation(const CAIS::AISLog& ship)
{
    // Base stations are told apart only by this exact name.
    return ship.name == "Base Station";
}

wxString FormatContact(const wxDateTime& when)
{
    if (!when.IsValid())
        return wxString();
    // Local time as day/month hours:minutes; tm.mon counts from 0, hence the + 1.
    const wxDateTime::Tm tm = when.GetTm(wxDateTime::Local);
    return wxString::Format("%i/%i %02i:%02i", static_cast<int>(tm.mday), static_cast<int>(tm.mon) + 1,
                            static_cast<int>(tm.hour), static_cast<int>(tm.min));
}

AisListRow MakeRow(const CAIS::AISLog& ship, const wxColour& colour)
{
    AisListRow row;
    row.text = colour;
    row.cells[0] = wxString::Format("%i", ship.mmsi);
    row.cells[1] = ship.name;
    row.cells[2] = FormatAisDegrees(ship.lat);
    row.cells[3] = FormatAisDegrees(ship.lon);
    row.cells[4] = FormatContact(ship.firstSeen);
    row.cells[5] = FormatAisDegrees(ship.firstLat);
    row.cells[6] = FormatAisDegrees(ship.firstLon);
    row.cells[7] = FormatContact(ship.lastSeen);
    // cog and sog are stored in tenths: 2705 shows as 270.5 and 123 as 12.3.
    row.cells[8] = wxString::Format("%3.1f", ship.cog / 10.0);
    row.cells[9] = wxString::Format("%3.1f", ship.sog / 10.0);
    row.cells[10] = ship.destination;
    return row;
}

} // namespace

ShipVector ReckonShip(const CAIS::AISLog& ship, int tick, float ownLat, float ownLon, const wxDateTime& now)
{
    ShipVector v;
    // Six whole minutes is where the list, too, stops counting a ship as recent; base stations are
    // drawn at any age.
    if (WholeMinutesSince(ship.lastSeen, now) >= 6 && !IsBaseStation(ship)) {
        v.skipped = true;
        return v;
    }
    // Positions are stored in 1/10000 minute, so dividing by 600000 gives degrees.
    v.lat = static_cast<float>(ship.lat / 600000.0);
    v.lon = static_cast<float>(ship.lon / 600000.0);
    v.pen = ShipVectorPen(ship.sog);
    v.predicted = ReckonTick(v.lat, v.lon, ship.cog / 10.0, ship.sog / 10.0, tick);
    // Distance is measured only for a ship that moves; a still ship keeps distance 0 and never
    // raises the alarm.
    if (v.predicted.moved) {
        double course = 0;
        GreatCircle(v.predicted.lat, v.predicted.lon, ownLat, ownLon, &course, &v.distanceToOwn);
        v.alarm = v.distanceToOwn < 0.5;
    }
    return v;
}

wxString FormatAisDegrees(int tenThousandthMinutes)
{
    // whole truncates toward zero, so the minutes keep the sign: -33.5 degrees gives -33 and
    // (-33.5 + 33) x 60 = -30.0, shown as "-33 -30.0".
    const double degrees = tenThousandthMinutes / 600000.0;
    const int whole = tenThousandthMinutes / 600000;
    return wxString::Format("%i %02.1f", whole, (degrees - whole) * 60.0);
}

const char* const kAisListHeadings[11] = {"MSSI",      "Ship Name", "Lat", "Lon", "1st Contact", "First Lat",
                                          "First Lon", "Last Ctct", "COG", "SOG", "Destination"};

std::array<int, 11> FitAisListWidths(const std::vector<AisListRow>& rows, int available,
                                     const std::function<int(const wxString&)>& textWidth)
{
    // Each column needs the wider of its heading and its widest trimmed cell, plus the margin; the
    // heading is also the floor a column is not cut below while the headings fit.
    std::array<int, 11> heading{}, need{};
    int total = 0, headingTotal = 0;
    for (int c = 0; c < 11; ++c) {
        heading[c] = textWidth(kAisListHeadings[c]) + kAisListColumnMargin;
        need[c] = heading[c];
        for (const AisListRow& row : rows)
            need[c] = std::max(need[c], textWidth(AisListCellText(row.cells[c])) + kAisListColumnMargin);
        total += need[c];
        headingTotal += heading[c];
    }
    // A negative width is treated as 0, which makes the proportional split give all zeros.
    available = std::max(available, 0);
    if (total <= available)
        return need;
    std::array<int, 11> widths{};
    if (headingTotal > available) {
        for (int c = 0; c < 11; ++c)
            widths[c] = static_cast<int>(static_cast<long long>(heading[c]) * available / headingTotal);
        return widths;
    }
    // The widest columns give way first (a long name or destination, not a number or a time): every
    // column is held to the widest cap that fits, never below its heading, and the pixels the cap
    // leaves over go to the columns it cut, left to right.
    const auto capped = [&](int cap) {
        int sum = 0;
        for (int c = 0; c < 11; ++c)
            sum += std::max(heading[c], std::min(need[c], cap));
        return sum;
    };
    // capped never shrinks as cap grows, so a binary search finds the largest cap that fits; cap 0
    // yields the heading total, already known to fit.
    int low = 0, high = *std::max_element(need.begin(), need.end());
    while (low < high) {
        // Rounding the midpoint up makes low = cap progress when high = low + 1.
        const int cap = (low + high + 1) / 2;
        if (capped(cap) <= available)
            low = cap;
        else
            high = cap - 1;
    }
    // Since cap + 1 did not fit, fewer pixels are left than columns cut, and each cut column gets
    // at most one, never beyond its need. At 10 px a character, a 240 px name and a 160 px
    // destination with 1 px short give cap 239, so only the name loses a pixel.
    int left = available - capped(low);
    for (int c = 0; c < 11; ++c) {
        widths[c] = std::max(heading[c], std::min(need[c], low));
        if (left > 0 && widths[c] < need[c]) {
            ++widths[c];
            --left;
        }
    }
    return widths;
}

wxString AisListCellText(const wxString& cell)
{
    wxString text = cell;
    // Trim(true) strips trailing blanks only; leading blanks stay.
    return text.Trim(true);
}

std::vector<AisListRow> BuildAisListRows(const CAIS::AISLog* ships, int count, const wxDateTime& now)
{
    std::vector<AisListRow> rows;
    int used = 0;
    // Only the leading run of filled slots counts: the first slot with mmsi 0 ends the table,
    // within both count and MaxShips.
    while (used < count && used < CAIS::MaxShips && ships[used].mmsi != 0)
        ++used;
    // Two passes keep slot order within each group: recent ships first, then older ones.
    for (int i = 0; i < used; ++i) {
        const CAIS::AISLog& ship = ships[i];
        if (IsBaseStation(ship) || WholeMinutesSince(ship.lastSeen, now) > 5)
            continue;
        // Any positive sog counts as moving, even 1 tenth.
        rows.push_back(MakeRow(ship, ship.sog > 0 ? wxColour(255, 0, 0) : wxColour(0, 255, 0)));
    }
    for (int i = 0; i < used; ++i) {
        const CAIS::AISLog& ship = ships[i];
        if (IsBaseStation(ship) || WholeMinutesSince(ship.lastSeen, now) <= 5)
            continue;
        rows.push_back(MakeRow(ship, wxColour(255, 255, 222)));
    }
    return rows;
}

std::vector<wxString> TakeCompleteSentences(wxString& text)
{
    // Set while pending text is being cut, so that a feed without line ends is logged once, not
    // on every tick; a tail that fits again ends the episode.
    static std::atomic<bool> cutting{false};
    std::vector<wxString> sentences;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        if (lf == wxString::npos)
            break;
        // A CR just before the LF goes with it; an LF at start yields an empty sentence.
        const size_t end = lf > start && text[lf - 1] == '\r' ? lf - 1 : lf;
        sentences.push_back(text.substr(start, end - start));
        start = lf + 1;
    }
    // Only the consumed sentences are erased; the unterminated tail waits for the next call.
    text.erase(0, start);
    if (text.length() > kMaxPendingText) {
        // exchange returns the old flag, so only the first overflow of an episode prints, across
        // all callers.
        if (!cutting.exchange(true))
            std::fprintf(stderr,
                         "Warning: AIS input without line ends, only the last %zu characters are kept\n",
                         kMaxPendingText);
        // Drops the oldest text and keeps the newest kMaxPendingText characters.
        text.erase(0, text.length() - kMaxPendingText);
    } else {
        cutting = false;
    }
    return sentences;
}

bool FixPosition(const CGpsi& gps, double* lat, double* lon)
{
    // lat and lon are written only after both checks pass.
    if (!gps.fixValid || !(gps.latHemisphere == "N" || gps.latHemisphere == "S"))
        return false;
    // Degrees plus minutes / 60 in float: 4 degrees 15 minutes W gives -4.25.
    float lonValue = gps.lonDegrees + gps.lonMinutes / 60.0f;
    if (gps.lonHemisphere == "W" || gps.lonHemisphere == "w")
        lonValue = -lonValue;
    float latValue = gps.latDegrees + gps.latMinutes / 60.0f;
    if (gps.latHemisphere == "S" || gps.latHemisphere == "s")
        latValue = -latValue;
    *lat = latValue;
    *lon = lonValue;
    return true;
}

bool CountUploadRound(int* uploadRounds)
{
    // Incremented before the test, so calls 1 to 240 return false and the 241st returns true and
    // restarts at 0.
    ++*uploadRounds;
    if (*uploadRounds > 240) {
        *uploadRounds = 0;
        return true;
    }
    return false;
}
