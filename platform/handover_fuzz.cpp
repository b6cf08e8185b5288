// The hand-over message of a second start as the running instance reads it: any bytes give a
// file name or a refusal without a crash, and the file named is checked by the one safe opener
// (never waiting on whatever the name points at).
#include "platform/FileBytes.h"
#include "platform/SingleInstance.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer wx;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    wxString file;
    if (!ReadHandOverRequest(bytes, &file))
        return 0;
    if (!bytes.empty() && file.empty())
        std::abort();
    const PlainFile opened(file);
    if (!opened.IsOpen() && opened.WhyNot().empty())
        std::abort();
    return 0;
}
