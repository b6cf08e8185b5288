/*
 * Drives the chart document through its settings, file-opening and command paths against files
 * made on the spot. The fixture moves the current folder into a temporary one and points both
 * settings stores' working folder at its data subfolder. It also fixes the time zone at UTC and
 * records every message box, so each test starts from the same place. GRIB files are built by the
 * Record, WindRecords and ScalarRecords helpers, written with Write and bzip2-packed with
 * Compress. Views that count or capture updates show what the document asks to redraw, and in what
 * state.
 */
#include "zephrin/WXZephrinDoc.h"

#include "core/GribWriter_testutil.h"
#include "platform/TestChild.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/PeerTools_testutil.h"
#include "platform/Settings.h"
#include "platform/TimeZone_testutil.h"
#include "platform/testing/WithoutRootPowers.h"
#include "zephrin/ZephrinIds.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A record of parameter p on a small grid, valid at 2024-03-05 00 UTC plus hours.
std::string Record(int parameter, int hours, double la1 = 50, double lo1 = -30, double la2 = 40,
                   double lo2 = -10, double step = 5)
{
    // Values depend on the parameter: 2 gives a pressure-like 100000 + 10 lat + lon, and any other
    // gives 5 + 0.1 lat. The default grid runs from 50N to 40N and from 30W to 10W in 5-degree
    // steps, 3 rows of 5 points.
    gribtest::GribRecordSpec recordSpec =
        gribtest::LatLonSpec(la1, lo1, la2, lo2, step, [&](double lat, double lon) {
            return parameter == 2 ? 100000 + 10 * lat + lon : 5 + 0.1 * lat;
        });
    recordSpec.parameter = parameter;
    recordSpec.year = 2024;
    recordSpec.month = 3;
    recordSpec.day = 5;
    recordSpec.p1 = hours;
    return gribtest::EncodeGribRecord(recordSpec);
}

// Wind: U and V for each of the times (6-hourly).
std::vector<std::string> WindRecords(int times)
{
    std::vector<std::string> records;
    for (int t = 0; t < times; ++t) {
        // U (33) then V (34) for each time, 2 * times records in all.
        records.push_back(Record(33, 6 * t));
        records.push_back(Record(34, 6 * t));
    }
    return records;
}

std::vector<std::string> ScalarRecords(int parameter, int times)
{
    std::vector<std::string> records;
    for (int t = 0; t < times; ++t)
        records.push_back(Record(parameter, 6 * t));
    return records;
}

class ChartDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test runs in its own temporary folder, which is made the current folder. Both
        // stores take its data subfolder as the working folder.
        ASSERT_FALSE(temp.Path().empty());
        folder = wxString(temp.Path());
        ASSERT_TRUE(wxFileName::Mkdir(folder + "/data", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        oldCwd = wxGetCwd();
        wxSetWorkingDirectory(folder);
        store->Write("WD", folder + "/data/");
        tracker->Write("WD", folder + "/data/");
    }
    // The current folder is put back before the temporary folder is removed with the fixture.
    void TearDown() override { wxSetWorkingDirectory(oldCwd); }

    wxString Write(const wxString& name, const std::vector<std::string>& records)
    {
        const wxString path = folder + "/" + name;
        // EXPECT rather than ASSERT, because gtest's ASSERT may only be used in functions
        // returning void; the path comes back even when writing failed.
        EXPECT_TRUE(gribtest::WriteGribFile(std::string(path.utf8_str()), records));
        return path;
    }
    static void WriteText(const wxString& path, const std::string& text)
    {
        std::ofstream out(path.fn_str(), std::ios::binary);
        out << text;
    }
    // bzip2-compresses a file into target.
    static void Compress(const wxString& source, const wxString& target)
    {
        // Both paths are single-quoted for the shell.
        const std::string command =
            "bzip2 -c '" + std::string(source.utf8_str()) + "' > '" + std::string(target.utf8_str()) + "'";
        // A failed ASSERT here returns only from Compress, so the calling test carries on.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static std::vector<wxString> Labels(const wxString* labels, int count)
    {
        // Copies count labels so that whole lists can be compared at once.
        return std::vector<wxString>(labels, labels + count);
    }

    ScopedSettingsStore store{"RIRAV1"};
    ScopedSettingsStore tracker{"NIMBRA"};
    // Labels are in local time, so the zone is pinned for the expected strings to hold.
    ScopedTimeZone utc{"UTC0"};
    MessageRecorder messages;
    TestTempDir temp; // the working folder, removed with the fixture
    wxString folder;
    wxString oldCwd;
};

// A view that counts the redraws its document asks for.
class CountingView : public wxView {
public:
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject*) override { ++updates; }
    int updates = 0;
};

