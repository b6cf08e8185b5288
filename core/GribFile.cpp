/*
 * Reads GRIB edition 1 records from a stream one at a time. unpackgrib finds the next "GRIB"
 * marker and loads the whole record into a reused word buffer in host order. It then decodes the
 * product definition, the optional grid description, the optional bit-map and the packed values
 * into rows of doubles. A bit cursor in the record carries each section's end to the next reader,
 * so the readers must run in that order. Failures print to stderr and usually set problem to a
 * phrase about the file. The buffers persist between records until CleanUp, and a refusal from the
 * progress callback cancels reading until the next OpenFile.
 */
#include "core/GribFile.h"

#include "platform/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

// The most octets read at a time while searching for a record; progress is told once a piece.
constexpr size_t scanChunk = 1 << 18;

// Octets of the fixed part of each section.
constexpr int isOctets = 8;
// Each section's declared length is checked against these fixed sizes and against the record
// before its fields are read.
constexpr int pdsStandardOctets = 28;
constexpr int gdsStandardOctets = 28; // through the scanning mode
constexpr int bmsHeaderOctets = 6;
constexpr int bdsHeaderOctets = 11;

// For the listed level types, unpackPDS reads octets 11 and 12 as one 16-bit level and sets level2
// to 0; for any other type they are two one-octet levels.
bool IsSixteenBitLevel(int levelType)
{
    switch (levelType) {
    case 100:
    case 103:
    case 105:
    case 107:
    case 109:
    case 111:
    case 113:
    case 115:
    case 125:
    case 160:
    case 200:
    case 201: return true;
    default: return false;
    }
}

// For the listed time ranges, unpackPDS reads octets 22 and 23 as the number averaged; for any
// other range it stores 0.
bool CountsAveraged(int timeRange)
{
    return timeRange == 3 || timeRange == 4 || timeRange == 51 || (timeRange >= 113 && timeRange <= 117) ||
           timeRange == 123 || timeRange == 124;
}

// For these grid ids on grid types 0, 4 and 10 only, ReadPackingHeader passes over one packed
// value before the data.
bool SkipsFirstValue(int gridId)
{
    return gridId == 23 || gridId == 24 || gridId == 26 || gridId == 63 || gridId == 64;
}

// Decided at compile time; without the compiler's byte-order macros the host is taken as
// little-endian, and record words are swapped.
constexpr bool hostIsLittleEndian()
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return false;
#else
    return true;
#endif
}

// Sign-and-magnitude number of the given width.
int SignMagnitude(int raw, int bits)
{
    // The low bits-1 bits are the magnitude and the top bit the sign. With 16 bits, 0x8005 gives
    // -5 and 0x0005 gives 5; a negative zero comes out as 0.
    int magnitude = raw & ((1 << (bits - 1)) - 1);
    return (raw >> (bits - 1)) & 1 ? -magnitude : magnitude;
}

} // namespace

// 64 Mi points (512 MiB of doubles), far beyond any global 0.1-degree field: a damaged size is
// refused instead of exhausting memory.
unsigned long long CGribFile::maxGridPoints = 1ULL << 26;

CGribFile::CGribFile() = default;

CGribFile::~CGribFile()
{
    // Whatever a caller left open or allocated goes with the object.
    CleanUp(&record);
    CloseFile();
}

// Returns the stream taken from PlainFile when the path is a readable plain file. Otherwise, if
// whyNot is given, it receives a short phrase about the file. Unlisted problems use the system's
// error text in lower case.
FILE* OpenRegularFile(const wxString& path, wxString* whyNot)
{
    PlainFile plain(path);
    FILE* f = plain.ReleaseStream();
    if (f || !whyNot)
        return f;
    switch (plain.Problem()) {
    case PlainFileProblem::Missing: *whyNot = "not found"; break;
    case PlainFileProblem::Denied: *whyNot = "cannot be read: permission denied"; break;
    case PlainFileProblem::Folder: *whyNot = "is a folder, not a file"; break;
    case PlainFileProblem::NotPlain: *whyNot = "is not a regular file (a pipe, device or socket)"; break;
    default: *whyNot = wxString("cannot be read: ") + wxString(std::strerror(plain.Error())).Lower(); break;
    }
    return nullptr;
}

// Resets every per-file field before opening. A failed open therefore leaves no stream, a cleared
// cancel flag, and problem saying why.
bool CGribFile::OpenFile(const wxString& path)
{
    // A load that ended early leaves its buffers here; a file left open by the previous load is
    // closed rather than leaked.
    CleanUp(&record);
    CloseFile();
    problem.clear();
    cancelled = false;
    fileSize = 0;
    fileName = path;
    file = OpenRegularFile(path, &problem);
    // The size from fstat is the total passed to the progress callback; it stays 0 if fstat fails.
    struct stat status {};
    if (file && ::fstat(fileno(file), &status) == 0)
        fileSize = static_cast<unsigned long long>(status.st_size);
    return file != nullptr;
}

// A second call finds no stream and does nothing; 1 is returned in every case.
int CGribFile::CloseFile()
{
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    return 1;
}

