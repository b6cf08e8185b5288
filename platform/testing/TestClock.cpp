#include "platform/testing/TestClock.h"

#include "platform/Time.h"

#include <atomic>

// In the same object as the setters, so that a program that sets them links these two in place of
// the weak ones of platform/Time.cpp.

namespace {
std::atomic<int64_t> testClockOffsetMs{0};
std::atomic<int> testTickIntervalMs{0};
constexpr int MIN_TICK_MS = 10;
} // namespace

wxDateTime NowInstant()
{
    const int64_t offset = testClockOffsetMs.load();
    const wxDateTime now = wxDateTime::UNow();
    return offset ? FromEpochMilliseconds(EpochMilliseconds(now) + offset) : now;
}

int TickIntervalMs(int normalMs)
{
    const int test = testTickIntervalMs.load();
    return test >= MIN_TICK_MS && test < normalMs ? test : normalMs;
}

void SetTestClockOffset(int64_t milliseconds)
{
    testClockOffsetMs = milliseconds;
}

int64_t SetTestClockAt(int64_t epochMilliseconds)
{
    const int64_t offset = epochMilliseconds - EpochMilliseconds(wxDateTime::UNow());
    testClockOffsetMs = offset;
    return offset;
}

void SetTestTickInterval(int milliseconds)
{
    testTickIntervalMs = milliseconds;
}

TestClockAt::TestClockAt(const wxDateTime& instant)
{
    SetTestClockAt(EpochMilliseconds(instant));
}
