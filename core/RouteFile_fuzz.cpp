// Route text from the tracker's file: any bytes parse without a crash, and never more points
// than there is room for.
#include "core/RouteFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    constexpr int kRoom = 64;
    float lat[kRoom + 1];
    float lon[kRoom + 1];
    lat[kRoom] = lon[kRoom] = 12345;
    const int count = CRouteFile::Parse(text, lat, lon, kRoom);
    if (count < 0 || count > kRoom || lat[kRoom] != 12345 || lon[kRoom] != 12345)
        std::abort();
    return 0;
}