TEST_F(ChartDocTest, FreshDocumentAndStoredSettings)
{
    // Each case stores one key alone and reads it back through a new document. Values out of range
    // or unreadable give 0: LAT 85, LON 180.5, Speed 300 or -1 and Course 361 all become 0, while
    // LAT -80, Speed 200 and Course 360 are kept.
    struct Case {
        const char* key;
        const char* stored;
        double expected;
    } cases[] = {
        {"LAT", "85", 0},      {"LAT", "-80", -80},   {"LAT", "52.5", 52.5},     {"LAT", "nan", 0},
        {"LON", "-180", -180}, {"LON", "180.5", 0},   {"LON", "-12.25", -12.25}, {"Speed", "300", 0},
        {"Speed", "-1", 0},    {"Speed", "200", 200}, {"Course", "360", 360},    {"Course", "361", 0},
        {"Course", "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // Cleared each time, so the case's key is the only one a new document finds.
        store->DeleteAll();
        store->Write(c.key, c.stored);
        auto doc = std::make_unique<WXZephrinDoc>();
        // Picks the member that matches the case's key.
        const double value = wxString(c.key) == "LAT"     ? doc->lat
                             : wxString(c.key) == "LON"   ? doc->lon
                             : wxString(c.key) == "Speed" ? doc->speed
                                                          : doc->course;
        EXPECT_DOUBLE_EQ(value, c.expected);
    }

    store->DeleteAll();
    // Only the working folder is stored, for the defaults checked below.
    store->Write("WD", folder + "/data/");
    auto doc = std::make_unique<WXZephrinDoc>();
    EXPECT_TRUE(doc->pointerMode);
    EXPECT_FALSE(doc->plotterMode || doc->dividerMode);
    EXPECT_FALSE(doc->gribLoaded || doc->showVectors || doc->showBitmap || doc->showContours || doc->showKey);
    EXPECT_FALSE(doc->stackGribs || doc->showReports || doc->vectorAvailable || doc->renderImage);
    EXPECT_TRUE(doc->showTrackHistory);
    EXPECT_EQ(doc->routeCount, 0); // no route file anywhere
    EXPECT_EQ(doc->plotCount, 0);
    // Points past plotCount start with latitude -91, checked here at index 3999.
    EXPECT_EQ(doc->plotPoints[3999].lat, -91);
    EXPECT_EQ(doc->recordCombo, nullptr);
    EXPECT_EQ(doc->workingFolder, folder + "/data/");
    // The work file is named inside the working folder.
    EXPECT_EQ(doc->WorkFilePath(), folder + "/data/wxzephrin-wkfile.grb");
    EXPECT_TRUE(doc->windData.loadScalars);
    EXPECT_EQ(doc->windData.vectorCount + doc->windData.scalarCount + doc->windData.rainCount, 0);
    EXPECT_EQ(doc->ShownVectorRecord(), nullptr);
    EXPECT_EQ(doc->ShownScalarRecord(), nullptr);

    // Saving writes nothing and leaves the document unmodified.
    EXPECT_TRUE(doc->OnSaveDocument(folder + "/saved.grb"));
    EXPECT_FALSE(wxFileExists(folder + "/saved.grb"));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ChartDocTest, RouteReadAtConstructionFromWorkingFolderElseTrackerFolder)
{
    // Each point gives degrees, minutes and hemisphere: 0 deg 30 min S is -0.5 and 0 deg 15 min W
    // is -0.25. This file in the data folder is read when the current folder holds no route.
    WriteText(folder + "/data/route.txt", "0, 30.000000, S, 0, 15.000000, W\r\n");
    EXPECT_EQ(std::make_unique<WXZephrinDoc>()->routeCount, 1); // the tracker's data folder

    // A route in the current folder takes the place of the one in data, giving two points: 45 6 N
    // is 45.1 and 12 30 E is 12.5.
    WriteText(folder + "/route.txt",
              "0, 30.000000, S, 0, 15.000000, W\r\n45, 6.000000, N, 12, 30.000000, E\r\n");
    auto doc = std::make_unique<WXZephrinDoc>();
    ASSERT_EQ(doc->routeCount, 2);
    EXPECT_FLOAT_EQ(doc->routeLat[0], -0.5f);
    EXPECT_FLOAT_EQ(doc->routeLon[0], -0.25f);
    EXPECT_FLOAT_EQ(doc->routeLat[1], 45.1f);
    EXPECT_FLOAT_EQ(doc->routeLon[1], 12.5f);
    // Entries after the last point stay 0.
    EXPECT_EQ(doc->routeLat[2], 0);
}

TEST_F(ChartDocTest, PlainWindFileGivesLabelsRecordsAndCentre)
{
    auto doc = std::make_unique<WXZephrinDoc>();
    // Ten 6-hourly times of U and V give 20 records and one label per time, from Mar-05 00:00 to
    // Mar-07 06:00.
    const wxString path = Write("wind.grb", WindRecords(10));
    ASSERT_TRUE(doc->OpenGrib(path));
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_TRUE(doc->gribLoaded);
    EXPECT_EQ(doc->gribPath, path);
    EXPECT_EQ(doc->windData.vectorCount, 20);
    ASSERT_EQ(doc->vectorLabelCount, 10);
    EXPECT_EQ(doc->bitmapLabelCount, 0);
    EXPECT_EQ(doc->vectorLabels[0], wxString("Mar-05 00:00"));
    EXPECT_EQ(doc->vectorLabels[1], wxString("Mar-05 06:00"));
    EXPECT_EQ(doc->vectorLabels[9], wxString("Mar-07 06:00"));
    // Sorted by time, U before V of the same time: the U records are the even ones.
    for (int i = 0; i < 10; ++i) {
        // Label i names record 2i, the U record of its time, and VectorRecordOfLabel returns that
        // U record.
        EXPECT_EQ(doc->vectorLabelRecord[i], 2 * i);
        ASSERT_NE(doc->VectorRecordOfLabel(i), nullptr);
        EXPECT_EQ(doc->VectorRecordOfLabel(i)->parameter, 33);
    }
    EXPECT_TRUE(doc->vectorAvailable);
    EXPECT_TRUE(doc->showVectors);
    EXPECT_FALSE(doc->showBitmap || doc->showContours || doc->showKey);
    EXPECT_FALSE(doc->thyrFile);
    EXPECT_EQ(doc->recordIndex, 0);
    // 50N..40N, 30W..10W
    EXPECT_EQ(doc->lat, 45);
    EXPECT_EQ(doc->lon, -20);
}

TEST_F(ChartDocTest, LabelsFollowTheLocalZone)
{
    // One file is opened under several zones. Each label is the local time of 2024-03-05 00 UTC,
    // so CET shows 01:00 and EST the evening before.
    const wxString path = Write("wind.grb", {Record(33, 0), Record(34, 0)});
    struct Case {
        const char* zone;
        wxString label;
    } cases[] = {
        {"UTC0", "Mar-05 00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "Mar-05 01:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "Mar-04 19:00"},
        // Zones whose offset has minutes show them: a whole hour would be a wrong time.
        {"IST-5:30", "Mar-05 05:30"},
        {"NST3:30NDT,M3.2.0,M11.1.0", "Mar-04 20:30"},
        {"NPT-5:45", "Mar-05 05:45"},
        // Lord Howe: half an hour of daylight saving, 11 h ahead in March.
        {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", "Mar-05 11:00"},
    };
    for (const Case& c : cases) {
        // Replaces the fixture's UTC for this case; the document is built after the zone is set.
        ScopedTimeZone zone(c.zone);
        auto doc = std::make_unique<WXZephrinDoc>();
        ASSERT_TRUE(doc->OpenGrib(path));
        EXPECT_EQ(doc->vectorLabels[0], c.label) << c.zone;
    }
}

TEST_F(ChartDocTest, LabelsMatchEccodesValidityTimes)
{
    NIMBRA_NEED_PEER(wxFileExists("/usr/bin/grib_get"), "eccodes tools missing");
    // The records are written out of order, at 18, 0 and 42 hours; both the sorted tool output and
    // the document's labels must come back ascending.
    const wxString path = Write("pressure.grb", {Record(2, 18), Record(2, 0), Record(2, 42)});
    const std::string command =
        "/usr/bin/grib_get -p validityDate,validityTime '" + std::string(path.utf8_str()) + "' | sort";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<wxString> expected;
    char line[200];
    while (std::fgets(line, sizeof line, pipe)) {
        int date = 0, time = 0;
        // Lines that do not hold two numbers are skipped.
        if (std::sscanf(line, "%d %d", &date, &time) == 2) {
            static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            // Builds the label from YYYYMMDD and HHMM: 20240306 and 1800 give Mar-06 18:00, the
            // 42-hour record. This holds only because the fixture fixes the zone at UTC.
            expected.push_back(
                wxString::Format("%s-%02d %02d:00", months[(date / 100) % 100 - 1], date % 100, time / 100));
        }
    }
    pclose(pipe);
    auto doc = std::make_unique<WXZephrinDoc>();
    ASSERT_TRUE(doc->OpenGrib(path));
    EXPECT_EQ(Labels(doc->bitmapLabels, doc->bitmapLabelCount), expected);
}

TEST_F(ChartDocTest, SampleForecastMadeByEccodes)
{
    const wxString plain = folder + "/sample.grb";
    // The sample date reaches the script through its environment. Its output is then bzip2-packed,
    // so both forms are checked alike.
    const std::string command = "SAMPLE_DATE=20260314 sh '" + std::string(TEST_SOURCE_DIR) +
                                "/../tools/make-sample-grib.sh' '" + std::string(plain.utf8_str()) + "'";
    NIMBRA_NEED_PEER(wxFileExists("/usr/bin/grib_filter"), "eccodes tools missing");
    ASSERT_EQ(std::system(command.c_str()), 0);
    Compress(plain, folder + "/sample.grb.bz2");
    for (const wxString& path : {plain, folder + "/sample.grb.bz2"}) {
        SCOPED_TRACE(std::string(path.utf8_str()));
        auto doc = std::make_unique<WXZephrinDoc>();
        ASSERT_TRUE(doc->OpenGrib(path));
        // Thirteen times give 26 U and V records and 13 scalar ones, with every layer and the key
        // switched on.
        EXPECT_EQ(doc->windData.vectorCount, 26);
        EXPECT_EQ(doc->windData.scalarCount, 13);
        ASSERT_EQ(doc->vectorLabelCount, 13);
        ASSERT_EQ(doc->bitmapLabelCount, 13);
        EXPECT_EQ(doc->vectorLabels[0], wxString("Mar-14 00:00"));
        EXPECT_EQ(doc->vectorLabels[12], wxString("Mar-17 00:00"));
        EXPECT_EQ(doc->bitmapLabels[12], wxString("Mar-17 00:00"));
        EXPECT_TRUE(doc->windData.hasWind && doc->windData.isPressureField);
        EXPECT_TRUE(doc->showVectors && doc->showBitmap && doc->showContours && doc->showKey);
        // 70N..10N: 40; 80W..10E: opposite signs, h = (80 + 10) / 2, 10 - 45.
        EXPECT_EQ(doc->lat, 40);
        EXPECT_EQ(doc->lon, -35);
        for (int i = 0; i < 13; ++i) {
            ASSERT_NE(doc->VectorRecordOfLabel(i), nullptr);
            // Each label's V record directly follows its U record, and the scalar label of the
            // same index has the same valid time.
            EXPECT_EQ(doc->windData.FindVSub(doc->vectorLabelRecord[i]), doc->vectorLabelRecord[i] + 1);
            EXPECT_EQ(doc->ScalarRecordOfLabel(i)->validTime, doc->VectorRecordOfLabel(i)->validTime);
        }
    }
}

TEST_F(ChartDocTest, PressureFileSwitchesFieldLayersOn)
{
    auto doc = std::make_unique<WXZephrinDoc>();
    ASSERT_TRUE(doc->OpenGrib(Write("THYRpress.grb", ScalarRecords(2, 4))));
    EXPECT_EQ(doc->bitmapLabelCount, 4);
    EXPECT_EQ(doc->vectorLabelCount, 0);
    // Pressure only: the field layers, the key and a new image are switched on, but the vectors
    // are not.
    EXPECT_TRUE(doc->showBitmap && doc->showContours && doc->showKey && doc->renderImage);
    EXPECT_FALSE(doc->vectorAvailable || doc->showVectors);
    EXPECT_TRUE(doc->thyrFile); // tested on the lower-cased path
    ASSERT_NE(doc->ShownScalarRecord(), nullptr);
    EXPECT_EQ(doc->ShownVectorRecord(), nullptr);
}

TEST_F(ChartDocTest, Bzip2FilesAreUnpackedByTheirName)
{
    const wxString plain = Write("wind.grb", WindRecords(3));
    // Unpacking goes by the file's name. A name ending in bz2 is unpacked in any case, even with a
    // trailing blank, while bz2 elsewhere in the name is read as plain GRIB.
    struct Case {
        const char* name;
        bool compressed;
    } cases[] = {
        {"wind.grb.bz2", true},
        {"WIND.BZ2 ", true},    // trailing blank: still a bzip2 name
        {"bz2wind.grb", false}, // bz2 only inside the name: plain GRIB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = folder + "/" + c.name;
        if (c.compressed)
            Compress(plain, path);
        else
            wxCopyFile(plain, path);
        auto doc = std::make_unique<WXZephrinDoc>();
        // A work file left by an earlier case is removed, so the final check sees only this open's
        // copy.
        if (wxFileExists(doc->WorkFilePath()))
            wxRemoveFile(doc->WorkFilePath());
        ASSERT_TRUE(doc->OpenGrib(path));
        EXPECT_EQ(doc->vectorLabelCount, 3);
        EXPECT_EQ(doc->gribPath, path);
        // The unpacked copy goes as soon as it is open.
        EXPECT_FALSE(wxFileExists(doc->WorkFilePath()));
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ChartDocTest, FailedOpensShowNothingStaleUnderTheNewName)
{
    // Each case first opens a good file, so the failure has records to lose. Afterwards no layer,
    // label or record may remain, though gribPath names the file that failed.
    WriteText(folder + "/text.grb", "this is plain text, no weather data\n");
    WriteText(folder + "/broken.bz2", "BZh9 not really bzip2 data");
    const wxString good = Write("wind.grb", WindRecords(4));
    Compress(good, folder + "/good.bz2");

    WriteText(folder + "/empty.bz2", "");
    // Pipes on both the plain and the compressed path, which must be refused rather than read.
    ASSERT_EQ(mkfifo((folder + "/fifo.grb").fn_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder + "/fifo.bz2").fn_str(), 0600), 0);
    ASSERT_TRUE(wxMkdir(folder + "/folder.grb"));
    WriteText(folder + "/locked.grb", "GRIB");
    // Mode 0, so reading is refused once root powers are lowered below.
    ASSERT_EQ(chmod((folder + "/locked.grb").fn_str(), 0), 0);
    WithoutRootPowers user; // root would read any file
    ASSERT_TRUE(user.Lowered());

    struct Case {
        const char* name;
        wxString message;
    } cases[] = {
        {"text.grb", "Could not find valid GRIB data in file\n" + folder + "/text.grb holds no GRIB records"},
        {"broken.bz2",
         "Could not unpack the compressed file\n" + folder + "/broken.bz2 holds corrupt bzip2 data"},
        {"empty.bz2", "Could not unpack the compressed file\n" + folder +
                          "/empty.bz2 ends early: its bzip2 data is cut short"},
        {"missing.grb", folder + "/missing.grb not found"},
        {"missing.bz2", "Could not unpack the compressed file\n" + folder + "/missing.bz2 not found"},
        // A pipe is refused at once instead of blocking until someone writes to it.
        {"fifo.grb", folder + "/fifo.grb is not a regular file (a pipe, device or socket)"},
        {"fifo.bz2", "Could not unpack the compressed file\n" + folder +
                         "/fifo.bz2 is not a regular file (a pipe, device or socket)"},
        {"folder.grb", folder + "/folder.grb is a folder, not a file"},
        {"locked.grb", folder + "/locked.grb cannot be read: permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = std::make_unique<WXZephrinDoc>();
        ASSERT_TRUE(doc->OpenGrib(folder + "/good.bz2"));
        ASSERT_EQ(doc->vectorLabelCount, 4);
        // Even a stale work file, left by an older version, must not be shown again.
        wxCopyFile(good, doc->WorkFilePath());
        messages.Clear();

        const wxString path = folder + "/" + c.name;
        EXPECT_FALSE(doc->OpenGrib(path));
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, c.message);
        EXPECT_EQ(messages.Messages()[0].caption, wxString("Bad Data"));
        EXPECT_TRUE(messages.Messages()[0].style & wxICON_ERROR);
        // A failed unpack also removes the work file, the stale copy included.
        if (c.message.StartsWith("Could not unpack"))
            EXPECT_FALSE(wxFileExists(doc->WorkFilePath()));
        EXPECT_FALSE(doc->gribLoaded);
        // No layer stays switched on over records that are gone.
        EXPECT_FALSE(doc->showVectors || doc->vectorAvailable || doc->showBitmap || doc->showContours);
        EXPECT_EQ(doc->gribPath, path);
        EXPECT_EQ(doc->vectorLabelCount, 0);
        EXPECT_EQ(doc->windData.vectorCount, 0);
        EXPECT_EQ(doc->ShownVectorRecord(), nullptr);
    }
}

// A file the decoder cannot read for a known reason says so; one that stops part way loads what
// came before and says how much.
TEST_F(ChartDocTest, OpensNameTheCauseAndPartialLoadsTheRecordCount)
{
    // cut.grb is four whole records plus 60 bytes of a fifth. empty-grid.grb puts a record with an
    // empty grid between two sets of the four records, so only the first four are read.
    const std::vector<std::string> wind = WindRecords(2);
    std::string all;
    for (const std::string& r : wind)
        all += r;
    gribtest::GribRecordSpec empty;
    empty.parameter = 33;
    WriteText(folder + "/cut.grb", all + wind[0].substr(0, 60));
    WriteText(folder + "/empty-grid.grb", all + gribtest::EncodeGribRecord(empty) + all);
    // The edition-2 and reduced-grid cases read templates from the installed eccodes samples
    // folder.
    const std::string samples = "/usr/share/eccodes/samples/";
    struct Case {
        wxString path;
        bool opens;
        int vectorLabels;
        wxString message;
        wxString caption;
    } cases[] = {
        {folder + "/cut.grb", true, 2,
         folder +
             "/cut.grb ends early: its last record is cut short\nOnly the 4 records before it were read.",
         "Message"},
        {folder + "/empty-grid.grb", true, 2,
         folder +
             "/empty-grid.grb holds an empty grid (0 x 0 points)\nOnly the 4 records before it were read.",
         "Message"},
        {samples + "GRIB2.tmpl", false, 0,
         "Could not find valid GRIB data in file\n" + samples +
             "GRIB2.tmpl is a GRIB edition 2 file; only edition 1 files are read",
         "Bad Data"},
        {samples + "reduced_gg_pl_32_grib1.tmpl", false, 0,
         "Could not find valid GRIB data in file\n" + samples +
             "reduced_gg_pl_32_grib1.tmpl uses a reduced Gaussian grid, which is not supported",
         "Bad Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        messages.Clear();
        auto doc = std::make_unique<WXZephrinDoc>();
        // A partial load still returns true and tells how many records it kept, under the Message
        // caption. A refused file returns false, under Bad Data.
        EXPECT_EQ(doc->OpenGrib(c.path), c.opens);
        EXPECT_EQ(doc->vectorLabelCount, c.vectorLabels);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, c.message);
        EXPECT_EQ(messages.Messages()[0].caption, c.caption);
    }
}

TEST_F(ChartDocTest, FailedStackedOpenKeepsTheLoadedChartAndItsName)
{
    // With stacking on, a file that fails keeps the chart already loaded and its path, unlike an
    // unstacked failure, which clears them.
    auto doc = std::make_unique<WXZephrinDoc>();
    const wxString wind = Write("wind.grb", WindRecords(4));
    ASSERT_TRUE(doc->OpenGrib(wind));
    WriteText(folder + "/text.grb", "not GRIB");
    doc->stackGribs = true;
    EXPECT_FALSE(doc->OpenGrib(folder + "/text.grb"));
    EXPECT_TRUE(doc->gribLoaded);
    EXPECT_EQ(doc->gribPath, wind);
    EXPECT_EQ(doc->vectorLabelCount, 4);
    EXPECT_NE(doc->ShownVectorRecord(), nullptr);
}

TEST_F(ChartDocTest, OnlyScatterometerTimesOpenWithoutVectorRecords)
{
    auto doc = std::make_unique<WXZephrinDoc>();
    // The position set beforehand shows that the open centres the chart anew.
    doc->lat = doc->lon = 77;
    // Parameter 171 records alone open with scalar labels only, and the bitmap stays off, unlike
    // with a pressure file.
    ASSERT_TRUE(doc->OpenGrib(Write("scatt.grb", ScalarRecords(171, 3))));
    EXPECT_TRUE(doc->gribLoaded);
    EXPECT_EQ(doc->bitmapLabelCount, 3);
    EXPECT_EQ(doc->vectorLabelCount, 0);
    EXPECT_FALSE(doc->showBitmap || doc->showVectors || doc->vectorAvailable);
    EXPECT_TRUE(doc->windData.hasScatterometerTime);
    EXPECT_EQ(doc->ShownVectorRecord(), nullptr);
    EXPECT_NE(doc->ShownScalarRecord(), nullptr);
    // Centred on the one list that has records.
    EXPECT_EQ(doc->lat, 45);
    EXPECT_EQ(doc->lon, -20);
}

TEST_F(ChartDocTest, WindWithoutVPartnerOpens)
{
    auto doc = std::make_unique<WXZephrinDoc>();
    // U records with no V partner still form labels, but FindVSub gives -1 and so does the wind
    // speed at the first U record.
    ASSERT_TRUE(doc->OpenGrib(Write("u.grb", {Record(33, 0), Record(33, 6), Record(2, 0), Record(2, 6)})));
    EXPECT_EQ(doc->vectorLabelCount, 2);
    EXPECT_EQ(doc->bitmapLabelCount, 2);
    EXPECT_TRUE(doc->showVectors && doc->showBitmap);
    ASSERT_NE(doc->ShownVectorRecord(), nullptr);
    EXPECT_EQ(doc->windData.FindVSub(doc->vectorLabelRecord[0]), -1);
    EXPECT_EQ(doc->windData.ComputeWindSpeed(doc->vectorLabelRecord[0], 0, 0), -1);
}

TEST_F(ChartDocTest, StackingJoinsVectorAndScalarFiles)
{
    const wxString wind = Write("wind.grb", WindRecords(10));
    struct Case {
        int pressureRecords;
        bool warned;
        int vectorCount, scalarCount;
    } cases[] = {{10, false, 20, 10}, {8, true, 16, 8}, {12, true, 20, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressureRecords);
        messages.Clear();
        auto doc = std::make_unique<WXZephrinDoc>();
        ASSERT_TRUE(doc->OpenGrib(Write("press.grb", ScalarRecords(2, c.pressureRecords))));
        doc->stackGribs = true;
        ASSERT_TRUE(doc->OpenGrib(wind));
        // A stacked open switches stacking off again.
        EXPECT_FALSE(doc->stackGribs);
        ASSERT_EQ(messages.Count(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(
                messages.Messages()[0].text,
                wxString("Warning - Stacked Gribs have different number of records\n Some data will not be displayed"));
            EXPECT_EQ(messages.Messages()[0].caption, wxString("Message"));
        }
        EXPECT_EQ(doc->windData.vectorCount, c.vectorCount);
        EXPECT_EQ(doc->windData.scalarCount, c.scalarCount);
        EXPECT_EQ(doc->vectorLabelCount, c.vectorCount / 2);
        EXPECT_EQ(doc->bitmapLabelCount, c.scalarCount);
        EXPECT_TRUE(doc->showVectors && doc->showBitmap);
        // Every label names a counted record.
        for (int i = 0; i < doc->vectorLabelCount; ++i)
            EXPECT_NE(doc->VectorRecordOfLabel(i), nullptr);
        for (int i = 0; i < doc->bitmapLabelCount; ++i)
            EXPECT_NE(doc->ScalarRecordOfLabel(i), nullptr);
        // One past the last label names no record.
        EXPECT_EQ(doc->VectorRecordOfLabel(doc->vectorLabelCount), nullptr);
    }
}

TEST_F(ChartDocTest, SecondStackedOpenStartsTheListsAfresh)
{
    // After a stacked pair, another stacked open starts both lists over: only the second wind
    // file's 4 records remain, with no scalar ones.
    auto doc = std::make_unique<WXZephrinDoc>();
    ASSERT_TRUE(doc->OpenGrib(Write("press.grb", ScalarRecords(2, 3))));
    doc->stackGribs = true;
    ASSERT_TRUE(doc->OpenGrib(Write("wind.grb", WindRecords(3))));
    // Set again because the stacked open cleared it.
    doc->stackGribs = true;
    ASSERT_TRUE(doc->OpenGrib(Write("wind2.grb", WindRecords(2))));
    EXPECT_EQ(doc->windData.vectorCount, 4);
    EXPECT_EQ(doc->windData.scalarCount, 0);
    EXPECT_EQ(doc->vectorLabelCount, 2);
    EXPECT_EQ(doc->bitmapLabelCount, 0);
    // The pressure flag outlasts its records; nothing reads a scalar record that is not there.
    EXPECT_TRUE(doc->windData.isPressureField);
    EXPECT_EQ(doc->ShownScalarRecord(), nullptr);
    EXPECT_NE(doc->ShownVectorRecord(), nullptr);
}

TEST_F(ChartDocTest, DateLineAndCentreOfRecordZero)
{
    struct Case {
        double lo1, lo2;
        double fixed1, fixed2;
    } cases[] = {{170, -170, 170, 190}, {-170, 170, -170, 170}};
    // GRIB stores the corners; our grids are written as given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lo1);
        gribtest::GribRecordSpec recordSpec;
        recordSpec.parameter = 2;
        // Three points 10 degrees apart across the date line, and two rows 31 degrees apart.
        recordSpec.ni = 3;
        recordSpec.nj = 2;
        recordSpec.la1 = 20.5;
        recordSpec.la2 = -10.5;
        recordSpec.lo1 = c.lo1;
        recordSpec.lo2 = c.lo2;
        recordSpec.di = 10;
        recordSpec.dj = 31;
        recordSpec.values = {1, 2, 3, 4, 5, 6};
        recordSpec.year = 2024;
        recordSpec.month = 3;
        recordSpec.day = 5;
        gribtest::GribRecordSpec later = recordSpec;
        later.p1 = 6;
        auto doc = std::make_unique<WXZephrinDoc>();
        ASSERT_TRUE(doc->OpenGrib(Write(
            "dateline.grb", {gribtest::EncodeGribRecord(later), gribtest::EncodeGribRecord(recordSpec)})));
        // Only scalar record zero has its longitudes rewritten; with corners 170 and -170 it gets
        // -190 and -170. Record one keeps the corners as written.
        const WaveData& first = doc->windData.scalarRecords[0];
        const WaveData& second = doc->windData.scalarRecords[1];
        if (c.lo1 == 170) {
            EXPECT_DOUBLE_EQ(first.lon1, -190);
            EXPECT_DOUBLE_EQ(first.lon2, -170);
        } else {
            EXPECT_DOUBLE_EQ(first.lon1, -170);
            EXPECT_DOUBLE_EQ(first.lon2, 530);
        }
        EXPECT_DOUBLE_EQ(second.lon1, c.lo1); // other records keep their longitudes
        EXPECT_DOUBLE_EQ(second.lon2, c.lo2);
        EXPECT_EQ(doc->lat, 5); // (20 + 10) / 2 = 15; 20.5 - 15 truncates to 5
    }
}

TEST_F(ChartDocTest, AtMost300ScalarLabels)
{
    std::vector<std::string> records;
    // 310 hourly records on a 2 by 2 grid. All the records are kept, but the label table stops at
    // 300, with label 299 naming record 299.
    for (int i = 0; i < 310; ++i)
        records.push_back(Record(2, i, 10, 0, 5, 5, 5));
    auto doc = std::make_unique<WXZephrinDoc>();
    ASSERT_TRUE(doc->OpenGrib(Write("many.grb", records)));
    EXPECT_EQ(doc->windData.scalarCount, 310);
    EXPECT_EQ(doc->bitmapLabelCount, 300);
    EXPECT_EQ(doc->bitmapLabelRecord[299], 299);
}

TEST_F(ChartDocTest, StepsStopAtTheEndOfTheLongerTable)
{
    auto doc = std::make_unique<WXZephrinDoc>();
    auto owned = std::make_unique<CountingView>(); // goes before the document
    CountingView* view = owned.get();
    doc->AddView(view);
    wxCommandEvent command;
    wxUpdateUIEvent update;

    // No labels: the index stays 0 and the commands are disabled.
    doc->OnPlotNextgribrecord(command);
    doc->OnPlotPreviousgibrecord(command);
    EXPECT_EQ(doc->recordIndex, 0);
    doc->OnUpdatePlotNextgribrecord(update);
    EXPECT_FALSE(update.GetEnabled());

    // 10 wind times and 15 pressure times, so the two tables differ in length.
    std::vector<std::string> records = WindRecords(10);
    for (int t = 0; t < 15; ++t)
        records.push_back(Record(2, 6 * t));
    ASSERT_TRUE(doc->OpenGrib(Write("both.grb", records)));
    ASSERT_EQ(doc->vectorLabelCount, 10);
    ASSERT_EQ(doc->bitmapLabelCount, 15);
    doc->OnUpdatePlotNextgribrecord(update);
    EXPECT_TRUE(update.GetEnabled());

    // Twenty steps from 0 stop on the last field label, 14.
    for (int i = 0; i < 20; ++i)
        doc->OnPlotNextgribrecord(command);
    EXPECT_EQ(doc->recordIndex, 14);
    EXPECT_EQ(doc->ShownVectorRecord(), nullptr); // past the wind times
    EXPECT_NE(doc->ShownScalarRecord(), nullptr);
    doc->renderImage = false;
    view->updates = 0;
    doc->OnPlotNextgribrecord(command); // on the last label: still a redraw and a new image
    EXPECT_EQ(doc->recordIndex, 14);
    EXPECT_TRUE(doc->renderImage);
    EXPECT_EQ(view->updates, 1);
    for (int i = 0; i < 20; ++i)
        doc->OnPlotPreviousgibrecord(command);
    EXPECT_EQ(doc->recordIndex, 0);

    // A selection of the chooser; none selected leaves the index.
    wxCommandEvent chosen(wxEVT_COMBOBOX, ID_GRBCOMBO);
    // SetInt sets what GetSelection returns, here the event's selection.
    chosen.SetInt(7);
    doc->OnGribCombo(chosen);
    EXPECT_EQ(doc->recordIndex, 7);
    // -1, and a fresh document has no chooser to fall back on, so the index stays 7.
    chosen.SetInt(-1);
    doc->OnGribCombo(chosen);
    EXPECT_EQ(doc->recordIndex, 7);
}

TEST_F(ChartDocTest, LayerSwitchesStackSwitchAndTools)
{
    auto doc = std::make_unique<WXZephrinDoc>();
    auto owned = std::make_unique<CountingView>(); // goes before the document
    CountingView* view = owned.get();
    doc->AddView(view);
    wxCommandEvent command;

    // A pressure file opens with the bitmap and contours both on.
    ASSERT_TRUE(doc->OpenGrib(Write("press.grb", ScalarRecords(2, 2))));
    // Pressure only: the vector command does nothing, stays enabled, unchecked.
    doc->OnPlotVector(command);
    EXPECT_FALSE(doc->showVectors);
    wxUpdateUIEvent vectorUpdate;
    doc->OnUpdatePlotVector(vectorUpdate);
    EXPECT_TRUE(vectorUpdate.GetEnabled());
    EXPECT_FALSE(vectorUpdate.GetChecked());

    // The bitmap switch takes the contours with it: both go off here, then the contours alone come
    // on, then the bitmap brings both on.
    doc->OnPlotBitmap(command);
    EXPECT_FALSE(doc->showBitmap || doc->showContours);
    doc->OnPlotContour(command);
    EXPECT_TRUE(doc->showContours);
    EXPECT_FALSE(doc->showBitmap);
    doc->OnPlotBitmap(command);
    EXPECT_TRUE(doc->showBitmap && doc->showContours);

    view->updates = 0;
    // The stack switch flips without a redraw.
    doc->OnStack(command);
    EXPECT_TRUE(doc->stackGribs);
    EXPECT_EQ(view->updates, 0);
    doc->OnPlotNextgribrecord(command);
    EXPECT_TRUE(doc->stackGribs); // lasts through steps
    wxUpdateUIEvent stackUpdate;
    doc->OnUpdateStack(stackUpdate);
    EXPECT_TRUE(stackUpdate.GetChecked());

    // Tools: choosing one clears the plotted lines, with a redraw only when there were any.
    doc->plotCount = 6;
    doc->plotPoints[5].lat = 12;
    view->updates = 0;
    doc->OnDevid(command);
    EXPECT_TRUE(doc->dividerMode);
    EXPECT_FALSE(doc->pointerMode || doc->plotterMode);
    EXPECT_EQ(doc->plotCount, 0);
    EXPECT_EQ(doc->plotPoints[5].lat, 0);
    EXPECT_EQ(view->updates, 1);
    // Choosing again with nothing plotted draws nothing.
    doc->OnDevid(command);
    EXPECT_EQ(view->updates, 1);
    doc->OnPlot(command);
    EXPECT_TRUE(doc->plotterMode && !doc->dividerMode && !doc->pointerMode);
    doc->OnPtr(command);
    wxUpdateUIEvent ptrUpdate;
    doc->OnUpdatePtr(ptrUpdate);
    EXPECT_TRUE(ptrUpdate.GetChecked());
}

TEST_F(ChartDocTest, OpenedPathsGoIntoTheHistoryOnce)
{
    // The manager made here is the one whose history the document's opens fill; the same path
    // opened twice gives one entry.
    wxDocManager manager;
    auto doc = std::make_unique<WXZephrinDoc>();
    const wxString path = Write("wind.grb", WindRecords(1));
    ASSERT_TRUE(doc->OpenGrib(path));
    ASSERT_TRUE(doc->OpenGrib(path));
    ASSERT_EQ(manager.GetFileHistory()->GetCount(), 1u);
    EXPECT_EQ(manager.GetFileHistory()->GetHistoryFile(0), path);

    // The recent-file command opens the entry into this document.
    const wxString other = Write("press.grb", ScalarRecords(2, 2));
    manager.AddFileToHistory(other);
    // wxID_FILE1 is the newest history entry, here the file just added.
    wxCommandEvent recent(wxEVT_MENU, wxID_FILE1);
    doc->OnMRUFile(recent);
    EXPECT_EQ(doc->gribPath, other);
    EXPECT_EQ(doc->bitmapLabelCount, 2);
    EXPECT_EQ(doc->GetFilename(), other);
    // wxID_FILE9 lies beyond the two entries.
    wxCommandEvent beyond(wxEVT_MENU, wxID_FILE9);
    doc->OnMRUFile(beyond); // no such entry: nothing happens
    EXPECT_EQ(doc->gribPath, other);
}

TEST_F(ChartDocTest, FrameworkOpenNamesTheDocumentAndRedraws)
{
    auto doc = std::make_unique<WXZephrinDoc>();
    auto owned = std::make_unique<CountingView>();
    doc->AddView(owned.get());
    const wxString path = Write("wind.grb", WindRecords(2));
    // The framework's open names the document, leaves it unmodified and draws once.
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(doc->GetFilename(), path);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(owned->updates, 1) << "drawn once, by the open";
    EXPECT_TRUE(doc->gribLoaded);

    WriteText(folder + "/text.grb", "text");
    // A failed framework open returns false and reports it once.
    EXPECT_FALSE(doc->OnOpenDocument(folder + "/text.grb"));
    EXPECT_EQ(messages.Count(), 1u);

    // The framework's modified flag is no change of what is shown: nothing is drawn for it.
    owned->updates = 0;
    doc->Modify(true);
    EXPECT_EQ(owned->updates, 0);
    EXPECT_TRUE(doc->IsModified());
}

// What a view is asked to draw: the document's records and layers as each update finds them, and
// how many messages were told by then.
class SeeingView : public wxView {
public:
    struct Seen {
        bool gribLoaded, layers, key;
        size_t messages;
    };
    explicit SeeingView(const MessageRecorder& messages) : messages(messages) {}
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject*) override
    {
        // This view is only ever given WXZephrinDoc documents here.
        auto* doc = static_cast<WXZephrinDoc*>(GetDocument());
        // Records the state each update finds, with the number of messages shown so far.
        seen.push_back({doc->gribLoaded, doc->showVectors || doc->showBitmap || doc->showContours,
                        doc->showKey, messages.Count()});
    }
    const MessageRecorder& messages;
    std::vector<Seen> seen;
};

// A file that does not open, after one that did, by the ways that open one into the document
// itself: the views are drawn again once its records are gone, before the box tells of the failure
// (whose own event loop paints the window below it).
TEST_F(ChartDocTest, AFailedOpenIsDrawnWithoutTheRecordsBeforeItIsTold)
{
    const wxString good = Write("press.grb", ScalarRecords(2, 2));
    WriteText(folder + "/notes.grb", "Passage notes\n");
    struct Case {
        const char* way;
        std::function<void(WXZephrinDoc&, const wxString&)> open;
    } cases[] = {
        {"framework open", [](WXZephrinDoc& doc, const wxString& path) { doc.OnOpenDocument(path); }},
        {"recent list",
         [](WXZephrinDoc& doc, const wxString& path) {
             doc.GetDocumentManager()->AddFileToHistory(path);
             wxCommandEvent recent(wxEVT_MENU, wxID_FILE1);
             doc.OnMRUFile(recent);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // A new manager for each case, so the history holds only the path the case adds.
        wxDocManager manager;
        auto* doc = new WXZephrinDoc;
        auto owned = std::make_unique<SeeingView>(messages); // deletes the document, its last view
        owned->SetDocument(doc);
        // Opened directly first, so the failure has records and layers to drop.
        ASSERT_TRUE(doc->OpenGrib(good));
        ASSERT_TRUE(doc->showKey && doc->showBitmap);
        messages.Clear();
        owned->seen.clear();

        c.open(*doc, folder + "/notes.grb");
        ASSERT_EQ(messages.Count(), 1u);
        ASSERT_FALSE(owned->seen.empty());
        const SeeingView::Seen& last = owned->seen.back();
        // The last update before the box already showed no records, layers or key.
        EXPECT_FALSE(last.gribLoaded || last.layers || last.key);
        EXPECT_EQ(last.messages, 0u);
    }
}

TEST_F(ChartDocTest, TrackFileFillsTheReports)
{
    auto doc = std::make_unique<WXZephrinDoc>();
    // A missing track file still switches the reports on, with an empty table.
    doc->OpenYotreps(folder + "/none.trk");
    EXPECT_TRUE(doc->showReports);
    EXPECT_EQ(doc->reports.count, 0);
}

} // namespace
