// Test program: writes COUNT keys PREFIX0 .. PREFIX<COUNT-1> into the shared settings store kept in
// FILE, one change at a time, as a second running program would.
//   platform_settings_writer FILE PREFIX COUNT
#include "platform/Settings.h"

#include <wx/init.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    wxInitializer wx;
    if (!wx.IsOk())
        return 1;
    std::unique_ptr<wxConfigBase> store = OpenSettingsFile(SharedSettingsName, wxString::FromUTF8(argv[1]));
    const wxString prefix = wxString::FromUTF8(argv[2]);
    const long count = std::atol(argv[3]);
    for (long i = 0; i < count; ++i)
        if (!store->Write(prefix + wxString::Format("%ld", i), wxString::Format("value %ld", i)))
            return 3;
    return 0;
}
