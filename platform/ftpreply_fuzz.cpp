// The passive-mode reply of an FTP server: any bytes give a port in range or 0.
#include "platform/FtpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxString reply = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    int port = FtpClient::PassivePort(reply);
    if (port < 0 || port > 65535)
        std::abort();
    return 0;
}
