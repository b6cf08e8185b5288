#include "kit/RecentFiles.h"

#include <wx/docview.h>
#include <wx/filehistory.h>

void ListRecentFiles(wxDocManager* manager, wxMenu* menu)
{
    if (!manager || !menu || !manager->GetFileHistory())
        return;
    // The history adds a file it is given to every menu it uses.
    manager->FileHistoryUseMenu(menu);
    manager->FileHistoryAddFilesToMenu(menu);
}

void StopListingRecentFiles(wxDocManager* manager, wxMenu* menu)
{
    // A manager already gone took its history with it (and is no longer the current one).
    if (manager && menu && wxDocManager::GetDocumentManager() == manager && manager->GetFileHistory())
        manager->FileHistoryRemoveMenu(menu);
}
