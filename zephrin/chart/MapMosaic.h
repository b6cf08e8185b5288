#pragma once
// The picture mosaic: the map files that the image viewer exports into the chart viewer's data
// folder (core/MapFile.h) painted into the 1600 by 1200 field image at scale 5 around
// the chart centre, so that the registered satellite pictures lie under the chart.
#include "core/MapFile.h"
#include "zephrin/chart/ChartProjection.h"

#include <wx/string.h>

#include <cstddef>
#include <vector>

// Paints map records into an RGB field image (row-major, three bytes a pixel); records whose
// point falls outside the image are skipped, later records overwrite earlier ones.
class CMosaicPainter {
public:
    CMosaicPainter(float centreLat, float centreLon, unsigned char* theRgb)
        : chart(kFieldImageScale, centreLat, centreLon), rgb(theRgb)
    {
    }

    // Image pixel of a position, or false when it lies outside the image.
    bool PixelOf(float lat, float lon, int* column, int* row) const;
    void Paint(const MapRecord& record);
    // Paints the whole records of a buffer; returns how many were in it.
    size_t PaintRecords(const unsigned char* data, size_t size);

    // Paints a map file as it is read, chunkBytes at a time (a record cut by a chunk is joined
    // to the next), up to the most records a map file holds (CMapFile::kMaxRecords). Anything but
    // a regular file is refused, so a pipe cannot stall the chart. False when the file cannot be
    // opened or read.
    bool PaintFile(const wxString& path, size_t chunkBytes = kDefaultChunkBytes);
    // The same from an open descriptor (not closed here).
    bool PaintDescriptor(int fd, size_t chunkBytes = kDefaultChunkBytes);

    static constexpr size_t kDefaultChunkBytes = CMapFile::kRecordBytes * 65536;

    long pixelsPainted = 0;
    long recordsRead = 0;

private:
    CChartProjection chart;
    unsigned char* rgb;
};

class CMapMosaic {
public:
    // The map files of the data folder (a prefix ending in "/"; empty means the working
    // folder): regular entries whose name ends in ".ZMP", in name order, so that of two files
    // covering the same area the later-numbered one wins.
    static std::vector<wxString> FindMapFiles(const wxString& folder);

    struct Result {
        int filesFound = 0; // the chart is busy drawing while there is at least one
        int filesRead = 0;  // files that could be opened and read
        long pixelsPainted = 0;
    };

    // Paints the mosaic: the image goes white, then every map file of the folder is painted
    // into it in turn. Files that cannot be opened are skipped without a message.
    static Result Draw(const wxString& folder, float centreLat, float centreLon, unsigned char* rgb);
    // The same over the image as it stands, without making it white first.
    static Result Paint(const wxString& folder, float centreLat, float centreLon, unsigned char* rgb);
};
