/*
 * Works out the tracker's startup state from its configuration: the working and picture folders,
 * preparing the data folder, removing leftovers of interrupted writes, and the main frame's
 * placement. RemoveKilledWrites takes the TrackerFolders that SettleFolders returns.
 */
#include "corvane/station/Startup.h"

#include "platform/FileBytes.h"
#include "platform/Folders.h"
#include "platform/Messages.h"

#include <wx/confbase.h>

namespace {
constexpr long MAX_X = 1280, DEFAULT_X = 10;
constexpr long MAX_Y = 11024, DEFAULT_Y = 160;
constexpr long DEFAULT_WIDTH = 450, DEFAULT_HEIGHT = 400;

bool Unset(const wxString& folder)
{
    return FolderUnset(folder);
}
} // namespace

TrackerFolders SettleFolders(wxConfigBase& shared, const wxString& defaultFolder)
{
    TrackerFolders folders;
    folders.workingFolder = shared.Read("WD", "NOWD");
    folders.pictureFolder = shared.Read("DefaultDirectory", "NOWD");
    if (Unset(folders.workingFolder))
        folders.workingFolder = defaultFolder;
    // Falls back to the working folder only after that one has been settled itself.
    if (Unset(folders.pictureFolder))
        folders.pictureFolder = folders.workingFolder;
    // Writes the settled values back so later reads of the shared configuration find them.
    shared.Write("WD", folders.workingFolder);
    shared.Write("DefaultDirectory", folders.pictureFolder);
    return folders;
}

wxString PrepareTrackerDataFolder(const wxString& folder, const wxString& shippedFolder,
                                  const std::vector<wxString>& shippedFiles)
{
    wxString why;
    if (PrepareDataFolder(folder, shippedFolder, shippedFiles, &why))
        return wxString();
    // An empty result means success; otherwise it is the message with the cause.
    return wxString::Format("Cannot create the data folder %s: %s", QuotedForMessage(folder), why);
}

int RemoveKilledWrites(const TrackerFolders& folders)
{
    int removed = RemoveWriteLeftovers(folders.pictureFolder);
    // When both names are the same, the folder is scanned and counted only once.
    if (folders.workingFolder != folders.pictureFolder)
        removed += RemoveWriteLeftovers(folders.workingFolder);
    return removed;
}

FramePlacement ReadFramePlacement(wxConfigBase& config)
{
    FramePlacement placement;
    placement.maximise = config.Read("MAX", "FALSE") == "TRUE";
    long x = config.ReadLong("PTX", DEFAULT_X);
    // A stored position outside its range falls back to the default, so PTX of 2000 gives 10.
    if (x > MAX_X || x < 0)
        x = DEFAULT_X;
    long y = config.ReadLong("PTY", DEFAULT_Y);
    if (y > MAX_Y || y < 0)
        y = DEFAULT_Y;
    placement.position = wxPoint(int(x), int(y));
    // Size is not range-checked, and sizeStored looks only at CX.
    placement.size =
        wxSize(int(config.ReadLong("CX", DEFAULT_WIDTH)), int(config.ReadLong("CY", DEFAULT_HEIGHT)));
    placement.sizeStored = config.HasEntry("CX");
    return placement;
}
