#pragma once
// Opening a GRIB file into a chart's field store, as the stages run: load the file (a bzip2 file
// through the work file) into the store, sort by valid time, join stacked files, label the records
// for the chooser and work out where to centre. No stage shows anything: each returns what the
// document tells the user and puts into its chooser.
#include "core/ReadProgress.h"
#include "core/WindComponent.h"

#include <wx/string.h>

#include <cstddef>
#include <optional>
#include <vector>

// A file whose name ends in "bz2" (any case; blanks around the name ignored) is bzip2-compressed.
bool IsCompressedGribName(const wxString& path);

struct DecodeOutcome {
    bool decoded = false;   // records of this file went into the store
    bool cancelled = false; // stopped by the person: nothing of the file stays, nothing to say
    wxString error;         // why nothing was decoded
    wxString warning;       // the file ended early: what was read before it
    wxString notice;        // a grid was cut to the 500 by 500 points shown
};
// Loads the file at path into the store (scalars kept), starting as start says: a compressed file
// is unpacked into workFile, which is removed as soon as it is open (the copy, up to the size
// limit, does not stay behind in the data folder). A compressed file cut short or damaged
// part-way loads the whole records before the fault, with the warning a plain file cut short
// gets. When stacking onto loaded records only records of this file make it a success.
DecodeOutcome OpenIntoStore(CWindComponent& store, const wxString& path, const wxString& workFile,
                            GribLoadStart start, const ReadProgress& progress = ReadProgress());

// The three lists, earliest valid time first (records of the same time keep their order).
void SortByValidTime(CWindComponent& store);

enum class StackJoin {
    Matched, // a scalar record for every vector pair
    Trimmed, // the counts differed: the longer lists are cut to the shorter (some data not shown)
    OneKind, // vector or scalar records only: the stack starts again with the next file
};
// Joins a stacked vector file and scalar file.
StackJoin JoinStackedFiles(CWindComponent& store);

// The time label of a record in the chooser: its valid time in local time (LocalRecordLabel).
wxString ChooserLabel(const WaveData& record);

struct LabelledRecord {
    wxString label;
    int record = 0; // index into its list
};
struct RecordLabels {
    std::vector<LabelledRecord> vectors;  // one for each U or wave-direction record
    std::vector<LabelledRecord> scalars;  // one for each scalar record
    std::vector<wxString> chooserEntries; // to append to the chooser, in order
};
// Labels the first maxRecords records of each list. A record's label goes into a chooser that
// holds chooserCount entries only while the chooser holds no more entries than the record's index;
// scatterometer times (171) never go into it.
RecordLabels LabelRecords(const CWindComponent& store, int maxRecords, size_t chooserCount);

struct ChartCentre {
    int lat = 0;
    int lon = 0;
};
// The centre of record 0: the scalar one when the field is shown, else the vector one, else the
// scalar one (a file of only scatterometer times has no vector record). A shown record 0 that
// crosses the date line first has its longitudes made to run upwards. Nothing without records.
std::optional<ChartCentre> CentreOnRecords(CWindComponent& store, bool vectorsShown, bool fieldShown);

// The centre of a coordinate pair in whole degrees (truncation toward zero, integer halving).
int CentreOf(double a, double b);
