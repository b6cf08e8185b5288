#pragma once
// The GRIB wind overlay of a picture: a GRIB file (plain or bzip2) decoded into the model's field
// store, its u-wind records listed by valid time and the record nearest the pass chosen.
#include "nimbra/picture/PictureModel.h"

// One entry per u-wind record among the stored vector records, in file order.
struct GribEntryList {
    std::vector<wxString> labels; // valid time in local time (LocalRecordLabel)
    std::vector<int> records;     // index of the entry's record in vectorRecords
    int chosen = -1;              // entry nearest the pass (the first of equals); -1 when empty
    bool current = false;         // the chosen entry lies within 6 whole hours of the pass
};

// Lists the u-wind records of a loaded store and chooses the one nearest to the pass. Times are
// compared as true instants, so the choice is the same in every time zone.
GribEntryList ListGribEntries(const CWindComponent& store, const wxDateTime& passTime);
// The chooser's entry of a record valid at that instant, in local time.
wxString GribEntryLabel(const wxDateTime& validTime);

struct GribOpenResult {
    bool loaded = false;
    bool cancelled = false; // stopped by the person: nothing to say
    bool current = true;    // the chosen record lies within 6 hours of the pass
    wxString problem;       // why the file was not loaded, for the user
    wxString warning;       // the file ended early: what was read before it
    wxString notice;        // a grid was cut to the 500 by 500 points shown
};

// Loads a GRIB file as the model's overlay, read once and from a clean store. A name ending in
// "bz2" (any case) is unpacked into workFile first; the unpacked copy is deleted once open, and
// one cut short or damaged part-way loads the whole records before the fault. On success the
// store holds the file's vector records, the entries are listed, the nearest one is shown and
// gribLoaded is set. On failure (unpacking, opening, no vector record in the file, or stopped
// through progress) the model keeps its previous overlay, records and list unchanged.
GribOpenResult OpenGribOverlay(CPictureModel& model, const wxString& path, const wxString& workFile,
                               const ReadProgress& progress = ReadProgress());

// Shows entry n of the list when it exists; false (nothing changed) otherwise.
bool SelectGribEntry(CPictureModel& model, int entry);
