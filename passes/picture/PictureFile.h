#pragma once
// The Nimbra image file: an 8-bit grey Windows bitmap (40-byte information header, linear grey
// palette, rows bottom-up) whose last received line carries the pass text block that the image
// viewer reads for calibration and registration. Writer for the tracker, reader for both programs.
#include <wx/string.h>

#include <ctime>
#include <string>
#include <vector>

namespace picture {

constexpr int PICTURE_WIDTH = 1800; // pixels per line
constexpr int HEADER_BYTES = 1078;  // file header, information header and palette
constexpr int INFO_HEADER_BYTES = 40;
constexpr int PALETTE_ENTRIES = 256;
constexpr int TEXT_BLOCK_START = 10;       // line byte of the line feed that opens the block
constexpr int TEXT_BLOCK_FIXED_BYTES = 48; // line feed at 10, marker 12, XXLOS text 25 (and bytes 0-9)
constexpr int LOS_TEXT_BYTES = 25;
constexpr int SATELLITE_NAME_CHARS = 7;
constexpr int TEXT_BLOCK_READ_ROWS = 2; // the reader takes the text from the last two rows
constexpr int MAX_SERIAL = 99999;

// Who wrote the file; nothing reads it.
extern const char PICTURE_MARKER[13];

// The satellite part of a picture file name: the 7 characters of the pass text from its first
// "NOAA" (fewer at the end of the text, empty without one), with anything that could change what
// the name means to the file system (separators, control bytes, non-ASCII) turned into '_'.
std::string SatelliteNameForFile(const std::string& passText);
// A satellite's name as given (a recording's), with the same characters turned into '_'.
std::string NameForFile(const std::string& name);

// "<serial> <satellite> <Weekday, Month dd, yyyy HH-MM-SS>.dib"; the date in local time, names in
// the C library's current locale.
wxString PictureFileName(int serial, const std::string& passText, const std::tm& localTime);

// The serial number of the next picture from the stored "SerialNo" text (leading number, 0 when
// none): one less, and 99999 after 0.
int NextPictureSerial(const wxString& stored);

// "XXLOS=yyyy,mm,dd,HH,MM,SS" (UTC fields).
std::string LosText(const std::tm& utc);
// The XXLOS text of a picture whose time of pass is not known (a recording decoded without it):
// it holds no date that a reader could take for one.
extern const char LOS_NOT_KNOWN_TEXT[16];

// Writes the text block into one picture line of `width` bytes: line feed at byte 10, the pass
// text, the marker, the XXLOS text (LOS_NOT_KNOWN_TEXT without a time). A pass text too long for
// the line is cut so that the block stays inside it. Returns the number of pass text bytes written.
int WriteTextBlock(unsigned char* line, int width, const std::string& passText, const std::tm* losUtc);
inline int WriteTextBlock(unsigned char* line, int width, const std::string& passText, const std::tm& losUtc)
{
    return WriteTextBlock(line, width, passText, &losUtc);
}

// The whole file image for `lines` lines of `width` bytes, line 0 first in `pixels`.
std::vector<unsigned char> EncodePictureFile(const unsigned char* pixels, int width, int lines);

// Writes the file whole over any file of that name (a temporary file renamed into place: never a
// cut picture under the name); false with a message saying what went wrong.
bool WritePictureFile(const wxString& path, const unsigned char* pixels, int width, int lines,
                      wxString* error);

// Writes a picture file's bytes under `path` only if no other file has that name (through a
// temporary file, as WritePictureFile); false with a message saying what went wrong.
bool WriteNewPictureFile(const wxString& path, const std::string& bytes, wxString* error);

struct PassPicture {
    unsigned char* pixels =
        nullptr; // lines x PICTURE_WIDTH, line 0 first; the text block goes into the last line
    int lines = 0;
    std::string passText;
    time_t now = 0;       // corrected clock at the save (file name, local time)
    time_t los = 0;       // corrected clock at the last processed line (XXLOS, UTC)
    bool losKnown = true; // false: the time of the pass is not known, and XXLOS says so
    // The satellite part of the file name as given; empty: from the pass text (the tracker's way).
    std::string satelliteForFile;
};

struct PictureSaveResult {
    bool saved = false;
    wxString path;
    wxString message; // why it was not saved
};

// Names, marks and writes the picture of a pass in `folder` (ending with its separator).
PictureSaveResult SavePassPicture(const wxString& folder, int serial, const PassPicture& pass);

// As SavePassPicture, but never over another file: the first serial from firstSerial up whose
// name no file has (taken at once, so that two savers at the same second get two pictures).
PictureSaveResult SaveNewPassPicture(const wxString& folder, int firstSerial, const PassPicture& pass);

// A decoded picture: rows top-down, each pixel as R, G, B.
struct PictureImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    unsigned char Grey(int x, int y) const { return rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Reads an uncompressed Windows bitmap (8-bit with palette or 24-bit, bottom-up or top-down);
// false with a message on anything else or a damaged file. A picture file is at most
// MAX_PICTURE_FILE_BYTES long (2400 rows of 1800 pixels are 4 MB in 8 bits, 13 MB in 24).
constexpr size_t MAX_PICTURE_FILE_BYTES = 64 << 20;
bool DecodePictureFile(const unsigned char* data, size_t size, PictureImage& image, std::string* error);
bool ReadPictureFile(const wxString& path, PictureImage& image, wxString* error);

// Width and height (rows, whichever way they are stored) from the headers of a bitmap file, read
// without its pixels, so that a caller can refuse a size before anything is decoded. False when
// the file cannot be opened, is too large or holds no bitmap header; whyNot then says which,
// in words for a message.
bool PeekPictureSize(const wxString& path, int& width, int& height, wxString* whyNot = nullptr);

// The text block as the image viewer reads it: the red bytes of the last two rows (3600 for a
// picture of 1800 columns), a byte of 1..127 as that character and any other as 'x'.
std::string PictureTextBlock(const PictureImage& image);
// The same for rows top-down of RGB pixels (width x height x 3 bytes).
std::string PictureTextBlock(const unsigned char* rgb, int width, int height);

} // namespace picture
