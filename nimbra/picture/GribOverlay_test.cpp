// The GRIB wind overlay over a registered picture, from files made with eccodes: the record
// nearest the pass in every time zone, plain and compressed files, failures that keep the overlay.
#include "nimbra/picture/GribOverlay.h"

#include "core/GribWriter_testutil.h"
#include "kit/RecordingPainter.h"
#include "nimbra/picture/GribTestFiles_testutil.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/picture/RegisteredModel_testutil.h"
#include "nimbra/picture/WindArrows.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/PeerTools_testutil.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/TimeZone_testutil.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using gribfixture::Record;

// UTC, New Zealand (daylight saving in March) and Newfoundland (half-hour offset), as POSIX rules
// so that no zone database is needed.
const char* const kZones[] = {"UTC0", "NZST-12NZDT,M9.5.0,M4.1.0/3", "NST3:30NDT,M3.2.0,M11.1.0"};

// The pass ends at 12:00 UTC on 5 March 2026.
wxDateTime PassEnd()
{
    // The seconds are multiplied by 1000 because FromEpochMilliseconds takes milliseconds.
    return FromEpochMilliseconds(int64_t(1772712000) * 1000);
}

// Each test gets a registered model whose losTime is the pass end, plus a work path inside root
// for unpacked copies; root is inherited from PictureFolder.
class GribOverlayTest : public PictureFolder {
protected:
    void SetUp() override
    {
        PictureFolder::SetUp();
        NIMBRA_NEED_PEER(gribfixture::ToolsPresent(), "eccodes tools or bzip2 missing");
        model = std::make_unique<CPictureModel>();
        RegisterAlongMeridian(*model);
        model->losTime = PassEnd();
        // The same work path serves every open, and the tests check it is gone after each one.
        work = root.string() + "/xnimbra-wkfile.grb";
    }
    std::string Make(const std::string& name, const std::vector<Record>& records)
    {
        const std::string path = root.string() + "/" + name;
        // EXPECT rather than ASSERT: the path is returned anyway, and the open that follows fails
        // with its own problem text.
        EXPECT_TRUE(gribfixture::Write(path, records)) << name;
        return path;
    }
    // u records at these times of 5 March (HHMM), each with its v record.
    std::string AtTimes(const std::string& name, std::initializer_list<int> times)
    {
        std::vector<Record> u;
        for (int t : times) {
            Record r;
            r.time = t;
            u.push_back(r);
        }
        return Make(name, gribfixture::WindPairs(u));
    }
    // The number of line steps one drawing of the overlay makes, used as a fingerprint of what is
    // on show.
    size_t ArrowLines()
    {
        CRecordingPainter painter;
        DrawWindOverlay(painter, *model, WindArrowStyle());
        return painter.Of(CRecordingPainter::Kind::Line).size();
    }

    ScopedSettingsStore store{SharedSettingsName};
    MessageRecorder messages;
    std::unique_ptr<CPictureModel> model;
    std::string work;
};

