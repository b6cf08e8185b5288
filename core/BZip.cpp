#include "core/BZip.h"

#include "core/GribFile.h"

#include <bzlib.h>

#include <cstdio>
#include <vector>

int CBZip::Decompress(const wxString& source, const wxString& destination)
{
    problem.clear();
    return DecompressWithLimit(source, destination, maxOutputSize, &problem);
}

namespace {

// A size as the user reads it: in whole GiB or MiB when it is one, else in octets.
wxString SizeText(unsigned long long octets)
{
    if (octets > 0 && octets % (1ULL << 30) == 0)
        return wxString::Format("%llu GiB", octets >> 30);
    if (octets > 0 && octets % (1ULL << 20) == 0)
        return wxString::Format("%llu MiB", octets >> 20);
    return wxString::Format("%llu octets", octets);
}

class Unpacker {
public:
    Unpacker(FILE* in, FILE* out, unsigned long long limit) : in(in), out(out), limit(limit) {}
    ~Unpacker()
    {
        if (streamOpen)
            BZ2_bzDecompressEnd(&stream);
    }

    wxString problem;

    bool Run()
    {
        // Each pass unpacks one stream; leftover input after its end starts the next.
        for (int streamIndex = 0;; ++streamIndex) {
            if (!Fill())
                return false;
            if (stream.avail_in == 0 && streamIndex > 0)
                return true;
            char* pendingIn = stream.next_in;
            unsigned pendingCount = stream.avail_in;
            stream = bz_stream{};
            if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) {
                std::fputs("Error: cannot start the bzip2 decoder\n", stderr);
                return false;
            }
            streamOpen = true;
            stream.next_in = pendingIn;
            stream.avail_in = pendingCount;
            int result = UnpackStream(streamIndex);
            BZ2_bzDecompressEnd(&stream);
            streamOpen = false;
            if (result == trailingData)
                return true;
            if (result != streamEnded)
                return false;
        }
    }

private:
    enum { streamEnded, trailingData, failed };

    bool Fill()
    {
        if (stream.avail_in > 0 || atEnd)
            return true;
        size_t got = std::fread(input.data(), 1, input.size(), in);
        if (got == 0) {
            if (std::ferror(in)) {
                std::perror("Read error");
                problem = "cannot be read";
                return false;
            }
            atEnd = true;
        }
        stream.next_in = input.data();
        stream.avail_in = static_cast<unsigned>(got);
        return true;
    }

    int UnpackStream(int streamIndex)
    {
        for (;;) {
            if (!Fill())
                return failed;
            stream.next_out = output.data();
            stream.avail_out = static_cast<unsigned>(output.size());
            const int rc = BZ2_bzDecompress(&stream);
            const size_t produced = output.size() - stream.avail_out;
            if (rc == BZ_DATA_ERROR_MAGIC && streamIndex > 0 && written == streamStart) {
                // Not another stream: trailing bytes, ignored as bzip2 itself does.
                return trailingData;
            }
            if (produced > 0) {
                if (written + produced > limit) {
                    std::fprintf(stderr, "Error: unpacked data passes %llu octets\n", limit);
                    problem = "unpacks to more than the limit of " + SizeText(limit);
                    std::fwrite(output.data(), 1, static_cast<size_t>(limit - written), out);
                    return failed;
                }
                if (std::fwrite(output.data(), 1, produced, out) != produced) {
                    std::perror("Write error");
                    problem = "cannot be unpacked: the work file cannot be written";
                    return failed;
                }
                written += produced;
            }
            if (rc == BZ_STREAM_END) {
                streamStart = written;
                return streamEnded;
            }
            if (rc != BZ_OK) {
                std::fprintf(stderr, "Error: corrupt bzip2 data (code %d)\n", rc);
                problem = "holds corrupt bzip2 data";
                return failed;
            }
            if (atEnd && stream.avail_in == 0 && produced == 0) {
                std::fputs("Error: bzip2 data cut short\n", stderr);
                problem = "ends early: its bzip2 data is cut short";
                return failed;
            }
        }
    }

    FILE* in;
    FILE* out;
    unsigned long long limit;
    bz_stream stream{};
    bool streamOpen = false;
    bool atEnd = false;
    unsigned long long written = 0;
    unsigned long long streamStart = 0;
    std::vector<char> input = std::vector<char>(1 << 16);
    std::vector<char> output = std::vector<char>(1 << 16);
};

} // namespace

int CBZip::DecompressWithLimit(const wxString& source, const wxString& destination,
                               unsigned long long outputLimit, wxString* whyNot)
{
    wxString why;
    FILE* out = std::fopen(destination.fn_str(), "wb");
    // Only a regular file: a pipe would block the open until someone writes to it.
    FILE* in = out ? OpenRegularFile(source, &why) : nullptr;
    if (!out)
        why = "cannot be unpacked: the work file cannot be created";
    bool ok = false;
    if (in && out) {
        Unpacker unpacker(in, out, outputLimit);
        ok = unpacker.Run();
        why = unpacker.problem;
    }
    if (in)
        std::fclose(in);
    if (out && std::fclose(out) != 0 && ok) {
        ok = false;
        why = "cannot be unpacked: the work file cannot be written";
    }
    if (whyNot)
        *whyNot = ok ? wxString() : why.empty() ? wxString("cannot be unpacked") : why;
    return ok ? 1 : 0;
}
