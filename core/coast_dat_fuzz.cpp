// Feeds arbitrary bytes to the tab-separated coast-file parser (16807.dat). The first byte says
// whether the table starts nearly full.
#include "core/WorldMap.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CWorldMap* map = new CWorldMap;
    map->pointCount = 0;
    if (size > 0) {
        if (data[0] & 8)
            map->pointCount = CWorldMap::kMaxPoints - ((data[0] >> 4) & 3);
        ++data;
        --size;
    }
    const int before = map->pointCount;
    map->ParseXFileSet(reinterpret_cast<const char*>(data), size);
    if (map->pointCount < 0 || map->pointCount > CWorldMap::kMaxPoints)
        std::abort();
    // Every point stored lies on the globe.
    for (int i = before; i < map->pointCount; ++i) {
        const CWorldMap::MapPoint& p = map->points[size_t(i)];
        if (!(p.lat >= -90 && p.lat <= 90 && p.lon >= -180 && p.lon <= 360))
            std::abort();
    }
    return 0;
}
