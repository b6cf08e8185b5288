#pragma once
// The weather field store of a document: reads every record of an opened GRIB file and files the
// ones it understands, as fixed 500 by 500 copies, into the vector, scalar and rain-flag lists;
// answers questions about the stored fields (wind pairs, speed, direction, values at a position).
#include "core/GribFile.h"
#include "core/ReadProgress.h"
#include "core/WaveData.h"

#include <memory>
#include <vector>

// What the store holds before a load.
enum class GribLoadStart {
    Fresh,        // no records and no kind flags
    RestartLists, // no records; the kind flags stay (a stacked open that starts the stack again)
    Append,       // the records stored stay and this file's follow them (a stacked open)
};

struct GribLoadOptions {
    GribLoadStart start = GribLoadStart::Fresh;
    bool scalars = true;     // keep scalar records; without, only vector and rain records
    bool compressed = false; // a bzip2 file: unpacked into workFile first, removed once open
    wxString workFile;
    ReadProgress progress; // told how the unpacking and the search for records go; may stop them
};

struct GribLoadResult {
    bool stored = false;       // vector or scalar records of this file went into the store
    bool opened = false;       // the file, or what was unpacked of it, could be read
    bool cancelled = false;    // stopped through progress: nothing of this file stays
    bool unpackFailed = false; // a compressed file did not unpack whole (problem says why)
    bool endedEarly = false;   // the file stopped at something it could not read
    int recordsRead = 0;       // records decoded before the load stopped
    bool gridCut = false;      // a stored record has more than 500 columns or rows
    // Why nothing was stored or the load stopped early, as words that follow the file's name
    // ("not found", "ends early: ..."); empty when the file just held nothing to store.
    wxString problem;
};

// What a caller shows when a load cut a grid to the 500 by 500 points stored.
extern const char* const GRID_CUT_NOTICE;
// What a caller shows when a load stopped part-way, after the file's name: the cause and how many
// records were read before it.
wxString PartialLoadText(const wxString& path, const GribLoadResult& result);
// What a caller shows when a load stored nothing: `headline` above the file's name when the file
// was read, with the decoder's cause, else "holds no GRIB records" or `nothingKept`.
wxString FailedLoadText(const wxString& path, const GribLoadResult& result, const wxString& headline,
                        const wxString& nothingKept);

class CWindComponent : public CGribFile {
public:
    CWindComponent();
    ~CWindComponent() override;

    // The one way a document loads a file: sets up the store as options.start says, unpacks a
    // compressed file, reads every record and closes the file. Nothing is shown: the result says
    // what happened, for the caller to tell.
    GribLoadResult Load(const wxString& path, const GribLoadOptions& options);
    // Exchanges the records, counts, kind flags and value range with another store (a file loaded
    // on the side takes the place of what was shown).
    void SwapFields(CWindComponent& other);

    // Reads every record of the file opened with OpenFile into the lists, with the counts, kind
    // flags and loadScalars as they stand (Load sets them). True when a vector or scalar record is
    // stored.
    bool UnpackWaveData();

    // Index of the V record that belongs to the U record at index u, or -1. The record itself in
    // wave-direction mode. With loadScalars set (chart documents, sorted lists) the first V record
    // of the same period and valid time; without it (the picture overlay, lists in file order) the
    // first V record of the same period after u.
    int FindVSub(int u);
    // Speed in knots at a cell of record u and its V record; -1 without a V record; 15 in
    // wave-direction mode.
    double ComputeWindSpeed(int u, int row, int col);
    // Direction the flow comes from, degrees clockwise from north (0 for a calm); -1 without a V
    // record; the record's own value in wave-direction mode.
    double ComputeWindDirection(int u, int row, int col);
    // Value of a field at a position in degrees: 0 outside the grid, 1e30 at a missing point.
    double Pressure(WaveData* field, double lat, double lon);
    // Pressure of one field at many positions: what depends on the field alone is worked out
    // once. It reads the field only, so several threads may ask at once; it stands for the
    // field as it is and must not outlive it.
    class FieldLookup {
    public:
        double operator()(double lat, double lon) const { return At(RowAt(lat), ColumnAt(lon)); }

