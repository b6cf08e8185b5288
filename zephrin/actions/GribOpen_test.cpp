/*
 * Exercises each opening stage on fixture files and on GRIB files written into a per-test folder.
 * GribOpenTest gives every load the same work file path in that folder, pins local time to UTC,
 * and records messages, so tests can check that the work file is gone and nothing was shown. Loads
 * go through OpenIntoStore as a fresh start unless a test stacks onto a filled store. Pure stages
 * such as JoinStackedFiles and CentreOf get hand-built stores or plain numbers.
 */
#include "zephrin/actions/GribOpen.h"

#include "core/GribWriter_testutil.h"
#include "platform/TestChild.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/TimeZone_testutil.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Names of fixture files are appended to this folder path.
const wxString coreData = wxString(NIMBRA_SOURCE_DIR) + "/core/testdata/";

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string Contents(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A record of parameter p on a small grid, valid at 2024-03-05 00 UTC plus hours.
std::string Record(int parameter, int hours)
{
    // The value depends on latitude only, so grid rows differ and a sample point can be compared.
    gribtest::GribRecordSpec record =
        gribtest::LatLonSpec(50, -30, 40, -10, 5, [](double lat, double) { return 5 + 0.1 * lat; });
    record.parameter = parameter;
    record.year = 2024;
    record.month = 3;
    record.day = 5;
    // p1 offsets the valid time by hours, which the sort test reads back as the hour of day.
    record.p1 = hours;
    return gribtest::EncodeGribRecord(record);
}

class GribOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path below lives in this folder, so an empty path stops the test before anything
        // is written.
        ASSERT_FALSE(temp.Path().empty());
        folder = wxString(temp.Path());
        // One work file for every load, so each test can check that no unpacked copy stays behind.
        workFile = folder + "/work.grb";
    }

    wxString Write(const wxString& name, const std::string& bytes)
    {
        const wxString path = folder + "/" + name;
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before its path is used.
        std::ofstream(path.fn_str(), std::ios::binary) << bytes;
        return path;
    }
    wxString WriteGrib(const wxString& name, const std::vector<std::string>& records)
    {
        std::string bytes;
        for (const std::string& r : records)
            bytes += r;
        return Write(name, bytes);
    }
    // Unpacks and decodes path into the store, as a fresh load.
    DecodeOutcome Load(CWindComponent& store, const wxString& path)
    {
        // A fresh start: nothing already in the store is stacked onto.
        return OpenIntoStore(store, path, workFile, GribLoadStart::Fresh);
    }

    // Loads must leave this empty; the stages return text instead of showing it.
    MessageRecorder messages;
    // Chooser labels use local time; pinning it to UTC keeps expected labels such as "Jul-10
    // 06:00" the same on any host.
    ScopedTimeZone utc{"UTC0"};
    TestTempDir temp; // the working folder, removed with the fixture
    wxString folder;
    wxString workFile;
};

