#include "core/WindComponent.h"

#include "core/BZip.h"
#include "core/GribParameters.h"
#include "platform/Time.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace {
// A load stores at most this many vector records; the rest of the file is not read.
constexpr int MAX_VECTOR_RECORDS = 100;
// Scalar and rain values outside this open range do not count for the colour key.
constexpr double RANGE_LIMIT = 20000;
// Knots per metre per second.
constexpr double KNOTS_PER_MS = 3600.0 / 1852.0;
constexpr double DEGREES_PER_RADIAN = 57.2958;
// Speed given for every point of a wave-direction field, knots.
constexpr double WAVE_DIRECTION_SPEED = 15.0;
// A grid whose columns reach around to within this many degrees of its first is whole-globe.
constexpr double WHOLE_GLOBE_TOLERANCE = 0.01;
// Rain-flag cells between these bounds (exclusive) mean rain.
constexpr double RAIN_LOW = 0.9;
constexpr double RAIN_HIGH = 1.1;

constexpr int RAIN_PARAMETER = 140;

// Minutes in one unit of time (GRIB code table 4, PDS octet 18); 0 for a unit not handled.
int MinutesPerTimeUnit(int unit)
{
    switch (unit) {
    case 0: return 1;    // minute
    case 1: return 60;   // hour
    case 2: return 1440; // day
    case 10: return 180; // 3 hours
    case 11: return 360; // 6 hours
    case 12: return 720; // 12 hours
    default: return 0;
    }
}

// The missing-point marker (1e30), or anything else that is no number to compute with.
bool IsMissing(double v)
{
    return !(std::fabs(v) < 1e29);
}

// Columns reaching all around the globe: the first longitude is 0 and the last beyond 358, or
// the last column lies one step (or less) short of the first, 360 degrees on.
bool IsWholeGlobe(const WaveData& f)
{
    if (f.lon1 == 0 && f.lon2 > 358)
        return true;
    if (!(f.lonStep > 0))
        return false;
    double span = f.lon2 - f.lon1;
    if (span < 0)
        span += 360;
    return span + f.lonStep >= 360 - WHOLE_GLOBE_TOLERANCE;
}

bool InStoredGrid(int row, int col)
{
    return row >= 0 && row < WAVE_GRID_SIZE && col >= 0 && col < WAVE_GRID_SIZE;
}
} // namespace

const char* const GRID_CUT_NOTICE = "More than 500x500 grid points. Only the first 500x500 will be displayed";

CWindComponent::CWindComponent() = default;

CWindComponent::~CWindComponent() = default;

wxString PartialLoadText(const wxString& path, const GribLoadResult& result)
{
    const int n = result.recordsRead;
    return wxString::Format("%s %s\nOnly the %d record%s before it %s read.", path, result.problem, n,
                            n == 1 ? "" : "s", n == 1 ? "was" : "were");
}

wxString FailedLoadText(const wxString& path, const GribLoadResult& result, const wxString& headline,
                        const wxString& nothingKept)
{
    if (result.unpackFailed)
        return "Could not unpack the compressed file\n" + path + " " + result.problem;
    if (!result.opened)
        return path + " " + result.problem;
    if (!result.problem.empty())
        return headline + "\n" + path + " " + result.problem;
    return headline + "\n" + path + (result.recordsRead == 0 ? " holds no GRIB records" : " " + nothingKept);
}

void CWindComponent::SwapFields(CWindComponent& other)
{
    vectorRecords.Swap(other.vectorRecords);
    scalarRecords.Swap(other.scalarRecords);
    rainRecords.Swap(other.rainRecords);
    std::swap(vectorCount, other.vectorCount);
    std::swap(scalarCount, other.scalarCount);
    std::swap(rainCount, other.rainCount);
    std::swap(maxValue, other.maxValue);
    std::swap(minValue, other.minValue);
    std::swap(loadScalars, other.loadScalars);
    std::swap(hasWind, other.hasWind);
    std::swap(hasCurrent, other.hasCurrent);
    std::swap(waveDirectionMode, other.waveDirectionMode);
    std::swap(isPressureField, other.isPressureField);
    std::swap(isTemperatureField, other.isTemperatureField);
    std::swap(isCloudField, other.isCloudField);
    std::swap(isLayerField, other.isLayerField);
    std::swap(isOtherScalarField, other.isOtherScalarField);
    std::swap(hasScatterometerTime, other.hasScatterometerTime);
    std::swap(recordsRead, other.recordsRead);
    std::swap(endedEarly, other.endedEarly);
    std::swap(gridCut, other.gridCut);
    WaveData header;
    header.CopyHeader(workRecord);
    workRecord.CopyHeader(other.workRecord);
    other.workRecord.CopyHeader(header);
}