// Returns -1 when no further record can be read (end of data, a cancel, a null stream or a length
// under 11), 1 when a record is unusable, and 0 when rows hold its values. The grid description is
// read only when the product definition flags one.
int CGribFile::unpackgrib(FILE* fp, GRIBRecord* r)
{
    int result = unpackIS(fp, r);
    if (result != 0)
        return result;
    if (unpackPDS(r) != 0)
        return 1;
    if (r->hasGds == 1 && unpackGDS(r) != 0)
        return 1;
    if (unpackBDS(r) != 0)
        return 1;
    return 0;
}

// On a short read, stderr and problem say whether the stream failed or simply ended. errno is
// cleared first, so the saved code belongs to this read.
bool CGribFile::ReadRecordBody(FILE* fp, unsigned char* into, size_t count)
{
    errno = 0;
    size_t got = std::fread(into, 1, count, fp);
    if (got == count)
        return true;
    const int e = errno;
    // The file and what happened follow on a line of their own.
    const wxScopedCharBuffer name = fileName.utf8_str();
    // Without a file name the separator is left out, so the line does not begin with ": ".
    const char* const separator = fileName.empty() ? "" : ": ";
    if (std::ferror(fp)) {
        std::fprintf(stderr, "Read error: %s\n%s%sthe read failed inside a record\n", std::strerror(e),
                     name.data(), separator);
        problem = wxString("cannot be read: ") + wxString(std::strerror(e)).Lower();
    } else {
        std::fprintf(stderr, "eof error\n%s%sthe file ends inside a record\n", name.data(), separator);
        problem = "ends early: its last record is cut short";
    }
    return false;
}

// Edition 0 records carry no total length; they are passed over section by section so that the
// edition 1 records around them still load.
int CGribFile::SkipEdition0(FILE* fp, const unsigned char* head)
{
    auto cutShort = [this] {
        std::fputs("Error: edition 0 record cut short\n", stderr);
        problem = "ends early: its last record is cut short";
        return 1;
    };
    // The four octets after "GRIB" are, in edition 0, the first four of the 24-octet product
    // definition. The other 20 are read after them, so index 7 is the section-flags octet.
    unsigned char pds[24];
    std::memcpy(pds, head + 4, 4);
    if (std::fread(pds + 4, 1, 20, fp) != 20)
        return cutShort();
    const int flags = pds[7];
    // The grid and bit-map flags say which optional sections follow; the data section always does.
    // Each section is passed over by its own 3-octet length.
    const bool present[3] = {(flags & 128) != 0, (flags & 64) != 0, true}; // GDS, BMS, BDS
    for (bool section : present) {
        if (!section)
            continue;
        unsigned char length[3];
        if (std::fread(length, 1, 3, fp) != 3)
            return cutShort();
        // A section's length includes its three length octets, so seeking octets - 3 lands on the
        // next section: a 32-octet grid description moves the stream 29 octets on. A length under
        // 3 would seek backwards and is refused.
        long octets = (long(length[0]) << 16) | (long(length[1]) << 8) | length[2];
        if (octets < 3) {
            std::fputs("Error: edition 0 record with a section shorter than its length octets\n", stderr);
            return Damaged("a GRIB edition 0 record with a section shorter than its length octets");
        }
        if (std::fseek(fp, octets - 3, SEEK_CUR) != 0)
            return cutShort();
    }
    unsigned char end[4];
    if (std::fread(end, 1, 4, fp) != 4)
        return cutShort();
    // A missing end marker only brings a warning; the record still counts as skipped and the scan
    // goes on.
    if (std::memcmp(end, "7777", 4) != 0)
        std::fputs("Warning: no end section found\n", stderr);
    std::fputs("Warning: GRIB edition 0 record skipped\n", stderr);
    return 0;
}

