/*
 * Paints map files into the field image: CMapMosaic lists a folder's map files in name order and
 * passes each to one CMosaicPainter, which reads it in chunks, decodes only whole records and
 * writes each record's colour at the pixel its position projects to. A later record at the same
 * pixel overwrites an earlier one, across files too. The painter's counters run over the whole
 * folder, so the result's pixelsPainted covers every file.
 */
#include "zephrin/chart/MapMosaic.h"

#include "platform/FileBytes.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMapFileSuffix[] = ".ZMP";

} // namespace

bool CMosaicPainter::PixelOf(float lat, float lon, int* column, int* row) const
{
    // The projection sends positions that are not numbers far outside any image.
    const wxPoint p = chart.PosToXY(lat, lon);
    // The projection is relative to the centre, so half the image size is added: the centre
    // becomes column 800, row 600. Widening to long first keeps a point projected near int's
    // limits from overflowing.
    const long x = long(p.x) + kFieldImageWidth / 2;
    const long y = long(p.y) + kFieldImageHeight / 2;
    if (x < 0 || x >= kFieldImageWidth || y < 0 || y >= kFieldImageHeight)
        return false;
    *column = int(x);
    *row = int(y);
    return true;
}

void CMosaicPainter::Paint(const MapRecord& record)
{
    // Counts every decoded record, including those that land outside the image.
    ++recordsRead;
    int column = 0;
    int row = 0;
    if (!PixelOf(record.lat, record.lon, &column, &row))
        return;
    // Row-major, three bytes a pixel: column 800, row 600 starts at byte (600 * 1600 + 800) * 3 =
    // 2882400.
    unsigned char* pixel = rgb + (size_t(row) * kFieldImageWidth + size_t(column)) * 3;
    pixel[0] = record.red;
    pixel[1] = record.green;
    pixel[2] = record.blue;
    ++pixelsPainted;
}

size_t CMosaicPainter::PaintRecords(const unsigned char* data, size_t size)
{
    // Only whole records are counted; a trailing part of one is left unpainted.
    const size_t count = CMapFile::RecordCount(size);
    for (size_t i = 0; i < count; ++i)
        Paint(CMapFile::Decode(data + i * CMapFile::kRecordBytes));
    return count;
}

bool CMosaicPainter::PaintDescriptor(int fd, size_t chunkBytes)
{
    // After each pass fewer than kRecordBytes bytes are held, so one chunk read after them always
    // fits the buffer.
    chunkBytes = std::max(chunkBytes, CMapFile::kRecordBytes);
    std::vector<unsigned char> buffer(chunkBytes + CMapFile::kRecordBytes);
    size_t held = 0; // bytes of a record cut by the previous read
    size_t left = CMapFile::kMaxRecords;
    while (left > 0) {
        const ssize_t got = ::read(fd, buffer.data() + held, chunkBytes);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true; // a cut record at the end is ignored
        held += size_t(got);
        // Capped at what is left, so no more than kMaxRecords are ever painted; the loop ends once
        // they are.
        const size_t records = std::min(CMapFile::RecordCount(held), left);
        const size_t whole = records * CMapFile::kRecordBytes;
        PaintRecords(buffer.data(), whole);
        left -= records;
        // Moves the cut record's bytes to the front. With 11-byte records and a 12-byte chunk, one
        // record is painted and one byte is carried over.
        std::memmove(buffer.data(), buffer.data() + whole, held - whole);
        held -= whole;
    }
    return true; // what lies beyond the largest map file there can be is not read
}

bool CMosaicPainter::PaintFile(const wxString& path, size_t chunkBytes)
{
    const PlainFile file(path);
    return file.IsOpen() && PaintDescriptor(file.Descriptor(), chunkBytes);
}

std::vector<wxString> CMapMosaic::FindMapFiles(const wxString& folder)
{
    std::vector<wxString> files;
    // An empty folder is searched as ".", but paths are still built from the empty prefix, which
    // leaves bare names relative to the working folder.
    const wxString searched = folder.empty() ? wxString(".") : folder;
    if (!wxDir::Exists(searched))
        return files;
    wxDir dir(searched);
    if (!dir.IsOpened())
        return files;
    // The folder is searched as it is named; only the file names are matched against the
    // pattern, so characters of the folder's own name are never taken as wildcards.
    wxString name;
    for (bool more = dir.GetFirst(&name, wxString("*") + kMapFileSuffix, wxDIR_FILES); more;
         more = dir.GetNext(&name)) {
        const wxString path = folder + name;
        struct stat st;
        // Directories and pipes named like map files are dropped here.
        if (::stat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

CMapMosaic::Result CMapMosaic::Draw(const wxString& folder, float centreLat, float centreLon,
                                    unsigned char* rgb)
{
    // Whitens all 1600 * 1200 * 3 bytes before painting.
    std::memset(rgb, 255, size_t(kFieldImageWidth) * kFieldImageHeight * 3);
    return Paint(folder, centreLat, centreLon, rgb);
}

CMapMosaic::Result CMapMosaic::Paint(const wxString& folder, float centreLat, float centreLon,
                                     unsigned char* rgb)
{
    Result result;
    const std::vector<wxString> files = FindMapFiles(folder);
    result.filesFound = int(files.size());
    CMosaicPainter painter(centreLat, centreLon, rgb);
    for (const wxString& path : files)
        if (painter.PaintFile(path))
            ++result.filesRead;
    result.pixelsPainted = painter.pixelsPainted;
    return result;
}
