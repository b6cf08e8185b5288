// Loading the GRIB wind overlay and choosing its record.
#include "nimbra/picture/GribOverlay.h"

#include "core/BZip.h"
#include "platform/Messages.h"
#include "platform/Time.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kUWind = 33;
constexpr int kMaxEntries = 100; // the decoder keeps at most 100 vector records
constexpr int64_t kMsPerHour = 3600 * 1000;

// Opens and decodes path into store; false when it could not be opened or stored nothing.
bool Decode(CWindComponent& store, const wxString& path, wxString& problem)
{
    if (!store.OpenFile(path)) {
        problem = store.problem;
        return false;
    }
    const bool stored = store.UnpackWaveData();
    store.CloseFile();
    if (!stored || store.vectorCount == 0) {
        problem = store.problem;
        return false;
    }
    return true;
}

} // namespace

GribEntryList ListGribEntries(const CWindComponent& store, const wxDateTime& passTime)
{
    GribEntryList list;
    const int count =
        std::min({store.vectorCount, static_cast<int>(store.vectorRecords.size()), kMaxEntries});
    int64_t best = 0;
    for (int k = 0; k < count; ++k) {
        const WaveData& record = store.vectorRecords[k];
        if (static_cast<int>(record.parameter) != kUWind)
            continue;
        list.labels.push_back(FormatLocal(record.validTime, "%b-%d %H:00"));
        list.records.push_back(k);
        if (!record.validTime.IsValid() || !passTime.IsValid())
            continue;
        // Absolute distance between the true instants; the first of equal distances stays.
        const int64_t distance =
            std::llabs(EpochMilliseconds(record.validTime) - EpochMilliseconds(passTime));
        if (list.chosen < 0 || distance < best) {
            best = distance;
            list.chosen = static_cast<int>(list.records.size()) - 1;
            // Whole hours, truncated: 6 h 59 min is still current.
            list.current = distance / kMsPerHour <= 6;
        }
    }
    if (list.chosen < 0 && !list.records.empty())
        list.chosen = 0; // no time to compare with: the first entry, not current
    return list;
}

GribOpenResult OpenGribOverlay(CPictureModel& model, const wxString& path, const wxString& workFile)
{
    GribOpenResult result;
    wxString source = path;
    const bool compressed = path.Upper().Right(3) == "BZ2";
    if (compressed) {
        CBZip unpacker;
        if (!unpacker.Decompress(path, workFile)) {
            wxRemoveFile(workFile);
            result.problem = "Could not unpack the compressed file\n" + path + " " + unpacker.problem;
            return result;
        }
        source = workFile;
    }
    auto removeWorkFile = [&] {
        if (compressed)
            wxRemoveFile(workFile);
    };

    // The store forgets its records as soon as a new file is decoded into it, so the file is first
    // decoded on the side: a file that holds nothing leaves the overlay on show as it was. The
    // decoder's own notes are given once, by the load that counts.
    {
        auto probe = std::make_unique<CWindComponent>();
        probe->loadScalars = false;
        wxString problem;
        const MessageHandler before = SetMessageHandler(
            [](const wxString&, const wxString&, long, wxWindow*) { return static_cast<int>(wxOK); });
        const bool ok = Decode(*probe, source, problem);
        SetMessageHandler(before);
        if (!ok) {
            removeWorkFile();
            if (problem.empty())
                result.problem = "Could not find GRIB wind data in file\n" + path;
            else
                result.problem = path + " " + problem;
            return result;
        }
    }

    CWindComponent& store = model.windData;
    store.hasWind = store.isLayerField = store.isTemperatureField = false;
    store.isPressureField = store.isCloudField = false;
    store.vectorCount = store.scalarCount = 0;
    store.loadScalars = false;
    wxString problem;
    const bool ok = Decode(store, source, problem);
    removeWorkFile();
    if (!ok) {
        // The file changed between the two reads: nothing valid is left to draw.
        model.gribLoaded = false;
        model.gribEntryLabels.clear();
        model.gribEntryRecord.clear();
        model.gribEntry = -1;
        model.gribRecord = -1;
        result.problem = path + " " + problem;
        return result;
    }

    GribEntryList list = ListGribEntries(store, model.losTime);
    model.gribEntryLabels = std::move(list.labels);
    model.gribEntryRecord = std::move(list.records);
    model.gribEntry = list.chosen;
    model.gribRecord = list.chosen >= 0 ? model.gribEntryRecord[list.chosen] : -1;
    model.gribLoaded = true;
    result.loaded = true;
    result.current = list.current;
    return result;
}

bool SelectGribEntry(CPictureModel& model, int entry)
{
    if (entry < 0 || entry >= static_cast<int>(model.gribEntryRecord.size()))
        return false;
    model.gribEntry = entry;
    model.gribRecord = model.gribEntryRecord[entry];
    return true;
}
