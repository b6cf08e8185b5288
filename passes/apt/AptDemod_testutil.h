#pragma once
// Test code only: stages a demodulator's state that a real signal would take long to reach.
#include "passes/apt/AptDemod.h"

namespace apt {

class CAptDemodTestAccess {
public:
    static SampleStore& Store(CAptDemod& demod) { return demod.store; }
    static void SetSync(CAptDemod& demod, int syncLevel, double gain)
    {
        demod.syncLevel = syncLevel;
        demod.gain = gain;
    }
    static void SetLocked(CAptDemod& demod, bool locked, bool pictureStarted)
    {
        demod.locked = locked;
        demod.pictureStarted = pictureStarted;
    }
};

} // namespace apt
