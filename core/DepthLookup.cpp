#include "core/DepthLookup.h"

#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"

bool CDepthLookup::IsOpen() const
{
    return (seaDepth2 && seaDepth2->isOpen) || (seaDepth && seaDepth->isOpen);
}

int CDepthLookup::Depth(float lat, float lon) const
{
    if (seaDepth2 && seaDepth2->isOpen)
        return seaDepth2->LComputeDepth(lat, lon);
    if (seaDepth && seaDepth->isOpen)
        return seaDepth->LComputeDepth(lat, lon);
    return 0;
}

wxString DepthDataMissingMessage()
{
    return "Ocean depth features require the Quilmar CD ROM.\n"
           "The public depth grids tbase.int (5-minute) or ETOPO2.raw.bin (2-minute, from NOAA) "
           "can be placed in the data folder instead.";
}