TEST_F(GribOverlayTest, NearestRecordToThePassIsChosenAlikeInEveryZone)
{
    struct Case {
        const char* what;
        std::string path;
        int chosen;
        bool current;
    };
    // Traced from 12:00: {700, 1400} is 5 h and 2 h, so entry 1, and 2 <= 6. {501} is 6 h 59 min,
    // which truncates to 6 and is current. {500} is exactly 7. {900, 1500} are both 3 h; the
    // strict < keeps the first. {1100, 200} is 1 h then 10 h, giving 0. {1600, 1100, 300} is 4 h,
    // 1 h, 9 h, giving 1. {1900, 2000, 2300} is 7, 8 and 11 h, giving 0, not current.
    const Case cases[] = {
        {"5 h before and 2 h after", AtTimes("a.grb", {700, 1400}), 1, true},
        {"all 7 h or more away", AtTimes("b.grb", {1900, 2000, 2300}), 0, false},
        {"6 h 59 min before", AtTimes("c.grb", {501}), 0, true},
        {"7 h before", AtTimes("d.grb", {500}), 0, false},
        {"3 h either side: the first", AtTimes("e.grb", {900, 1500}), 0, true},
        {"running backward: 1 h then 10 h before", AtTimes("f.grb", {1100, 200}), 0, true},
        {"running backward: 4 h after, 1 h before", AtTimes("g.grb", {1600, 1100, 300}), 1, true},
    };
    // Every file is reopened into the one model in every zone, so each load must replace the
    // previous list and choice rather than add to them.
    for (const char* zone : kZones) {
        ScopedTimeZone tz(zone);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + ": " + c.what);
            const GribOpenResult result = OpenGribOverlay(*model, c.path, work);
            ASSERT_TRUE(result.loaded) << result.problem;
            EXPECT_EQ(model->gribEntry, c.chosen);
            // The record index is the u record's place among the vector records, twice the entry
            // number here.
            EXPECT_EQ(model->gribRecord, model->gribEntryRecord[c.chosen]);
            EXPECT_EQ(result.current, c.current);
            EXPECT_TRUE(model->gribLoaded);
        }
    }
    // None of these loads raises a message.
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(GribOverlayTest, EntriesAreLabelledInLocalTime)
{
    const std::string path = AtTimes("labels.grb", {700, 1400});
    // NZ in early March keeps daylight time (+13): 07:00 UTC shows as 20:00, and 14:00 UTC as
    // 03:00 the next day. Newfoundland is still on standard time (-3:30) before its second-Sunday
    // change, so 07:00 UTC is 03:30.
    struct Case {
        const char* zone;
        std::vector<wxString> labels;
    } cases[] = {
        {kZones[0], {"Mar-05 07:00", "Mar-05 14:00"}},
        {kZones[1], {"Mar-05 20:00", "Mar-06 03:00"}},
        {kZones[2], {"Mar-05 03:30", "Mar-05 10:30"}}, // the zone's minutes, not a wrong time
    };
    for (const Case& c : cases) {
        ScopedTimeZone tz(c.zone);
        ASSERT_TRUE(OpenGribOverlay(*model, path, work).loaded);
        EXPECT_EQ(model->gribEntryLabels, c.labels) << c.zone;
        // Indices 0 and 2, because each v record lies between two u records.
        EXPECT_EQ(model->gribEntryRecord, (std::vector<int>{0, 2})) << c.zone;
    }
}

