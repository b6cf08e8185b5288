#pragma once
// Test helper: a moment when two satellites are up together, found by the planner itself.
#include "passes/Passes.h"
#include "platform/Time.h"

#include <cstdint>

// The first moment, searched from `from` on for `days` days, that lies `into` milliseconds after
// the AOS of the later of two passes of different satellites, both planned to stay up `left`
// milliseconds more. An invalid time when there is none.
inline wxDateTime TwoSatellitesUp(const PassSearch& search, const wxDateTime& from, int days, int64_t into,
                                  int64_t left)
{
    // The planner keeps four passes a satellite: planned every three hours, it misses none.
    for (int hours = 0; hours < days * 24; hours += 3) {
        CPassPlanner planner;
        PassPlan plan;
        const int64_t start = EpochMilliseconds(from) + int64_t(hours) * 3600 * 1000;
        planner.ActivateTimer(search, FromEpochMilliseconds(start), plan);
        int64_t best = 0;
        for (int a = 0; a < CElements::SLOTS; ++a)
            for (int b = 0; b < CElements::SLOTS; ++b)
                for (const skeddat& first : planner.schedule[a])
                    for (const skeddat& later : planner.schedule[b]) {
                        const int64_t at = EpochMilliseconds(later.aos) + into;
                        if (a != b && EpochMilliseconds(first.aos) > 0 && EpochMilliseconds(later.aos) > start &&
                            !(EpochMilliseconds(later.aos) < EpochMilliseconds(first.aos)) &&
                            at + left < EpochMilliseconds(first.los) && at + left < EpochMilliseconds(later.los) &&
                            (!best || at < best))
                            best = at;
                    }
        if (best)
            return FromEpochMilliseconds(best);
    }
    return wxDateTime();
}
