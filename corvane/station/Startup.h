#pragma once
// What the tracker settles at start-up from its two stores: the data and picture folders (shared
// store "NIMBRA", written back at every start) and where its main frame goes ("NIMBRAG").
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxConfigBase;

struct TrackerFolders {
    wxString workingFolder; // key WD
    wxString pictureFolder; // key DefaultDirectory
};

// Reads WD and DefaultDirectory: a value holding "NOWD" anywhere is unset; an unset data folder is
// defaultFolder, an unset picture folder the data folder. Both are written back.
TrackerFolders SettleFolders(wxConfigBase& shared, const wxString& defaultFolder);

// Makes the data folder when it is missing and seeds it with the shipped files it lacks. Returns
// the message for a folder that cannot be made, naming it and why (empty when the folder is there):
// said first, it explains the missing files that follow.
wxString PrepareTrackerDataFolder(const wxString& folder, const wxString& shippedFolder,
                                  const std::vector<wxString>& shippedFiles);

// Removes the temporary files that pictures, reports and element files left in the data and
// picture folders when a kill cut their writes short: the marked ones only (RemoveWriteLeftovers).
// Returns how many.
int RemoveKilledWrites(const TrackerFolders& folders);

struct FramePlacement {
    wxPoint position; // PTX (0 to 1280, else 10), PTY (0 to 11024, else 160)
    wxSize size;      // CX, CY, not bounded
    bool maximise;    // MAX is "TRUE"
    bool sizeStored;  // CX is stored (the user's size of an earlier run), not the first start's
};

FramePlacement ReadFramePlacement(wxConfigBase& config);
