#include "nimbra/picture/PictureExport.h"

#include "platform/ProgramLauncher.h"

#include <wx/dir.h>
#include <wx/filefn.h>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

constexpr int kEdgeRows = 10;
constexpr int kFirstMapNumber = 100;
constexpr int kLastMapNumber = 103;

} // namespace

MapExportArea MapExportRows(const CPictureModel& model)
{
    MapExportArea area;
    area.firstRow = kEdgeRows;
    area.lastRow = model.pictureHeight - kEdgeRows - 1;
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
    if (area.lastRow < area.firstRow || model.pictureWidth <= area.lastColumn ||
        model.picture.size() < width * size_t(model.pictureHeight) * 3)
        return records;
    records.reserve(size_t(area.lastRow - area.firstRow + 1) *
                    size_t(area.lastColumn - area.firstColumn + 1));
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
    // The first name that does not exist, taken at once so that no other export can have it.
    int fd = -1;
    for (int i = kFirstMapNumber; i <= kLastMapNumber && fd < 0; ++i) {
        outcome.path = chartViewerFolder + wxString::Format("%i.ZMP", i);
        fd = ::open(outcome.path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            outcome.result = MapExportResult::CannotCreate;
            return outcome;
        }
    }
    if (fd < 0) {
        outcome.path.clear();
        outcome.result = MapExportResult::TooManyFiles;
        return outcome;
    }
    ::close(fd);

    bool written = false;
    try {
        const std::vector<MapRecord> records = MapRecords(model, progress);
        written = CMapFile::Write(outcome.path, records);
        if (written)
            outcome.records = records.size();
    } catch (const std::bad_alloc&) {
        written = false;
    }
    if (!written) {
        // The chart viewer would draw whatever is left; the name is freed for the next export.
        ::unlink(outcome.path.fn_str());
        outcome.result = MapExportResult::WriteFailed;
        return outcome;
    }
    outcome.result = MapExportResult::Written;
    return outcome;
}

wxString MapExportMessage(MapExportResult result)
{
    switch (result) {
    case MapExportResult::Written: return wxString();
    case MapExportResult::TooManyFiles: return "Too many mapfiles stored, please clean them out";
    case MapExportResult::CannotCreate: return " No Open out";
    case MapExportResult::WriteFailed: return "The map file could not be written";
    }
    return wxString();
}

int CleanOutMapFiles(const wxString& chartViewerFolder)
{
    const wxString searched = chartViewerFolder.empty() ? wxString(".") : chartViewerFolder;
    if (!wxDir::Exists(searched))
        return 0;
    wxDir dir(searched);
    if (!dir.IsOpened())
        return 0;
    // Names are collected first: deleting while the folder is read may skip entries.
    std::vector<wxString> names;
    wxString name;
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
    return StartProgram("WxZephrin", {}, error);
}
