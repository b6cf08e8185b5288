#include "passes/Passes.h"

#include "passes/SatPos.h"

#include <wx/confbase.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <locale.h>

namespace {
constexpr double EARTH_RADIUS_KM = 6378.16;
constexpr int64_t MS_PER_SECOND = 1000;
constexpr int BACK_STEP_SECONDS = 60; // a pass found is followed from a minute earlier
constexpr int COARSE_STEP_SECONDS = 60;
constexpr int MAX_PASS_SECONDS = 10000;
constexpr double NO_ELEVATION = -90;

wxDateTime AddSeconds(const wxDateTime& t, int64_t seconds)
{
    return FromEpochMilliseconds(EpochMilliseconds(t) + seconds * MS_PER_SECOND);
}

// printf in the C locale, whatever the user's locale.
std::string FormatC(const char* format, double a, double b)
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const locale_t previous = uselocale(c);
    // Sized by a first count: "%f" of a huge value has hundreds of digits.
    const int length = std::snprintf(nullptr, 0, format, a, b);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::snprintf(&text[0], text.size() + 1, format, a, b);
    uselocale(previous);
    return text;
}

std::string FieldsText(const CalendarTime& f)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d,%02d,%02d.%02d,%02d,%02d", f.year, f.month, f.day, f.hour,
                  f.minute, f.second);
    return buffer;
}
} // namespace

bool GroundTrack(const keps& set, double stationLat, double stationLon, const wxDateTime& t, double* lat,
                 double* lon, double* altitude, double* elevation)
{
    if (set.IsEmpty())
        return false;
    const CalendarTime utc = UtcFields(t);
    const CSatPos model(utc.year, set.num, stationLat, stationLon, 5.0);
    double radius, el, azimuth, phase, range, r1, r2, satLat, satLon;
    if (!model.Position(utc, 0, &radius, &el, &azimuth, &phase, &range, &r1, &r2, &satLat, &satLon))
        return false;
    *lat = satLat;
    *lon = satLon;
    *altitude = radius - EARTH_RADIUS_KM;
    *elevation = el;
    return true;
}

CalendarTime GMT(const wxDateTime& t, int backlogSeconds)
{
    return UtcFields(AddSeconds(t, -backlogSeconds));
}

std::string PassText(double stationLat, double stationLon, const keps& set, const wxDateTime& aos,
                     const wxDateTime& los)
{
    std::string text = FormatC("STATION=%f,%f\n", stationLat, stationLon);
    for (const std::string& line : set.line)
        text += line + "\n";
    text += "AOS=" + FieldsText(GMT(aos, 0)) + " ";
    text += "LOS=" + FieldsText(GMT(los, 0)) + " ";
    text += "\n";
    return text;
}

std::string StationOutOfRange(StationAxis axis, const std::string& shown)
{
    if (axis == StationAxis::Latitude)
        return "The station's latitude " + shown + " is not between -90 and 90 degrees.";
    return "The station's longitude " + shown + " is not between -180 and 360 degrees.";
}

std::string CheckStation(double& stationLat, double& stationLon)
{
    std::string why;
    if (!(stationLat >= -90 && stationLat <= 90))
        why = StationOutOfRange(StationAxis::Latitude, FormatC("%g", stationLat, 0));
    else if (!(stationLon >= -180 && stationLon <= 360))
        why = StationOutOfRange(StationAxis::Longitude, FormatC("%g", stationLon, 0));
    if (!why.empty()) {
        stationLat = 0;
        stationLon = 0;
    }
    return why;
}

double ElevationAt(const keps& set, const PassSearch& search, const wxDateTime& t)
{
    if (set.IsEmpty())
        return NO_ELEVATION;
    return ElevationAt(CSatPos(0, set.num, search.stationLat, search.stationLon, 5.0), t);
}

double ElevationAt(const CSatPos& model, const wxDateTime& t)
{
    double elevation;
    if (!model.Elevation(t, &elevation))
        return NO_ELEVATION;
    return elevation;
}

void FollowPass(const keps& set, const PassSearch& search, wxDateTime& t, skeddat& entry)
{
    if (set.IsEmpty())
        return;
    FollowPass(CSatPos(0, set.num, search.stationLat, search.stationLon, 5.0), search.minElevation, t, entry);
}

