// The calibration's stage that follows the pixel values, on any picture content: the frame search
// and the wedge reading may go nowhere outside the picture, and the channels are named from any
// wedge tables. The picture is never made: its grey values come from the input as they are asked
// for (blocks of 16 columns share a value, so that dark blocks and white space runs can arise),
// which keeps each run short enough to search. The data-independent steps around it (mirroring,
// alignment, the turn) are covered by the unit tests.
#include "nimbra/picture/PictureModel.h"

#include "platform/Messages.h"
#include "platform/Settings.h"

#include <wx/init.h>
#include <wx/memconf.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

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
    const int rows = 1 + data[0] * 4; // 1..1021: room for a frame and the 200 rows below it
    const uint8_t* values = data + 1;
    const size_t count = size - 1;
    const GreyAt grey = [&](int column, int row) {
        if (column < 0 || column >= CPictureModel::kPictureWidth || row < 0 || row >= rows)
            std::abort(); // outside the picture
        return int(values[(static_cast<size_t>(row) * 113 + column / 16) % count]);
    };
    const TelemetryReading reading = ReadTelemetry(grey, rows);
    static CPictureModel model; // its tables are large: made once
    model.leftWedges = reading.left;
    model.rightWedges = reading.right;
    model.NameChannels();
    return 0;
}
