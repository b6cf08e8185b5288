/*
 * Unpacks a bzip2 file into a plain file through libbzip2's stream interface, one concatenated
 * stream after another, under an output bound. Unpack opens the destination and then the source,
 * and hands both to an Unpacker. The Unpacker's Run starts a fresh decoder for each stream, and
 * its UnpackStream pumps 64 KiB input and output buffers, with Fill refilling the input and asking
 * progress whether to go on. The Unpacker records why it stopped, how much it wrote and how much
 * passed its block checks, and Unpack cuts damaged output back to the checked part.
 */
#include "core/BZip.h"

#include "core/GribFile.h"

#include <bzlib.h>

#include <cstdio>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

int CBZip::Decompress(const wxString& source, const wxString& destination)
{
    problem.clear();
    // Binds the output to maxOutputSize and writes the reason straight into problem.
    return DecompressWithLimit(source, destination, maxOutputSize, &problem);
}

namespace {

// A size as the user reads it: in whole GiB or MiB when it is one, else in octets.
wxString SizeText(unsigned long long octets)
{
    // Worked: 2^31 octets reads "2 GiB", 1048576 reads "1 MiB" and 5000 reads "5000 octets"; zero
    // is kept out so it reads "0 octets", not "0 GiB".
    if (octets > 0 && octets % (1ULL << 30) == 0)
        return wxString::Format("%llu GiB", octets >> 30);
    if (octets > 0 && octets % (1ULL << 20) == 0)
        return wxString::Format("%llu MiB", octets >> 20);
    return wxString::Format("%llu octets", octets);
}

// Output is told to progress at least this often, so that a small file that unpacks to a great
// deal keeps the window answering too.
constexpr unsigned long long progressEvery = 1ULL << 20;

// Borrows both FILE handles and holds one decoder at a time; Run is called once, after which the
// public fields tell the caller the outcome.
class Unpacker {
public:
    Unpacker(FILE* theIn, FILE* theOut, unsigned long long theLimit, const ReadProgress& theProgress,
             unsigned long long theInputSize)
        : in(theIn), out(theOut), limit(theLimit), progress(theProgress), inputSize(theInputSize)
    {
    }
    ~Unpacker()
    {
        // Ends a decoder still marked open if Run left one behind.
        if (streamOpen)
            BZ2_bzDecompressEnd(&stream);
    }

    // Words for the caller, set where the run stops; empty on success.
    wxString problem;
    bool overLimit = false;
    bool cancelled = false;
    // Octets written whose blocks passed their check; what follows them may be damaged.
    unsigned long long verified = 0;
    unsigned long long written = 0;

    // True when input runs out after at least one whole stream, or when non-bzip2 bytes follow a
    // stream.
    bool Run()
    {
        // Each pass unpacks one stream; leftover input after its end starts the next.
        for (int streamIndex = 0;; ++streamIndex) {
            if (!Fill())
                return false;
            // Input is used up after a stream, so the run is done. For the first stream an empty
            // file goes on, so UnpackStream reports it as cut short.
            if (stream.avail_in == 0 && streamIndex > 0)
                return true;
            // Saved because resetting stream to a fresh zeroed bz_stream, which the decoder needs
            // before init, wipes the pending input.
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
            // Ended whatever the result, so that each stream gets a new decoder; streamOpen is
            // cleared so the destructor does not end it twice.
            BZ2_bzDecompressEnd(&stream);
            streamOpen = false;
            if (result == trailingData)
                return true;
            if (result != streamEnded)
                return false;
        }
    }

private:
    // A stream's end mark was reached, non-bzip2 bytes stood where another stream would begin, or
    // the run stopped with a reason set.
    enum { streamEnded, trailingData, failed };

