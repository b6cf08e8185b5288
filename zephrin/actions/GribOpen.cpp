/*
 * Runs the stages of opening a GRIB file into a CWindComponent store. OpenIntoStore hands the file
 * to store.Load and turns its result into a DecodeOutcome. SortByValidTime orders the three record
 * lists, and JoinStackedFiles evens out the vector and scalar counts. LabelRecords builds labels
 * and chooser entries, and CentreOnRecords picks a centre through CentreOf. The store's
 * vectorCount and scalarCount are shared state that can differ from the list sizes, so record
 * reads go through StoredCount or a size check.
 */
#include "zephrin/actions/GribOpen.h"

#include "core/GribParameters.h"
#include "platform/Time.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Scatterometer observation times are labelled but not offered in the chooser.
constexpr int SCATTEROMETER_TIME_PARAMETER = 171;

// Longitudes of a grid that crosses the date line are made to run upwards.
void FixDateLine(WaveData& record)
{
    // Example: lon1 170, lon2 -170 fails the first test and passes the second, so lon1 becomes
    // -190 and the span runs -190 to -170.
    if (record.lon2 > 90 && record.lon1 < -90)
        record.lon2 += 360;
    if (record.lon1 > 90 && record.lon2 < -90)
        record.lon1 -= 360;
}

int StoredCount(int count, const WaveDataArray& list)
{
    // Clamps a count that has outlasted its records (stacking keeps counts), so indexes up to the
    // result stay inside the list.
    return std::min<int>(count, static_cast<int>(list.size()));
}

} // namespace

bool IsCompressedGribName(const wxString& path)
{
    wxString upper = path.Upper();
    upper.Trim(true).Trim(false);
    // Only the last three letters count, so "/a/gfsbz2" is compressed and "/a/gfs.bz2.grb" is not.
    return upper.Right(3) == "BZ2";
}

DecodeOutcome OpenIntoStore(CWindComponent& store, const wxString& path, const wxString& workFile,
                            GribLoadStart start, const ReadProgress& progress)
{
    GribLoadOptions options;
    options.start = start;
    options.scalars = true;
    // Compression is chosen from the name alone, not from the file's bytes.
    options.compressed = IsCompressedGribName(path);
    options.workFile = workFile;
    options.progress = progress;
    const GribLoadResult loaded = store.Load(path, options);

    DecodeOutcome outcome;
    outcome.cancelled = loaded.cancelled;
    // A cancelled load returns with no error, warning or notice.
    if (loaded.cancelled)
        return outcome;
    // The notice is set before the stored check, so a failed load can carry it along with its
    // error.
    if (loaded.opened && loaded.gridCut)
        outcome.notice = GRID_CUT_NOTICE;
    if (!loaded.stored) {
        outcome.error = FailedLoadText(path, loaded, "Could not find valid GRIB data in file",
                                       "holds no field that a chart shows");
        return outcome;
    }
    outcome.decoded = true;
    // A load that ended early with no problem text gets no warning.
    if (loaded.endedEarly && !loaded.problem.empty())
        outcome.warning = PartialLoadText(path, loaded);
    return outcome;
}

void SortByValidTime(CWindComponent& store)
{
    store.vectorRecords.Sort(grib_sort);
    store.scalarRecords.Sort(grib_sort);
    store.rainRecords.Sort(grib_sort);
}

StackJoin JoinStackedFiles(CWindComponent& store)
{
    // Either kind missing leaves both counts untouched.
    if (store.vectorCount <= 0 || store.scalarCount <= 0)
        return StackJoin::OneKind;
    // Integer halving pairs an odd U with its partner: 7 vectors and 3 scalars give 3 == 3,
    // Matched.
    if (store.vectorCount / 2 == store.scalarCount)
        return StackJoin::Matched;
    // Example: 10 and 3 cut vectors to 6; 4 and 5 cut scalars to 2; 1 and 3 give 1/2 = 0 scalars.
    if (store.vectorCount / 2 > store.scalarCount)
        store.vectorCount = 2 * store.scalarCount;
    else
        store.scalarCount = store.vectorCount / 2;
    return StackJoin::Trimmed;
}

