// Calibration on any picture content: the frame search and the wedge reading follow the pixel
// values, so no content may lead them outside the picture.
#include "nimbra/picture/PictureModel.h"

#include "platform/Messages.h"
#include "platform/Settings.h"

#include <wx/init.h>
#include <wx/memconf.h>

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer wx;
    SetSettingsStore(SharedSettingsName, std::make_unique<wxMemoryConfig>());
    SetMessageHandler([](const wxString&, const wxString&, long, wxWindow*) { return wxOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    constexpr int width = CPictureModel::kPictureWidth;
    const int rows = 1 + data[0] * 2; // 1..511
    const uint8_t* values = data + 1;
    const size_t count = size - 1;
    // Blocks of 16 columns share a value, so that dark blocks and white space runs can arise.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * rows * 3);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < width; ++c) {
            unsigned char* p = &rgb[(static_cast<size_t>(r) * width + c) * 3];
            p[0] = p[1] = p[2] = values[(static_cast<size_t>(r) * 113 + c / 16) % count];
        }
    static CPictureModel model; // its tables are large: made once
    model.flipped = false;
    model.SetPicture(rgb.data(), width, rows);
    CalibrationServices services;
    services.groundTrack = [&](int row) {
        GroundTrackPoint p;
        p.latitude = data[1 % size] & 1 ? row * 0.01 : -row * 0.01;
        return p;
    };
    model.OnNoaaCalibrate(services);
    return 0;
}
