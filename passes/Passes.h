#pragma once
// Pass planning: the ground-track query, the pass record and its pass text, the search that
// follows a pass second by second, and the planner that keeps the next pass to receive. Every
// time here is a true instant (the tracker's corrected clock); UTC fields are made from it only
// for the orbit model and the pass text.
#include "passes/Elements.h"
#include "passes/SatPos.h"
#include "platform/Time.h"

#include <string>
#include <vector>

// One planned pass.
struct skeddat {
    std::string text; // the pass text; a single blank in an entry without a pass
    wxDateTime aos;   // acquisition of signal
    wxDateTime los;   // loss of signal
    double maxElevation = 0;
};

// What a pass search needs: the element slots, which of them are tracked, the station and the
// minimum elevation of a pass.
struct PassSearch {
    const keps* elements = nullptr; // CElements::SLOTS sets
    bool active[CElements::SLOTS] = {};
    long minElevation = 5; // degrees
    double stationLat = 0; // degrees, north positive
    double stationLon = 0; // degrees, east positive
};

// The satellite of a slot at instant t: sub-satellite point, altitude above the sphere (km) and
// elevation at the station. False, leaving the outputs as they were, for an empty slot or
// elements that give no position.
bool GroundTrack(const keps& set, double stationLat, double stationLon, const wxDateTime& t, double* lat,
                 double* lon, double* altitude, double* elevation);

// The UTC fields of a time less a backlog of seconds (samples still unprocessed when the last
// pass stopped); the pass text of a newly planned pass has no backlog.
CalendarTime GMT(const wxDateTime& t, int backlogSeconds);

// The pass text: "STATION=lat,lon", the three element lines, "AOS=..." and "LOS=..." in UTC.
std::string PassText(double stationLat, double stationLon, const keps& set, const wxDateTime& aos,
                     const wxDateTime& los);

// The station check: a latitude outside -90..90 or a longitude outside -180..360 (or either not a
// finite number) resets the station to 0, 0. Returns why it was reset, for a message; empty when
// the station is kept.
std::string CheckStation(double& stationLat, double& stationLon);

// The station check's message for a coordinate shown as shown: its number, or the text that made
// none ("The station's latitude 12abc is not between -90 and 90 degrees.").
enum class StationAxis { Latitude, Longitude };
std::string StationOutOfRange(StationAxis axis, const std::string& shown);

// Follows a pass found at t (elevation strictly above the minimum): walks back 60 s and forward
// to the first second at or above the minimum (AOS), then on by seconds while above it, at most
// 10,000 steps (LOS), keeping the highest elevation. t ends at the LOS.
void FollowPass(const keps& set, const PassSearch& search, wxDateTime& t, skeddat& entry);

// The elevation of a slot's satellite at t, -90 when it gives no position.
double ElevationAt(const keps& set, const PassSearch& search, const wxDateTime& t);
// The same for a model built once for many queries.
double ElevationAt(const CSatPos& model, const wxDateTime& t);
void FollowPass(const CSatPos& model, long minElevation, wxDateTime& t, skeddat& entry);

// The search's question "above the minimum at t?" for one satellite, answered as
// ElevationAt(model, t) > minimum, without asking the model at the times the last answer showed
// the satellite could not be.
class CoarseSearch {
public:
    CoarseSearch(const CSatPos& model, long minElevation);
    bool Above(const wxDateTime& t);

private:
    const CSatPos* model;
    double minimum;
    double belowFrom = 0, belowTo = -1; // day numbers of the model known to lie below
};

// The planner's results, kept by the document between runs.
struct PassPlan {
    wxDateTime nextAos;
    wxDateTime nextLos;
    int passSat = 0;
    std::string passText;
    bool passPlanned = true;
};

// The planner: up to four passes per tracked satellite within 24 hours of now, then the choice
// of the next pass to receive.
class CPassPlanner {
public:
    static constexpr int PASSES = 4;
    static constexpr int SEARCH_HOURS = 24;

    skeddat schedule[CElements::SLOTS][PASSES];

    // Plans from now (the corrected clock) and updates plan. The caller skips this while a
    // picture is received.
    void ActivateTimer(const PassSearch& search, const wxDateTime& now, PassPlan& plan);

    // A pass whose reception was stopped by hand: while its satellite is still up a plan from
    // now would find it again and the heartbeat receive it at once, so the pass of that
    // satellite (`set`'s, in whichever slot it is then) that starts before `los` (the pass's
    // planned LOS) is left out of every plan. Every pass so stopped stays left out, however many
    // are; a satellite's later stop replaces its earlier one.
    void LeaveOut(const keps& set, const wxDateTime& los);
    // The pass left out last whose LOS is still ahead of now is planned again (a reception started
    // by hand); false when none is. One that has ended is passed over: the pass stopped before it
    // may still be up.
    bool TakeBack(const wxDateTime& now);

    // The choice of the next pass (ChoosePass) among the entries whose AOS lies between 1985 and
    // 2037. With no such entry nextAos and nextLos are those of entry [0][0] (the time 0 when it
    // holds no pass).
    void ChooseNextPass(const wxDateTime& now, PassPlan& plan) const;

private:
    // A satellite is known by its catalogue number: an element update may move it to another
    // slot between the stop and the LOS.
    struct LeftOut {
        std::string satellite;
        wxDateTime los;
    };
    std::vector<LeftOut> leftOut; // in the order of the stops
    bool IsLeftOut(const keps& set, const skeddat& pass) const;
};

// The pass to receive: the one that starts first, unless a pass that starts before that one ends
// rises higher (as high: lasts longer). Where passes end before that choice starts, the choice is
// made again among them, so that they are received first and the choice after them. The order of
// the candidates does not matter, except between passes alike in start, end and height, where the
// first given is taken. A pass whose LOS lies before its AOS is left out. -1 for none.
int ChoosePass(const std::vector<const skeddat*>& candidates);

// The satellite switches and the minimum elevation, as the Satellite menu and the command file
// change them. Settings keys "Blue", "Yellow", "Green", "Red" ("TRUE"/"FALSE") and "iElevation".
class wxConfigBase;
const char* SatelliteKey(int slot);
// Tracked at start-up: the key reads exactly "TRUE" (the default) and the slot holds a set.
bool SatelliteActiveFromSettings(wxConfigBase& config, int slot, const keps& set);
// A switch: off when on; on only for a slot holding a set. Stores the resulting state and
// flushes the store. Returns the new state.
bool ToggleSatellite(bool active, int slot, const keps& set, wxConfigBase& config);
// A minimum-elevation command: stores the value as a whole number and flushes the store.
void SetMinElevation(long& minElevation, long value, wxConfigBase& config);
