/*
 * Defines the C library's sleeps and connect in the test program. Each call first reports to one
 * process-wide Watch and then goes straight to the kernel through syscall. A Sleeps makes the
 * creating thread the owner and adds up the milliseconds its sleeps ask for. A BeforeConnect
 * installs a check that runs on whichever thread connects. The atomic flag watching shows whether
 * either kind is active, so calls made while nothing watches skip the lock.
 */
#include "platform/testing/CallWatch.h"
#include "platform/testing/ThreadSanitizer.h"

#ifdef NIMBRA_THREAD_SANITIZER
#error "the call watch would replace ThreadSanitizer's own sleeps and connect: leave it out of this build"
#endif

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Kept for the whole run: a thread may be in a sleep or connect while a watch ends.
struct Watch {
    // The lock is recursive because a connect check runs while it is held and may call
    // Sleeps::Count or Milliseconds on the same thread.
    std::recursive_mutex lock;
    bool counting = false;
    std::thread::id owner;
    int count = 0;
    long long milliseconds = 0;
    std::function<void()> connectCheck;
};
// Rewatch keeps this equal to "counting, or a check is set", under the lock. Callers read it
// without the lock as a fast path.
std::atomic<bool> watching{false};

Watch& TheWatch()
{
    static Watch* watch = new Watch; // never destroyed: sleeps may come during the program's exit
    return *watch;
}

long long Milliseconds(const timespec* t)
{
    // Gives whole milliseconds with the nanoseconds cut off. A null request counts as 0.
    return t ? static_cast<long long>(t->tv_sec) * 1000 + t->tv_nsec / 1000000 : 0;
}

void Asked(long long milliseconds)
{
    if (!watching.load())
        return;
    Watch& w = TheWatch();
    std::lock_guard<std::recursive_mutex> hold(w.lock);
    // Sleeps from threads other than the owner are ignored, even while counting.
    if (!w.counting || w.owner != std::this_thread::get_id())
        return;
    ++w.count;
    // A negative ask, such as an absolute deadline already past, adds to the count but not to the
    // time.
    w.milliseconds += milliseconds > 0 ? milliseconds : 0;
}

void Connecting()
{
    if (!watching.load())
        return;
    Watch& w = TheWatch();
    std::lock_guard<std::recursive_mutex> hold(w.lock);
    if (w.connectCheck)
        w.connectCheck();
}

void Rewatch(Watch& w)
{
    watching.store(w.counting || w.connectCheck);
}

// The sleep itself, straight to the kernel (the C library's own would come back here).
int RealNanosleep(const timespec* request, timespec* remaining)
{
    return static_cast<int>(syscall(SYS_nanosleep, request, remaining));
}

} // namespace

namespace callwatch {

Sleeps::Sleeps()
{
    Watch& w = TheWatch();
    std::lock_guard<std::recursive_mutex> hold(w.lock);
    w.counting = true;
    w.owner = std::this_thread::get_id();
    w.count = 0;
    w.milliseconds = 0;
    Rewatch(w);
}

Sleeps::~Sleeps()
{
    Watch& w = TheWatch();
    std::lock_guard<std::recursive_mutex> hold(w.lock);
    w.counting = false;
    Rewatch(w);
}

int Sleeps::Count() const
{
    Watch& w = TheWatch();
    std::lock_guard<std::recursive_mutex> hold(w.lock);
    return w.count;
}

long long Sleeps::Milliseconds() const
{
    Watch& w = TheWatch();
    std::lock_guard<std::recursive_mutex> hold(w.lock);
    return w.milliseconds;
}

BeforeConnect::BeforeConnect(std::function<void()> check)
{
    Watch& w = TheWatch();
    std::lock_guard<std::recursive_mutex> hold(w.lock);
    w.connectCheck = std::move(check);
    Rewatch(w);
}

BeforeConnect::~BeforeConnect()
{
    Watch& w = TheWatch();
    std::lock_guard<std::recursive_mutex> hold(w.lock);
    w.connectCheck = nullptr;
    Rewatch(w);
}

// The counters are declared before watch in the class, so they exist before the check can first
// run.
ConnectCount::ConnectCount()
    : watch([this, owner = std::this_thread::get_id()] {
          ++all;
          if (std::this_thread::get_id() == owner)
              ++here;
      })
{
}

} // namespace callwatch

extern "C" {

int nanosleep(const timespec* request, timespec* remaining)
{
    Asked(Milliseconds(request));
    return RealNanosleep(request, remaining);
}

int clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* remaining)
{
    long long asked = Milliseconds(request);
    // With TIMER_ABSTIME the request is a deadline on that clock, so the time asked is the
    // deadline minus the clock's current reading.
    if (flags & TIMER_ABSTIME) {
        timespec now{};
        clock_gettime(clock, &now);
        asked -= Milliseconds(&now);
    }
    Asked(asked);
    const long result = syscall(SYS_clock_nanosleep, clock, flags, request, remaining);
    // The syscall wrapper gives -1 and sets errno, while clock_nanosleep must return the error
    // number itself.
    return result == 0 ? 0 : errno;
}

int usleep(useconds_t microseconds)
{
    // For example, 1500000 µs becomes 1 s plus 500000000 ns, which counts as 1500 ms.
    const timespec request{static_cast<time_t>(microseconds / 1000000),
                           static_cast<long>(microseconds % 1000000) * 1000};
    Asked(Milliseconds(&request));
    return RealNanosleep(&request, nullptr);
}

unsigned int sleep(unsigned int seconds)
{
    timespec request{static_cast<time_t>(seconds), 0};
    timespec remaining{};
    Asked(Milliseconds(&request));
    // When interrupted, the time left is returned in whole seconds rounded up, so 1.2 s left gives
    // 2.
    if (RealNanosleep(&request, &remaining) != 0)
        return static_cast<unsigned int>(remaining.tv_sec + (remaining.tv_nsec > 0 ? 1 : 0));
    return 0;
}

int connect(int fd, const sockaddr* address, socklen_t length)
{
    Connecting();
    return static_cast<int>(syscall(SYS_connect, fd, address, length));
}

} // extern "C"
