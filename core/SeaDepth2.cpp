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

void CSeaDepth2::Init(wxString folder, Edition edition)
{
    Close();
    // Where each edition is looked for; the name tells the byte order.
    const wxString raw = folder + "ETOPO2.raw.bin";
    wxString dos = folder + "ETOPO2.dos.bin";
    const wxString sharedDos = SharedFilesFolder() + "ETOPO2.dos.bin";
    if (GridPathExists(sharedDos))
        dos = sharedDos;
    // A program's own edition first; when it is absent the other one, so that one download
    // serves both programs.
    const bool preferDos = edition == Edition::Dos;
    wxString path = preferDos ? dos : raw;
    littleEndian = preferDos;
    if (!GridPathExists(path) && GridPathExists(preferDos ? raw : dos)) {
        path = preferDos ? raw : dos;
        littleEndian = !preferDos;
    }
    file = OpenGridFile(path);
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
