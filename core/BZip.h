#pragma once
// Unpacks a bzip2-compressed file into a plain file.
#include "core/ReadProgress.h"

#include <wx/string.h>

class CBZip {
public:
    CBZip() = default;
    virtual ~CBZip() = default;

    // Largest output Decompress writes (2 GiB); a larger output is refused.
    static constexpr unsigned long long maxOutputSize = 2ULL << 30;

    // Unpacks source into destination (created or truncated). Concatenated bzip2 streams, as
    // parallel compressors write them, are unpacked one after another; anything after the last
    // stream that is not a bzip2 stream is ignored. 1 on success; 0 when the destination cannot be
    // created, the source cannot be opened, a stream is corrupt or cut short, or the output passes
    // maxOutputSize (the destination then holds what was unpacked before the fault). Only a
    // regular file is read as the source. On failure problem says why.
    int Decompress(const wxString& source, const wxString& destination);

    // Decompress with another output bound; why it failed into *whyNot when given.
    static int DecompressWithLimit(const wxString& source, const wxString& destination,
                                   unsigned long long outputLimit, wxString* whyNot = nullptr);

    struct UnpackOutcome {
        bool ok = false;
        bool overLimit = false;          // stopped at the output bound
        bool cancelled = false;          // stopped by progress
        unsigned long long written = 0;  // octets the destination holds
        wxString problem;                // why it failed, as for Decompress
    };
    // DecompressWithLimit telling progress how much of the source it has read. Data cut short or
    // damaged part-way leave in the destination the blocks before the fault that passed their
    // check (a damaged block is not kept), so that the records in them can still be read.
    static UnpackOutcome Unpack(const wxString& source, const wxString& destination,
                                unsigned long long outputLimit, const ReadProgress& progress);

    // Why the last Decompress failed, as words that follow the source's name ("not found",
    // "unpacks to more than ..."); empty after a success.
    wxString problem;
};
