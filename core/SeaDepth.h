#pragma once
// The 5-arc-minute depth and elevation grid "tbase.int": 2160 rows from 90 N southwards, 4320
// columns from Greenwich eastwards, one signed 32-bit cell of metres each (negative below sea
// level). The file stays open and each lookup reads one cell; nothing is ever loaded whole.
#include <wx/string.h>

#include <cstdint>
#include <vector>

// The last blocks read from a grid file, for cell lookups. A depth map asks for millions of cells
// that lie close together, and a read from the file costs far more than a copy: a block once read
// serves every later cell in it. The file is taken as it was at the first read of a block.
class GridBlockCache {
public:
    // Copies `bytes` bytes at `offset` of the open file into out; false when the file does not
    // hold them all (past its end, or a failed read, which is tried again next time).
    bool Read(int file, long long offset, unsigned char* out, int bytes);
    // Forgets every block (another file, or none).
    void Clear();

    static constexpr int kBlockBytes = 4096;
    static constexpr int kSlots = 1024; // 4 MB, taken at the first read

private:
    std::vector<unsigned char> data;
    std::vector<long long> blockOf; // block held by each slot, -1 for none
    std::vector<int> filled;        // bytes of the block the file holds
};

// A grid file and the folders it is looked for in, in the order they are tried.
struct GridFileSearch {
    wxString fileName;
    std::vector<wxString> folders; // each ending in "/"

    // True when the file is there (readable or not) in one of the folders.
    bool Found() const;
    // The file in the first folder that has it; else in the last folder, where opening fails.
    wxString Path() const;
};

class CSeaDepth {
public:
    static constexpr int kRows = 2160;
    static constexpr int kColumns = 4320;
    static constexpr int kCellsPerDegree = 12;

    CSeaDepth() = default;
    virtual ~CSeaDepth();
    CSeaDepth(const CSeaDepth&) = delete;
    CSeaDepth& operator=(const CSeaDepth&) = delete;

    // Opens "tbase.int" from the shared folder when it is there, else from the given folder
    // (ending in "/"). A missing or unreadable file leaves isOpen false, without a message.
    void Init(wxString folder);
    // Where Init looks for the grid, for the given folder.
    static GridFileSearch Search(const wxString& folder);
    // Where the last Init looked (nothing before the first).
    std::vector<GridFileSearch> LookedFor() const { return lookedFor; }

    // Elevation in metres at a position (degrees, north and east positive); 0 while no grid is
    // open or when the position lies outside the grid.
    int LComputeDepth(float lat, float lon);

    // The byte order recognised at Init (see SeaDepth.cpp); false means big-endian.
    bool IsLittleEndian() const { return littleEndian; }

    bool isOpen = false;

private:
    void RecogniseByteOrder();
    void Close();

    int file = -1;
    unsigned char cell[4] = {0, 0, 0, 0};
    bool littleEndian = false;
    GridBlockCache blocks;
    std::vector<GridFileSearch> lookedFor;
};

// Shared by both grids: opens a regular file read-only (never blocking on a FIFO) or gives -1.
int OpenGridFile(const wxString& path);
// True when anything exists at the path, readable or not.
bool GridPathExists(const wxString& path);
// Byte offset of the cell holding a position in a grid whose row 0 starts at 90 N and whose
// column `columnAtZero` starts at longitude 0 (cells counted toward zero from the single-precision
// product); longitudes wrap round the globe. -1 when the position is not a number or off the grid.
long long GridCellOffset(float lat, float lon, int cellsPerDegree, int rows, int columns, int columnAtZero,
                         int cellBytes);
