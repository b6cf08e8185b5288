#include "zephrin/chart/ParallelBands.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

std::atomic<int> threadLimit{0};
// True on a thread while it works on a band: work that hands out bands itself does them there.
thread_local bool inBand = false;

// Helper threads kept for the program's life: a chart pass hands out bands several times, and
// making threads for each costs more than a small band's work (and the kernel's page-table
// flushes for their stacks slow every core). One piece of work at a time; the caller takes bands
// too and returns once every helper that joined has finished.
class BandPool {
public:
    ~BandPool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : threads)
            t.join();
    }

    void Run(int bandCount, int helpersWanted, const std::function<void(int)>& work)
    {
        std::lock_guard<std::mutex> one(runMutex);
        std::atomic<int> next{0};
        const std::function<void()> takeBands = [&] {
            inBand = true;
            for (int band = next++; band < bandCount; band = next++)
                work(band);
            inBand = false;
        };
        {
            std::unique_lock<std::mutex> lock(mutex);
            Grow(helpersWanted);
            job = &takeBands;
            tickets = std::min(helpersWanted, static_cast<int>(threads.size()));
            ++generation;
        }
        wake.notify_all();
        takeBands();
        std::unique_lock<std::mutex> lock(mutex);
        // Helpers that have not joined yet find no ticket left.
        tickets = 0;
        finished.wait(lock, [&] { return running == 0; });
        job = nullptr;
    }

private:
    // Called with mutex held.
    void Grow(int helpers)
    {
        while (static_cast<int>(threads.size()) < helpers) {
            try {
                threads.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                return; // no more threads to be had: the others share the bands
            }
        }
    }

    void Serve()
    {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || (generation != seen && tickets > 0); });
            if (stopping)
                return;
            seen = generation;
            --tickets;
            ++running;
            const std::function<void()>* mine = job;
            lock.unlock();
            (*mine)();
            lock.lock();
            if (--running == 0)
                finished.notify_all();
        }
    }

    std::mutex runMutex;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::vector<std::thread> threads;
    const std::function<void()>* job = nullptr;
    unsigned long generation = 0;
    int tickets = 0;
    int running = 0;
    bool stopping = false;
};

BandPool& Pool()
{
    static BandPool pool;
    return pool;
}

} // namespace

int BandThreads()
{
    // The cores this process may run on (taskset, a container's share), not all of the machine's:
    // more threads than cores only queue behind one another.
    int cores = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        cores = CPU_COUNT(&set);
    if (cores <= 0)
        cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int limit = threadLimit.load();
    return limit > 0 ? limit : cores;
}

void LimitBandThreads(int threads)
{
    threadLimit = std::max(threads, 0);
}

void ForEachBand(int bandCount, const std::function<void(int band)>& work)
{
    if (bandCount <= 0)
        return;
    const int helpers = std::min(BandThreads(), bandCount) - 1;
    if (helpers <= 0 || inBand) {
        for (int band = 0; band < bandCount; ++band)
            work(band);
        return;
    }
    Pool().Run(bandCount, helpers, work);
}
