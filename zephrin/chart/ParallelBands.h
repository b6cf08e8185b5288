#pragma once
// Work split into numbered bands (rows of an image, say) done on all cores: the calling thread
// and helper threads take the next band until none is left; the call returns when all are done.
// The work must only touch what belongs to its band, and must make no toolkit call.
#include <functional>

void ForEachBand(int bandCount, const std::function<void(int band)>& work);
