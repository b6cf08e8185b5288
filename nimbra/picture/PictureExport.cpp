/*
 * Turns a registered picture into map records and writes them, as one encoded file, to the first
 * free of four numbered ZMP names in the chart viewer's folder; it also removes old ZMP files,
 * turns results into messages and starts the chart viewer. ExportMapFile first refuses a picture
 * that WhyNoPlace rejects, then checks that some name is free, and only then builds the records.
 * MapRecords takes its rows and columns from MapExportRows and gets each row's position track once
 * through PixtoPosRow before reading the pixels. The encoded bytes go through WriteNewFile one
 * name after another, and its result decides the outcome.
 */
#include "nimbra/picture/PictureExport.h"

#include "platform/FileBytes.h"
#include "platform/ProgramLauncher.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// Rows left out at each end of the map file. Not the registration's rows without a track: a
// wider margin of its own, which leaves those out too, so that every record has a position.
constexpr int kMapMarginRows = 10;
static_assert(kMapMarginRows >= CPictureModel::kUntrackedRows, "a map record with no position");
// Four names, 100.ZMP to 103.ZMP.
constexpr int kFirstMapNumber = 100;
constexpr int kLastMapNumber = 103;

} // namespace

MapExportArea MapExportRows(const CPictureModel& model)
{
    MapExportArea area;
    area.firstRow = kMapMarginRows;
    // The last row is inclusive: a height of 20 gives 10..9, so nothing is exported, and 21 gives
    // the single row 10.
    area.lastRow = model.pictureHeight - kMapMarginRows - 1;
    // 786 columns, 39..824, or 780 columns, 78..857, when flipped.
    area.firstColumn = model.flipped ? 78 : 39;
    area.lastColumn = model.flipped ? 857 : 824;
    return area;
}

std::vector<MapRecord> MapRecords(const CPictureModel& model, const MapExportProgress& progress)
{
    const MapExportArea area = MapExportRows(model);
    std::vector<MapRecord> records;
    // The picture may be narrower or shorter than its buffer claims only through a fault
    // elsewhere; never read past it.
    const size_t width = size_t(model.pictureWidth);
    // Returns no records when there are no rows, when the picture is too narrow for lastColumn, or
    // when the buffer is smaller than width by height by 3 bytes.
    if (area.lastRow < area.firstRow || model.pictureWidth <= area.lastColumn ||
        model.picture.size() < width * size_t(model.pictureHeight) * 3)
        return records;
    records.reserve(size_t(area.lastRow - area.firstRow + 1) *
                    size_t(area.lastColumn - area.firstColumn + 1));
    // The value advances once every step + 1 rows: a height of 1000 gives step 10 and 89 calls
    // over 980 rows; a height of 100 gives step 1 and 40 calls; a height of 21 gives step 0 and
    // one call per row.
    const int step = model.pictureHeight / 100;
    int counter = 0;
    int value = 0;
    for (int r = area.firstRow; r <= area.lastRow; ++r) {
        if (++counter > step) {
            counter = 0;
            ++value;
            if (progress)
                progress(value);
        }
        // The row track is computed once per row and reused for every column of it.
        const CPictureModel::RowTrack track = model.PixtoPosRow(r);
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
            double lat, lon;
            model.PixtoPos(track, c, lat, lon);
            const unsigned char* p = &model.picture[(size_t(r) * width + size_t(c)) * 3];
            MapRecord record;
            record.lat = float(lat);
            record.lon = float(lon);
            record.red = p[0];
            record.green = p[1];
            record.blue = p[2];
            records.push_back(record);
        }
    }
    return records;
}