void FollowPass(const CSatPos& model, long minElevation, wxDateTime& t, skeddat& entry)
{
    const double minimum = static_cast<double>(minElevation);
    // Second by second: the model's angles are carried from one second to the next.
    CSatPos::Follower follower(model);
    const auto elevationAt = [&follower](const wxDateTime& when) {
        double elevation;
        return follower.Elevation(when, &elevation) ? elevation : NO_ELEVATION;
    };
    t = AddSeconds(t, -BACK_STEP_SECONDS);
    double elevation = elevationAt(t);
    // Bounded: the coarse search found the satellite above the minimum a minute later.
    for (int i = 0; i < BACK_STEP_SECONDS && minimum > elevation; ++i) {
        t = AddSeconds(t, 1);
        elevation = elevationAt(t);
    }
    entry.aos = t;
    entry.maxElevation = 0;
    for (int step = 0; step < MAX_PASS_SECONDS && elevation > minimum; ++step) {
        t = AddSeconds(t, 1);
        elevation = elevationAt(t);
        if (elevation > entry.maxElevation)
            entry.maxElevation = elevation;
    }
    entry.los = t;
}

CoarseSearch::CoarseSearch(const CSatPos& m, long minElevation)
    : model(&m), minimum(static_cast<double>(minElevation))
{
}

bool CoarseSearch::Above(const wxDateTime& t)
{
    const double day = CSatPos::DayNumber(t, 0);
    if (day > belowFrom && day < belowTo)
        return false;
    double elevation, belowDays;
    if (!model->ElevationBelow(t, minimum, &elevation, &belowDays))
        return NO_ELEVATION > minimum;
    belowFrom = day - belowDays;
    belowTo = day + belowDays;
    return elevation > minimum;
}

namespace {
// The window within which a planned AOS counts: the twelfth day of the current month of 1985
// and of 2037 at 12:12:12 local time.
wxDateTime WindowEdge(const wxDateTime& now, int year)
{
    CalendarTime f = LocalFields(now);
    f.year = year;
    f.day = 12;
    f.hour = 12;
    f.minute = 12;
    f.second = 12;
    f.millisecond = 0;
    return LocalInstant(f);
}
} // namespace

void CPassPlanner::ActivateTimer(const PassSearch& search, const wxDateTime& now, PassPlan& plan)
{
    for (auto& passes : schedule)
        for (skeddat& entry : passes) {
            entry.text = " ";
            entry.aos = FromEpochMilliseconds(0);
            entry.los = FromEpochMilliseconds(0);
            entry.maxElevation = 0;
        }
    // A pass found from now starts a minute before it at the earliest: one left out that ended
    // before that can match no pass any more, and a later take-back is for a pass still up.
    const wxDateTime earliestAos = AddSeconds(now, -BACK_STEP_SECONDS);
    leftOut.erase(std::remove_if(leftOut.begin(), leftOut.end(),
                                 [&](const LeftOut& out) { return !(earliestAos < out.los); }),
                  leftOut.end());

    for (int slot = 0; slot < CElements::SLOTS; ++slot) {
        if (!search.active[slot] || !search.elements)
            continue;
        const keps& set = search.elements[slot];
        if (set.IsEmpty())
            continue;
        // One model per satellite and run: it depends on the elements and the station only.
        const CSatPos model(0, set.num, search.stationLat, search.stationLon, 5.0);
        CoarseSearch coarse(model, search.minElevation);
        wxDateTime t = now;
        const int64_t end = EpochMilliseconds(now) + SEARCH_HOURS * 3600 * MS_PER_SECOND;
        int j = 0;
        while (end > EpochMilliseconds(t) && j < PASSES) {
            if (coarse.Above(t)) {
                skeddat found;
                FollowPass(model, search.minElevation, t, found);
                // The search goes on from its LOS as after any pass: the slot still gets its four.
                if (!IsLeftOut(set, found)) {
                    found.text = PassText(search.stationLat, search.stationLon, set, found.aos, found.los);
                    schedule[slot][j++] = found;
                }
            }
            t = AddSeconds(t, COARSE_STEP_SECONDS);
        }
    }

    ChooseNextPass(now, plan);
}

namespace {
std::string SatelliteOf(const keps& set)
{
    return set.text[1]; // the catalogue number of line 1
}
} // namespace

bool CPassPlanner::IsLeftOut(const keps& set, const skeddat& pass) const
{
    const std::string satellite = SatelliteOf(set);
    for (const LeftOut& out : leftOut)
        if (out.satellite == satellite && pass.aos < out.los)
            return true;
    return false;
}

void CPassPlanner::LeaveOut(const keps& set, const wxDateTime& los)
{
    const std::string satellite = SatelliteOf(set);
    leftOut.erase(std::remove_if(leftOut.begin(), leftOut.end(),
                                 [&](const LeftOut& out) { return out.satellite == satellite; }),
                  leftOut.end());
    leftOut.push_back({satellite, los});
}

bool CPassPlanner::TakeBack(const wxDateTime& now)
{
    for (auto out = leftOut.rbegin(); out != leftOut.rend(); ++out)
        if (now < out->los) {
            leftOut.erase(std::next(out).base());
            return true;
        }
    return false;
}