int CGribFile::unpackIS(FILE* fp, GRIBRecord* r)
{
    // The buffer of the previous record is kept for this one when it is large enough.
    r->buffer = nullptr;
    if (!fp)
        return -1;

    unsigned char head[8];
    // The loop repeats only after an edition 0 record is skipped; every other path returns.
    for (;;) {
        // Progress is offered once per record start, and a cancel ends the scan just as the end of
        // the data does.
        if (!StillWanted(fp))
            return -1;
        size_t got = std::fread(head, 1, 4, fp);
        // Nothing left at all is the normal end (-1); one to three stray octets are a short record
        // (1).
        if (got == 0)
            return -1;
        if (got < 4)
            return 1;

        // Anything that is not a record is passed over until "GRIB"; the end of the file before
        // one means no further record.
        if (std::memcmp(head, "GRIB", 4) != 0) {
            // The three octets after the first are kept because a marker may begin among them.
            // FindRecordStart leaves the stream just past the marker, so head is rebuilt to match.
            if (FindRecordStart(fp, head + 1, 3) != 0)
                return -1;
            std::memcpy(head, "GRIB", 4);
        }

        if (std::fread(head + 4, 1, 4, fp) != 4) {
            problem = "ends early: its last record is cut short";
            return 1;
        }
        // Octets 5 to 7 give the record length as a 24-bit big-endian number, counted from "GRIB"
        // through the closing "7777".
        const int length = (head[4] << 16) | (head[5] << 8) | head[6];
        // Octet 8 is the edition; edition 2 keeps its length elsewhere. Edition 0 has no edition
        // octet: its records are known by their 24-octet product definition.
        if (head[7] == 2 && length != 24) {
            std::fputs("Error: GRIB edition 2 record\n", stderr);
            problem = "is a GRIB edition 2 file; only edition 1 files are read";
            return 1;
        }
        // A 24 here is taken as an edition 0 product definition length, not a record length. The
        // record is skipped and the search goes on for the next one.
        if (length == 24) {
            r->isEdition1 = 0;
            if (SkipEdition0(fp, head) != 0)
                return 1;
            continue;
        }
        r->isEdition1 = 1;
        r->totalLength = length;
        r->ni = 0;
        r->nj = 0;
        // Fewer than 11 octets cannot hold the indicator and a section length; such a value ends
        // reading as if no record followed.
        if (length < 11)
            return -1;

        // Whole words, the spare octets, and one more word so that any field ending in the last
        // word can be read with its successor. The spare octets are zeroed.
        const size_t words = (static_cast<size_t>(length) + 4 + 3) / 4 + 1;
        // The owned buffer is reused while it has enough words and is replaced by a larger one
        // otherwise. After a failed allocation no buffer is owned, so the next record allocates
        // again.
        if (!ownsBuffer || words > ownedWords) {
            if (ownsBuffer)
                std::free(ownedBuffer);
            ownedBuffer = static_cast<uint32_t*>(std::malloc(words * sizeof(uint32_t)));
            ownsBuffer = ownedBuffer != nullptr;
            ownedWords = ownsBuffer ? words : 0;
            if (!ownedBuffer) {
                std::fprintf(stderr, "Error: cannot allocate %d octets for a record\n", length);
                problem = wxString::Format("holds a record of %d octets, more than there is memory for", length);
                return 1;
            }
        }
        uint32_t* buf = ownedBuffer;
        auto* octets = reinterpret_cast<unsigned char*>(buf);
        std::memset(octets + length, 0, words * sizeof(uint32_t) - static_cast<size_t>(length));
        // The eight octets already read are copied in, so the buffer holds the whole record from
        // "GRIB" and bit offsets count from its first octet.
        std::memcpy(octets, head, 8);
        if (!ReadRecordBody(fp, octets + 8, static_cast<size_t>(length) - 8)) {
            // "GRIB" in other data, with no edition 1 octet after it, is no record cut short.
            if (head[7] != 1 && !std::ferror(fp))
                problem.clear();
            return 1;
        }
        if (std::memcmp(octets + length - 4, "7777", 4) != 0)
            std::fputs("Warning: no end section found\n", stderr);
        // Words from octet 4 on are swapped so that getBits reads them most significant first. The
        // last swap may take in spare octets, which the extra words provide.
        if (hostIsLittleEndian())
            byteSwap(octets + 4, static_cast<unsigned long>(length) - 4, 4);
        r->buffer = buf;
        return 0;
    }
}

// Passes the stream position, and the file size only for the object's own stream (0 otherwise), to
// the progress callback. A refusal sets cancelled, which stays set until OpenFile, so later calls
// refuse without asking. Without a callback the answer is just the inverse of cancelled.
bool CGribFile::StillWanted(FILE* fp)
{
    if (!progress || cancelled)
        return !cancelled;
    const long at = std::ftell(fp);
    const bool own = fp == file;
    if (!progress(ReadStage::Reading, at > 0 ? static_cast<uint64_t>(at) : 0, own ? fileSize : 0))
        cancelled = true;
    return !cancelled;
}

int CGribFile::FindRecordStart(FILE* fp, unsigned char* window, size_t kept)
{
    // Read in pieces that grow to a large size: octet by octet, gigabytes of junk before the
    // first record took many seconds, while a little junk between records costs little. The
    // last three octets of a piece go with the next, where "GRIB" may end.
    size_t chunk = 4096;
    // The three extra octets hold the tail carried over from the previous piece, ahead of each new
    // read.
    std::vector<char> buffer(chunk + 3);
    std::memcpy(buffer.data(), window, kept);
    for (;;) {
        const size_t got = std::fread(buffer.data() + kept, 1, chunk, fp);
        const size_t have = kept + got;
        const std::string_view piece(buffer.data(), have);
        const size_t at = piece.find("GRIB");
        if (at != std::string_view::npos) {
            // Back to just after it: the record is read from there.
            const long after = static_cast<long>(have - at - 4);
            if (after > 0 && std::fseek(fp, -after, SEEK_CUR) != 0) {
                problem = wxString("cannot be read: ") + wxString(std::strerror(errno)).Lower();
                return -1;
            }
            return 0;
        }
        // Only reached when no marker was found; running out of data then means no further record.
        if (got == 0)
            return -1;
        // Three octets are carried to the front, one fewer than the marker, whose whole length was
        // already searched.
        kept = std::min<size_t>(3, have);
        std::memmove(buffer.data(), buffer.data() + have - kept, kept);
        // Pieces double from 4096 octets up to scanChunk and then stay that size; resize keeps the
        // carried octets at the front.
        if (chunk < scanChunk) {
            chunk *= 2;
            buffer.resize(chunk + 3);
        }
        if (!StillWanted(fp))
            return -1;
    }
}