void CWindComponent::ClearKinds()
{
    hasWind = hasCurrent = waveDirectionMode = false;
    isPressureField = isTemperatureField = isCloudField = false;
    isLayerField = isOtherScalarField = hasScatterometerTime = false;
}

GribLoadResult CWindComponent::Load(const wxString& path, const GribLoadOptions& options)
{
    GribLoadResult result;
    if (options.start == GribLoadStart::Fresh)
        ClearKinds();
    if (options.start != GribLoadStart::Append)
        vectorCount = scalarCount = rainCount = 0;
    loadScalars = options.scalars;
    const int counts[3] = {vectorCount, scalarCount, rainCount};
    const size_t sizes[3] = {vectorRecords.size(), scalarRecords.size(), rainRecords.size()};

    wxString source = path;
    if (options.compressed) {
        const CBZip::UnpackOutcome unpacked =
            CBZip::Unpack(path, options.workFile, CBZip::maxOutputSize, options.progress);
        result.unpackFailed = !unpacked.ok;
        result.problem = unpacked.problem;
        result.cancelled = unpacked.cancelled;
        // Data cut short or damaged part-way leave their whole records before the fault to read; a
        // file that unpacks beyond the bound is refused.
        if (!unpacked.ok && (unpacked.cancelled || unpacked.overLimit || unpacked.written == 0)) {
            wxRemoveFile(options.workFile);
            return result;
        }
        source = options.workFile;
    }

    result.opened = OpenFile(source);
    // The open file stays readable without its name: the copy does not stay in the data folder.
    // What is said of its records is said of the file the user chose.
    if (options.compressed) {
        wxRemoveFile(options.workFile);
        fileName = path;
    }
    if (!result.opened) {
        if (!result.unpackFailed)
            result.problem = problem;
        return result;
    }
    progress = options.progress;
    UnpackWaveData();
    progress = nullptr;
    CloseFile();

    result.recordsRead = recordsRead;
    result.gridCut = gridCut;
    if (cancelled) {
        // Nothing of a stopped load stays: the lists are as they were, or empty.
        result.cancelled = true;
        vectorCount = counts[0];
        scalarCount = counts[1];
        rainCount = counts[2];
        if (options.start == GribLoadStart::Append) {
            vectorRecords.KeepFirst(sizes[0]);
            scalarRecords.KeepFirst(sizes[1]);
            rainRecords.KeepFirst(sizes[2]);
        } else if (options.start == GribLoadStart::Fresh) {
            ClearKinds();
        }
        return result;
    }
    result.stored = vectorCount != counts[0] || scalarCount != counts[1];
    result.endedEarly = endedEarly || result.unpackFailed;
    // The cause of a partial unpacking comes first: what the work file then lacks follows from it.
    if (!result.unpackFailed)
        result.problem = problem;
    return result;
}

bool CWindComponent::UnpackWaveData()
{
    maxValue = -static_cast<int>(RANGE_LIMIT);
    minValue = static_cast<int>(RANGE_LIMIT);
    recordsRead = 0;
    endedEarly = false;
    if (file) {
        int result;
        while (true) {
            // The values go straight into the table the record will be stored in, if it is.
            if (!nextRecord)
                nextRecord = SpareOrNewRecord();
            rowTable = nextRecord->grid[0];
            rowTableStride = rowTableRows = WAVE_GRID_SIZE;
            if ((result = unpackgrib(file, &record)) != 0)
                break;
            if (vectorCount >= MAX_VECTOR_RECORDS)
                break;
            ++recordsRead;
            try {
                FileRecord();
            } catch (const std::bad_alloc&) {
                std::fprintf(stderr, "Error: out of memory, the rest of the file is not loaded\n");
                problem = "cannot be read whole: there is not enough memory";
                result = 1;
                break;
            }
        }
        endedEarly = result == 1;
    }
    rowTable = nullptr;
    rowTableStride = rowTableRows = 0;
    CleanUp(&record);
    // Tables of the lists this load replaced and did not use again go back to the system; the
    // decoder's table stays for the next load (as the record being built always stayed).
    spareRecords.clear();
    gridCut = workRecord.ni > WAVE_GRID_SIZE || workRecord.nj > WAVE_GRID_SIZE;
    return vectorCount > 0 || scalarCount > 0;
}

