// A bzip2 file dropped on the image viewer as its GRIB overlay: unpacked into the work file, then
// decoded as GRIB. Any bytes are refused or loaded without a crash, and a refused file leaves the
// model's overlay as it was.
#include "nimbra/picture/GribOverlay.h"
#include "nimbra/picture/PictureModel.h"

#include "platform/FileBytes.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/memconf.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer wx;
    static wxLogNull quiet;
    SetSettingsStore(SharedSettingsName, std::make_unique<wxMemoryConfig>());
    SetMessageHandler([](const wxString&, const wxString&, long, wxWindow*) { return wxOK; });
    char name[] = "/tmp/grib-overlay-fuzz-XXXXXX";
    if (!mkdtemp(name))
        std::abort();
    folder = name;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = folder + "/dropped.grb.bz2";
    if (!ReplaceFile(path, std::string(reinterpret_cast<const char*>(data), size)))
        std::abort();
    static CPictureModel model; // its tables are large: made once
    const bool before = model.gribLoaded;
    const GribOpenResult result = OpenGribOverlay(model, wxString(path), wxString(folder + "/work.grb"));
    if (!result.loaded && model.gribLoaded != before)
        std::abort();
    return 0;
}
