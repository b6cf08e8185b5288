#include "zephrin/chart/ParallelBands.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {
std::atomic<int> threadLimit{0};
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
    std::atomic<int> next{0};
    auto takeBands = [&] {
        for (int band = next++; band < bandCount; band = next++)
            work(band);
    };
    const int helpers = std::min(BandThreads(), bandCount) - 1;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(std::max(helpers, 0)));
    for (int t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(takeBands);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the others share the bands
        }
    }
    takeBands();
    for (std::thread& thread : threads)
        thread.join();
}
