// Feeds arbitrary bytes to the .xmp coast-file parser. The first byte picks the line step (0 to 7,
// 0 included to prove it cannot stall) and whether the table starts nearly full.
#include "core/WorldMap.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CWorldMap* map = new CWorldMap;
    map->pointCount = 0;
    map->lineStep = 1;
    if (size > 0) {
        map->lineStep = data[0] & 7;
        if (data[0] & 8)
            map->pointCount = CWorldMap::kMaxPoints - ((data[0] >> 4) & 3);
        ++data;
        --size;
    }
    const int before = map->pointCount;
    map->ParseYFileSet(reinterpret_cast<const char*>(data), size);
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