// Sets the phrase for a damaged record and returns 1, so section readers can return its result
// directly.
int CGribFile::Damaged(const wxString& why)
{
    problem = "holds a damaged record: " + why;
    return 1;
}

// Every step swaps four octets, whatever step is, so the buffer must reach four octets past each
// start below length.
void CGribFile::byteSwap(unsigned char* octets, unsigned long length, unsigned long step)
{
    for (unsigned long at = 0; at < length; at += step) {
        uint32_t w;
        std::memcpy(&w, octets + at, 4);
        w = __builtin_bswap32(w);
        std::memcpy(octets + at, &w, 4);
    }
}

// Reads count bits, most significant first, from offset bits into the words. The word holding the
// first bit, and the next word when the field crosses into it, form a 64-bit window. The window is
// shifted left past the earlier bits, then right so the field ends at bit 0. For offset 70 and
// count 8, k is 2 and shift is 6, so bits 6 to 13 of word 2 come out. A count of 0 or over 32
// leaves *out untouched.
void CGribFile::getBits(const uint32_t* words, int* out, unsigned long offset, unsigned long count)
{
    if (count == 0)
        return;
    if (count > 32) {
        std::fprintf(stderr, "Error: unpacking %d bits into a %d-bit field\n", static_cast<int>(count), 32);
        return;
    }
    const unsigned long k = offset >> 5;
    const unsigned shift = offset & 31;
    uint64_t window = static_cast<uint64_t>(words[k]) << 32;
    if (shift + count > 32)
        window |= words[k + 1];
    *out = static_cast<int>(static_cast<uint32_t>((window << shift) >> (64 - count)));
}

// Decodes a 32-bit IBM hexadecimal float: a sign bit, a 7-bit exponent biased by 64, and a 24-bit
// fraction worth fraction × 16^(exponent − 64) / 2^24. For 0x41100000 the exponent is 1 and the
// fraction 0x100000, so ldexp(1048576, 4 − 24) gives 1.0.
double CGribFile::ibm2real(const uint32_t* words, unsigned long offset)
{
    int raw = 0;
    getBits(words, &raw, offset, 32);
    const uint32_t w = static_cast<uint32_t>(raw);
    const int exponent = static_cast<int>((w >> 24) & 0x7F) - 64;
    const double value = std::ldexp(static_cast<double>(w & 0xFFFFFF), 4 * exponent - 24);
    return (w & 0x80000000u) ? -value : value;
}

int CGribFile::unpackPDS(GRIBRecord* r)
{
    const uint32_t* w = r->buffer;
    // The record must hold the 8-octet indicator and a standard 28-octet product definition before
    // any octet is read.
    if (isOctets + pdsStandardOctets > r->totalLength) {
        std::fprintf(stderr, "Error: record of %d octets is too short for its product definition\n",
                     r->totalLength);
        return Damaged("too short for its product definition");
    }
    // Octet n of the PDS starts at bit 64 + 8 (n - 1) of the record.
    auto octet = [&](int n, int count = 1) {
        int v = 0;
        getBits(w, &v, 64 + 8 * (n - 1), 8 * count);
        return v;
    };
    r->bitCursor = 64;
    r->pdsLength = octet(1, 3);
    // The declared length is also checked against the record, because it places the bit cursor and
    // the extension.
    if (isOctets + r->pdsLength > r->totalLength) {
        std::fprintf(stderr,
                     "Error: product definition section of %d octets overruns the record of %d octets\n",
                     r->pdsLength, r->totalLength);
        return Damaged("its product definition overruns it");
    }
    r->tableVersion = octet(4);
    r->centre = octet(5);
    r->process = octet(6);
    r->gridId = octet(7);
    const int flags = octet(8);
    r->hasGds = (flags & 128) ? 1 : 0;
    r->hasBms = (flags & 64) ? 1 : 0;
    r->parameter = octet(9);
    r->levelType = octet(10);
    if (IsSixteenBitLevel(r->levelType)) {
        r->level1 = octet(11, 2);
        r->level2 = 0;
    } else {
        r->level1 = octet(11);
        r->level2 = octet(12);
    }
    r->year = octet(13);
    r->month = octet(14);
    r->day = octet(15);
    // Hour and minute are packed as hour × 100 + minute, so 18 and 30 give 1830.
    r->hourMinute = octet(16) * 100 + octet(17);
    r->timeUnit = octet(18);
    r->p1 = octet(19);
    r->p2 = octet(20);
    r->timeRange = octet(21);
    r->numberAveraged = CountsAveraged(r->timeRange) ? octet(22, 2) : 0;
    r->numberMissing = octet(24);
    // Octet 13 is the year within the century and octet 25 the century, so the full year adds
    // (century − 1) hundreds.
    r->year += (octet(25) - 1) * 100;
    r->subCentre = octet(26);
    // The decimal scale D is 16-bit sign-and-magnitude; ReadPackingHeader divides by 10^D.
    r->decimalScale = SignMagnitude(octet(27, 2), 16);

    // An extension left by the previous record is freed before this record's is read.
    std::free(r->pdsExtension);
    r->pdsExtension = nullptr;
    r->pdsExtensionLength = 0;
    int extensionFrom = 0; // PDS octet where the extension starts
    // A definition declaring 28 octets or fewer leaves the cursor after exactly 28 octets; a
    // longer one leaves it at the declared end.
    if (r->pdsLength <= 28) {
        r->bitCursor = 64 + 224;
    } else {
        // The extension is copied from octet 29 when the section is under 40 octets, and from
        // octet 41 otherwise. For a 50-octet section that is octets 41 to 50, a count of 10.
        if (r->pdsLength < 40) {
            std::fputs("Warning: PDS extension is in wrong location\n", stderr);
            extensionFrom = 29;
        } else {
            extensionFrom = 41;
        }
        r->bitCursor = 64 + 8 * r->pdsLength;
    }
    if (extensionFrom) {
        const int count = r->pdsLength - extensionFrom + 1;
        // A count of 0 (a 40-octet section) still gets a one-octet block, so the pointer is not
        // null, and the stored length is 0.
        r->pdsExtension = static_cast<unsigned char*>(std::malloc(count > 0 ? count : 1));
        if (!r->pdsExtension) {
            std::fprintf(stderr, "Error: cannot allocate a PDS extension of %d octets\n", count);
            problem = "cannot be read: there is not enough memory";
            return 1;
        }
        for (int i = 0; i < count; ++i)
            r->pdsExtension[i] = static_cast<unsigned char>(octet(extensionFrom + i));
        r->pdsExtensionLength = static_cast<unsigned>(count);
    }
    return 0;
}

