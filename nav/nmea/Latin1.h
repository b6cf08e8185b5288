#pragma once
// Bytes from devices and sockets travel as 8-bit text (Latin-1) in wxString; the decoders take
// them back as bytes. Header-only, so that the decoders themselves stay free of the toolkit.
#include <wx/string.h>

#include <string>

// The bytes of a text holding 8-bit data (Latin-1); characters above 255 become '?'.
inline std::string Latin1Bytes(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUint32 c = (*it).GetValue();
        out.push_back(c > 255 ? '?' : char(c));
    }
    return out;
}