TEST_F(GribOverlayTest, PlainAndCompressedFilesLoadAlikeAndAreClosedAfterReading)
{
    const std::string plain = AtTimes("wind.grb", {600, 1200});
    // The compressed test is Upper().Right(3) == "BZ2", so every one of these names is unpacked,
    // "windbz2" included, since no dot is needed.
    const std::string names[] = {"wind.grb.bz2", "WIND.BZ2", "windbz2", "wind.Bz2"};
    std::vector<std::string> paths = {plain};
    for (const std::string& name : names) {
        paths.push_back(root.string() + "/" + name);
        ASSERT_TRUE(gribfixture::Compress(plain, paths.back()));
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // A fresh model for each path, so no earlier load can make a result pass.
        auto fresh = std::make_unique<CPictureModel>();
        RegisterAlongMeridian(*fresh);
        fresh->losTime = PassEnd();
        const GribOpenResult result = OpenGribOverlay(*fresh, path, work);
        ASSERT_TRUE(result.loaded) << result.problem;
        // Two u records and their two v records.
        EXPECT_EQ(fresh->windData.vectorCount, 4);
        EXPECT_EQ(fresh->gribEntryRecord, (std::vector<int>{0, 2}));
        // Entry 1 is the 12:00 record, the pass end itself.
        EXPECT_EQ(fresh->gribEntry, 1);
        EXPECT_EQ(fresh->windData.file, nullptr) << "the GRIB file is closed once read";
        EXPECT_FALSE(wxFileExists(work)) << "the unpacked copy does not stay";
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// A file that cannot be loaded says why, and the overlay on show stays as it was.
TEST_F(GribOverlayTest, FailedLoadsAreReportedAndKeepThePreviousOverlay)
{
    // A good load first; its labels, record and arrow count are what every failed load below must
    // leave untouched.
    ASSERT_TRUE(OpenGribOverlay(*model, AtTimes("good.grb", {600, 1200}), work).loaded);
    const std::vector<wxString> labels = model->gribEntryLabels;
    const int record = model->gribRecord;
    const size_t lines = ArrowLines();
    ASSERT_GT(lines, 0u);

    const std::string text = root.string() + "/text.grb";
    const std::string badZip = root.string() + "/bad.bz2";
    std::ofstream(text) << "no GRIB here\n";
    std::ofstream(badZip) << "BZh9 not really bzip2\n";
    // Parameter 2 only: with scalars not loaded, this file stores no vector record and fails like
    // the text file.
    Record pressure;
    pressure.parameter = 2;
    pressure.value = 101300;
    const std::string scalarsOnly = Make("pressure.grb", {pressure});
    struct Case {
        std::string path;
        wxString starts;
    } cases[] = {
        {badZip, "Could not unpack the compressed file\n" + badZip},
        {root.string() + "/missing.grb", root.string() + "/missing.grb"},
        {text, "Could not find GRIB wind data in file\n" + text},
        {scalarsOnly, "Could not find GRIB wind data in file\n" + scalarsOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each of these fails before SwapFields, so the model's store, list and choice are never
        // touched.
        const GribOpenResult result = OpenGribOverlay(*model, c.path, work);
        EXPECT_FALSE(result.loaded);
        EXPECT_TRUE(result.problem.StartsWith(c.starts)) << result.problem;
        EXPECT_TRUE(model->gribLoaded);
        EXPECT_EQ(model->gribEntryLabels, labels);
        EXPECT_EQ(model->gribRecord, record);
        EXPECT_EQ(model->windData.vectorCount, 4);
        EXPECT_EQ(ArrowLines(), lines);
        // The work file is gone even when unpacking itself failed.
        EXPECT_FALSE(wxFileExists(work));
    }
}

TEST_F(GribOverlayTest, OnlyTheURecordsAmongTheFirst100VectorRecordsAreListed)
{
    // 75 u records with steps 0 to 74 make 150 vector records; the store keeps 100, whose u
    // records at 0, 2, ..., 98 make 50 entries. Step 12 from 00:00 is 12:00, the pass, so entry
    // 12.
    std::vector<Record> u(75);
    for (int i = 0; i < 75; ++i)
        u[i].step = i;
    ASSERT_TRUE(OpenGribOverlay(*model, Make("long.grb", gribfixture::WindPairs(u)), work).loaded);
    EXPECT_EQ(model->windData.vectorCount, 100);
    ASSERT_EQ(model->gribEntryRecord.size(), 50u);
    EXPECT_EQ(model->gribEntryRecord.back(), 98);
    EXPECT_EQ(model->gribEntry, 12); // 12:00, the pass
}

// Currents but no wind: the list is empty, no record is drawn and stepping does nothing.
TEST_F(GribOverlayTest, FileWithoutWindLoadsAnEmptyListThatDrawsNothing)
{
    // Parameters 49 and 50 are stored as vector records, but neither is 33, so no entry is listed:
    // chosen stays -1 and list.current stays false, overriding the result's default true.
    std::vector<Record> current(2);
    current[0].parameter = 49;
    current[1].parameter = 50;
    const GribOpenResult result = OpenGribOverlay(*model, Make("current.grb", current), work);
    ASSERT_TRUE(result.loaded);
    EXPECT_FALSE(result.current);
    EXPECT_TRUE(model->gribLoaded);
    EXPECT_TRUE(model->gribEntryRecord.empty());
    EXPECT_EQ(model->gribRecord, -1);
    EXPECT_FALSE(SelectGribEntry(*model, 0));
    EXPECT_EQ(ArrowLines(), 0u);
}

TEST_F(GribOverlayTest, SelectingAnEntryStaysWithinTheList)
{
    // Entry 2 (12:00) is chosen; 3 is past the end and -1 is below it, so both leave the choice as
    // it was.
    ASSERT_TRUE(OpenGribOverlay(*model, AtTimes("three.grb", {600, 900, 1200}), work).loaded);
    EXPECT_EQ(model->gribEntry, 2);
    EXPECT_FALSE(SelectGribEntry(*model, 3));
    EXPECT_EQ(model->gribEntry, 2);
    EXPECT_TRUE(SelectGribEntry(*model, 0));
    EXPECT_EQ(model->gribRecord, 0);
    EXPECT_FALSE(SelectGribEntry(*model, -1));
    EXPECT_EQ(model->gribEntry, 0);
}

} // namespace

namespace {

// Nothing of an earlier file carries over to the next: wind after a wave-direction file is drawn
// from its own U and V, not at the wave arrows' fixed speed with U taken as the direction.
TEST_F(GribOverlayTest, WindAfterAWaveDirectionFileIsWind)
{
    // Parameter 101 puts the store into wave-direction mode, as the assertion below confirms.
    Record wave;
    wave.parameter = 101;
    wave.value = 90;
    ASSERT_TRUE(OpenGribOverlay(*model, Make("waves.grb", {wave}), work).loaded);
    ASSERT_TRUE(model->windData.waveDirectionMode);

    Record u;
    u.time = 1200;
    u.value = 3;
    // U 3 and V 4 make a 5 m/s wind: 9.7192 is 5 × 1.94384, its speed in knots, and 216.87 is 180
    // plus the arctangent of 3/4 in degrees.
    ASSERT_TRUE(OpenGribOverlay(*model, Make("wind.grb", gribfixture::WindPairs({u}, 4)), work).loaded);
    CWindComponent& store = model->windData;
    EXPECT_FALSE(store.waveDirectionMode);
    ASSERT_EQ(model->gribRecord, 0);
    EXPECT_NEAR(store.ComputeWindSpeed(0, 2, 2), 9.7192, 1e-3);
    EXPECT_NEAR(store.ComputeWindDirection(0, 2, 2), 216.87, 0.01);
}

// A compressed file cut short or damaged part-way loads its whole records before the fault, as they
// were written, and says how many.
TEST_F(GribOverlayTest, CompressedFileCutOrDamagedLoadsTheRecordsBeforeTheFault)
{
    const std::string plain = root.string() + "/forecast.grb";
    ASSERT_TRUE(gribtest::WriteGribFile(plain, gribtest::VariedWindRecords(40)));
    auto whole = std::make_unique<CPictureModel>();
    // The uncompressed file, loaded whole, is the reference that each partial load is compared
    // with.
    ASSERT_TRUE(OpenGribOverlay(*whole, plain, work).loaded);
    const CWindComponent& original = whole->windData;
    struct Case {
        const char* name;
        bool cut;
        const char* cause;
    } cases[] = {{"cut.grb.bz2", true, "ends early: its bzip2 data is cut short"},
                 // A block that decodes in full to wrong octets and fails only its check.
                 {"damaged.grb.bz2", false, "holds corrupt bzip2 data"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = root.string() + "/" + c.name;
        ASSERT_TRUE(c.cut ? gribtest::CompressAndDamage(plain, path, 0.6, true)
                          : gribtest::CompressAndTurnBlock(plain, path, 3));
        model = std::make_unique<CPictureModel>();
        const GribOpenResult result = OpenGribOverlay(*model, path, work);
        ASSERT_TRUE(result.loaded) << result.problem;
        const CWindComponent& loaded = model->windData;
        // Loose bounds: the exact cut point depends on where the damage falls in the compressed
        // data.
        const int records = loaded.vectorCount;
        EXPECT_GT(records, 10);
        EXPECT_LT(records, 70);
        EXPECT_EQ(result.warning, wxString::Format("%s %s\nOnly the %d records before it were read.", path,
                                                   c.cause, records));
        // The u records sit at even positions, so an odd count ends with a u record: 33 records
        // give 17 entries.
        EXPECT_EQ(model->gribEntryRecord.size(), static_cast<size_t>((records + 1) / 2));
        for (int k = 0; k < records; ++k) {
            // Record by record, the partial store must match the whole file's first records
            // exactly, which shows that only whole records before the fault were kept.
            ASSERT_EQ(loaded.vectorRecords[k].parameter, original.vectorRecords[k].parameter) << k;
            ASSERT_EQ(loaded.vectorRecords[k].validTime, original.vectorRecords[k].validTime) << k;
            for (int row = 0; row < original.vectorRecords[k].nj; ++row)
                for (int col = 0; col < original.vectorRecords[k].ni; ++col)
                    ASSERT_EQ(loaded.vectorRecords[k].grid[row][col],
                              original.vectorRecords[k].grid[row][col])
                        << "record " << k << " at " << row << "," << col;
        }
        // The unpacked copy is deleted even though reading stopped at a fault.
        EXPECT_FALSE(wxFileExists(work));
    }
}

} // namespace
