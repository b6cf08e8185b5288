/*
 * Converts map records to and from their 11-byte on-disk form and writes whole files of them.
 * Decode and the single-record Encode mirror each other: latitude at offset 0, longitude at 4,
 * then red, green and blue at 8 to 10. The vector Encode places record i at i times kRecordBytes.
 * Write sends those bytes to WriteWholeFile and passes whyNot on.
 */
#include "core/MapFile.h"

#include "platform/FileBytes.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

float LittleEndianFloat(const unsigned char* b)
{
    const uint32_t bits =
        uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    float value;
    // Copying the assembled bits into the float, rather than casting a pointer, keeps the
    // reinterpretation defined.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutLittleEndianFloat(float value, unsigned char* b)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(bits >> (8 * i));
}

} // namespace

MapRecord CMapFile::Decode(const unsigned char* data)
{
    MapRecord record;
    record.lat = LittleEndianFloat(data);
    record.lon = LittleEndianFloat(data + 4);
    record.red = data[8];
    record.green = data[9];
    record.blue = data[10];
    return record;
}

void CMapFile::Encode(const MapRecord& record, unsigned char* out)
{
    PutLittleEndianFloat(record.lat, out);
    PutLittleEndianFloat(record.lon, out + 4);
    out[8] = record.red;
    out[9] = record.green;
    out[10] = record.blue;
}

std::vector<unsigned char> CMapFile::Encode(const std::vector<MapRecord>& records)
{
    // Zero records give an empty vector, so Write then leaves an empty file.
    std::vector<unsigned char> bytes(records.size() * kRecordBytes);
    for (size_t i = 0; i < records.size(); ++i)
        Encode(records[i], bytes.data() + i * kRecordBytes);
    return bytes;
}

bool CMapFile::Write(const wxString& path, const std::vector<MapRecord>& records, wxString* whyNot)
{
    const std::vector<unsigned char> bytes = Encode(records);
    return WriteWholeFile(path, std::string(bytes.begin(), bytes.end()), whyNot) == FileWriteProblem::None;
}
