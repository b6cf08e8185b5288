#include "nimbra/picture/PictureExport.h"

#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/picture/RegisteredModel_testutil.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/ProgramLauncher.h"
#include "platform/Settings.h"
#include "platform/TestOutput_testutil.h"
#include "zephrin/chart/MapMosaic.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

class PictureExportTest : public PictureFolder {
protected:
    wxString Folder() const { return wxString(root.string()) + "/"; }

    std::vector<unsigned char> ReadBytes(const wxString& path) const
    {
        std::ifstream in(path.ToStdString(), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>());
    }

    std::vector<MapRecord> ReadRecords(const wxString& path) const
    {
        const std::vector<unsigned char> bytes = ReadBytes(path);
        EXPECT_EQ(bytes.size() % CMapFile::kRecordBytes, 0u);
        std::vector<MapRecord> records(CMapFile::RecordCount(bytes.size()));
        for (size_t i = 0; i < records.size(); ++i)
            records[i] = CMapFile::Decode(bytes.data() + i * CMapFile::kRecordBytes);
        return records;
    }

    // Names of the folder's entries, sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void Touch(const std::string& name) const { std::ofstream(root / name) << "old"; }

    // A colour ramp over the picture, as a palette or blend might leave it: red follows the
    // column, green the row, so a record's colour tells where it came from.
    static void PaintRamp(CPictureModel& model)
    {
        for (int r = 0; r < model.pictureHeight; ++r)
            for (int c = 0; c < model.pictureWidth; ++c) {
                unsigned char* p = &model.picture[(size_t(r) * model.pictureWidth + c) * 3];
                p[0] = static_cast<unsigned char>(c * 255 / 1799);
                p[1] = static_cast<unsigned char>(r * 255 / (model.pictureHeight - 1));
                p[2] = static_cast<unsigned char>((c + r) % 7);
            }
    }

    ScopedSettingsStore settings{SharedSettingsName};
    MessageRecorder messages;
    CPictureModel model;
};

// The whole file against the registration and the picture, record for record, in order; every
// row of it has a position (none is one of the registration's rows without a track).
void ExpectRecordsOfPicture(const CPictureModel& model, const std::vector<MapRecord>& records,
                            int firstColumn, int perRow)
{
    ASSERT_EQ(records.size(), size_t(std::max(model.pictureHeight - 20, 0)) * size_t(perRow));
    size_t i = 0;
    for (int r = 10; r < model.pictureHeight - 10; ++r) {
        ASSERT_TRUE(model.RowHasTrack(r)) << "row " << r << " exported without a position";
        for (int c = firstColumn; c < firstColumn + perRow; ++c, ++i) {
            double lat, lon;
            model.PixtoPos(c, r, lat, lon);
            const unsigned char* p = &model.picture[(size_t(r) * model.pictureWidth + c) * 3];
            const MapRecord& m = records[i];
            if (m.lat != float(lat) || m.lon != float(lon) || m.red != p[0] || m.green != p[1] ||
                m.blue != p[2]) {
                ADD_FAILURE() << "record " << i << " pixel (" << c << ", " << r << ")";
                return;
            }
        }
    }
}