TEST(GribOpen, CompressedByTheLastThreeLettersOfTheName)
{
    struct Case {
        const char* path;
        bool compressed;
    } cases[] = {
        {"/a/gfs.grb.bz2", true}, {"/a/GFS.BZ2", true},      {"  /a/gfs.Bz2 \t", true}, {"/a/gfsbz2", true},
        {"/a/gfs.grb", false},    {"/a/gfs.bz2.grb", false}, {"/a/gfs.bz", false},      {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCompressedGribName(c.path), c.compressed) << c.path;
}

TEST_F(GribOpenTest, UnpackReadsPlainFilesWhereTheyAreAndUnpacksCompressedOnes)
{
    const wxString plain = coreData + "multi.grb";
    CWindComponent asIs;
    ASSERT_TRUE(Load(asIs, plain).decoded);
    // A plain file is read where it is, so no work file appears and the original stays.
    EXPECT_FALSE(wxFileExists(workFile));
    EXPECT_TRUE(wxFileExists(plain));

    // One stream and two concatenated streams unpack to the same records.
    for (const char* name : {"multi.grb.bz2", "multistream.grb.bz2"}) {
        SCOPED_TRACE(name);
        CWindComponent unpacked;
        const DecodeOutcome outcome = Load(unpacked, coreData + name);
        EXPECT_TRUE(outcome.decoded);
        EXPECT_TRUE(outcome.error.empty());
        EXPECT_TRUE(outcome.warning.empty());
        // Both compressed forms must match the plain file's counts and one grid point of each
        // record.
        ASSERT_EQ(unpacked.vectorCount, asIs.vectorCount);
        ASSERT_EQ(unpacked.scalarCount, asIs.scalarCount);
        for (int k = 0; k < asIs.vectorCount; ++k)
            EXPECT_EQ(unpacked.vectorRecords[k].grid[1][1], asIs.vectorRecords[k].grid[1][1]);
        for (int k = 0; k < asIs.scalarCount; ++k)
            EXPECT_EQ(unpacked.scalarRecords[k].grid[1][1], asIs.scalarRecords[k].grid[1][1]);
        EXPECT_FALSE(wxFileExists(workFile));
    }
}

TEST_F(GribOpenTest, FailedUnpackLeavesNoEarlierWorkFileToRead)
{
    const wxString notCompressed = Write("text.bz2", "not bzip2 at all");
    const wxString missing = folder + "/missing.grb.bz2";
    for (const wxString& path : {coreData + "corrupt.grb.bz2", notCompressed, missing}) {
        SCOPED_TRACE(path);
        // A valid GRIB file left at the work path would decode if a failed unpack fell back to it;
        // the load must still fail and remove it.
        Write("work.grb", Contents(coreData + "multi.grb")); // left by an earlier open
        CWindComponent store;
        const DecodeOutcome outcome = Load(store, path);
        EXPECT_FALSE(outcome.decoded);
        EXPECT_TRUE(outcome.error.StartsWith("Could not unpack the compressed file\n" + path + " "))
            << outcome.error;
        // The length check requires some cause text after the path and space.
        EXPECT_GT(outcome.error.length(), ("Could not unpack the compressed file\n" + path + " ").length());
        EXPECT_EQ(store.vectorCount + store.scalarCount, 0);
        EXPECT_FALSE(wxFileExists(workFile));
    }
}

TEST_F(GribOpenTest, DecodeFillsTheStoreAndNamesWhatWentWrong)
{
    const wxString junk = Write("junk.grb", "no GRIB in here");
    const wxString missing = folder + "/missing.grb";
    struct Case {
        wxString path;
        bool decoded;
        int vectors, scalars;
        wxString error;
        wxString warning;
    } cases[] = {
        {coreData + "multi.grb", true, 6, 4, "", ""},
        {coreData + "multi.grb.bz2", true, 6, 4, "", ""},
        {coreData + "truncated.grb", true, 3, 1, "",
         coreData + "truncated.grb ends early: its last record is cut short\nOnly the 4 records before it "
                    "were read."},
        {junk, false, 0, 0, "Could not find valid GRIB data in file\n" + junk + " holds no GRIB records", ""},
        {missing, false, 0, 0, missing + " not found", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CWindComponent store;
        const DecodeOutcome outcome = Load(store, c.path);
        EXPECT_EQ(outcome.decoded, c.decoded);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.warning, c.warning);
        EXPECT_EQ(store.vectorCount, c.vectors);
        EXPECT_EQ(store.scalarCount, c.scalars);
        // The store's file handle is closed after every case, failed ones too.
        EXPECT_EQ(store.file, nullptr); // closed whatever happened
        EXPECT_FALSE(wxFileExists(workFile));
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(GribOpenTest, StackedDecodeSucceedsOnlyWithRecordsOfItsOwn)
{
    CWindComponent store;
    ASSERT_TRUE(Load(store, coreData + "multi.grb").decoded);
    // Stacking keeps the counts: a file without records of its own is no success even though
    // the store still holds records.
    const wxString junk = Write("junk.grb", "no GRIB in here");
    // The store still holds 6 vectors and 4 scalars from multi.grb, yet the junk file alone
    // decides success.
    const DecodeOutcome none = OpenIntoStore(store, junk, workFile, GribLoadStart::Append);
    EXPECT_FALSE(none.decoded);
    EXPECT_EQ(none.error, "Could not find valid GRIB data in file\n" + junk + " holds no GRIB records");

    const wxString pressure = WriteGrib("press.grb", {Record(2, 0), Record(2, 6)});
    // Two pressure records stack onto the 4 scalars, giving 6, while the vector count stays 6.
    EXPECT_TRUE(OpenIntoStore(store, pressure, workFile, GribLoadStart::Append).decoded);
    EXPECT_EQ(store.vectorCount, 6);
    EXPECT_EQ(store.scalarCount, 6);
}

TEST_F(GribOpenTest, SortPutsTheEarliestValidTimeFirstAndKeepsPairsInOrder)
{
    // Written latest first, U before V at each time.
    const wxString path =
        WriteGrib("late-first.grb", {Record(33, 12), Record(34, 12), Record(2, 12), Record(33, 0),
                                     Record(34, 0), Record(2, 6), Record(2, 0)});
    CWindComponent store;
    ASSERT_TRUE(Load(store, path).decoded);
    SortByValidTime(store);
    const auto hours = [](const WaveDataArray& list) {
        std::vector<std::pair<int, int>> out; // (hour of the valid time, parameter)
        for (size_t i = 0; i < list.size(); ++i)
            out.emplace_back(list[i].validTime.GetHour(wxDateTime::UTC), static_cast<int>(list[i].parameter));
        return out;
    };
    // Each time's U record stays before its V after sorting.
    EXPECT_EQ(hours(store.vectorRecords),
              (std::vector<std::pair<int, int>>{{0, 33}, {0, 34}, {12, 33}, {12, 34}}));
    EXPECT_EQ(hours(store.scalarRecords), (std::vector<std::pair<int, int>>{{0, 2}, {6, 2}, {12, 2}}));

    // The fixture's last record (geopotential) is valid 17 years before the others.
    CWindComponent multi;
    ASSERT_TRUE(Load(multi, coreData + "multi.grb").decoded);
    SortByValidTime(multi);
    // Parameter 7 sorts first because of its 2007 valid time.
    EXPECT_EQ(multi.scalarRecords[0].parameter, 7);
    EXPECT_EQ(multi.scalarRecords[0].validTime.GetYear(wxDateTime::UTC), 2007);
}

TEST(GribOpen, StackedFilesJoinOneScalarRecordToEachVectorPair)
{
    struct Case {
        int vectors, scalars;
        StackJoin join;
        int joinedVectors, joinedScalars;
    } cases[] = {
        {6, 3, StackJoin::Matched, 6, 3},  {7, 3, StackJoin::Matched, 7, 3}, // an odd U counts with its pair
        {10, 3, StackJoin::Trimmed, 6, 3}, {4, 5, StackJoin::Trimmed, 4, 2}, {1, 3, StackJoin::Trimmed, 1, 0},
        {0, 3, StackJoin::OneKind, 0, 3},  {6, 0, StackJoin::OneKind, 6, 0}, {0, 0, StackJoin::OneKind, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vectors << " vectors, " << c.scalars << " scalars");
        CWindComponent store;
        store.vectorCount = c.vectors;
        store.scalarCount = c.scalars;
        EXPECT_EQ(JoinStackedFiles(store), c.join);
        EXPECT_EQ(store.vectorCount, c.joinedVectors);
        EXPECT_EQ(store.scalarCount, c.joinedScalars);
    }
}

TEST_F(GribOpenTest, LabelsNameEachTimeOnceAndTheChooserTakesThemByIndex)
{
    CWindComponent store;
    ASSERT_TRUE(Load(store, coreData + "multi.grb").decoded);
    SortByValidTime(store);
    const auto records = [](const std::vector<LabelledRecord>& labelled) {
        std::vector<int> out;
        for (const LabelledRecord& l : labelled)
            out.push_back(l.record);
        return out;
    };

    // A maxRecords of 300 is above every count here, so all counted records are labelled.
    const RecordLabels labels = LabelRecords(store, 300, 0);
    // U records only: the V record of each time has no label of its own.
    EXPECT_EQ(records(labels.vectors), (std::vector<int>{0, 2, 4}));
    ASSERT_EQ(labels.vectors.size(), 3u);
    EXPECT_EQ(labels.vectors[0].label, "Jul-10 06:00");
    EXPECT_EQ(labels.vectors[2].label, "Jul-10 18:00");
    EXPECT_EQ(records(labels.scalars), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(labels.scalars[0].label, "Mar-24 12:00");
    // An empty chooser takes the three vector labels; a scalar label only at an index the
    // chooser has not reached yet (record 3).
    EXPECT_EQ(labels.chooserEntries,
              (std::vector<wxString>{"Jul-10 06:00", "Jul-10 12:00", "Jul-10 18:00", "Jul-10 18:00"}));
    // A chooser that already holds entries (a stacked open) takes only the later indexes.
    EXPECT_EQ(LabelRecords(store, 300, 3).chooserEntries, (std::vector<wxString>{"Jul-10 18:00"}));
    // Ten entries exceed every index, so nothing is added.
    EXPECT_TRUE(LabelRecords(store, 300, 10).chooserEntries.empty());

    // Only the first maxRecords records of each list, and only the counted ones.
    const RecordLabels few = LabelRecords(store, 3, 0);
    EXPECT_EQ(records(few.vectors), (std::vector<int>{0, 2}));
    EXPECT_EQ(records(few.scalars), (std::vector<int>{0, 1, 2}));
    // Lists keep their records, but a count of 1 limits labelling to index 0.
    store.scalarCount = 1;
    EXPECT_EQ(records(LabelRecords(store, 300, 0).scalars), (std::vector<int>{0}));
}

TEST_F(GribOpenTest, ScatterometerTimesAreLabelledButNotOffered)
{
    CWindComponent store;
    // Records of parameter 171 go to the scalar list, as the three scalar labels below show.
    ASSERT_TRUE(
        Load(store, WriteGrib("scatt.grb", {Record(171, 0), Record(171, 6), Record(171, 12)})).decoded);
    const RecordLabels labels = LabelRecords(store, 300, 0);
    EXPECT_TRUE(labels.vectors.empty());
    EXPECT_EQ(labels.scalars.size(), 3u);
    EXPECT_TRUE(labels.chooserEntries.empty());
}

TEST(GribOpen, CentreOfACoordinatePairInWholeDegrees)
{
    struct Case {
        double a, b;
        int centre;
    } cases[] = {
        {50, 40, 45},    {40, 50, 45},   {-30, -10, -20}, {20.5, -10.5, 5}, {-10.5, 20.5, 5},
        {10, -10, 0},    {-170, 170, 0}, {170, 190, 180}, {0, 0, 0},        {0.9, 0.2, 0},
        {-0.9, -0.2, 0}, {3, 0, 2},      {0, 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentreOf(c.a, c.b), c.centre) << c.a << ", " << c.b;
}

TEST(GribOpen, CentreOnTheShownRecordZeroWithItsDateLineFixed)
{
    // Every record 0 here spans 170 E to 170 W: fixed, it runs from -190 to -170.
    const auto crossing = [](double parameter) {
        WaveData record;
        record.parameter = parameter;
        record.lat1 = 60;
        record.lat2 = 40;
        record.lon1 = 170;
        record.lon2 = -170;
        return record;
    };
    struct Case {
        const char* what;
        bool haveVector, haveScalar, vectorsShown, fieldShown;
        bool centred;
        int lon;
        double vectorLon1, scalarLon1; // record 0 afterwards
    } cases[] = {
        {"both shown: the field's record", true, true, true, true, true, -180, -190, -190},
        {"vectors shown: the vector record", true, true, true, false, true, -180, -190, 170},
        {"nothing shown: the vector record, unfixed", true, true, false, false, true, 0, 170, 170},
        {"only scatterometer times: the scalar record", false, true, false, false, true, 0, 0, 170},
        {"only a field", false, true, false, true, true, -180, 0, -190},
        {"a field flag that outlived its records", true, false, true, true, true, -180, -190, 0},
        {"no records", false, false, true, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWindComponent store;
        if (c.haveVector) {
            store.vectorRecords.Add(crossing(33));
            store.vectorCount = 1;
        }
        if (c.haveScalar) {
            store.scalarRecords.Add(crossing(2));
            store.scalarCount = 1;
        }
        const std::optional<ChartCentre> centre = CentreOnRecords(store, c.vectorsShown, c.fieldShown);
        ASSERT_EQ(centre.has_value(), c.centred);
        if (!c.centred)
            continue;
        EXPECT_EQ(centre->lat, 50);
        EXPECT_EQ(centre->lon, c.lon);
        if (c.haveVector)
            EXPECT_DOUBLE_EQ(store.vectorRecords[0].lon1, c.vectorLon1);
        if (c.haveScalar)
            EXPECT_DOUBLE_EQ(store.scalarRecords[0].lon1, c.scalarLon1);
    }
    // Counted out of the lists, a record 0 is not there.
    CWindComponent stale;
    stale.scalarRecords.Add(crossing(2));
    EXPECT_FALSE(CentreOnRecords(stale, true, true).has_value());
    EXPECT_DOUBLE_EQ(stale.scalarRecords[0].lon1, 170);
}

} // namespace

namespace {

// A compressed file cut short or damaged part-way loads its whole records before the fault, as they
// were written, with the warning a plain file cut short gets.
TEST_F(GribOpenTest, CompressedFileCutOrDamagedLoadsWithThePartialLoadWarning)
{
    // The helpers take a std::string path, hence the UTF-8 form of the folder.
    const std::string plain = std::string(folder.utf8_str()) + "/forecast.grb";
    ASSERT_TRUE(gribtest::WriteGribFile(plain, gribtest::VariedWindRecords(40)));
    CWindComponent original;
    // The undamaged load is the reference for the records that survive damage.
    ASSERT_TRUE(Load(original, plain).decoded);
    // A cut stream, one changed octet, or a block that decodes in full to wrong octets.
    enum Damage { cut, changedOctet, turnedBlock };
    struct Case {
        const char* name;
        Damage damage;
        const char* cause;
    } cases[] = {{"cut.grb.bz2", cut, "ends early: its bzip2 data is cut short"},
                 {"damaged.grb.bz2", changedOctet, "holds corrupt bzip2 data"},
                 // A block that decodes in full to wrong octets and fails only its check.
                 {"turned.grb.bz2", turnedBlock, "holds corrupt bzip2 data"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = folder + "/" + c.name;
        const std::string compressed(path.utf8_str());
        ASSERT_TRUE(c.damage == turnedBlock
                        ? gribtest::CompressAndTurnBlock(plain, compressed, 3)
                        : gribtest::CompressAndDamage(plain, compressed, 0.6, c.damage == cut));
        CWindComponent store;
        const DecodeOutcome outcome = Load(store, path);
        ASSERT_TRUE(outcome.decoded) << outcome.error;
        // Enough whole records must come before the fault for the comparison to mean something.
        EXPECT_GT(store.vectorCount, 10);
        // Every record of this file is a wind vector, so the vector count is the number of records
        // the warning reports.
        EXPECT_EQ(outcome.warning, wxString::Format("%s %s\nOnly the %d records before it were read.", path,
                                                    c.cause, store.vectorCount));
        // Each surviving record must equal the undamaged one at the same index, point by point.
        for (int k = 0; k < store.vectorCount; ++k) {
            const WaveData& got = store.vectorRecords[k];
            const WaveData& want = original.vectorRecords[k];
            ASSERT_EQ(got.parameter, want.parameter) << k;
            for (int row = 0; row < want.nj; ++row)
                for (int col = 0; col < want.ni; ++col)
                    ASSERT_EQ(got.grid[row][col], want.grid[row][col])
                        << "record " << k << " at " << row << "," << col;
        }
        EXPECT_FALSE(wxFileExists(workFile));
    }
}

TEST_F(GribOpenTest, GridCutTo500PointsIsNoticed)
{
    // The longitude span at this step gives more than 500 columns, which the next lines check.
    gribtest::GribRecordSpec wide =
        gribtest::LatLonSpec(10, 0, 0, 60.1, 0.1, [](double lat, double lon) { return lat + lon; });
    wide.parameter = 2;
    ASSERT_GT(wide.ni, 500);
    CWindComponent store;
    const DecodeOutcome cut = Load(store, WriteGrib("wide.grb", {gribtest::EncodeGribRecord(wide)}));
    EXPECT_TRUE(cut.decoded);
    EXPECT_EQ(cut.notice, "More than 500x500 grid points. Only the first 500x500 will be displayed");
    // The same store is reused, and a small grid gets no notice, so the notice belongs to one load
    // and is not carried over.
    EXPECT_TRUE(Load(store, WriteGrib("small.grb", {Record(2, 0)})).notice.empty());
    EXPECT_EQ(messages.Count(), 0u);
}

} // namespace
