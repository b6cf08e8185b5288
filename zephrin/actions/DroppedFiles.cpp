/*
 * Sorts a chart file into track or GRIB by a case-sensitive text match, and picks the one file of
 * a drop that gets opened.
 */
#include "zephrin/actions/DroppedFiles.h"

ChartFileKind KindOfChartFile(const wxString& path)
{
    if (path.Contains(".trk") || path.Contains(".TRK"))
        return ChartFileKind::Track;
    return ChartFileKind::Grib;
}

std::optional<wxString> FileOfDrop(int count, const wxString* files)
{
    if (count < 1 || files == nullptr)
        return std::nullopt;
    return files[0];
}
