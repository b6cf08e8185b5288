// Opening a receiver picture: the file, its pass text block, calibration and registration.
#include "nimbra/picture/PictureOpen.h"

#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/PictureText.h"

#include "passes/picture/PictureFile.h"
#include "platform/FileBytes.h"
#include "platform/Messages.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Little and big-endian fields of a header; 0 past the end (callers check the length first).
struct HeaderBytes {
    const std::string& b;
    bool Has(size_t at, size_t n) const { return at <= b.size() && n <= b.size() - at; }
    unsigned Byte(size_t at) const { return at < b.size() ? static_cast<unsigned char>(b[at]) : 0u; }
    uint32_t Le16(size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
    uint32_t Be16(size_t at) const { return Byte(at) << 8 | Byte(at + 1); }
    uint32_t Le32(size_t at) const { return Le16(at) | Le16(at + 2) << 16; }
    uint32_t Be32(size_t at) const { return Be16(at) << 16 | Be16(at + 2); }
    uint64_t Le64(size_t at) const { return Le32(at) | uint64_t(Le32(at + 4)) << 32; }
    uint64_t Be64(size_t at) const { return uint64_t(Be32(at)) << 32 | Be32(at + 4); }
    bool Is(size_t at, const char* text) const
    {
        const size_t n = std::strlen(text);
        return Has(at, n) && b.compare(at, n, text) == 0;
    }
};

int Clamped(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool Declare(DeclaredImage& declared, long long width, long long height)
{
    declared.width = Clamped(width);
    declared.height = Clamped(height);
    declared.pixels =
        width > 0 && height > 0 && width < (1LL << 31) && height < (1LL << 31) ? width * height : 0;
    return true;
}

bool BmpSize(const HeaderBytes& h, DeclaredImage& d)
{
    if (!h.Is(0, "BM") || !h.Has(14, 4))
        return false;
    const uint32_t info = h.Le32(14);
    if (info == 12) // the old core header: 16-bit sizes
        return h.Has(18, 4) && Declare(d, h.Le16(18), h.Le16(20));
    if (info < 16 || !h.Has(18, 8))
        return false;
    // A negative height is a top-down bitmap of that many rows.
    const long long height = static_cast<int32_t>(h.Le32(22));
    return Declare(d, static_cast<int32_t>(h.Le32(18)), height < 0 ? -height : height);
}

bool PngSize(const HeaderBytes& h, DeclaredImage& d)
{
    // The header chunk comes first, right after the signature.
    if (!h.Is(0, "\x89PNG\r\n\x1a\n") || !h.Is(12, "IHDR") || !h.Has(16, 8))
        return false;
    return Declare(d, h.Be32(16), h.Be32(20));
}

bool JpegSize(const HeaderBytes& h, DeclaredImage& d)
{
    if (h.Byte(0) != 0xFF || h.Byte(1) != 0xD8)
        return false;
    size_t at = 2;
    while (h.Has(at, 2)) {
        if (h.Byte(at) != 0xFF) {
            ++at; // stray bytes between segments, skipped as the decoder does
            continue;
        }
        const unsigned marker = h.Byte(at + 1);
        at += 2;
        if (marker == 0xFF) {
            --at; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // no length
        if (marker == 0xD9 || marker == 0xDA || !h.Has(at, 2))
            return false; // scan data or the end before any frame header
        const size_t length = h.Be16(at);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return h.Has(at, 7) && Declare(d, h.Be16(at + 5), h.Be16(at + 3));
        if (length < 2)
            return false;
        at += length;
    }
    return false;
}

// The decoder reads every frame of a GIF, each at its own size: all of them count.
bool GifSize(const HeaderBytes& h, DeclaredImage& d)
{
    if (!(h.Is(0, "GIF87a") || h.Is(0, "GIF89a")) || !h.Has(6, 7))
        return false;
    const unsigned flags = h.Byte(10);
    size_t at = 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0u);
    auto skipBlocks = [&] {
        while (h.Has(at, 1) && h.Byte(at) != 0)
            at += 1 + h.Byte(at);
        ++at;
    };
    bool first = true;
    long long pixels = 0;
    while (h.Has(at, 1)) {
        const unsigned kind = h.Byte(at);
        if (kind == 0x2C) {
            if (!h.Has(at, 10))
                break;
            const long long w = h.Le16(at + 5), hh = h.Le16(at + 7);
            const unsigned local = h.Byte(at + 9);
            if (first)
                Declare(d, w, hh);
            first = false;
            pixels += w * hh;
            at += 10 + ((local & 0x80) ? 3u << ((local & 7) + 1) : 0u) + 1; // and the code size
            skipBlocks();
        } else if (kind == 0x21) {
            at += 2;
            skipBlocks();
        } else {
            break; // the trailer, or what the decoder stops at
        }
    }
    if (first)
        return false;
    d.pixels = pixels;
    return true;
}

bool PcxSize(const HeaderBytes& h, DeclaredImage& d)
{
    if (h.Byte(0) != 0x0A || !h.Has(4, 8))
        return false;
    return Declare(d, static_cast<long long>(h.Le16(8)) - h.Le16(4) + 1,
                   static_cast<long long>(h.Le16(10)) - h.Le16(6) + 1);
}

bool PnmSize(const HeaderBytes& h, DeclaredImage& d)
{
    if (h.Byte(0) != 'P' || h.Byte(1) < '1' || h.Byte(1) > '6')
        return false;
    size_t at = 2;
    long long values[2] = {0, 0};
    for (long long& value : values) {
        // Blanks and comment lines before each number.
        for (;;) {
            if (!h.Has(at, 1))
                return false;
            const char c = h.b[at];
            if (c == '#') {
                while (h.Has(at, 1) && h.b[at] != '\n' && h.b[at] != '\r')
                    ++at;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                ++at;
            } else {
                break;
            }
        }
        if (!std::isdigit(static_cast<unsigned char>(h.b[at])))
            return false;
        while (h.Has(at, 1) && std::isdigit(static_cast<unsigned char>(h.b[at]))) {
            value = std::min(value * 10 + (h.b[at] - '0'), static_cast<long long>(INT_MAX));
            ++at;
        }
    }
    return Declare(d, values[0], values[1]);
}

bool TiffSize(const HeaderBytes& h, DeclaredImage& d)
{
    const bool little = h.Is(0, "II");
    if (!little && !h.Is(0, "MM"))
        return false;
    auto u16 = [&](size_t at) { return little ? h.Le16(at) : h.Be16(at); };
    auto u32 = [&](size_t at) { return little ? h.Le32(at) : h.Be32(at); };
    auto u64 = [&](size_t at) { return little ? h.Le64(at) : h.Be64(at); };
    const uint32_t version = u16(2);
    const bool big = version == 43;
    if (version != 42 && !big)
        return false;
    // The first directory is the picture the handler reads.
    const uint64_t directory = big ? u64(8) : u32(4);
    const size_t entrySize = big ? 20 : 12;
    const size_t first = big ? 8 : 2;
    if (directory > h.b.size() || !h.Has(directory, first))
        return false;
    const uint64_t count = big ? u64(directory) : u16(directory);
    long long width = -1, height = -1;
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = directory + first + i * entrySize;
        if (!h.Has(at, entrySize))
            return false;
        const uint32_t tag = u16(at);
        if (tag != 256 && tag != 257)
            continue;
        const uint32_t type = u16(at + 2);
        const size_t value = at + (big ? 12 : 8);
        long long v;
        if (type == 3)
            v = u16(value);
        else if (type == 4)
            v = u32(value);
        else if (type == 16 && big)
            v = static_cast<long long>(std::min<uint64_t>(u64(value), INT_MAX));
        else
            return false;
        (tag == 256 ? width : height) = v;
    }
    return width >= 0 && height >= 0 && Declare(d, width, height);
}

bool TgaSize(const HeaderBytes& h, DeclaredImage& d)
{
    return h.Has(0, 18) && Declare(d, h.Le16(12), h.Le16(14));
}

bool IffSize(const HeaderBytes& h, DeclaredImage& d)
{
    if (!h.Is(0, "FORM"))
        return false;
    size_t at = 12;
    while (h.Has(at, 8)) {
        const uint32_t length = h.Be32(at + 4);
        if (h.Is(at, "BMHD"))
            return h.Has(at + 8, 4) && Declare(d, h.Be16(at + 8), h.Be16(at + 10));
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    return false;
}

// The first string of the array holds "width height colours characters-per-pixel".
bool XpmSize(const HeaderBytes& h, DeclaredImage& d)
{
    size_t at = h.b.find('{');
    if (at == std::string::npos)
        return false;
    for (++at; h.Has(at, 1) && h.b[at] != '"'; ++at)
        if (h.Is(at, "/*")) {
            const size_t end = h.b.find("*/", at + 2);
            if (end == std::string::npos)
                return false;
            at = end + 1;
        }
    long long values[2] = {0, 0};
    ++at;
    for (long long& value : values) {
        while (h.Has(at, 1) && (h.b[at] == ' ' || h.b[at] == '\t'))
            ++at;
        if (!h.Has(at, 1) || !std::isdigit(static_cast<unsigned char>(h.b[at])))
            return false;
        while (h.Has(at, 1) && std::isdigit(static_cast<unsigned char>(h.b[at]))) {
            value = std::min(value * 10 + (h.b[at] - '0'), static_cast<long long>(INT_MAX));
            ++at;
        }
    }
    return Declare(d, values[0], values[1]);
}

// Icons and cursors declare at most 256 pixels a side (0 stands for 256) in their directory.
bool IconSize(const HeaderBytes& h, DeclaredImage& d)
{
    if (!h.Has(0, 8) || h.Le16(4) < 1)
        return false;
    const unsigned w = h.Byte(6), hh = h.Byte(7);
    return Declare(d, w ? w : 256, hh ? hh : 256);
}

} // namespace

bool ReadDeclaredImageSize(const std::string& bytes, wxBitmapType type, DeclaredImage& declared)
{
    declared = DeclaredImage();
    const HeaderBytes h{bytes};
    switch (type) {
    case wxBITMAP_TYPE_BMP: return BmpSize(h, declared);
    case wxBITMAP_TYPE_PNG: return PngSize(h, declared);
    case wxBITMAP_TYPE_JPEG: return JpegSize(h, declared);
    case wxBITMAP_TYPE_GIF: return GifSize(h, declared);
    case wxBITMAP_TYPE_PCX: return PcxSize(h, declared);
    case wxBITMAP_TYPE_PNM: return PnmSize(h, declared);
    case wxBITMAP_TYPE_TIFF: return TiffSize(h, declared);
    case wxBITMAP_TYPE_TGA: return TgaSize(h, declared);
    case wxBITMAP_TYPE_IFF: return IffSize(h, declared);
    case wxBITMAP_TYPE_XPM: return XpmSize(h, declared);
    case wxBITMAP_TYPE_ICO:
    case wxBITMAP_TYPE_CUR: return IconSize(h, declared);
    case wxBITMAP_TYPE_ANI:
        // Animated cursors are icons too.
        return h.Is(0, "RIFF") && Declare(declared, 256, 256);
    default: return false;
    }
}

wxBitmapType ImageHandlerTypeFor(const std::string& bytes)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    wxLogNull quiet;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        auto* handler = static_cast<wxImageHandler*>(node->GetData());
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        if (handler->CanRead(stream))
            return handler->GetType();
    }
    return wxBITMAP_TYPE_INVALID;
}

