// Feeds arbitrary bytes to the GRIB decoder as a file and reads every decoded value, so that any
// read beyond the record, overflow or hang shows up under the sanitizers.
#include "core/GribFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The decoder's diagnostics on standard error would drown the fuzzer's output: ask libFuzzer to
// close the target's standard error (it keeps its own output and the sanitizer reports). The flags
// are parsed after this call, so one is appended to the command line.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> args;
    static char closeStderr[] = "-close_fd_mask=2";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, closeStderr);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    // Large grids of a constant value are legal and cost only time; keep each run quick. The
    // refusal beyond the bound is the same code whatever the bound.
    CGribFile::maxGridPoints = 1ULL << 20;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!f)
        return 0;
    CGribFile grib;
    volatile double sink = 0;
    for (int records = 0; records < 1000 && grib.unpackgrib(f, &grib.record) == 0; ++records) {
        const CGribFile::GRIBRecord& r = grib.record;
        for (unsigned j = 0; j < r.rowCount; ++j)
            for (int i = 0; i < r.ni; ++i)
                sink = sink + r.rows[j][i];
        for (unsigned k = 0; k < r.pdsExtensionLength; ++k)
            sink = sink + r.pdsExtension[k];
    }
    grib.CleanUp(&grib.record);
    std::fclose(f);
    return 0;
}