int CGribFile::unpackGDS(GRIBRecord* r)
{
    const uint32_t* w = r->buffer;
    const int start = r->bitCursor / 8; // octet index of the section's first octet
    // The first six octets, through the grid type, must lie inside the record before the section
    // length is trusted.
    if (start + 6 > r->totalLength) {
        std::fputs("Error: grid description section lies beyond the end of the record\n", stderr);
        return Damaged("its grid description lies beyond its end");
    }
    auto field = [&](int n, int count = 1) {
        int v = 0;
        getBits(w, &v, static_cast<unsigned long>(r->bitCursor) + 8 * (n - 1), 8 * count);
        return v;
    };
    // Coordinates are 24-bit sign-and-magnitude thousandths of a degree: 0x80C350 is -50000, so
    // -50.0.
    auto degrees = [&](int n) { return SignMagnitude(field(n, 3), 24) * 0.001; };

    r->gdsLength = field(1, 3);
    if (r->gdsLength < 6 || start + r->gdsLength > r->totalLength) {
        std::fprintf(stderr,
                     "Error: grid description section of %d octets does not fit the record of %d octets\n",
                     r->gdsLength, r->totalLength);
        return Damaged("its grid description does not fit in it");
    }
    r->gridType = field(6);
    // Only grid types 0, 3, 4, 5 and 10 are decoded; any other is refused as unsupported, not as
    // damaged.
    switch (r->gridType) {
    case 0:
    case 4:
    case 10:
    case 3:
    case 5: break;
    default:
        std::fprintf(stderr, "Grid type %d is not understood\n", r->gridType);
        problem = wxString::Format("uses grid type %d, which is not supported", r->gridType);
        return 1;
    }
    // Every accepted type is read through octet 28, the scanning mode, so a shorter section counts
    // as damaged.
    if (r->gdsLength < gdsStandardOctets) {
        std::fprintf(stderr, "Error: grid description section of %d octets is too short for grid type %d\n",
                     r->gdsLength, r->gridType);
        return Damaged(wxString::Format("its grid description is too short for grid type %d", r->gridType));
    }
    r->ni = field(7, 2);
    r->nj = field(9, 2);
    // Rows of varying length mark all bits of Ni (or Nj) missing and list the lengths after the
    // section; the chart stores rectangular grids only.
    if ((r->gridType == 0 || r->gridType == 4 || r->gridType == 10) && (r->ni == 0xFFFF || r->nj == 0xFFFF)) {
        std::fprintf(stderr, "Error: reduced grid of type %d\n", r->gridType);
        problem = r->gridType == 4 ? "uses a reduced Gaussian grid, which is not supported"
                                   : "uses a reduced (quasi-regular) grid, which is not supported";
        return 1;
    }
    r->la1 = degrees(11);
    r->lo1 = degrees(14);
    r->resolutionFlags = field(17);
    if (r->gridType == 3 || r->gridType == 5) {
        r->loV = degrees(18);
        r->dx = field(21, 3);
        r->dy = field(24, 3);
        r->projectionCentre = field(27);
        // These grids have no last point or increments in degrees; stale values of an earlier
        // record would pass for this one's.
        r->la2 = 0;
        r->lo2 = 0;
        r->di = 0;
        r->dj = 0;
    } else {
        r->la2 = degrees(18);
        r->lo2 = degrees(21);
        r->di = field(24, 2) * 0.001;
        // For type 4, octets 26 and 27 are kept as a plain number; for the other types both
        // increments are in thousandths of a degree.
        r->dj = r->gridType == 4 ? field(26, 2) : field(26, 2) * 0.001;
    }
    r->scanMode = field(28);
    // The cursor moves past the declared length, so any octets after the scanning mode are passed
    // over.
    r->bitCursor += 8 * r->gdsLength;
    return 0;
}

