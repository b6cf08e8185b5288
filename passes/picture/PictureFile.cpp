/*
 * Names, saves and reads back pass pictures as 8-bit bitmap files with a grey palette. Before
 * saving, a pass picture's last line is overwritten with a text block holding the pass text, a
 * marker and the loss-of-signal time. The pixels are then encoded and written as a whole file.
 * SaveNewPassPicture tries serial numbers upward until a name is free. Reading decodes
 * uncompressed 8- or 24-bit bitmaps into RGB, PeekPictureSize reads only the header, and
 * PictureTextBlock recovers text from the last rows' first colour bytes.
 */
#include "passes/picture/PictureFile.h"

#include "platform/FileBytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace picture {

// Twelve characters plus the terminator; WriteTextBlock copies only the twelve characters.
const char PICTURE_MARKER[13] = "Nimbra APT 1";
const char LOS_NOT_KNOWN_TEXT[16] = "XXLOS=not known";

std::string SatelliteNameForFile(const std::string& passText)
{
    // Takes at most SATELLITE_NAME_CHARS characters from the first "NOAA" (fewer when the text
    // ends sooner). Returns empty when the text has no "NOAA".
    const size_t at = passText.find("NOAA");
    if (at == std::string::npos)
        return std::string();
    return NameForFile(passText.substr(at, SATELLITE_NAME_CHARS));
}

std::string NameForFile(const std::string& given)
{
    std::string name = given;
    // Every byte outside this ASCII set, including path separators and each byte of a multibyte
    // character, becomes '_', so the length is unchanged. For example, "NOAA/19" becomes
    // "NOAA_19".
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool plain = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                           u == ' ' || u == '-' || u == '_' || u == '.' || u == '+';
        if (!plain)
            c = '_';
    }
    return name;
}

namespace {

wxString FileNameWith(int serial, const std::string& satellite, const std::tm& localTime)
{
    char date[256];
    // strftime returns 0 when the result does not fit, leaving the buffer unspecified, so the date
    // part is then made empty.
    if (std::strftime(date, sizeof date, "%A, %B %d, %Y %H-%M-%S.dib", &localTime) == 0)
        date[0] = '\0';
    wxString dateText(date, wxConvLibc);
    // A locale's names could in principle hold a separator too.
    dateText.Replace("/", "_");
    // The name is "<serial> <satellite> <weekday>, <month> <day>, <year> <hh>-<mm>-<ss>.dib", with
    // the date converted from the C library's locale encoding.
    return wxString::Format("%i", serial) + " " + wxString::FromAscii(satellite.c_str()) + " " + dateText;
}

// The satellite part of a pass picture's file name.
std::string SatelliteOf(const PassPicture& pass)
{
    // An explicit satelliteForFile takes precedence over the name found in the pass text.
    return pass.satelliteForFile.empty() ? SatelliteNameForFile(pass.passText)
                                         : NameForFile(pass.satelliteForFile);
}

} // namespace

wxString PictureFileName(int serial, const std::string& passText, const std::tm& localTime)
{
    return FileNameWith(serial, SatelliteNameForFile(passText), localTime);
}

int NextPictureSerial(const wxString& stored)
{
    const wxScopedCharBuffer text = stored.utf8_str();
    errno = 0;
    // Text that is not a number parses as 0. Values beyond int, where long is wider, are treated
    // as 0 as well.
    const long value = std::strtol(text.data(), nullptr, 10);
    const int current = (errno == ERANGE || value > INT_MAX || value < INT_MIN) ? 0 : static_cast<int>(value);
    // Serials count down: a stored 5 gives 4. INT_MIN is special-cased so the subtraction cannot
    // overflow, and any negative result becomes MAX_SERIAL; a stored 0 or unreadable text gives
    // MAX_SERIAL.
    const int next = current == INT_MIN ? -1 : current - 1;
    return next < 0 ? MAX_SERIAL : next;
}