namespace {

// A picture in any format the toolkit's image handlers read, as RGB rows top-down. One of a
// picture's size refused by the pixels its images (a GIF's frames) declare together comes back
// without width, framesRefusal saying why.
bool ReadWithImageHandlers(const wxString& path, picture::PictureImage& image, wxString& framesRefusal)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    std::string bytes;
    if (ReadPlainFile(path, bytes, picture::MAX_PICTURE_FILE_BYTES) != PlainFileProblem::None ||
        bytes.empty())
        return false;
    // Decoders take memory by the size a header declares: a file that cannot be a receiver
    // picture is refused by its header, its declared size left for the caller's message.
    const wxBitmapType type = ImageHandlerTypeFor(bytes);
    DeclaredImage declared;
    if (type == wxBITMAP_TYPE_INVALID || !ReadDeclaredImageSize(bytes, type, declared))
        return false;
    constexpr long long kPicturePixels =
        static_cast<long long>(CPictureModel::kPictureWidth) * CPictureModel::kMaxRows;
    const bool pictureSize = declared.width == CPictureModel::kPictureWidth && declared.height >= 1 &&
                             declared.height <= CPictureModel::kMaxRows;
    if (!pictureSize || declared.pixels > kPicturePixels) {
        // Nothing decoded: the sizes alone make the caller refuse it (frames beyond one picture
        // make it no receiver picture).
        image = picture::PictureImage();
        image.width = pictureSize ? 0 : declared.width;
        image.height = std::max(declared.height, 0);
        if (pictureSize)
            framesRefusal = wxString::Format("The picture file %s declares %lld pixels in all its images.",
                                             path, declared.pixels);
        return true;
    }
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage loaded;
    {
        wxLogNull quiet; // the caller says once that the picture is empty
        if (!loaded.LoadFile(stream, type) || !loaded.IsOk())
            return false;
    }
    image.width = loaded.GetWidth();
    image.height = loaded.GetHeight();
    const unsigned char* rgb = loaded.GetData();
    image.rgb.assign(rgb, rgb + static_cast<size_t>(image.width) * image.height * 3);
    return true;
}

} // namespace