void CPassPlanner::ChooseNextPass(const wxDateTime& now, PassPlan& plan) const
{
    plan.nextAos = schedule[0][0].aos;
    plan.nextLos = schedule[0][0].los;
    const int64_t windowStart = EpochMilliseconds(WindowEdge(now, 1985));
    const int64_t windowEnd = EpochMilliseconds(WindowEdge(now, 2037));
    std::vector<const skeddat*> candidates;
    std::vector<int> slots;
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        for (const skeddat& entry : schedule[slot]) {
            const int64_t aos = EpochMilliseconds(entry.aos);
            if (aos > windowStart && aos < windowEnd) {
                candidates.push_back(&entry);
                slots.push_back(slot);
            }
        }
    const int chosen = ChoosePass(candidates);
    if (chosen >= 0) {
        const skeddat& entry = *candidates[static_cast<size_t>(chosen)];
        plan.nextAos = entry.aos;
        plan.nextLos = entry.los;
        plan.passSat = slots[static_cast<size_t>(chosen)];
        plan.passText = entry.text;
    }
    plan.passPlanned = true;
}

namespace {
int64_t Duration(const skeddat& pass)
{
    return EpochMilliseconds(pass.los) - EpochMilliseconds(pass.aos);
}

// Of two passes that compete for the receiver, a is the better one: higher, then longer, then
// earlier.
bool Better(const skeddat& a, const skeddat& b)
{
    if (a.maxElevation != b.maxElevation)
        return a.maxElevation > b.maxElevation;
    if (Duration(a) != Duration(b))
        return Duration(a) > Duration(b);
    return EpochMilliseconds(a.aos) < EpochMilliseconds(b.aos);
}
} // namespace

namespace {
// Of the candidates given by index: the one that starts first, or a pass that starts before that
// one ends and is better.
int FirstOrBetterOverlapping(const std::vector<const skeddat*>& candidates, const std::vector<int>& among)
{
    int first = -1;
    for (int i : among) {
        const skeddat& pass = *candidates[static_cast<size_t>(i)];
        if (first < 0) {
            first = i;
            continue;
        }
        const skeddat& earliest = *candidates[static_cast<size_t>(first)];
        const int64_t aos = EpochMilliseconds(pass.aos);
        const int64_t earliestAos = EpochMilliseconds(earliest.aos);
        if (aos < earliestAos || (aos == earliestAos && Better(pass, earliest)))
            first = i;
    }
    if (first < 0)
        return -1;
    // Passes that overlap the first cannot both be received: the higher one is worth more.
    const int64_t firstLos = EpochMilliseconds(candidates[static_cast<size_t>(first)]->los);
    int chosen = first;
    for (int i : among) {
        const skeddat& pass = *candidates[static_cast<size_t>(i)];
        if (EpochMilliseconds(pass.aos) < firstLos && Better(pass, *candidates[static_cast<size_t>(chosen)]))
            chosen = i;
    }
    return chosen;
}
} // namespace

int ChoosePass(const std::vector<const skeddat*>& candidates)
{
    // A pass that ends before it starts (a broken plan) is no pass: kept, it would be found
    // "before" itself in every round, and the rounds would never end.
    std::vector<int> among;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (EpochMilliseconds(candidates[i]->los) >= EpochMilliseconds(candidates[i]->aos))
            among.push_back(static_cast<int>(i));
    int chosen = -1;
    // A pass that ends before the chosen one starts is received first: the chosen one follows it
    // whole at the next plan. The same rule chooses among such passes. Each round leaves the
    // chosen pass out, so the rounds end.
    while (!among.empty()) {
        chosen = FirstOrBetterOverlapping(candidates, among);
        const int64_t start = EpochMilliseconds(candidates[static_cast<size_t>(chosen)]->aos);
        std::vector<int> before;
        for (int i : among)
            if (EpochMilliseconds(candidates[static_cast<size_t>(i)]->los) < start)
                before.push_back(i);
        among.swap(before);
    }
    return chosen;
}

namespace {
const char* const SATELLITE_KEYS[CElements::SLOTS] = {"Blue", "Yellow", "Green", "Red"};
}

const char* SatelliteKey(int slot)
{
    return slot >= 0 && slot < CElements::SLOTS ? SATELLITE_KEYS[slot] : "";
}

bool SatelliteActiveFromSettings(wxConfigBase& config, int slot, const keps& set)
{
    return config.Read(SatelliteKey(slot), "TRUE") == "TRUE" && !set.IsEmpty();
}

bool ToggleSatellite(bool active, int slot, const keps& set, wxConfigBase& config)
{
    const bool now = active ? false : !set.IsEmpty();
    config.Write(SatelliteKey(slot), now ? "TRUE" : "FALSE");
    config.Flush();
    return now;
}

void SetMinElevation(long& minElevation, long value, wxConfigBase& config)
{
    minElevation = value;
    config.Write("iElevation", value);
    config.Flush();
}