void CWindComponent::FileRecord()
{
    const int p = record.parameter;
    if (IsVectorParameter(p)) {
        if (vectorCount == 0)
            vectorRecords.MoveAllTo(spareRecords);
        if (p == 33 || p == 190) {
            hasWind = true;
            hasCurrent = false;
        } else if (p == 49) {
            hasCurrent = true;
        } else if (p == 101 || p == 104 || p == 107 || p == 109) {
            waveDirectionMode = true;
        }
        FillWorkRecord();
        vectorRecords.Add(StoredRecord(false));
        ++vectorCount;
    } else if (IsScalarParameter(p)) {
        if (!loadScalars)
            return;
        if (scalarCount == 0)
            scalarRecords.MoveAllTo(spareRecords);
        isLayerField = isCloudField = isTemperatureField = isOtherScalarField = isPressureField = false;
        switch (p) {
        case 2:
        case 7: isPressureField = true; break;
        case 11:
        case 80: isTemperatureField = true; break;
        case 71: isCloudField = true; break;
        case 67:
        case 8:
        case 88: isLayerField = true; break;
        case 171: hasScatterometerTime = true; break;
        default: isOtherScalarField = true; break;
        }
        FillWorkRecord();
        std::unique_ptr<WaveData> stored = StoredRecord(true);
        if (maxValue == 0 && minValue == 0) {
            minValue = -1;
            maxValue = 1;
        }
        scalarRecords.Add(std::move(stored));
        ++scalarCount;
    } else if (p == RAIN_PARAMETER) {
        if (rainCount == 0)
            rainRecords.MoveAllTo(spareRecords);
        isOtherScalarField = true;
        FillWorkRecord();
        rainRecords.Add(StoredRecord(true));
        ++rainCount;
    }
}

void CWindComponent::FillWorkRecord()
{
    const GRIBRecord& r = record;
    WaveData& w = workRecord;

    int unitMinutes = MinutesPerTimeUnit(r.timeUnit);
    if (unitMinutes == 0) {
        std::fprintf(stderr, "Warning: time unit %d not understood, taken as hours\n", r.timeUnit);
        unitMinutes = 60;
    }
    const int64_t periodUnits = r.p1 != 0 ? r.p1 : r.p2;
    w.period = static_cast<int>(periodUnits * unitMinutes / 60);

    w.lat1 = r.la1;
    w.lon1 = r.lo1;
    w.lat2 = r.la2;
    w.lon2 = r.lo2;
    w.latStep = r.dj;
    w.lonStep = r.di;
    // A Gaussian grid carries the number of parallels between a pole and the equator where a
    // latitude/longitude grid carries its row step: use the mean spacing of its rows instead.
    if (r.gridType == 4)
        w.latStep = r.nj > 1 ? std::fabs(r.la2 - r.la1) / (r.nj - 1) : 0;
    w.parameter = r.parameter;
    w.ni = r.ni;
    w.nj = r.nj;

    // Reference time plus forecast time, counted in UTC.
    const int64_t forecastUnits = (r.p1 != 0 && r.p2 != 0) ? std::max(r.p1, r.p2) : int64_t(r.p1) + r.p2;
    const int64_t minutes =
        int64_t(r.hourMinute / 100) * 60 + r.hourMinute % 100 + forecastUnits * unitMinutes;
    w.validTime =
        FromEpochMilliseconds(EpochMilliseconds(UtcInstant(r.year, r.month, r.day)) + minutes * 60000);
}

std::unique_ptr<WaveData> CWindComponent::SpareOrNewRecord()
{
    // A table of the lists this load replaces is used again: its pages are already there.
    if (spareRecords.empty())
        return std::make_unique<WaveData>();
    std::unique_ptr<WaveData> spare = std::move(spareRecords.back());
    spareRecords.pop_back();
    return spare;
}

std::unique_ptr<WaveData> CWindComponent::StoredRecord(bool withRange)
{
    std::unique_ptr<WaveData> stored = nextRecord ? std::move(nextRecord) : SpareOrNewRecord();
    stored->CopyHeader(workRecord);
    const int rows = record.rows ? std::min({record.nj, static_cast<int>(record.rowCount), WAVE_GRID_SIZE}) : 0;
    const int cols = std::min(record.ni, WAVE_GRID_SIZE);
    if (record.rowsInTable && record.rows && record.rows[0] == stored->grid[0])
        stored->grid.ZeroOutside(rows, cols);
    else
        stored->grid.Fill(record.rows, rows, cols);
    if (withRange) {
        for (int j = 0; j < rows; ++j) {
            const double* source = record.rows[j];
            if (!source)
                continue;
            for (int i = 0; i < cols; ++i) {
                const double v = source[i];
                if (v > -RANGE_LIMIT && v < RANGE_LIMIT) {
                    if (v < minValue)
                        minValue = static_cast<int>(v);
                    if (v > maxValue)
                        maxValue = static_cast<int>(v);
                }
            }
        }
    }
    return stored;
}

