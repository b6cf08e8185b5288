#pragma once
// The recent files of a document manager at the end of a File menu, kept current as files are
// opened in any window; a menu that goes is taken off the list first.
class wxDocManager;
class wxMenu;

// Lists the manager's recent files at the end of menu and keeps the list current as files are
// opened, until StopListingRecentFiles, which must come before the menu goes.
void ListRecentFiles(wxDocManager* manager, wxMenu* menu);
void StopListingRecentFiles(wxDocManager* manager, wxMenu* menu);
