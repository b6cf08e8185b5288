// The serial kit's one-shot timer runs on a thread of its own.
#include "platform/SerialPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

std::atomic<int> calls{0};

void* CountCall(void* flag)
{
    // Called on the timer's thread after it set the flag.
    if (static_cast<std::atomic<int>*>(flag)->load() == 1)
        ++calls;
    return nullptr;
}

bool WaitFor(const std::atomic<int>& value, int want)
{
    for (int i = 0; i < 400 && value.load() != want; ++i)
        sleepms(5);
    return value.load() == want;
}

} // namespace

TEST(SerialTimer, SetsItsFlagAfterTheTimeUnlessStopped)
{
    std::atomic<int> flag{0};
    {
        timer t(30, &flag);
        t.start();
        EXPECT_TRUE(WaitFor(flag, 1));
    }
    flag = 0;
    {
        timer t(5000, &flag);
        t.start();
        auto t0 = std::chrono::steady_clock::now();
        t.stop();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    }
    EXPECT_EQ(flag.load(), 0);
}

TEST(SerialTimer, CallsItsFunctionAndStartsAgain)
{
    std::atomic<int> flag{0};
    calls = 0;
    timer t(20, &flag, CountCall);
    t.start();
    ASSERT_TRUE(WaitFor(calls, 1));
    flag = 0;
    t.start(); // after it fired
    ASSERT_TRUE(WaitFor(calls, 2));
    EXPECT_EQ(flag.load(), 1);

    // Started again while running: the first run ends unfired, the second one fires once.
    timer slow(200, &flag, CountCall);
    flag = 0;
    slow.start();
    slow.start();
    ASSERT_TRUE(WaitFor(calls, 3));
    sleepms(250);
    EXPECT_EQ(calls.load(), 3);
}

TEST(SerialTimer, DestroyedWhileRunningStopsAndJoins)
{
    std::atomic<int> flag{0};
    calls = 0;
    for (int i = 0; i < 20; ++i) {
        timer t(1 + i % 3, &flag, CountCall);
        t.start();
        if (i % 2)
            sleepms(2);
    }
    // Each either fired or was stopped; none fires after its timer is gone.
    const int fired = calls.load();
    sleepms(20);
    EXPECT_EQ(calls.load(), fired);
}
