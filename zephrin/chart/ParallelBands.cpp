#include "zephrin/chart/ParallelBands.h"

#include <algorithm>
#include <system_error>
#include <atomic>
#include <thread>
#include <vector>

void ForEachBand(int bandCount, const std::function<void(int band)>& work)
{
    if (bandCount <= 0)
        return;
    std::atomic<int> next{0};
    auto takeBands = [&] {
        for (int band = next++; band < bandCount; band = next++)
            work(band);
    };
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int helpers = std::min(cores, bandCount) - 1;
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
