#pragma once
// Starts another program of the system (the image viewer starts the tracker and the chart viewer)
// from a list of arguments, never through a shell: paths with blanks, commas or quotes arrive as
// they are. The caller does not wait, and no ended program stays behind as a zombie.
#include <wx/string.h>

#include <vector>

// Where a program named without a folder is looked for, in this order: the folder of our own
// executable, the install's program folder, then the folders of PATH.
std::vector<wxString> ProgramSearchFolders();

// The program's path: a name holding "/" as it is, else the first executable regular file of that
// name in the folders. Empty when there is none.
wxString FindProgram(const wxString& name, const std::vector<wxString>& folders);
wxString FindProgram(const wxString& name);

// Starts the program (found as above) with the arguments, without waiting for it to end. False,
// with the reason in *error, when it is not found or cannot be run.
bool StartProgram(const wxString& name, const std::vector<wxString>& arguments, wxString* error = nullptr);
