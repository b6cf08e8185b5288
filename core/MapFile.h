#pragma once
// Map files: the image viewer exports registered pictures into the chart viewer's data folder
// as "%i.ZMP" (100 to 103), headerless 11-byte records packed without gaps: latitude and
// longitude as little-endian IEEE single floats, then red, green and blue.
#include <wx/string.h>

#include <cstddef>
#include <vector>

struct MapRecord {
    float lat = 0; // degrees, north positive
    float lon = 0; // degrees, east positive
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
};

class CMapFile {
public:
    static constexpr size_t kRecordBytes = 11;
    // The most records a map file of this system holds: one for each pixel of the widest and
    // longest picture (1800 by 2400), more than any export writes. Readers stop there, so that a
    // file of gigabytes costs no more than the largest real one.
    static constexpr size_t kMaxRecords = size_t(1800) * 2400;

    // Whole records in a file of that many bytes; bytes after the last whole record are ignored.
    static constexpr size_t RecordCount(size_t bytes) { return bytes / kRecordBytes; }
    // Decodes the record that starts at data (kRecordBytes readable).
    static MapRecord Decode(const unsigned char* data);
    // Encodes a record into kRecordBytes at out.
    static void Encode(const MapRecord& record, unsigned char* out);
    // The bytes of a whole file of these records.
    static std::vector<unsigned char> Encode(const std::vector<MapRecord>& records);

    // Writes the records as the whole file at path (WriteWholeFile: a new file read and write for
    // all less the creation mask). False when it cannot be created or written, with whyNot saying
    // why; the old file is then whole, and no file with a cut record is left behind.
    static bool Write(const wxString& path, const std::vector<MapRecord>& records, wxString* whyNot = nullptr);
};