// Frees the row pointers and, unless the rows point into the caller's table, the single block they
// share. It then marks the record as holding no rows, so a repeated call only resets the fields.
void CGribFile::ReleaseRows(GRIBRecord* r)
{
    if (r->rows) {
        // All rows share one block that starts at the first row, unless they lie in the
        // caller's table.
        if (r->rowCount > 0 && !r->rowsInTable)
            std::free(r->rows[0]);
        std::free(r->rows);
    }
    r->rows = nullptr;
    r->rowCount = 0;
    r->rowsInTable = false;
}

// The bit-map of the points that are present: "bits" bits from bit "start" of the record.
struct CGribFile::Bitmap {
    bool present = false;
    // Bit offset in the record of the map's first bit, just after its six-octet header.
    unsigned long long start = 0;
    // Bits in the map without the unused trailing bits; GridFitsItsData requires at least one per
    // grid point.
    unsigned long long bits = 0;
};

// How the values are packed: value = packed * scale + base, bitsPerValue bits each from bit "first".
struct CGribFile::Packing {
    // With 0, every present point takes base and no bits are read.
    int bitsPerValue = 0;
    double scale = 0; // 2^E / 10^D
    double base = 0;  // R / 10^D
    // Bit of the first value, after any value passed over for the grid ids in SkipsFirstValue.
    unsigned long long first = 0;
    unsigned long long available = 0; // packed values the section holds
};

namespace {

// Bit b (counted from the record's first octet) of the words.
bool BitSet(const uint32_t* w, unsigned long long b)
{
    // Bits count from the top of each word, which after byteSwap matches the record's octet order.
    return (w[b >> 5] >> (31 - (b & 31))) & 1;
}

// Packed value at a bit position: the two words around it form a 64-bit window, shifted down
// by 64 - bitsPerValue. The record buffer holds a spare word beyond the data, so w[k + 1] is
// always inside it.
double PackedValue(const uint32_t* w, unsigned long long bit, unsigned down)
{
    // For bit 70 and 12 bits per value, k is 2, and shifting the window left 6 and right 52 leaves
    // the 12 bits that start at bit 6 of word 2. down must be below 64, and both callers handle 0
    // bits per value without calling this.
    const unsigned long long k = bit >> 5;
    const uint64_t window = (static_cast<uint64_t>(w[k]) << 32) | w[k + 1];
    return static_cast<double>((window << (bit & 31)) >> down);
}

unsigned long long GridPoints(const CGribFile::GRIBRecord& r)
{
    // Computed in 64 bits, so two 16-bit counts of up to 65535 cannot overflow. Without a grid
    // description both counts are 0.
    return static_cast<unsigned long long>(r.ni) * static_cast<unsigned long long>(r.nj);
}

} // namespace

int CGribFile::unpackBDS(GRIBRecord* r)
{
    // The previous record's rows are released first, so a refused record leaves none behind.
    ReleaseRows(r);
    Bitmap bitmap;
    Packing packing;
    // The bit-map sits between the grid description and the data section, so it must be read first
    // to move the cursor to the data header.
    if (!ReadBitmapSection(r, &bitmap) || !ReadPackingHeader(r, &packing) ||
        !GridFitsItsData(*r, bitmap, packing))
        return 1;
    // Only a record without a grid description gets here with nj 0; it decodes to no rows and
    // still succeeds.
    if (r->nj == 0)
        return 0;
    if (!PlaceRows(r))
        return 1;
    if (bitmap.present)
        UnpackThroughBitmap(r, bitmap, packing);
    else
        UnpackEveryPoint(r, packing);
    return 0;
}

int CGribFile::BitsAt(const GRIBRecord& r, unsigned long bit, int count)
{
    int v = 0;
    getBits(r.buffer, &v, bit, count);
    return v;
}

