#pragma once
// A registered picture handed to the chart viewer: the left channel, without its edges, as map
// file records (core/MapFile.h) in one of the four map files "100.ZMP" to "103.ZMP" of the chart
// viewer's data folder, which the chart viewer draws under its chart. No window is touched: the
// document shows the progress dialog and the messages from the callback and the results here.
#include "core/MapFile.h"
#include "nimbra/picture/PictureModel.h"

#include <wx/string.h>

#include <functional>
#include <vector>

// Rows and columns that are exported.
struct MapExportArea {
    int firstRow = 0;
    int lastRow = -1; // inclusive; below firstRow when nothing is exported
    int firstColumn = 0;
    int lastColumn = -1; // inclusive
};

// Rows 10 to H - 11; columns 39 to 824, or 78 to 857 when the picture is turned.
MapExportArea MapExportRows(const CPictureModel& model);

// Called with the new progress value (0..100 range, advancing once every H / 100 + 1 rows).
using MapExportProgress = std::function<void(int value)>;

// The records of the picture as it is displayed now, row by row from the top, left to right.
std::vector<MapRecord> MapRecords(const CPictureModel& model, const MapExportProgress& progress = {});

enum class MapExportResult {
    Written,      // no message
    TooManyFiles, // all four names taken: nothing written
    CannotCreate, // the file could not be created: nothing written
    WriteFailed,  // not written whole (or no memory for the records): no file left
    NoPlace,      // no picture, or one without a place on the map: nothing written
};

struct MapExportOutcome {
    MapExportResult result = MapExportResult::CannotCreate;
    wxString path;      // the map file written (or the one that failed)
    size_t records = 0; // records written
    wxString why;       // why it failed, one sentence for a message's second line
};

// Writes the picture into the first free name of the folder (ending with its separator). The
// name is taken only by the whole file, and only while it is free, so two exports never share a
// file and a failed one leaves none. A picture without a place on the map (WhyNoPlace) is
// refused before anything is looked at: the chart viewer would lay it at 0 N 0 E.
MapExportOutcome ExportMapFile(const CPictureModel& model, const wxString& chartViewerFolder,
                               const MapExportProgress& progress = {});

// The message the document shows for a result; empty for Written.
wxString MapExportMessage(MapExportResult result);

// Deletes every file "*.ZMP" of the folder (a link is removed, not what it points to). Returns how many there were; the message is
// "No Files to Delete" for 0, else "All Old Files Removed" (failed deletes are not told apart).
int CleanOutMapFiles(const wxString& chartViewerFolder);
wxString CleanOutMessage(int found);

// Starts the chart viewer without arguments and without waiting. The document ignores the result,
// as nothing is shown when it cannot be started.
bool LaunchChartViewer(wxString* error = nullptr);
