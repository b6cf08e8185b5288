#pragma once
// The pass prediction report: every pass of the tracked satellites over the station in the next
// 72 hours, found with one time cursor for all satellites, and its text.
#include "passes/Passes.h"

#include <wx/string.h>

#include <vector>

struct PredictedPass {
    skeddat pass; // aos, los and maxElevation
    int slot = 0;
    std::string label; // the slot's SlotLabel; empty: the fixed label of SatelliteLabel
};

// At most this many passes are listed.
constexpr int REPORT_MAX_PASSES = 130;
constexpr int REPORT_HOURS = 72;

// The search from now (the corrected clock): passes in time order, at most 130.
std::vector<PredictedPass> PredictPasses(const PassSearch& search, const wxDateTime& now);

// The fixed label of a slot ("Blue-NOAA 15", ...), right only for sets in that order.
const char* SatelliteLabel(int slot);
// A slot's colour: "Blue", "Yellow", "Green", "Red".
const char* SlotColour(int slot);
// The name of the set a slot holds, without surrounding blanks; "EMPTY" for none. Slots are
// filled in the element file's order, so this, not the slot, names the satellite.
std::string SlotSetName(const keps& set);
// "Yellow-NOAA 18": the slot's colour and the name of the set it holds.
std::string SlotLabel(int slot, const keps& set);

// "33 30.0 S   174 45.0 E   ": degrees, minutes and hemisphere of a position.
std::string PositionText(double lat, double lon);

// The report text, lines ended by CR LF; times in the local reading of the corrected clock.
wxString PassReportText(double stationLat, double stationLon, int elementAge, const wxDateTime& now,
                        const std::vector<PredictedPass>& passes);
