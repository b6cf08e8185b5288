// The vessel track file route.txt: any bytes.
#include "nimbra/picture/PictureModel.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both arrays have kMaxTrackPoints slots, the same limit handed to ParseRoute.
    std::vector<double> lat(CPictureModel::kMaxTrackPoints), lon(CPictureModel::kMaxTrackPoints);
    // The return value is dropped, so only a crash during parsing counts as a finding.
    ParseRoute(std::string_view(reinterpret_cast<const char*>(data), size), lat.data(), lon.data(),
               CPictureModel::kMaxTrackPoints);
    return 0;
}
