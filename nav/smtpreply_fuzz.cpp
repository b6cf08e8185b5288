// SMTP reply parsing on arbitrary bytes: completeness, code and EHLO keywords never read out of
// bounds or crash.
#include "nav/SMTPConnection.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    bool complete = CSMTPConnection::IsCompleteReply(text, size, "\r\n");
    int code = CSMTPConnection::ReplyCode(text, size);
    if (code < 0 || code > 999)
        __builtin_trap();
    if (complete) {
        wxArrayString keywords = CSMTPConnection::EhloKeywords(wxString::From8BitData(text, size));
        (void)keywords;
    }
    return 0;
}
