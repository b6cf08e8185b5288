#pragma once
// The world's coastlines and borders as one flat list of points, read once from the coast files
// at start-up and then only read by the views, which join the points of a segment into lines.
#include <wx/string.h>

#include <cstddef>
#include <vector>

class CWorldMap {
public:
    // Hard limit of the point table.
    static constexpr int kMaxPoints = 1083020;

    struct MapPoint {
        double lat = 0;   // degrees, north positive
        double lon = 0;   // degrees, east positive
        char kind = 0;    // line class, chooses the pen: 'A', 'B' or 'C'
        char segment = 0; // equal to the previous point's mark: the line goes on; else a new line
    };

    CWorldMap();
    virtual ~CWorldMap() = default;

    // Loads the coast files once per object. Mode "VARIABLE" reads "16807.dat" and then the .xmp
    // file of the resolution ("HI", "STD", other); any other mode reads "locoord.xmp" only. Of
    // every group of step lines of an .xmp file only the last is used.
    void LoadAll(wxString mode, int step);

    // Append the points of a tab-separated (16807.dat) or .xmp coast file found in the shared
    // folder or in dataFolder. True when the whole file was read.
    bool LoadXFileSet(wxString name);
    bool LoadYFileSet(wxString name);

    // The parsers behind the two loaders, on a file's bytes. True when the end was reached, false
    // when the table filled up first.
    bool ParseXFileSet(const char* data, size_t size);
    bool ParseYFileSet(const char* data, size_t size);

    int lineStep = 1;
    wxString dataFolder = "./";
    int pointCount = 0;
    bool loaded = false;
    wxString resolution = "STD";
    // An unreadable coast file is written to the log instead of shown in a message box (for a
    // program that loads the coastline behind its start-up).
    bool logReadFailures = false;
    // kMaxPoints entries, on the heap (the table is over 20 MB); entries at and above pointCount
    // are meaningless.
    std::vector<MapPoint> points;

private:
    bool ReadCoastFile(const wxString& name, std::vector<char>& buffer);
};