int grib_sort(WaveData** a, WaveData** b)
{
    const int64_t ta = EpochMilliseconds((*a)->validTime);
    const int64_t tb = EpochMilliseconds((*b)->validTime);
    if (ta < tb)
        return -1;
    if (ta > tb)
        return 1;
    return 0;
}

const WaveData* CWindComponent::VectorRecord(int index)
{
    if (index < 0 || index >= vectorCount || static_cast<size_t>(index) >= vectorRecords.size())
        return nullptr;
    return &vectorRecords[index];
}

int CWindComponent::FindVSub(int u)
{
    const WaveData* uRecord = VectorRecord(u);
    if (!uRecord)
        return -1;
    if (waveDirectionMode)
        return u;
    const int count = std::min(vectorCount, static_cast<int>(vectorRecords.size()));
    if (!loadScalars) {
        // The picture overlay keeps its records in file order: the V record follows its U record.
        for (int i = u + 1; i < count; ++i) {
            const WaveData& v = vectorRecords[i];
            if (v.period == uRecord->period && IsVComponent(v.parameter))
                return i;
        }
        return -1;
    }
    const int64_t when = EpochMilliseconds(uRecord->validTime);
    for (int i = 0; i < count; ++i) {
        const WaveData& v = vectorRecords[i];
        if (v.period == uRecord->period && IsVComponent(v.parameter) &&
            v.validTime.IsValid() == uRecord->validTime.IsValid() && EpochMilliseconds(v.validTime) == when)
            return i;
    }
    return -1;
}

double CWindComponent::ComputeWindSpeed(int u, int row, int col)
{
    if (waveDirectionMode)
        return WAVE_DIRECTION_SPEED;
    const int v = FindVSub(u);
    if (v < 0 || !InStoredGrid(row, col))
        return -1.0;
    const double uValue = vectorRecords[u].grid[row][col];
    const double vValue = vectorRecords[v].grid[row][col];
    return std::sqrt(uValue * uValue + vValue * vValue) * KNOTS_PER_MS;
}

double CWindComponent::ComputeWindDirection(int u, int row, int col)
{
    if (waveDirectionMode) {
        const WaveData* own = VectorRecord(u);
        if (!own || !InStoredGrid(row, col))
            return -1.0;
        return own->grid[row][col];
    }
    const int v = FindVSub(u);
    if (v < 0 || !InStoredGrid(row, col))
        return -1.0;
    const double uValue = vectorRecords[u].grid[row][col];
    const double vValue = vectorRecords[v].grid[row][col];
    if (uValue == 0 && vValue == 0)
        return 0; // calm: no direction to speak of
    double d;
    if (vValue == 0)
        d = uValue > 0 ? 90 : -90; // the limit of atan(U / V)
    else
        d = std::atan(uValue / vValue) * DEGREES_PER_RADIAN;
    if (vValue >= 0)
        d += 180;
    if (d < 0)
        d += 360;
    if (d > 360)
        d -= 360;
    return d;
}

CWindComponent::FieldLookup CWindComponent::Lookup(const WaveData* f, Fold fold) const
{
    FieldLookup l;
    l.field = f;
    l.missingValue = missingValue;
    l.usable = f && f->lonStep > 0 && f->latStep > 0;
    if (!l.usable)
        return l;
    double a = f->lon1;
    double b = f->lon2;
    if (a > 180)
        a -= 360;
    if (b > 180)
        b -= 360;
    if (fold == Fold::BothWays) {
        if (a < -180)
            a += 360;
        if (b < -180)
            b += 360;
    }
    l.a = a;
    l.b = b;
    l.wholeGlobe = IsWholeGlobe(*f);
    return l;
}

CWindComponent::FieldLookup CWindComponent::PressureLookup(const WaveData* field) const
{
    return Lookup(field, Fold::BothWays);
}

double CWindComponent::ValueAt(const WaveData* f, double lat, double lon, Fold fold) const
{
    return Lookup(f, fold)(lat, lon);
}