std::string LosText(const std::tm& utc)
{
    char text[64];
    // Fields are zero-padded, tm_year is offset by 1900 and tm_mon is zero-based, hence the +1.
    std::snprintf(text, sizeof text, "XXLOS=%4.4i,%2.2i,%2.2i,%2.2i,%2.2i,%2.2i", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

int WriteTextBlock(unsigned char* line, int width, const std::string& passText, const std::tm* losUtc)
{
    // A line narrower than the fixed part gets nothing written, and 0 is returned.
    if (width < TEXT_BLOCK_FIXED_BYTES)
        return 0;
    // The pass text gets whatever width remains after the fixed bytes and is cut there; the return
    // value is how many of its bytes were copied.
    const int textBytes = std::min(static_cast<int>(passText.size()), width - TEXT_BLOCK_FIXED_BYTES);
    unsigned char* p = line + TEXT_BLOCK_START;
    *p++ = 0x0A;
    std::memcpy(p, passText.data(), static_cast<size_t>(textBytes));
    p += textBytes;
    std::memcpy(p, PICTURE_MARKER, 12);
    p += 12;
    std::string los = losUtc ? LosText(*losUtc) : std::string(LOS_NOT_KNOWN_TEXT);
    // resize pads with spaces or truncates, so exactly LOS_TEXT_BYTES bytes follow the marker.
    los.resize(LOS_TEXT_BYTES, ' '); // only a year beyond 9999 could make it longer
    std::memcpy(p, los.data(), LOS_TEXT_BYTES);
    return textBytes;
}

namespace {
// Bitmap header fields are little-endian, low byte first.
void Put16(std::vector<unsigned char>& out, size_t at, unsigned v)
{
    out[at] = static_cast<unsigned char>(v & 0xFF);
    out[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& out, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out[at + k] = static_cast<unsigned char>((v >> (8 * k)) & 0xFF);
}
uint16_t Get16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Get32(const unsigned char* p)
{
    // The top byte is widened before shifting so the shift never reaches int's sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
} // namespace

std::vector<unsigned char> EncodePictureFile(const unsigned char* pixels, int width, int lines)
{
    // The product is taken in size_t so width times lines cannot overflow int.
    const size_t imageBytes = static_cast<size_t>(width) * static_cast<size_t>(lines);
    // Zero-filled, so header fields not set below (reserved bytes, resolution) stay zero.
    std::vector<unsigned char> out(HEADER_BYTES + imageBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    // These offsets follow the bitmap file header and info header layout: total size, pixel
    // offset, info size, width, height, planes, bits per pixel, compression, image size and colour
    // counts.
    Put32(out, 2, static_cast<uint32_t>(out.size()));
    Put32(out, 10, HEADER_BYTES);
    Put32(out, 14, INFO_HEADER_BYTES);
    Put32(out, 18, static_cast<uint32_t>(width));
    Put32(out, 22, static_cast<uint32_t>(lines)); // positive: rows bottom-up
    Put16(out, 26, 1);
    Put16(out, 28, 8);
    Put32(out, 30, 0);
    Put32(out, 34, static_cast<uint32_t>(imageBytes));
    Put32(out, 46, PALETTE_ENTRIES);
    Put32(out, 50, PALETTE_ENTRIES);
    // Palette entries start at byte 54, four bytes each (blue, green, red, reserved). Equal
    // components make entry i the grey level i.
    for (int i = 0; i < PALETTE_ENTRIES; ++i) {
        const size_t at = 54 + 4 * static_cast<size_t>(i);
        out[at] = out[at + 1] = out[at + 2] = static_cast<unsigned char>(i);
    }
    // With 1800 columns a row is a multiple of 4 bytes: no filler between rows.
    for (int l = 0; l < lines; ++l)
        std::memcpy(out.data() + HEADER_BYTES + static_cast<size_t>(lines - 1 - l) * width,
                    pixels + static_cast<size_t>(l) * width, static_cast<size_t>(width));
    return out;
}

namespace {

wxString PictureWriteError(const wxString& path, FileWriteProblem problem, const wxString& why)
{
    // Only NotCreated is worded as a creation failure; every other problem reads as a write
    // failure.
    return wxString::Format(problem == FileWriteProblem::NotCreated
                                ? "Could not create the picture file %s: %s"
                                : "Could not write the picture file %s: %s",
                            path, why);
}

} // namespace

bool WritePictureFile(const wxString& path, const unsigned char* pixels, int width, int lines,
                      wxString* error)
{
    const std::vector<unsigned char> bytes = EncodePictureFile(pixels, width, lines);
    wxString why;
    // Never a cut picture under its final name: the viewer would refuse it.
    const FileWriteProblem problem =
        WriteWholeFile(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why);
    // The message is filled only when the caller passed somewhere to put it.
    if (problem != FileWriteProblem::None && error)
        *error = PictureWriteError(path, problem, why);
    return problem == FileWriteProblem::None;
}

bool WriteNewPictureFile(const wxString& path, const std::string& bytes, wxString* error)
{
    wxString why;
    // fn_str converts the path to the file system's encoding for WriteNewFile.
    const FileWriteProblem problem = WriteNewFile(std::string(path.fn_str()), bytes, &why);
    if (problem != FileWriteProblem::None && error)
        *error = PictureWriteError(path, problem, why);
    return problem == FileWriteProblem::None;
}

namespace {

// The pass text block into the last line, then the file's bytes.
std::string PassPictureBytes(const PassPicture& pass, const std::tm& losUtc)
{
    // This overwrites the caller's last picture line through the pixel pointer, even though the
    // pass is const.
    WriteTextBlock(pass.pixels + static_cast<size_t>(pass.lines - 1) * PICTURE_WIDTH, PICTURE_WIDTH,
                   pass.passText, pass.losKnown ? &losUtc : nullptr);
    const std::vector<unsigned char> bytes = EncodePictureFile(pass.pixels, PICTURE_WIDTH, pass.lines);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace

PictureSaveResult SavePassPicture(const wxString& folder, int serial, const PassPicture& pass)
{
    PictureSaveResult result;
    std::tm local{}, utc{};
    // Local time names the file, while UTC goes into the loss-of-signal text.
    localtime_r(&pass.now, &local);
    gmtime_r(&pass.los, &utc);
    // The path is set before the empty check, so a failed result still names the file.
    result.path = folder + FileNameWith(serial, SatelliteOf(pass), local);
    if (!pass.pixels || pass.lines <= 0) {
        result.message = "No picture lines to save.";
        return result;
    }
    // The text block lands in the caller's pixel buffer before encoding, so it is part of the
    // saved rows.
    WriteTextBlock(pass.pixels + static_cast<size_t>(pass.lines - 1) * PICTURE_WIDTH, PICTURE_WIDTH,
                   pass.passText, pass.losKnown ? &utc : nullptr);
    result.saved = WritePictureFile(result.path, pass.pixels, PICTURE_WIDTH, pass.lines, &result.message);
    return result;
}

PictureSaveResult SaveNewPassPicture(const wxString& folder, int firstSerial, const PassPicture& pass)
{
    PictureSaveResult result;
    std::tm local{}, utc{};
    localtime_r(&pass.now, &local);
    gmtime_r(&pass.los, &utc);
    if (!pass.pixels || pass.lines <= 0) {
        result.path = folder + FileNameWith(firstSerial, SatelliteOf(pass), local);
        result.message = "No picture lines to save.";
        return result;
    }
    // The bytes are built once and reused for every serial tried.
    const std::string bytes = PassPictureBytes(pass, utc);
    // Serials below 1 start at 1. Taken moves on to the next serial; any other problem stops the
    // search. For example, firstSerial 3 with serials 3 and 4 present saves as 5.
    for (int serial = std::max(1, firstSerial); serial <= MAX_SERIAL; ++serial) {
        result.path = folder + FileNameWith(serial, SatelliteOf(pass), local);
        wxString why;
        const FileWriteProblem problem = WriteNewFile(std::string(result.path.fn_str()), bytes, &why);
        if (problem == FileWriteProblem::None) {
            result.saved = true;
            return result;
        }
        if (problem != FileWriteProblem::Taken) {
            result.message = PictureWriteError(result.path, problem, why);
            return result;
        }
    }
    // At this point the path holds the name tried with MAX_SERIAL.
    result.message =
        wxString::Format("Could not create the picture file %s: every serial number up to %d is taken.",
                         result.path, MAX_SERIAL);
    return result;
}

bool DecodePictureFile(const unsigned char* data, size_t size, PictureImage& image, std::string* error)
{
    // Each failure clears the image, so the caller never sees a partial decode.
    auto fail = [&](const char* text) {
        if (error)
            *error = text;
        image = PictureImage();
        return false;
    };
    constexpr size_t FILE_HEADER_BYTES = 14;
    // The fixed-offset reads below depend on this minimum size.
    if (size < FILE_HEADER_BYTES + INFO_HEADER_BYTES || data[0] != 'B' || data[1] != 'M')
        return fail("not a bitmap file");
    const uint32_t pixelOffset = Get32(data + 10);
    const uint32_t infoSize = Get32(data + 14);
    // size minus 14 cannot underflow here, because the size check above already passed.
    if (infoSize < INFO_HEADER_BYTES || infoSize > size - FILE_HEADER_BYTES)
        return fail("the bitmap header is damaged");
    const int32_t width = static_cast<int32_t>(Get32(data + 18));
    const int32_t rawHeight = static_cast<int32_t>(Get32(data + 22));
    const unsigned planes = Get16(data + 26);
    const unsigned bits = Get16(data + 28);
    const uint32_t compression = Get32(data + 30);
    uint32_t colours = Get32(data + 46);
    if (planes != 1 || compression != 0 || (bits != 8 && bits != 24))
        return fail("only uncompressed 8-bit and 24-bit bitmaps are read");
    constexpr int32_t MAX_SIDE = 1 << 16;
    // INT32_MIN is refused because negating it would overflow; each side is limited to 65536.
    if (width <= 0 || width > MAX_SIDE || rawHeight == INT32_MIN || rawHeight > MAX_SIDE ||
        rawHeight < -MAX_SIDE)
        return fail("the bitmap size is not usable");
    // A negative height marks rows stored top-down.
    const bool topDown = rawHeight < 0;
    const size_t height = static_cast<size_t>(topDown ? -rawHeight : rawHeight);

    unsigned char palette[256][3] = {};
    if (bits == 8) {
        // A count of 0 means a full 256-entry palette, and larger counts are clamped to 256.
        if (colours == 0 || colours > 256)
            colours = 256;
        const size_t paletteAt = FILE_HEADER_BYTES + infoSize;
        if (paletteAt + 4 * static_cast<size_t>(colours) > size)
            return fail("the bitmap palette is cut short");
        for (uint32_t i = 0; i < colours; ++i) {
            const unsigned char* e = data + paletteAt + 4 * i;
            palette[i][0] = e[2]; // stored blue, green, red
            palette[i][1] = e[1];
            palette[i][2] = e[0];
        }
    }
    // Rows are padded to multiples of 4 bytes. For example, width 1801 at 8 bits gives (14408 +
    // 31) / 32 * 4 = 1804 bytes.
    const size_t rowBytes = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    // The comparison is written as a subtraction so that adding the pixel offset to the size
    // cannot overflow.
    if (pixelOffset > size || rowBytes * height > size - pixelOffset)
        return fail("the bitmap pixels are cut short");

    image.width = width;
    image.height = static_cast<int>(height);
    image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    for (size_t y = 0; y < height; ++y) {
        // Bottom-up files are flipped, so output row 0 is always the picture's top.
        const unsigned char* row = data + pixelOffset + rowBytes * (topDown ? y : height - 1 - y);
        unsigned char* out = image.rgb.data() + y * static_cast<size_t>(width) * 3;
        for (int32_t x = 0; x < width; ++x, out += 3) {
            if (bits == 8) {
                const unsigned index = row[x];
                // Indices past the palette's colour count leave the pixel black.
                if (index < colours)
                    std::memcpy(out, palette[index], 3);
            } else {
                // 24-bit pixels are stored blue, green, red and are reordered to RGB.
                out[0] = row[3 * x + 2];
                out[1] = row[3 * x + 1];
                out[2] = row[3 * x];
            }
        }
    }
    return true;
}

bool ReadPictureFile(const wxString& path, PictureImage& image, wxString* error)
{
    std::string bytes;
    wxString whyNot;
    if (ReadPlainFile(path, bytes, MAX_PICTURE_FILE_BYTES, &whyNot) != PlainFileProblem::None) {
        if (error)
            *error = wxString::Format("The picture file %s cannot be read: %s", path, whyNot);
        image = PictureImage();
        return false;
    }
    std::string why;
    // On failure the image has already been cleared by DecodePictureFile.
    if (!DecodePictureFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), image, &why)) {
        if (error)
            *error = wxString::Format("The picture file %s cannot be read: %s", path, wxString(why));
        return false;
    }
    return true;
}

bool PeekPictureSize(const wxString& path, int& width, int& height, wxString* whyNot)
{
    PlainFile file(path);
    if (!file.IsOpen()) {
        if (whyNot)
            *whyNot = file.WhyNot();
        return false;
    }
    // Twenty-six bytes reach just past the height field at offset 22.
    unsigned char header[26] = {};
    size_t got = 0;
    // Short reads are continued and EINTR is retried; end of file or any other error stops the
    // loop.
    while (got < sizeof header) {
        const ssize_t n = ::read(file.Descriptor(), header + got, sizeof header - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    // The buffer is zero-initialised, so this read is defined even when the file was shorter;
    // `got` is checked next.
    const int32_t h = static_cast<int32_t>(Get32(header + 22));
    if (got < sizeof header || header[0] != 'B' || header[1] != 'M' || h == INT32_MIN) {
        if (whyNot)
            *whyNot = got == 0 ? wxString("It is empty.")
                               : wxString("It is not a picture file this program reads.");
        return false;
    }
    // The size is checked after the header, so an empty file or a file that is not a bitmap gets
    // its own reason first.
    if (static_cast<unsigned long long>(file.Size()) > MAX_PICTURE_FILE_BYTES) {
        if (whyNot)
            *whyNot = PlainFileRefusal(PlainFileProblem::TooLarge, 0, 0, MAX_PICTURE_FILE_BYTES);
        return false;
    }
    width = static_cast<int32_t>(Get32(header + 18));
    height = h < 0 ? -h : h;
    return true;
}

std::string PictureTextBlock(const PictureImage& image)
{
    // Negative dimensions count as 0, and a buffer smaller than width times height times 3 yields
    // empty text.
    if (image.rgb.size() < static_cast<size_t>(std::max(image.width, 0)) * std::max(image.height, 0) * 3)
        return std::string();
    return PictureTextBlock(image.rgb.data(), image.width, image.height);
}

std::string PictureTextBlock(const unsigned char* rgb, int width, int height)
{
    std::string text;
    // A picture with fewer rows than TEXT_BLOCK_READ_ROWS yields empty text.
    if (!rgb || height < TEXT_BLOCK_READ_ROWS || width <= 0)
        return text;
    text.reserve(static_cast<size_t>(width) * TEXT_BLOCK_READ_ROWS);
    for (int y = height - TEXT_BLOCK_READ_ROWS; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Only the first byte of each pixel is read. Bytes 1 to 127 are kept as characters and
            // all others become 'x', so the text is always width times TEXT_BLOCK_READ_ROWS long.
            const unsigned char b = rgb[(static_cast<size_t>(y) * width + x) * 3];
            text.push_back(b >= 1 && b <= 127 ? static_cast<char>(b) : 'x');
        }
    return text;
}

} // namespace picture
