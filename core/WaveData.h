#pragma once
// One stored weather field and the three record lists of the field store.
#include <wx/datetime.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// Rows and columns of every stored field, whatever the size of the GRIB grid.
constexpr int WAVE_GRID_SIZE = 500;

// The 500 by 500 value table of a field, on the heap (two million octets), indexed [row][column].
// A fresh table holds zeros. Its memory is mapped zeroed from the system and a page is only
// touched once written, so a table that takes only the rows with data costs only what those
// rows need; a table used again by Fill gives back the pages of the rows it no longer uses.
class WaveGrid {
public:
    using Row = double[WAVE_GRID_SIZE];

    WaveGrid();
    ~WaveGrid();
    WaveGrid(const WaveGrid& other) : WaveGrid() { CopyRows(other, WAVE_GRID_SIZE); }
    WaveGrid& operator=(const WaveGrid& other)
    {
        CopyRows(other, WAVE_GRID_SIZE);
        return *this;
    }

    // Copies the first rows of another table.
    void CopyRows(const WaveGrid& other, int rows)
    {
        if (this != &other && rows > 0)
            std::memcpy(cells, other.cells, sizeof(Row) * std::min(rows, WAVE_GRID_SIZE));
    }

    // Takes the first cols values of each of the first rows rows (a null row reads as zeros);
    // every other cell becomes zero, whatever the table held before. Touches only the memory of
    // those rows.
    void Fill(const double* const* sourceRows, int rows, int cols);
    // Clears every cell outside the first cols columns of the first rows rows (as Fill does).
    void ZeroOutside(int rows, int cols);

    Row& operator[](size_t row) { return cells[row]; }
    const Row& operator[](size_t row) const { return cells[row]; }

private:
    Row* cells = nullptr;
};

// One weather field as stored by CWindComponent.
struct WaveData {
    // The true (UTC) instant at which the field is valid; invalid in a fresh record. Show it with
    // FormatLocal or FormatUtc (platform/Time.h); no offset is to be added or subtracted.
    wxDateTime validTime;
    int period = 0;       // forecast period in hours: P1, or P2 when P1 is 0
    double lat1 = 0;      // latitude of row 0, degrees
    double lon1 = 0;      // longitude of column 0, degrees
    double lat2 = 0;      // latitude of the last row
    double lon2 = 0;      // longitude of the last column
    double latStep = 0;   // degrees between rows
    double lonStep = 0;   // degrees between columns
    double parameter = 0; // GRIB parameter number (table 2)
    int ni = 0;           // columns as decoded (may exceed 500)
    int nj = 0;           // rows as decoded (may exceed 500)
    // Values [row][column]; missing points hold 1e30. Cells at or beyond ni and nj are no data.
    WaveGrid grid;

    WaveData() = default;
    // A copy takes the header and the rows that hold data.
    WaveData(const WaveData& other) { *this = other; }
    WaveData& operator=(const WaveData& other)
    {
        if (this == &other)
            return *this;
        CopyHeader(other);
        grid.CopyRows(other.grid, nj);
        return *this;
    }
    // Everything but the values.
    void CopyHeader(const WaveData& other)
    {
        validTime = other.validTime;
        period = other.period;
        lat1 = other.lat1;
        lon1 = other.lon1;
        lat2 = other.lat2;
        lon2 = other.lon2;
        latStep = other.latStep;
        lonStep = other.lonStep;
        parameter = other.parameter;
        ni = other.ni;
        nj = other.nj;
    }
};

// A list that owns heap copies of the records given to it.
class WaveDataArray {
public:
    using Comparator = int (*)(WaveData** a, WaveData** b);

    WaveDataArray() = default;
    WaveDataArray(const WaveDataArray&) = delete;
    WaveDataArray& operator=(const WaveDataArray&) = delete;

    // Appends count copies of the item.
    void Add(const WaveData& item, size_t count = 1)
    {
        for (size_t k = 0; k < count; ++k)
            items.push_back(std::make_unique<WaveData>(item));
    }
    // Appends the record itself.
    void Add(std::unique_ptr<WaveData> item) { items.push_back(std::move(item)); }
    // Empties the list, handing its records to spare (for use again).
    void MoveAllTo(std::vector<std::unique_ptr<WaveData>>& spare)
    {
        for (auto& item : items)
            spare.push_back(std::move(item));
        items.clear();
    }
    // The record at an index below size().
    WaveData& operator[](size_t index) { return *items[index]; }
    const WaveData& operator[](size_t index) const { return *items[index]; }
    WaveData& Item(size_t index) { return *items[index]; }
    const WaveData& Item(size_t index) const { return *items[index]; }
    size_t size() const { return items.size(); }
    void Swap(WaveDataArray& other) { items.swap(other.items); }
    // Drops the records from index count on.
    void KeepFirst(size_t count)
    {
        if (count < items.size())
            items.resize(count);
    }
    void Empty() { items.clear(); }
    void Clear() { items.clear(); }
    // Sorts by the comparator (negative: a before b). Stable: records that compare equal keep
    // their order.
    void Sort(Comparator compare);

private:
    std::vector<std::unique_ptr<WaveData>> items;
};

inline void WaveDataArray::Sort(Comparator compare)
{
    std::stable_sort(items.begin(), items.end(),
                     [compare](const std::unique_ptr<WaveData>& a, const std::unique_ptr<WaveData>& b) {
                         WaveData* pa = a.get();
                         WaveData* pb = b.get();
                         return compare(&pa, &pb) < 0;
                     });
}

// The vector (wind, current, wave direction), scalar and rain-flag lists.
class vectorData : public WaveDataArray {};
class bitmapData : public WaveDataArray {};
class extraData : public WaveDataArray {};