bool CGribFile::ReadBitmapSection(GRIBRecord* r, Bitmap* bitmap)
{
    // Without a bit-map, bitmap->present stays false and the cursor does not move.
    if (r->hasBms != 1)
        return true;
    const long start = r->bitCursor / 8;
    if (start + bmsHeaderOctets > r->totalLength) {
        std::fputs("Error: bit-map section lies beyond the end of the record\n", stderr);
        Damaged("its bit-map lies beyond its end");
        return false;
    }
    const int length = BitsAt(*r, r->bitCursor, 24);
    const int unused = BitsAt(*r, r->bitCursor + 24, 8);
    const int table = BitsAt(*r, r->bitCursor + 32, 16);
    if (length < bmsHeaderOctets || start + length > r->totalLength) {
        std::fprintf(stderr, "Error: bit-map section of %d octets does not fit the record of %d octets\n",
                     length, r->totalLength);
        Damaged("its bit-map does not fit in it");
        return false;
    }
    // A nonzero number names a predefined map that the record does not carry; only a map held in
    // the section is read.
    if (table != 0) {
        std::fprintf(stderr, "Error: unknown pre-defined bit-map %d\n", table);
        problem = "uses a predefined bit-map, which is not supported";
        return false;
    }
    // Bits in the map: a 20-octet section with 4 unused bits has 160 − 4 − 48 = 108.
    const long bits = 8L * length - unused - 8 * bmsHeaderOctets;
    if (bits < 0) {
        std::fprintf(stderr, "Error: bit-map section of %d octets with %d unused bits\n", length, unused);
        Damaged("its bit-map has more unused bits than bits");
        return false;
    }
    bitmap->present = true;
    bitmap->start = static_cast<unsigned long long>(r->bitCursor) + 8 * bmsHeaderOctets;
    bitmap->bits = static_cast<unsigned long long>(bits);
    r->bitCursor += 8 * length;
    return true;
}

bool CGribFile::ReadPackingHeader(GRIBRecord* r, Packing* packing)
{
    const long start = r->bitCursor / 8;
    if (start + bdsHeaderOctets > r->totalLength) {
        std::fputs("Error: binary data section lies beyond the end of the record\n", stderr);
        Damaged("its data lie beyond its end");
        return false;
    }
    const unsigned long at = static_cast<unsigned long>(r->bitCursor);
    r->bdsLength = BitsAt(*r, at, 24);
    if (r->bdsLength < bdsHeaderOctets || start + r->bdsLength > r->totalLength) {
        std::fprintf(stderr, "Error: binary data section of %d octets does not fit the record of %d octets\n",
                     r->bdsLength, r->totalLength);
        Damaged("its data do not fit in it");
        return false;
    }
    // The high nibble holds the flags and the low nibble the count of unused bits at the end of
    // the data.
    const int flagOctet = BitsAt(*r, at + 24, 8);
    r->bdsFlags = flagOctet >> 4;
    const int unused = flagOctet & 0x0F;
    const int binaryScale = SignMagnitude(BitsAt(*r, at + 32, 16), 16);
    const double reference = ibm2real(r->buffer, at + 48);
    r->bitsPerValue = BitsAt(*r, at + 80, 8);
    const double decimal = std::pow(10.0, r->decimalScale);
    // referenceValue is R / 10^D, the value a packed 0 decodes to.
    r->referenceValue = reference / decimal;
    if (r->bdsFlags & 0x4) {
        std::fputs("Error: complex packing not currently supported\n", stderr);
        problem = "uses complex packing, which is not supported";
        return false;
    }
    // getBits and PackedValue read at most 32 bits.
    if (r->bitsPerValue > 32) {
        std::fprintf(stderr, "Error: unpacking %d bits into a %d-bit field\n", r->bitsPerValue, 32);
        problem = wxString::Format("packs its values in %d bits, more than the 32 that can be read",
                                   r->bitsPerValue);
        return false;
    }
    r->bitCursor += 8 * bdsHeaderOctets;

    const int bpv = r->bitsPerValue;
    const long dataBits = 8L * r->bdsLength - unused - 8 * bdsHeaderOctets;
    // A 111-octet section with 4 unused bits and 8 bits per value has 888 − 4 − 88 = 796 bits, or
    // 99 values. With 0 bits per value nothing is packed, and available stays 0.
    packing->available = bpv > 0 && dataBits > 0 ? static_cast<unsigned long long>(dataBits) / bpv : 0;
    if ((r->gridType == 0 || r->gridType == 4 || r->gridType == 10) && SkipsFirstValue(r->gridId)) {
        r->bitCursor += bpv;
        if (packing->available > 0)
            --packing->available;
    }
    packing->bitsPerValue = bpv;
    // value = packed × 2^E / 10^D + R / 10^D. With E = −2, D = 1, R = 100 and packed 40, scale is
    // 0.025 and base 10, so the value is 11.
    packing->scale = std::ldexp(1.0, binaryScale) / decimal;
    packing->base = r->referenceValue;
    packing->first = static_cast<unsigned long long>(r->bitCursor);
    return true;
}