namespace {
// The grid line nearest to a position at (non-negative) x grid steps, the line next to it on the
// position's side, and that line's share of the value (0 to 0.5).
struct NearestLine {
    int line;
    int toward;
    double share;
};

NearestLine Nearest(double x)
{
    NearestLine n{static_cast<int>(x), 0, 0};
    n.share = x - n.line;
    if (n.share > 0.5) {
        ++n.line;
        n.share -= 1;
    }
    n.toward = n.line + 1;
    if (n.share < 0) {
        n.toward = n.line - 1;
        n.share = -n.share;
    }
    return n;
}
} // namespace

CWindComponent::FieldLookup::Column CWindComponent::FieldLookup::ColumnAt(double lon) const
{
    Column c;
    const WaveData* f = field;
    if (!usable || !std::isfinite(lon))
        return c;
    if (lon > 180)
        lon -= 360;
    const bool insideLon = (a < lon && lon < b) || (a > 0 && b < 0 && (lon > a || lon < b)) || wholeGlobe;
    if (!insideLon)
        return c;
    double x = lon - a;
    if (x < 0)
        x += 360;
    x /= f->lonStep;
    if (!(x < WAVE_GRID_SIZE * 1000.0) || x < 0)
        return c;
    const NearestLine nearest = Nearest(x);
    int col = nearest.line;
    // Around a whole-globe grid, the column after the last is column 0 again.
    if (wholeGlobe && f->ni > 0)
        col %= f->ni;
    if (col > WAVE_GRID_SIZE - 2 || col >= f->ni)
        return c; // beyond the table, or a grid whose corners and steps disagree with its size
    int qCol = nearest.toward;
    if (wholeGlobe)
        qCol = (qCol + f->ni) % f->ni;
    c.inside = true;
    c.col = col;
    c.qCol = qCol;
    // The neighbour beyond the record's data takes no part.
    c.qUsable = qCol >= 0 && qCol < std::min(f->ni, WAVE_GRID_SIZE);
    c.fx = nearest.share;
    return c;
}

CWindComponent::FieldLookup::Row CWindComponent::FieldLookup::RowAt(double lat) const
{
    Row r;
    const WaveData* f = field;
    if (!usable || !std::isfinite(lat))
        return r;
    const bool insideLat = (f->lat1 <= lat && lat <= f->lat2) || (f->lat2 <= lat && lat <= f->lat1);
    if (!insideLat)
        return r;
    const double y = std::fabs(lat - f->lat1) / f->latStep;
    if (!(y < WAVE_GRID_SIZE * 1000.0))
        return r;
    const NearestLine nearest = Nearest(y);
    if (nearest.line > WAVE_GRID_SIZE - 2 || nearest.line >= f->nj)
        return r;
    r.inside = true;
    r.row = nearest.line;
    r.rRow = nearest.toward;
    r.rUsable = nearest.toward >= 0 && nearest.toward < std::min(f->nj, WAVE_GRID_SIZE);
    r.fy = nearest.share;
    return r;
}

double CWindComponent::FieldLookup::At(const Row& r, const Column& c) const
{
    if (!r.inside || !c.inside)
        return 0;
    const WaveData* f = field;
    const double p = f->grid[r.row][c.col];
    if (IsMissing(p))
        return missingValue;
    // Missing neighbours take no part.
    double result = p;
    if (c.qUsable && !IsMissing(f->grid[r.row][c.qCol]))
        result += c.fx * (f->grid[r.row][c.qCol] - p);
    if (r.rUsable && !IsMissing(f->grid[r.rRow][c.col]))
        result += r.fy * (f->grid[r.rRow][c.col] - p);
    return result;
}

double CWindComponent::Pressure(WaveData* field, double lat, double lon)
{
    return ValueAt(field, lat, lon, Fold::BothWays);
}

double CWindComponent::UVFact(WaveData* field, double lat, double lon)
{
    return ValueAt(field, lat, lon, Fold::BothWays);
}

int CWindComponent::ScattsTime(WaveData* field, double lat, double lon)
{
    const double t = ValueAt(field, lat, lon, Fold::DownOnly);
    if (IsMissing(t) || std::fabs(t) >= 2147483647.0)
        return 0;
    return static_cast<int>(t);
}

int CWindComponent::ScattsIsRaining(int rec, int row, int col)
{
    if (rec < 0 || rec >= rainCount || static_cast<size_t>(rec) >= rainRecords.size() ||
        !InStoredGrid(row, col))
        return 0;
    const double v = rainRecords[rec].grid[row][col];
    return (v > RAIN_LOW && v < RAIN_HIGH) ? 1 : 0;
}
