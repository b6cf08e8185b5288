/*
 * Keeps a field's 500 by 500 table in an anonymous private mapping rounded up to whole pages, so
 * untouched pages cost nothing and read as zeros. The constructor maps and the destructor unmaps
 * the same MappedBytes size. Fill copies the wanted rows and columns, then ZeroOutside clears
 * every other cell, handing the whole pages past the used rows back to the system.
 */
#include "core/WaveData.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t kTableBytes = sizeof(WaveGrid::Row) * WAVE_GRID_SIZE;

size_t PageSize()
{
    static const size_t size = [] {
        const long s = sysconf(_SC_PAGESIZE);
        // Falls back to 4096 when sysconf reports no usable page size.
        return s > 0 ? static_cast<size_t>(s) : size_t{4096};
    }();
    return size;
}

// The table rounded up to whole pages: the mapping's size.
size_t MappedBytes()
{
    const size_t page = PageSize();
    // With 4096-byte pages: 2,000,000 table bytes need 489 pages, so 2,002,944 bytes are mapped.
    return (kTableBytes + page - 1) / page * page;
}

} // namespace

WaveGrid::WaveGrid()
{
    void* p = mmap(nullptr, MappedBytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    cells = static_cast<Row*>(p);
}

WaveGrid::~WaveGrid()
{
    munmap(cells, MappedBytes());
}

void WaveGrid::Fill(const double* const* sourceRows, int rows, int cols)
{
    rows = std::clamp(rows, 0, WAVE_GRID_SIZE);
    cols = std::clamp(cols, 0, WAVE_GRID_SIZE);
    for (int j = 0; j < rows; ++j) {
        double* target = cells[j];
        // A null sourceRows makes every taken row zeros.
        const double* source = sourceRows ? sourceRows[j] : nullptr;
        if (source)
            std::memcpy(target, source, sizeof(double) * static_cast<size_t>(cols));
        else
            std::memset(target, 0, sizeof(double) * static_cast<size_t>(cols));
    }
    ZeroOutside(rows, cols);
}

void WaveGrid::ZeroOutside(int rows, int cols)
{
    rows = std::clamp(rows, 0, WAVE_GRID_SIZE);
    cols = std::clamp(cols, 0, WAVE_GRID_SIZE);
    for (int j = 0; j < rows; ++j)
        std::memset(cells[j] + cols, 0, sizeof(double) * static_cast<size_t>(WAVE_GRID_SIZE - cols));
    // The rows beyond: the part of a page shared with the last row is cleared, the whole pages
    // go back to the system and read as zeros again (untouched ones cost nothing).
    auto* from = reinterpret_cast<unsigned char*>(cells + rows);
    auto* base = reinterpret_cast<unsigned char*>(cells);
    const size_t page = PageSize();
    const size_t offset = static_cast<size_t>(from - base);
    // Example with rows 1: offset 4000, so 96 bytes are cleared by hand and pages from 4096 on are
    // released; with rows 500 nothing is left to clear.
    const size_t firstWholePage = std::min((offset + page - 1) / page * page, MappedBytes());
    std::memset(from, 0, std::min(firstWholePage, kTableBytes) - std::min(offset, kTableBytes));
    // Should madvise fail, the released range is cleared by hand up to the table's end.
    if (firstWholePage < MappedBytes() &&
        madvise(base + firstWholePage, MappedBytes() - firstWholePage, MADV_DONTNEED) != 0)
        std::memset(base + firstWholePage, 0, kTableBytes - firstWholePage);
}