TEST_F(PictureExportTest, LeftChannelRowsAndColumnsInDisplayOrder)
{
    struct Case {
        int rows;
        bool flipped;
        int firstColumn;
        int perRow;
        int progressSteps; // the value advances once every rows / 100 + 1 rows
    };
    const Case cases[] = {
        {1000, false, 39, 786, 89}, {1000, true, 78, 780, 89}, {100, false, 39, 786, 40},
        {50, false, 39, 786, 30},   {21, false, 39, 786, 1},   {20, false, 39, 786, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, flipped " << c.flipped);
        const fs::path folder = root / (std::to_string(c.rows) + (c.flipped ? "f" : "n"));
        fs::create_directory(folder);
        RegisterAlongMeridian(model, c.rows);
        model.flipped = c.flipped;
        PaintRamp(model);
        std::vector<int> progress;
        const MapExportOutcome out =
            ExportMapFile(model, wxString(folder.string()) + "/", [&](int v) { progress.push_back(v); });
        ASSERT_EQ(out.result, MapExportResult::Written);
        EXPECT_EQ(MapExportMessage(out.result), "");
        EXPECT_EQ(out.path, wxString((folder / "100.ZMP").string()));
        const std::vector<MapRecord> records = ReadRecords(out.path);
        EXPECT_EQ(out.records, records.size());
        ExpectRecordsOfPicture(model, records, c.firstColumn, c.perRow);
        if (!records.empty()) {
            // The first record is the top-left exported pixel, with that pixel's own colour.
            EXPECT_EQ(records[0].red, model.picture[(10 * 1800 + c.firstColumn) * 3]);
            EXPECT_EQ(records[0].green, model.picture[(10 * 1800 + c.firstColumn) * 3 + 1]);
        }
        ASSERT_EQ(progress.size(), size_t(c.progressSteps));
        for (size_t i = 0; i < progress.size(); ++i)
            EXPECT_EQ(progress[i], int(i) + 1);
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// A receiver picture opened from its file: the export read back by the core decoder, by Python's
// struct on the documented layout, and drawn by the chart viewer's mosaic where it was registered.
TEST_F(PictureExportTest, OpenedPictureIsReadBackAndDrawnWhereRegistered)
{
    const PassPictureLayout layout;
    ASSERT_TRUE(model.OpenPicture(Write("pass.dib", layout)));
    ASSERT_TRUE(model.aligned);
    PaintRamp(model);
    const fs::path chartFolder = root / "chart data";
    fs::create_directory(chartFolder);
    const wxString folder = wxString(chartFolder.string()) + "/";
    const MapExportOutcome out = ExportMapFile(model, folder);
    ASSERT_EQ(out.result, MapExportResult::Written);

    const int firstColumn = model.flipped ? 78 : 39;
    const int perRow = model.flipped ? 780 : 786;
    const std::vector<MapRecord> records = ReadRecords(out.path);
    ExpectRecordsOfPicture(model, records, firstColumn, perRow);
    ASSERT_FALSE(records.empty());

    // Python's struct, on the layout alone.
    const std::vector<size_t> picked = {0, size_t(perRow) - 1, size_t(perRow), records.size() / 2,
                                        records.size() - 1};
    std::string command = "/usr/bin/python3 '" + std::string(TEST_SOURCE_DIR) +
                          "/testdata/map_records.py' '" + out.path.ToStdString() + "'";
    for (size_t i : picked)
        command += " " + std::to_string(i);
    std::istringstream lines(RunCommand(command));
    lines.imbue(std::locale::classic());
    std::string tag;
    size_t count = 0, rest = 1;
    lines >> tag >> count >> rest;
    EXPECT_EQ(tag, "COUNT");
    EXPECT_EQ(count, records.size());
    EXPECT_EQ(rest, 0u);
    for (size_t i : picked) {
        size_t index = 0;
        double lat = 0, lon = 0;
        int r = -1, g = -1, b = -1;
        lines >> tag >> index >> lat >> lon >> r >> g >> b;
        ASSERT_TRUE(lines) << i;
        EXPECT_EQ(index, i);
        EXPECT_EQ(float(lat), records[i].lat) << i;
        EXPECT_EQ(float(lon), records[i].lon) << i;
        EXPECT_EQ(r, records[i].red) << i;
        EXPECT_EQ(g, records[i].green) << i;
        EXPECT_EQ(b, records[i].blue) << i;
    }

    // The chart viewer's mosaic around the middle of the pass.
    double centreLat, centreLon;
    model.PixtoPos(431, model.pictureHeight / 2, centreLat, centreLon);
    std::vector<unsigned char> field(size_t(kFieldImageWidth) * kFieldImageHeight * 3);
    const CMapMosaic::Result drawn =
        CMapMosaic::Draw(folder, float(centreLat), float(centreLon), field.data());
    EXPECT_EQ(drawn.filesFound, 1);
    EXPECT_EQ(drawn.filesRead, 1);
    EXPECT_GT(drawn.pixelsPainted, 10000);
    const CMosaicPainter where(float(centreLat), float(centreLon), nullptr);
    int checked = 0;
    for (int r = 100; r < model.pictureHeight - 100; r += 97)
        for (int c = firstColumn + 20; c < firstColumn + perRow - 20; c += 61) {
            double lat, lon;
            model.PixtoPos(c, r, lat, lon);
            int x, y;
            if (!where.PixelOf(float(lat), float(lon), &x, &y))
                continue;
            const unsigned char* p = &field[(size_t(y) * kFieldImageWidth + x) * 3];
            const unsigned char* want = &model.picture[(size_t(r) * 1800 + c) * 3];
            // Neighbouring pixels share a field pixel and the later one wins: the ramp allows for it.
            EXPECT_NEAR(p[0], want[0], 4) << c << ", " << r;
            EXPECT_NEAR(p[1], want[1], 4) << c << ", " << r;
            ++checked;
        }
    EXPECT_GT(checked, 60);
    // Far from the pass the field stays white.
    int x, y;
    ASSERT_TRUE(
        where.PixelOf(float(centreLat), float(centreLon + 25 / std::cos(centreLat * M_PI / 180)), &x, &y));
    EXPECT_EQ(field[(size_t(y) * kFieldImageWidth + x) * 3 + 2], 255);
}

TEST_F(PictureExportTest, FirstFreeNameThenTooManyThenCleanOut)
{
    RegisterAlongMeridian(model, 40);
    Touch("100.ZMP");
    Touch("102.ZMP");
    EXPECT_EQ(ExportMapFile(model, Folder()).path, Folder() + "101.ZMP");
    EXPECT_EQ(ExportMapFile(model, Folder()).path, Folder() + "103.ZMP");
    EXPECT_EQ(ReadBytes(Folder() + "101.ZMP").size(), 20u * 786 * 11);

    const MapExportOutcome full = ExportMapFile(model, Folder());
    EXPECT_EQ(full.result, MapExportResult::TooManyFiles);
    EXPECT_EQ(MapExportMessage(full.result), "Too many mapfiles stored, please clean them out");
    EXPECT_EQ(ReadBytes(Folder() + "100.ZMP").size(), 3u); // the old files are untouched

    // Only map files go: other files and a folder named like one stay.
    Touch("notes.txt");
    Touch("104.zmp");
    fs::create_directory(root / "old.ZMP");
    const int found = CleanOutMapFiles(Folder());
    EXPECT_EQ(found, 4);
    EXPECT_EQ(CleanOutMessage(found), "All Old Files Removed");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"104.zmp", "notes.txt", "old.ZMP"}));
    EXPECT_EQ(CleanOutMapFiles(Folder()), 0);
    EXPECT_EQ(CleanOutMessage(0), "No Files to Delete");
    EXPECT_EQ(CleanOutMapFiles(Folder() + "missing/"), 0);

    EXPECT_EQ(ExportMapFile(model, Folder()).path, Folder() + "100.ZMP");
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(PictureExportTest, FailuresAreReportedAndLeaveNoFile)
{
    RegisterAlongMeridian(model, 200);

    const MapExportOutcome missing = ExportMapFile(model, Folder() + "missing/");
    EXPECT_EQ(missing.result, MapExportResult::CannotCreate);
    EXPECT_EQ(MapExportMessage(missing.result), " No Open out");
    EXPECT_EQ(missing.why, "No file can be made in its folder: No such file or directory.");
    EXPECT_FALSE(fs::exists(root / "missing"));

    // A file system that takes only part of the records.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 5000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const MapExportOutcome cut = ExportMapFile(model, Folder());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(cut.result, MapExportResult::WriteFailed);
    EXPECT_FALSE(MapExportMessage(cut.result).empty());
    EXPECT_EQ(cut.why, "It cannot be written: File too large.");
    EXPECT_EQ(Entries(), std::vector<std::string>{}); // no cut file, and the name is free again

    const MapExportOutcome again = ExportMapFile(model, Folder());
    EXPECT_EQ(again.result, MapExportResult::Written);
    EXPECT_EQ(again.path, Folder() + "100.ZMP");
    EXPECT_EQ(ReadBytes(again.path).size(), 180u * 786 * 11);
}

// A picture without a place on the map would be laid under the chart at 0 N 0 E: no picture, one
// decoded with the satellite's name only, one whose loss-of-signal time cannot be read and one
// that is not a receiver picture are refused, and no file is written.
TEST_F(PictureExportTest, PictureWithoutAPlaceIsNotExported)
{
    const PassPictureLayout nameOnly = NameOnlyLayout(), month13 = Month13Layout();
    PassPictureLayout noElements;
    noElements.withElements = false;
    struct Case {
        const char* what;
        const PassPictureLayout* layout; // none: the empty window
        const char* why;
    } cases[] = {
        {"no picture", nullptr, "There is no picture in this window."},
        {"name only", &nameOnly, "The picture has no place on the map"},
        {"month 13", &month13, "The picture has no place on the map"},
        {"no elements", &noElements, "The picture has no place on the map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPictureModel unplaced;
        if (c.layout)
            ASSERT_TRUE(unplaced.OpenPicture(Write("unplaced.dib", *c.layout)));
        fs::remove(root / "unplaced.dib");
        const MapExportOutcome out = ExportMapFile(unplaced, Folder());
        EXPECT_EQ(out.result, MapExportResult::NoPlace);
        EXPECT_EQ(MapExportMessage(out.result), "No map file was written");
        EXPECT_TRUE(out.why.StartsWith(c.why)) << out.why;
        EXPECT_EQ(Entries(), std::vector<std::string>{});
    }
    // Nor a picture that is not a receiver picture.
    CPictureModel other;
    std::vector<unsigned char> rgb(900 * 300 * 3, 77);
    ASSERT_TRUE(other.SetPicture(rgb.data(), 900, 300));
    EXPECT_EQ(ExportMapFile(other, Folder()).result, MapExportResult::NoPlace);
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(PictureExportTest, ChartViewerThatIsNotInstalledIsReported)
{
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", root.c_str(), 1);
    const bool installed = !FindProgram("WxZephrin", ProgramSearchFolders()).empty();
    wxString error;
    const bool started = !installed && LaunchChartViewer(&error);
    setenv("PATH", saved.c_str(), 1);
    if (installed)
        GTEST_SKIP() << "a chart viewer is installed beside the tests";
    EXPECT_FALSE(started);
    EXPECT_FALSE(error.empty());
}

} // namespace
