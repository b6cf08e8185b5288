#pragma once
// Test builds only. A test program that uses these classes carries its own definitions of the C
// library's sleeps (nanosleep, clock_nanosleep, usleep, sleep) and of connect(2), which stand in
// front of the system's: a test sees every wait the code under test asks for, however it asks
// (wxMilliSleep, wxSleep, std::this_thread::sleep_for), and can look around on the connecting
// thread at the moment it connects. Each call still does what it always does.
//
// Link nimbra_call_watch only into test programs that are not run under ThreadSanitizer, whose
// own sleep and connect interceptors these would replace.
#include <atomic>
#include <functional>

namespace callwatch {

// Counts the sleeps asked for by the thread that made it, while it lives (one at a time).
class Sleeps {
public:
    Sleeps();
    ~Sleeps();
    Sleeps(const Sleeps&) = delete;
    Sleeps& operator=(const Sleeps&) = delete;

    int Count() const;
    // The time asked for, all sleeps together.
    long long Milliseconds() const;
};

// Runs check on the connecting thread just before each connect(2) of any thread, while it lives
// (one at a time). The check must be safe on whatever thread connects; it may read a Sleeps.
class BeforeConnect {
public:
    explicit BeforeConnect(std::function<void()> check);
    ~BeforeConnect();
    BeforeConnect(const BeforeConnect&) = delete;
    BeforeConnect& operator=(const BeforeConnect&) = delete;
};

// Counts the connects of every thread while it lives, and those made on the thread that made it
// (a window's thread, which must never wait on a server).
class ConnectCount {
public:
    ConnectCount();
    int All() const { return all.load(); }
    int OnThisThread() const { return here.load(); }

private:
    std::atomic<int> all{0}, here{0};
    BeforeConnect watch;
};

} // namespace callwatch
