#include "core/SeaDepth.h"

#include "platform/FileBytes.h"
#include "platform/Folders.h"

#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kFileName[] = "tbase.int";
constexpr int kCellBytes = 4;

// Elevations on Earth run from about -11,000 m to 8,850 m. A cell read in the wrong byte order
// lands outside this band unless it is 0 or -1, which read the same either way.
bool Plausible(int32_t metres)
{
    return metres >= -12000 && metres <= 10000;
}

int32_t BigEndian32(const unsigned char* b)
{
    return static_cast<int32_t>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) |
                                uint32_t(b[3]));
}

int32_t LittleEndian32(const unsigned char* b)
{
    return static_cast<int32_t>((uint32_t(b[3]) << 24) | (uint32_t(b[2]) << 16) | (uint32_t(b[1]) << 8) |
                                uint32_t(b[0]));
}

// Rows sampled to recognise the byte order: every 90th row (every 7.5 degrees), read whole.
constexpr int kSampleRowStep = 90;

} // namespace

int OpenGridFile(const wxString& path)
{
    return PlainFile(path).Release();
}

bool GridPathExists(const wxString& path)
{
    struct stat st;
    return ::stat(path.fn_str(), &st) == 0;
}

long long GridCellOffset(float lat, float lon, int cellsPerDegree, int rows, int columns, int columnAtZero,
                         int cellBytes)
{
    // Single precision on purpose: the grid cell follows from the float product, truncated.
    const float latCells = lat * float(cellsPerDegree);
    const float lonCells = lon * float(cellsPerDegree);
    if (!std::isfinite(latCells) || !std::isfinite(lonCells) || std::fabs(latCells) > 1e7f ||
        std::fabs(lonCells) > 1e7f)
        return -1;
    const int rowIndex = rows / 2 - int(latCells);
    if (rowIndex < 0 || rowIndex >= rows)
        return -1;
    // Any longitude stays inside its row instead of reading a cell of the neighbouring one.
    int column = (columnAtZero + int(lonCells)) % columns;
    if (column < 0)
        column += columns;
    return (static_cast<long long>(rowIndex) * columns + column) * cellBytes;
}

bool GridBlockCache::Read(int file, long long offset, unsigned char* out, int bytes)
{
    if (offset < 0 || bytes < 1 || bytes > kBlockBytes)
        return false;
    const long long block = offset / kBlockBytes;
    const int within = int(offset % kBlockBytes);
    if (within + bytes > kBlockBytes) // across two blocks: cells never are
        return ::pread(file, out, size_t(bytes), off_t(offset)) == bytes;
    if (data.empty()) {
        data.resize(size_t(kSlots) * kBlockBytes);
        blockOf.assign(kSlots, -1);
        filled.assign(kSlots, 0);
    }
    const int slot = int(block % kSlots);
    unsigned char* held = &data[size_t(slot) * kBlockBytes];
    if (blockOf[slot] != block) {
        const ssize_t got = ::pread(file, held, kBlockBytes, off_t(block * kBlockBytes));
        blockOf[slot] = got < 0 ? -1 : block;
        filled[slot] = got < 0 ? 0 : int(got);
    }
    if (within + bytes > filled[slot])
        return false;
    std::memcpy(out, held + within, size_t(bytes));
    return true;
}

void GridBlockCache::Clear()
{
    if (!blockOf.empty())
        blockOf.assign(kSlots, -1);
}

CSeaDepth::~CSeaDepth()
{
    Close();
}

void CSeaDepth::Close()
{
    if (file >= 0)
        ::close(file);
    file = -1;
    isOpen = false;
    blocks.Clear();
}

bool GridFileSearch::Found() const
{
    for (const wxString& folder : folders)
        if (GridPathExists(folder + fileName))
            return true;
    return false;
}

wxString GridFileSearch::Path() const
{
    for (const wxString& folder : folders)
        if (GridPathExists(folder + fileName))
            return folder + fileName;
    return folders.empty() ? fileName : folders.back() + fileName;
}

GridFileSearch CSeaDepth::Search(const wxString& folder)
{
    // The shared folder's copy wins whenever it is there, even unreadable.
    return {kFileName, {SharedFilesFolder(), folder}};
}

void CSeaDepth::Init(wxString folder)
{
    Close();
    const GridFileSearch search = Search(folder);
    lookedFor = {search};
    file = OpenGridFile(search.Path());
    isOpen = file >= 0;
    if (isOpen)
        RecogniseByteOrder();
}

// The one installed tbase.int serves the chart viewer and the image viewer alike, so its byte
// order is taken from the file rather than from the program: whole sample rows are read once and
// each cell votes for the order in which only it gives a plausible elevation. Without a decisive
// vote (a file of zeros) the published big-endian order holds.
void CSeaDepth::RecogniseByteOrder()
{
    littleEndian = false;
    std::vector<unsigned char> row(size_t(kColumns) * kCellBytes);
    long bigVotes = 0;
    long littleVotes = 0;
    for (int r = 0; r < kRows; r += kSampleRowStep) {
        const off_t offset = off_t(r) * kColumns * kCellBytes;
        const ssize_t got = ::pread(file, row.data(), row.size(), offset);
        if (got <= 0)
            break;
        for (ssize_t i = 0; i + kCellBytes <= got; i += kCellBytes) {
            const bool big = Plausible(BigEndian32(&row[i]));
            const bool little = Plausible(LittleEndian32(&row[i]));
            if (big && !little)
                ++bigVotes;
            else if (little && !big)
                ++littleVotes;
        }
    }
    littleEndian = littleVotes > bigVotes;
}

int CSeaDepth::LComputeDepth(float lat, float lon)
{
    if (!isOpen)
        return 0;
    // Western longitudes wrap onto the eastern half.
    const long long offset = GridCellOffset(lat, lon, kCellsPerDegree, kRows, kColumns, 0, kCellBytes);
    if (!blocks.Read(file, offset, cell, kCellBytes))
        return 0;
    return littleEndian ? LittleEndian32(cell) : BigEndian32(cell);
}
