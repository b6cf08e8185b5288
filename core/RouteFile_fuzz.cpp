// Route text from the tracker's file: any bytes parse without a crash in every reading, and never
// more points than there is room for.
#include "core/RouteFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int kRoom = 64;

template <class Real, class... Reading>
void ParseWithin(std::string_view text, Reading... reading)
{
    Real lat[kRoom + 1];
    Real lon[kRoom + 1];
    lat[kRoom] = lon[kRoom] = 12345;
    const int count = CRouteFile::Parse(text, lat, lon, kRoom, reading...);
    if (count < 0 || count > kRoom || lat[kRoom] != 12345 || lon[kRoom] != 12345)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ParseWithin<float>(text);
    for (const auto fields : {RouteReading::Fields::OwnLineOnly, RouteReading::Fields::RunOnIntoNextLines})
        for (const auto degrees : {RouteReading::Degrees::Single, RouteReading::Degrees::Double})
            ParseWithin<double>(text, RouteReading{fields, degrees});
    return 0;
}
