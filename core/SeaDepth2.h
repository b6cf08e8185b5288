#pragma once
// The 2-arc-minute ETOPO2 depth and elevation grid: 5400 rows from 90 N southwards, 10800 columns
// from 180 W eastwards, one signed 16-bit cell of metres each (negative below sea level). The file
// stays open and each lookup reads one cell.
#include "core/SeaDepth.h"

#include <wx/string.h>

#include <vector>

class CSeaDepth2 {
public:
    static constexpr int kRows = 5400;
    static constexpr int kColumns = 10800;
    static constexpr int kCellsPerDegree = 30;

    // The two published editions of the grid. Raw ("ETOPO2.raw.bin", big-endian) is read by the
    // chart viewer from its data folder; Dos ("ETOPO2.dos.bin", little-endian) by the image
    // viewer, from the shared folder when the file is there, else from its data folder.
    enum class Edition { Raw, Dos };

    CSeaDepth2() = default;
    virtual ~CSeaDepth2();
    CSeaDepth2(const CSeaDepth2&) = delete;
    CSeaDepth2& operator=(const CSeaDepth2&) = delete;

    // Opens the edition's grid file; when that is absent, the other edition (where its own program
    // looks for it), read in that edition's byte order. Neither there, or an unreadable file,
    // leaves isOpen false, silently.
    void Init(wxString folder, Edition edition = Edition::Raw);
    // Where Init looks for the grid, for the given folder: the edition's own file first, then
    // the other one.
    static std::vector<GridFileSearch> Search(const wxString& folder, Edition edition);
    // Where the last Init looked (nothing before the first).
    std::vector<GridFileSearch> LookedFor() const { return lookedFor; }

    // Elevation in metres at a position (degrees, north and east positive); 0 while no grid is
    // open or when the latitude lies outside the grid. Longitudes outside -180..180 wrap.
    int LComputeDepth(float lat, float lon);

    bool isOpen = false;

private:
    void Close();

    int file = -1;
    unsigned char cell[2] = {0, 0};
    bool littleEndian = false;
    GridBlockCache blocks;
    std::vector<GridFileSearch> lookedFor;
};
