// Loading the GRIB wind overlay and choosing its record.
#include "nimbra/picture/GribOverlay.h"

#include "platform/Time.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kUWind = 33;
constexpr int kMaxEntries = 100; // the decoder keeps at most 100 vector records
constexpr int64_t kMsPerHour = 3600 * 1000;

} // namespace

wxString GribEntryLabel(const wxDateTime& validTime)
{
    return LocalRecordLabel(validTime);
}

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
        list.labels.push_back(GribEntryLabel(record.validTime));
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

GribOpenResult OpenGribOverlay(CPictureModel& model, const wxString& path, const wxString& workFile,
                               const ReadProgress& progress)
{
    GribOpenResult result;
    // The file is loaded on the side, into a store that starts empty: one that holds nothing
    // leaves the overlay on show as it was, and no kind of an earlier file carries over.
    auto fresh = std::make_unique<CWindComponent>();
    GribLoadOptions options;
    options.start = GribLoadStart::Fresh;
    options.scalars = false;
    options.compressed = path.Upper().Right(3) == "BZ2";
    options.workFile = workFile;
    options.progress = progress;
    const GribLoadResult loaded = fresh->Load(path, options);
    if (loaded.cancelled) {
        result.cancelled = true;
        return result;
    }
    if (loaded.opened && loaded.gridCut)
        result.notice = GRID_CUT_NOTICE;
    if (!loaded.stored) {
        result.problem =
            FailedLoadText(path, loaded, "Could not find GRIB wind data in file", "holds no wind records");
        return result;
    }
    if (loaded.endedEarly && !loaded.problem.empty())
        result.warning = PartialLoadText(path, loaded);

    CWindComponent& store = model.windData;
    store.SwapFields(*fresh);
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