    bool Fill()
    {
        // Reads only once the decoder has taken everything; after end of file atEnd makes each
        // call return at once with avail_in 0.
        if (stream.avail_in > 0 || atEnd)
            return true;
        if (!StillWanted())
            return false;
        // Progress is asked before each read, with the octets read so far out of the source size.
        size_t got = std::fread(input.data(), 1, input.size(), in);
        consumed += got;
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

    bool StillWanted()
    {
        // An empty progress asks nothing and always goes on; a false from it marks the run
        // cancelled.
        if (progress && !progress(ReadStage::Unpacking, consumed, inputSize)) {
            cancelled = true;
            problem = "was not unpacked: the unpacking was stopped";
            return false;
        }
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
            // A later stream whose first bytes are not a bzip2 header, before any of its output,
            // counts as trailing bytes. In the first stream the same error means corrupt data, so
            // a plain file reads "holds corrupt bzip2 data".
            if (rc == BZ_DATA_ERROR_MAGIC && streamIndex > 0 && written == streamStart) {
                // Not another stream: trailing bytes, ignored as bzip2 itself does.
                return trailingData;
            }
            if (produced > 0) {
                // Checked before writing, so the file is filled exactly to the bound: with limit
                // 5000, written 4096 and 8192 produced, 904 more octets go out and the run fails.
                if (written + produced > limit) {
                    std::fprintf(stderr, "Error: unpacked data passes %llu octets\n", limit);
                    problem = "unpacks to more than the limit of " + SizeText(limit);
                    overLimit = true;
                    std::fwrite(output.data(), 1, static_cast<size_t>(limit - written), out);
                    return failed;
                }
                if (std::fwrite(output.data(), 1, produced, out) != produced) {
                    std::perror("Write error");
                    problem = "cannot be unpacked: the work file cannot be written";
                    return failed;
                }
                written += produced;
                // Progress is also asked once per MiB of output, since one 64 KiB read can unpack
                // to far more.
                if (written - toldAt >= progressEvery) {
                    toldAt = written;
                    if (!StillWanted())
                        return failed;
                }
            }
            // A block's output is checked once it is all out; the decoder stops short of filling
            // the output only once the block in hand is out and checked (it then wants input).
            if (rc == BZ_STREAM_END || (rc == BZ_OK && stream.avail_out > 0))
                verified = written;
            if (rc == BZ_STREAM_END) {
                // Where the next stream's output would begin, which the header test above compares
                // written with.
                streamStart = written;
                return streamEnded;
            }
            // Any other code, such as a data error, a bad header in the first stream or no memory,
            // stops the run.
            if (rc != BZ_OK) {
                std::fprintf(stderr, "Error: corrupt bzip2 data (code %d)\n", rc);
                problem = "holds corrupt bzip2 data";
                return failed;
            }
            // No input left, none waiting in the decoder and nothing produced: the end mark never
            // came. An empty file ends here too.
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
    const ReadProgress& progress;
    unsigned long long inputSize;
    unsigned long long consumed = 0;
    unsigned long long toldAt = 0;
    bz_stream stream{};
    bool streamOpen = false;
    bool atEnd = false;
    unsigned long long streamStart = 0;
    std::vector<char> input = std::vector<char>(1 << 16);
    std::vector<char> output = std::vector<char>(1 << 16);
};

} // namespace

int CBZip::DecompressWithLimit(const wxString& source, const wxString& destination,
                               unsigned long long outputLimit, wxString* whyNot)
{
    // Drops progress and the counts, keeping only the result and the reason.
    const UnpackOutcome outcome = Unpack(source, destination, outputLimit, ReadProgress());
    if (whyNot)
        *whyNot = outcome.problem;
    return outcome.ok ? 1 : 0;
}

CBZip::UnpackOutcome CBZip::Unpack(const wxString& source, const wxString& destination,
                                   unsigned long long outputLimit, const ReadProgress& progress)
{
    UnpackOutcome outcome;
    wxString why;
    // The destination is opened first, so it is created or emptied even when the source then fails
    // to open.
    FILE* out = std::fopen(destination.fn_str(), "wb");
    // Only a regular file: a pipe would block the open until someone writes to it.
    FILE* in = out ? OpenRegularFile(source, &why) : nullptr;
    if (!out)
        why = "cannot be unpacked: the work file cannot be created";
    bool ok = false;
    if (in && out) {
        struct stat status {};
        // The source size for progress; 0 when fstat fails.
        const unsigned long long size =
            ::fstat(fileno(in), &status) == 0 ? static_cast<unsigned long long>(status.st_size) : 0;
        Unpacker unpacker(in, out, outputLimit, progress, size);
        ok = unpacker.Run();
        why = unpacker.problem;
        outcome.overLimit = unpacker.overLimit;
        outcome.cancelled = unpacker.cancelled;
        outcome.written = unpacker.written;
        // Damaged data: only what passed its check stays, so that no garbled record is read.
        if (!ok && !unpacker.overLimit && unpacker.verified < unpacker.written) {
            // Buffered octets are written out before the cut, so that the later close cannot
            // extend the file past the verified part.
            std::fflush(out);
            // If the cut fails, written keeps the full count.
            if (::ftruncate(fileno(out), static_cast<off_t>(unpacker.verified)) == 0)
                outcome.written = unpacker.verified;
        }
    }
    if (in)
        std::fclose(in);
    // A failed close can mean buffered output never reached the file, so it turns a success into a
    // failure; after a failure the first reason stands.
    if (out && std::fclose(out) != 0 && ok) {
        ok = false;
        why = "cannot be unpacked: the work file cannot be written";
    }
    outcome.ok = ok;
    // A failure with no reason set gets a general one.
    outcome.problem = ok ? wxString() : why.empty() ? wxString("cannot be unpacked") : why;
    return outcome;
}
