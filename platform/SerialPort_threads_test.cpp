// The serial kit's one-shot timer runs on a thread of its own.
#include "platform/SerialPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (value.load() != want && std::chrono::steady_clock::now() < deadline)
        sleepms(5);
    return value.load() == want;
}

// The threads of this process (from /proc/self/status).
int Threads()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    return -1;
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

    // Started again while running: the first run ends unfired, the second one fires once (a
    // second long, so that even a loaded machine starts it again before it fires).
    timer slow(1000, &flag, CountCall);
    flag = 0;
    slow.start();
    slow.start();
    ASSERT_TRUE(WaitFor(calls, 3));
    slow.stop(); // joins the run that fired: nothing of it can come later
    EXPECT_EQ(calls.load(), 3);
}

TEST(SerialTimer, DestroyedWhileRunningStopsAndJoins)
{
    std::atomic<int> flag{0};
    calls = 0;
    {
        timer first(1, &flag); // a sanitizer may start a thread of its own with the first one
        first.start();
    }
    const int threads = Threads();
    for (int i = 0; i < 20; ++i) {
        timer t(1 + i % 3, &flag, CountCall);
        t.start();
        if (i % 2)
            sleepms(2); // some fire, some are stopped on their way
    }
    // Each either fired or was stopped, and its thread was joined with it: none is left to fire
    // after its timer is gone.
    EXPECT_EQ(Threads(), threads);
}