bool CPictureModel::OpenPicture(const wxString& path, const CWorldMap* coast)
{
    // The tracker's own bitmaps are read by the fast reader, and their size is known from the
    // header, so that a wrong one is refused before any of it is decoded; whatever that reader
    // cannot take goes to the toolkit's image handlers.
    picture::PictureImage image;
    int width = 0, height = 0;
    wxString whyNot;
    const bool bitmap = picture::PeekPictureSize(path, width, height, &whyNot);
    wxString why;
    wxString framesRefusal;
    if (!bitmap || (height != 0 && width == kPictureWidth && height <= kMaxRows)) {
        if (!(bitmap && picture::ReadPictureFile(path, image, &why)) &&
            !ReadWithImageHandlers(path, image, framesRefusal))
            image = picture::PictureImage();
        width = image.width;
        height = image.height;
    }
    if (height == 0) {
        // The bitmap reader's reason (it names the file), else why the file was not taken at all.
        if (why.empty() && path.empty())
            why = whyNot;
        else if (why.empty() && !whyNot.empty())
            why = wxString::Format("The picture file %s cannot be read: %s", path, whyNot);
        else if (why.empty())
            why = wxString::Format("The picture file %s holds no rows.", path);
        ShowMessage(MessageWithCause("Warning - empty Nimbra image", why));
        return false;
    }
    if (width != kPictureWidth) {
        ShowMessage(MessageWithCause(
            "Warning - Not a valid Nimbra image",
            !framesRefusal.empty()
                ? framesRefusal
                : wxString::Format("The picture file %s is %d x %d pixels.", path, width, height)));
        return false;
    }
    // The per-row tables hold 2400 rows; a longer picture cannot be registered.
    if (height > kMaxRows) {
        ShowMessage(wxString::Format("Warning - Nimbra image has more than %d rows", kMaxRows));
        return false;
    }
    if (!SetPicture(image.rgb.data(), image.width, image.height)) {
        ShowMessage("Warning - Not a valid Nimbra image");
        return false;
    }
    image = picture::PictureImage(); // the model holds its own copy now
    fileName = path;
    OnNoaaCalibrate(RegistrationServices(coast));
    SaveTemp();
    return true;
}

