#pragma once
// The pass prediction report: every pass of the tracked satellites over the station in the next
// 72 hours, found with one time cursor for all satellites, and its text.
#include "passes/Passes.h"

#include <wx/string.h>

#include <vector>

struct PredictedPass {
    skeddat pass; // aos, los and maxElevation
    int slot = 0;
};

// At most this many passes are listed.
constexpr int REPORT_MAX_PASSES = 130;
constexpr int REPORT_HOURS = 72;

// The search from now (the corrected clock): passes in time order, at most 130.
std::vector<PredictedPass> PredictPasses(const PassSearch& search, const wxDateTime& now);

// The label of a slot in the report ("Blue-NOAA 15", ...).
const char* SatelliteLabel(int slot);

// "33 30.0 S   174 45.0 E   ": degrees, minutes and hemisphere of a position.
std::string PositionText(double lat, double lon);

// The report text, lines ended by CR LF; times in the local reading of the corrected clock.
wxString PassReportText(double stationLat, double stationLon, int elementAge, const wxDateTime& now,
                        const std::vector<PredictedPass>& passes);
