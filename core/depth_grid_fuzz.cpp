// The depth grid (tbase.int) and the elevation grid (ETOPO2) as the programs read them: files of
// any length and content, asked for any position, give a value or 0 without a crash and without a
// read outside the file's cells. The input is a position (two floats), a length for the files and
// the bytes written at the position's cells and at the start (where the byte order is voted on).
#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"

#include <wx/init.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string folder;
constexpr off_t kTbaseBytes = off_t(CSeaDepth::kRows) * CSeaDepth::kColumns * 4;
constexpr off_t kEtopo2Bytes = off_t(CSeaDepth2::kRows) * CSeaDepth2::kColumns * 2;

// Makes the grid file `length` bytes long (sparse) with `bytes` at offset 0 and at `at`.
void Grid(const char* name, off_t length, const uint8_t* bytes, size_t count, long long at)
{
    const std::string path = folder + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    if (::ftruncate(fd, length) != 0)
        std::abort();
    if (count) {
        if (::pwrite(fd, bytes, count, 0) < 0 || (at >= 0 && ::pwrite(fd, bytes, count, off_t(at)) < 0))
            std::abort();
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer wx;
    char name[] = "/tmp/depth-grid-fuzz-XXXXXX";
    if (!mkdtemp(name))
        std::abort();
    folder = std::string(name) + "/";
    ::mkdir((folder + "shared").c_str(), 0700); // an empty shared folder: the data folder's grids count
    ::setenv("NIMBRA_SHARED_FILES", (folder + "shared").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    float lat, lon;
    std::memcpy(&lat, data, 4);
    std::memcpy(&lon, data + 4, 4);
    // Whole files, or cut at a point the input chooses.
    const uint8_t cut = data[8];
    const uint8_t* bytes = data + 9;
    const size_t count = std::min<size_t>(size - 9, 64);
    Grid("tbase.int", cut ? kTbaseBytes * cut / 256 : kTbaseBytes, bytes, count,
         GridCellOffset(lat, lon, CSeaDepth::kCellsPerDegree, CSeaDepth::kRows, CSeaDepth::kColumns, 0, 4));
    Grid("ETOPO2.raw.bin", cut ? kEtopo2Bytes * cut / 256 : kEtopo2Bytes, bytes, count,
         GridCellOffset(lat, lon, CSeaDepth2::kCellsPerDegree, CSeaDepth2::kRows, CSeaDepth2::kColumns,
                        CSeaDepth2::kColumns / 2, 2));
    CSeaDepth depth;
    depth.Init(wxString::FromUTF8(folder));
    CSeaDepth2 elevation;
    elevation.Init(wxString::FromUTF8(folder));
    if (!depth.isOpen || !elevation.isOpen)
        std::abort();
    depth.LComputeDepth(lat, lon);
    elevation.LComputeDepth(lat, lon);
    depth.LComputeDepth(lon, lat);
    elevation.LComputeDepth(-lat, lon * 7);
    return 0;
}
