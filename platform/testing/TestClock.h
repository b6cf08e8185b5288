#pragma once
// Test builds only (library platform_testing): settings of the time service (platform/Time.h).
// A program that calls them carries this library's NowInstant and TickIntervalMs, which stand in
// for the plain ones of platform/Time.cpp; any thread may read the clock.
#include <wx/datetime.h>

#include <cstdint>

// Moves NowInstant() ahead (or back), so that heard ships age without waiting.
void SetTestClockOffset(int64_t milliseconds);
// Sets NowInstant() to the given instant (milliseconds since 1970-01-01 00:00 UTC), from where it
// runs on in real time, so that a case's moment does not hang on the hour it runs. Returns the
// offset it set; SetTestClockOffset(0) goes back to the true time.
int64_t SetTestClockAt(int64_t epochMilliseconds);
// The tick interval (10 ms or more, 0 for none) that speeds up the programs' timers.
void SetTestTickInterval(int milliseconds);

// Moves the clock on by a step at each Later() for one test, and back to the true time at its end.
class TestClockSteps {
public:
    explicit TestClockSteps(int64_t theStep) : step(theStep) {}
    ~TestClockSteps() { SetTestClockOffset(0); }
    TestClockSteps(const TestClockSteps&) = delete;
    TestClockSteps& operator=(const TestClockSteps&) = delete;
    void Later()
    {
        ahead += step;
        SetTestClockOffset(ahead);
    }

private:
    int64_t step;
    int64_t ahead = 0;
};

// Sets the clock for one test so that NowInstant() reads the given instant now (and runs on from
// there), and back to the true time at its end: a case that needs a moment takes the same one
// whatever the hour it runs.
class TestClockAt {
public:
    explicit TestClockAt(const wxDateTime& instant);
    ~TestClockAt() { SetTestClockOffset(0); }
    TestClockAt(const TestClockAt&) = delete;
    TestClockAt& operator=(const TestClockAt&) = delete;
};
