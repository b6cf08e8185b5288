#include "passes/apt/AptDemod.h"
#include "passes/apt/AptPass_testutil.h"

#include <gtest/gtest.h>
#include <chrono>

using namespace apt;
using namespace apttest;

TEST(AptEndToEnd, Explore)
{
    for (int noise : {0, 1}) {
    auto t0 = std::chrono::steady_clock::now();
    AptSignalSettings s;
    s.durationSeconds = 20;
    if (noise) { s.signalOn = false; s.noiseSigma = 10000; s.leadInSeconds = 0; s.durationSeconds = 60; }
    AptSynthesiser synth(s);
    CAptDemod demod;
    PassSetup setup;
    setup.lineLimit = 2000;
    demod.StartPass(setup);
    PassOutcome o = RunPass(synth, demod, 100);
    auto t1 = std::chrono::steady_clock::now();
    printf("buffers %d lock at buffer %d lines %d locked %d gain %f  %f s\n", o.buffers, o.firstLockBuffer, demod.LineNumber(), demod.locked, demod.gain, std::chrono::duration<double>(t1-t0).count());
    }
}
