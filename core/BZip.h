#pragma once
// Unpacks a bzip2-compressed file into a plain file.
#include <wx/string.h>

class CBZip {
public:
    CBZip() = default;
    virtual ~CBZip() = default;

    // Largest output written; a larger output is refused.
    static constexpr unsigned long long maxOutputSize = 2ULL << 30;

    // Unpacks source into destination (created or truncated). Concatenated bzip2 streams are
    // unpacked one after another. 1 on success; 0 when the destination cannot be created, the
    // source cannot be opened, a stream is corrupt or cut short, or the output passes the bound
    // (the destination then holds what was unpacked before the fault).
    int Decompress(const wxString& source, const wxString& destination);
};
