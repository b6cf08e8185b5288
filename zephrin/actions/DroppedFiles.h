#pragma once
// Files that reach a chart from outside (dropped on its window, or named on the command line or
// by the desktop) are opened as position-report track files or as GRIB files.
#include <wx/string.h>

#include <optional>

enum class ChartFileKind { Track, Grib };

// A path that contains ".trk" or ".TRK" anywhere (a folder name too) is a track file; anything
// else is taken for a GRIB file.
ChartFileKind KindOfChartFile(const wxString& path);

// The file of a drop that the chart opens: only the first one. Nothing for an empty drop.
std::optional<wxString> FileOfDrop(int count, const wxString* files);