MapExportOutcome ExportMapFile(const CPictureModel& model, const wxString& chartViewerFolder,
                               const MapExportProgress& progress)
{
    MapExportOutcome outcome;
    // A non-empty reason refuses the export before the folder is looked at.
    outcome.why = WhyNoPlace(model);
    if (!outcome.why.empty()) {
        outcome.result = MapExportResult::NoPlace;
        return outcome;
    }
    auto nameOf = [&](int i) { return chartViewerFolder + wxString::Format("%i.ZMP", i); };
    bool anyFree = false;
    // With NO_FOLLOW a link counts as taken even when what it points to is missing; when no name
    // is free, the records are never built.
    for (int i = kFirstMapNumber; i <= kLastMapNumber && !anyFree; ++i)
        anyFree = !wxFileName::Exists(nameOf(i), wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW);
    if (!anyFree) {
        outcome.result = MapExportResult::TooManyFiles;
        return outcome;
    }
    std::string bytes;
    std::vector<MapRecord> records;
    // Running out of memory while building or encoding ends as WriteFailed, with its own
    // one-sentence reason.
    try {
        records = MapRecords(model, progress);
        const std::vector<unsigned char> encoded = CMapFile::Encode(records);
        bytes.assign(encoded.begin(), encoded.end());
    } catch (const std::bad_alloc&) {
        outcome.result = MapExportResult::WriteFailed;
        outcome.why = "There is not enough memory for it.";
        return outcome;
    }
    // The first free name, taken only by the whole file: two exports never share a name, and the
    // chart viewer never finds a cut or empty map file.
    for (int i = kFirstMapNumber; i <= kLastMapNumber; ++i) {
        outcome.path = nameOf(i);
        // Taken moves on to the next name (one taken after the first check); any other failure
        // ends the export, with the reason WriteNewFile put in why.
        switch (WriteNewFile(std::string(outcome.path.fn_str()), bytes, &outcome.why)) {
        case FileWriteProblem::None:
            outcome.result = MapExportResult::Written;
            outcome.records = records.size();
            return outcome;
        case FileWriteProblem::Taken: continue;
        case FileWriteProblem::NotCreated: outcome.result = MapExportResult::CannotCreate; return outcome;
        case FileWriteProblem::NotWritten: outcome.result = MapExportResult::WriteFailed; return outcome;
        }
    }
    // Every name was taken between the first check and the writes; path and why are cleared so
    // this matches the earlier TooManyFiles outcome.
    outcome.path.clear();
    outcome.why.clear();
    outcome.result = MapExportResult::TooManyFiles;
    return outcome;
}

wxString MapExportMessage(MapExportResult result)
{
    switch (result) {
    case MapExportResult::Written: return wxString();
    case MapExportResult::TooManyFiles: return "Too many mapfiles stored, please clean them out";
    case MapExportResult::CannotCreate: return " No Open out";
    case MapExportResult::WriteFailed: return "The map file could not be written";
    case MapExportResult::NoPlace: return "No map file was written";
    }
    // Reached only for a value outside the enumerators.
    return wxString();
}

int CleanOutMapFiles(const wxString& chartViewerFolder)
{
    // An empty folder is searched as the current directory; the unlink path below is then the bare
    // file name, which is relative to that same directory.
    const wxString searched = chartViewerFolder.empty() ? wxString(".") : chartViewerFolder;
    if (!wxDir::Exists(searched))
        return 0;
    wxDir dir(searched);
    if (!dir.IsOpened())
        return 0;
    // Names are collected first: deleting while the folder is read may skip entries.
    std::vector<wxString> names;
    wxString name;
    // wxDIR_FILES leaves out folders whose names match the pattern.
    for (bool more = dir.GetFirst(&name, "*.ZMP", wxDIR_FILES); more; more = dir.GetNext(&name))
        names.push_back(name);
    for (const wxString& file : names)
        ::unlink((chartViewerFolder + file).fn_str());
    return int(names.size());
}

wxString CleanOutMessage(int found)
{
    return found == 0 ? wxString("No Files to Delete") : wxString("All Old Files Removed");
}

bool LaunchChartViewer(wxString* error)
{
    // Starts the program with no arguments; error is filled in only when that is possible.
    return StartProgram("WxZephrin", {}, error);
}