        // What a lookup works out from the longitude alone and from the latitude alone: a grid
        // of positions (a picture's columns and rows) asks each once, and At gives the same
        // value as operator() for the pair.
        struct Column {
            bool inside = false; // within the field's grid
            int col = 0;         // nearest grid column
            int qCol = 0;        // the column toward the position
            bool qUsable = false;
            double fx = 0; // share of qCol
        };
        struct Row {
            bool inside = false;
            int row = 0;
            int rRow = 0;
            bool rUsable = false;
            double fy = 0;
        };
        Column ColumnAt(double lon) const;
        Row RowAt(double lat) const;
        double At(const Row& row, const Column& column) const;

    private:
        friend class CWindComponent;
        const WaveData* field = nullptr;
        bool usable = false; // a field with positive steps
        double a = 0;        // first and last longitude, folded into -180..180
        double b = 0;
        bool wholeGlobe = false;
        double missingValue = 1e30;
    };
    FieldLookup PressureLookup(const WaveData* field) const;
    double UVFact(WaveData* field, double lat, double lon);
    // Observation time (seconds) of a scatterometer field at a position, truncated; 0 outside
    // the grid and at a missing point.
    int ScattsTime(WaveData* field, double lat, double lon);
    // 1 when the rain-flag record rec shows rain at a cell, else 0.
    int ScattsIsRaining(int rec, int row, int col);

    int maxValue = -20000;           // largest scalar or rain value of the last load (truncated)
    int minValue = 20000;            // smallest such value
    bool isLayerField = false;       // last scalar: mixed layer (67), height (8) or salinity (88)
    bool hasCurrent = false;         // a current U record (49) came after the last wind U record
    bool isTemperatureField = false; // last scalar: air (11) or water (80) temperature
    bool isOtherScalarField = false; // last scalar: any other; also set by every rain record
    bool loadScalars = true;         // scalar records are stored only while set
    WaveData workRecord;             // header of the record being built; stored records take it
    int vectorCount = 0;
    int scalarCount = 0;
    int rainCount = 0;
    int recordsRead = 0;               // records the last UnpackWaveData decoded
    bool endedEarly = false;           // the last UnpackWaveData stopped at a record it could not read
    bool gridCut = false;              // after UnpackWaveData: the last record stored is over 500x500
    bool hasWind = false;              // a wind U record (33 or 190) was loaded
    bool isPressureField = false;      // last scalar: sea-level pressure (2) or geopotential (7)
    bool isCloudField = false;         // last scalar: total cloud cover (71)
    bool waveDirectionMode = false;    // a wave-direction record (101, 104, 107, 109) was loaded
    bool hasScatterometerTime = false; // a scatterometer observation-time record (171) was loaded
    vectorData vectorRecords;
    bitmapData scalarRecords;
    extraData rainRecords;

private:
    enum class Fold { BothWays, DownOnly };

    void FileRecord();
    void FillWorkRecord();
    // The record being built with the decoded values, in a table of spareRecords when there is one;
    // withRange widens minValue and maxValue by its values.
    std::unique_ptr<WaveData> StoredRecord(bool withRange);
    double ValueAt(const WaveData* field, double lat, double lon, Fold fold) const;
    FieldLookup Lookup(const WaveData* field, Fold fold) const;
    const WaveData* VectorRecord(int index);

    std::unique_ptr<WaveData> SpareOrNewRecord();
    void ClearKinds();

    // Records of the lists the current load replaces, their tables to be filled again.
    std::vector<std::unique_ptr<WaveData>> spareRecords;
    // The record whose table the decoder fills; kept from one load to the next.
    std::unique_ptr<WaveData> nextRecord;
};

// Comparator for the lists' Sort: earliest valid time first.
int grib_sort(WaveData** a, WaveData** b);
