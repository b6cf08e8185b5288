/*
 * Checks the two drop helpers against tables of paths. Paths cover the text placed before the real
 * extension, inside a folder name, and in mixed case. The drop cases also cover an empty count and
 * a null list.
 */
#include "zephrin/actions/DroppedFiles.h"

#include <gtest/gtest.h>

TEST(DroppedFiles, TrackFilesAreNamedByTheirTextAnywhereInThePath)
{
    struct Case {
        const char* path;
        ChartFileKind kind;
    } cases[] = {
        {"/home/a/fleet.trk", ChartFileKind::Track},          {"/home/a/FLEET.TRK", ChartFileKind::Track},
        {"/home/a/x.TRK.grb", ChartFileKind::Track},          // before the real extension
        {"/home/my.trk.files/gfs.grb", ChartFileKind::Track}, // in a folder name
        {"/home/a/fleet.Trk", ChartFileKind::Grib},           // neither spelling exactly
        {"/home/a/gfs.grb.bz2", ChartFileKind::Grib},         {"", ChartFileKind::Grib},
    };
    // Streaming the path into the failure message names the case that broke.
    for (const Case& c : cases)
        EXPECT_EQ(KindOfChartFile(c.path), c.kind) << c.path;
}

TEST(DroppedFiles, OnlyTheFirstFileOfADropAndNothingOfAnEmptyOne)
{
    const wxString files[] = {"/a/one.grb", "/a/two.trk"};
    EXPECT_EQ(FileOfDrop(2, files), wxString("/a/one.grb"));
    EXPECT_FALSE(FileOfDrop(0, files).has_value());
    // A null list gives nothing even when the count claims files, as the next line shows with
    // three.
    EXPECT_FALSE(FileOfDrop(0, nullptr).has_value());
    EXPECT_FALSE(FileOfDrop(3, nullptr).has_value());
}