CalibrationServices CPictureModel::RegistrationServices(const CWorldMap* coast)
{
    CalibrationServices services;
    services.readElements = [this] { ReadEle(); };
    services.groundTrack = [this](int row) { return GroundTrack(row); };
    if (coast) {
        services.coastPoints = coast->points.data();
        services.coastPointCount = std::min<int>(coast->pointCount, static_cast<int>(coast->points.size()));
    }
    return services;
}

void CPictureModel::ReadEle()
{
    unplaced = true; // until the text gives an orbit and a time
    if (pictureHeight < 20 || picture.size() < static_cast<size_t>(pictureWidth) * pictureHeight * 3)
        return;
    const PictureText text =
        ParsePictureText(picture::PictureTextBlock(picture.data(), pictureWidth, pictureHeight));
    referenceLat = pictureStationLat = text.stationLat;
    referenceLon = pictureStationLon = text.stationLon;
    if (!text.hasSatellite) {
        // A reception started by hand with no pass in view: nothing to register it on.
        wxLogMessage("%s: the picture's text names no satellite pass; it is shown without a place on the map",
                     fileName);
        return;
    }
    satelliteName = wxString::FromAscii(text.satelliteName.c_str());
    elements = text.elements;
    aosTime = text.aos;
    losTime = text.los;
    unplaced = !OrbitAndTimeKnown();
    if (elements.IsEmpty()) {
        // Only the satellite's name (a recording decoded without elements): its calibration
        // still goes by the name, but there is no orbit to register it on.
        wxLogMessage(
            "%s: the picture's text holds no orbital elements; it is shown without a place on the map",
            fileName);
        return;
    }
    for (int field : text.notNumbers)
        wxLogMessage(
            "%s: element field %d \"%s\" is not a number; the picture is registered with what was read",
            fileName, field, QuotedForMessage(wxString::From8BitData(elements.text[field].c_str())));
    if (!losTime.IsValid())
        wxLogMessage("%s: no valid loss-of-signal time, the picture is not registered", fileName);
}
