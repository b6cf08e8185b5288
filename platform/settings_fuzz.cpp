// A settings store's text as the programs read it (a store at most kMaxSettingsFileBytes long):
// any bytes parse, read back and save without a crash.
#include "platform/CaseBlindFileConfig.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer wx;
    static wxLogNull quiet; // the parser's complaints are expected here
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxSettingsFileBytes)
        return 0;
    const auto store = ParseSettings(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    wxString name, value;
    long cookie = 0;
    for (bool more = store->GetFirstEntry(name, cookie); more; more = store->GetNextEntry(name, cookie))
        store->Read(name, &value);
    store->Read("WD", &value);
    store->Write("wd", "/data/");
    wxMemoryOutputStream out;
    store->Save(out);
    return 0;
}
