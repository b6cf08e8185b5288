#include "core/SeaDepth2.h"

#include "core/SeaDepth.h"
#include "platform/Folders.h"

#include <cmath>
#include <cstdint>
#include <unistd.h>

namespace {
constexpr int kCellBytes = 2;
}

CSeaDepth2::~CSeaDepth2()
{
    Close();
}

void CSeaDepth2::Close()
{
    if (file >= 0)
        ::close(file);
    file = -1;
    isOpen = false;
    blocks.Clear();
}

namespace {
constexpr char kRawName[] = "ETOPO2.raw.bin"; // big-endian
constexpr char kDosName[] = "ETOPO2.dos.bin"; // little-endian
} // namespace

std::vector<GridFileSearch> CSeaDepth2::Search(const wxString& folder, Edition edition)
{
    // The chart viewer's edition lives in the data folder only; the image viewer's in the shared
    // folder when it is there, else the data folder.
    const GridFileSearch raw{kRawName, {folder}};
    const GridFileSearch dos{kDosName, {SharedFilesFolder(), folder}};
    if (edition == Edition::Dos)
        return {dos, raw};
    return {raw, dos};
}

void CSeaDepth2::Init(wxString folder, Edition edition)
{
    Close();
    lookedFor = Search(folder, edition);
    // A program's own edition first; when it is absent the other one, so that one download
    // serves both programs. The name tells the byte order.
    const GridFileSearch& own = lookedFor[0];
    const GridFileSearch& other = lookedFor[1];
    const bool useOther = !own.Found() && other.Found();
    littleEndian = (edition == Edition::Dos) != useOther;
    file = OpenGridFile(useOther ? other.Path() : own.Path());
    isOpen = file >= 0;
}

int CSeaDepth2::LComputeDepth(float lat, float lon)
{
    if (!isOpen)
        return 0;
    // -180..180 maps onto columns 0..10799; anything beyond wraps round the globe.
    const long long offset =
        GridCellOffset(lat, lon, kCellsPerDegree, kRows, kColumns, kColumns / 2, kCellBytes);
    if (!blocks.Read(file, offset, cell, kCellBytes))
        return 0;
    const uint16_t bits =
        littleEndian ? uint16_t(cell[0] | (cell[1] << 8)) : uint16_t((cell[0] << 8) | cell[1]);
    return int(int16_t(bits));
}
