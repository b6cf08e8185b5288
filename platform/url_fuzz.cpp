// Addresses from settings: the element host and the GPS server's "host:port", any text read
// without a crash, and nothing accepted that would put a blank or a control character into a
// request.
#include "platform/HostPort.h"
#include "platform/HttpClient.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer wx;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    HttpUrl url;
    if (ParseHttpUrl(text, url)) {
        if (url.port < 1 || url.port > 65535 || url.host.empty())
            std::abort();
        for (const wxUniChar c : url.host)
            if (c <= ' ' || c == 0x7F)
                std::abort();
        for (const char c : url.path)
            if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
                std::abort();
    }
    wxString host;
    int port = 21; // kept when the text names none
    if (SplitHostPort(text, &host, &port) && (host.empty() || port < 1 || port > 65535))
        std::abort();
    return 0;
}