wxString ChooserLabel(const WaveData& record)
{
    return LocalRecordLabel(record.validTime);
}

RecordLabels LabelRecords(const CWindComponent& store, int maxRecords, size_t chooserCount)
{
    RecordLabels labels;
    const int vectors = StoredCount(store.vectorCount, store.vectorRecords);
    for (int j = 0; j < vectors && j < maxRecords; ++j) {
        const WaveData& record = store.vectorRecords[j];
        if (!IsLabelledVectorParameter(static_cast<int>(record.parameter)))
            continue;
        const wxString label = ChooserLabel(record);
        // The chooser count grows with each entry, so only indexes from the incoming count onward
        // add entries. From 0 with U records at 0, 2 and 4, all three are added, leaving 3; scalar
        // index 3 then adds one more.
        if (chooserCount <= static_cast<size_t>(j)) {
            labels.chooserEntries.push_back(label);
            ++chooserCount;
        }
        labels.vectors.push_back({label, j});
    }
    const int scalars = StoredCount(store.scalarCount, store.scalarRecords);
    for (int j = 0; j < scalars && j < maxRecords; ++j) {
        const WaveData& record = store.scalarRecords[j];
        const int parameter = static_cast<int>(record.parameter);
        if (!IsScalarParameter(parameter))
            continue;
        const wxString label = ChooserLabel(record);
        labels.scalars.push_back({label, j});
        // Record 171 still gets its scalar label above; it only stays out of the chooser.
        if (parameter != SCATTEROMETER_TIME_PARAMETER && chooserCount <= static_cast<size_t>(j)) {
            labels.chooserEntries.push_back(label);
            ++chooserCount;
        }
    }
    return labels;
}

std::optional<ChartCentre> CentreOnRecords(CWindComponent& store, bool vectorsShown, bool fieldShown)
{
    // The kind flags can outlast the records of their kind (stacking keeps them), so every
    // record 0 used here is checked to be there.
    const bool haveVector = store.vectorCount > 0 && store.vectorRecords.size() > 0;
    const bool haveScalar = store.scalarCount > 0 && store.scalarRecords.size() > 0;
    // The date-line fix is applied only to a shown kind and changes the store's record itself.
    if (vectorsShown && haveVector)
        FixDateLine(store.vectorRecords[0]);
    if (fieldShown && haveScalar)
        FixDateLine(store.scalarRecords[0]);

    // The order prefers the shown field, then any vector record, then a scalar record when only
    // scalars exist.
    const WaveData* centre = nullptr;
    if (fieldShown && haveScalar)
        centre = &store.scalarRecords[0];
    else if (haveVector)
        centre = &store.vectorRecords[0];
    else if (haveScalar)
        centre = &store.scalarRecords[0];
    if (!centre)
        return std::nullopt;
    return ChartCentre{CentreOf(centre->lat1, centre->lat2), CentreOf(centre->lon1, centre->lon2)};
}

int CentreOf(double a, double b)
{
    // Same sign: smaller plus half the whole-degree gap. For 50 and 40, the gap is 10 and the half
    // is 5, giving 45. For -30 and -10, -30 + 10 gives -20.
    if ((a < 0 && b < 0) || (a > 0 && b > 0)) {
        const double s = a < b ? a : b;
        const double l = a < b ? b : a;
        const int d = static_cast<int>(l - s);
        const int h = d / 2;
        return static_cast<int>(s + h);
    }
    // Mixed sign or a zero: whole-degree magnitudes halved and taken from the positive end. For
    // 20.5 and -10.5, h = 15, so 5.5 truncates to 5. For -170 and 170, h = 170 is taken from b,
    // giving 0.
    const int h = (std::abs(static_cast<int>(a)) + std::abs(static_cast<int>(b))) / 2;
    return a > 0 ? static_cast<int>(a - h) : static_cast<int>(b - h);
}