bool CGribFile::GridFitsItsData(const GRIBRecord& r, const Bitmap& bitmap, const Packing& packing)
{
    const int ni = r.ni, nj = r.nj;
    // A grid description of no points leaves nothing to show; loading it would pass for data.
    if (r.hasGds == 1 && (ni == 0 || nj == 0)) {
        std::fprintf(stderr, "Error: empty grid of %d x %d points\n", ni, nj);
        problem = wxString::Format("holds an empty grid (%d x %d points)", ni, nj);
        return false;
    }
    // maxGridPoints bounds the allocation before any rows are placed.
    const unsigned long long points = GridPoints(r);
    if (points > maxGridPoints) {
        std::fprintf(stderr, "Error: grid of %d x %d points is too large\n", ni, nj);
        problem = wxString::Format("holds a grid of %d x %d points, more than can be read", ni, nj);
        return false;
    }
    // The grid must be no larger than what the bit-map and the packed data can fill.
    unsigned long long needed = points;
    if (bitmap.present) {
        if (bitmap.bits < points) {
            std::fprintf(stderr, "Error: grid of %d x %d points has a bit-map of only %llu points\n", ni, nj,
                         bitmap.bits);
            Damaged("its bit-map is shorter than its grid");
            return false;
        }
        // With a bit-map, only points whose bit is set take packed values, so the set bits among
        // the first points bits are counted.
        needed = 0;
        for (unsigned long long b = bitmap.start; b < bitmap.start + points; ++b)
            needed += BitSet(r.buffer, b);
    }
    // With 0 bits per value no packed data are needed, so the count is not checked.
    if (packing.bitsPerValue > 0 && needed > packing.available) {
        std::fprintf(stderr, "Error: grid of %d x %d points needs %llu values, the packed data holds %llu\n",
                     ni, nj, needed, packing.available);
        Damaged("its grid needs more values than it holds");
        return false;
    }
    return true;
}

bool CGribFile::PlaceRows(GRIBRecord* r)
{
    const int ni = r->ni, nj = r->nj;
    const unsigned long long points = GridPoints(*r);
    // nj is at least 1 here, because unpackBDS returns before placing rows for nj 0.
    auto** rows = static_cast<double**>(std::malloc(sizeof(double*) * static_cast<size_t>(nj)));
    // A grid that fits the caller's table is decoded straight into it.
    const bool intoTable = rowTable && ni <= rowTableStride && nj <= rowTableRows;
    double* block =
        intoTable ? nullptr : static_cast<double*>(std::malloc(sizeof(double) * (points > 0 ? points : 1)));
    if (!rows || (!intoTable && !block)) {
        std::free(rows);
        std::free(block);
        std::fprintf(stderr, "Error: cannot allocate a grid of %d x %d points\n", ni, nj);
        problem = wxString::Format("holds a grid of %d x %d points, more than there is memory for", ni, nj);
        return false;
    }
    for (int j = 0; j < nj; ++j)
        rows[j] = intoTable ? rowTable + static_cast<size_t>(j) * rowTableStride
                            : block + static_cast<size_t>(j) * ni;
    r->rows = rows;
    r->rowCount = static_cast<unsigned>(nj);
    r->rowsInTable = intoTable;
    return true;
}

void CGribFile::UnpackEveryPoint(GRIBRecord* r, const Packing& packing)
{
    const uint32_t* w = r->buffer;
    const int bpv = packing.bitsPerValue;
    const unsigned down = 64 - bpv;
    unsigned long long bit = packing.first;
    // Values lie back to back, bitsPerValue apart, and fill the rows in order.
    for (int j = 0; j < r->nj; ++j) {
        double* row = r->rows[j];
        // A 0-bit field is constant: each point takes base and no bits are read, so PackedValue is
        // never called with a shift of 64.
        if (bpv == 0) {
            std::fill(row, row + r->ni, packing.base);
            continue;
        }
        for (int i = 0; i < r->ni; ++i, bit += bpv)
            row[i] = PackedValue(w, bit, down) * packing.scale + packing.base;
    }
}

void CGribFile::UnpackThroughBitmap(GRIBRecord* r, const Bitmap& bitmap, const Packing& packing)
{
    const uint32_t* w = r->buffer;
    const int bpv = packing.bitsPerValue;
    const unsigned down = 64 - bpv;
    unsigned long long bit = packing.first;
    unsigned long long b = bitmap.start;
    // The map bit and the data position advance separately. Every point moves b by one, but only a
    // set bit uses up a packed value; clear bits give missingValue.
    for (int j = 0; j < r->nj; ++j) {
        double* row = r->rows[j];
        for (int i = 0; i < r->ni; ++i, ++b) {
            if (BitSet(w, b)) {
                row[i] = bpv == 0 ? packing.base : PackedValue(w, bit, down) * packing.scale + packing.base;
                bit += bpv;
            } else {
                row[i] = missingValue;
            }
        }
    }
}

// Frees everything a record can hold: the extension, the rows and the owned buffer. r->buffer is
// cleared when it points at that buffer, and the next record allocates a new one. It returns 0 in
// every case.
int CGribFile::CleanUp(GRIBRecord* r)
{
    std::free(r->pdsExtension);
    r->pdsExtension = nullptr;
    r->pdsExtensionLength = 0;
    ReleaseRows(r);
    if (ownsBuffer) {
        if (r->buffer == ownedBuffer)
            r->buffer = nullptr;
        std::free(ownedBuffer);
        ownedBuffer = nullptr;
        ownsBuffer = false;
        ownedWords = 0;
    }
    return 0;
}
