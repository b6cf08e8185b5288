#pragma once
// Work split into numbered bands (rows of an image, say) done on all cores: the calling thread
// and helper threads take the next band until none is left; the call returns when all are done.
// The work must only touch what belongs to its band, and must make no toolkit call. What a band
// produces must not depend on which thread took it, so that any number of threads gives the
// same result.
#include <functional>

void ForEachBand(int bandCount, const std::function<void(int band)>& work);

// Threads that take bands, the calling one included: one for each core the process may run on
// (its CPU affinity), unless limited to threads (0 lifts the limit).
int BandThreads();
void LimitBandThreads(int threads);
