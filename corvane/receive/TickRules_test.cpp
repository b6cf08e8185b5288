// The heartbeat's command file, route log and GPS watchdog, on real files.
#include "corvane/receive/TickRules.h"
#include "corvane/receive/Folders_testutil.h"

#include "core/RouteFile.h"
#include "platform/testing/WithoutRootPowers.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <vector>

namespace {

void WriteFile(const wxString& path, const std::string& text)
{
    wxFFile file(path, "wb");
    file.Write(text.data(), text.size());
}

TEST(MailCommands, KeywordsAnywhereInOrder)
{
    const struct {
        const char* text;
        bool blue, red, green, yellow;
        long elevation;
        bool diag, elements;
    } cases[] = {
        {"Red Blue iElevation=20 ELE", true, true, false, false, 20, false, true},
        {"iElevation=10 iElevation=5", false, false, false, false, 10, false, false},
        {"Redundant", false, true, false, false, -1, false, false},
        {"red blue diag", false, false, false, false, -1, false, false},
        {"Green Yellow DIAG", false, false, true, true, -1, true, false},
        {"", false, false, false, false, -1, false, false},
    };
    for (const auto& c : cases) {
        const MailCommands m = ParseMail(c.text);
        EXPECT_EQ(m.blue, c.blue) << c.text;
        EXPECT_EQ(m.red, c.red) << c.text;
        EXPECT_EQ(m.green, c.green) << c.text;
        EXPECT_EQ(m.yellow, c.yellow) << c.text;
        EXPECT_EQ(m.elevation, c.elevation) << c.text;
        EXPECT_EQ(m.diag, c.diag) << c.text;
        EXPECT_EQ(m.elements, c.elements) << c.text;
    }
}

TEST(CommandFile, ReadOnceAndDeleted)
{
    const wxString folder = FreshFolder("mail_read");
    CommandFile mail;
    std::string text;
    wxString report;
    EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::NONE);
    WriteFile(folder + "mail", "Red iElevation=30");
    EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::READ);
    EXPECT_EQ(text, "Red iElevation=30");
    EXPECT_FALSE(wxFileExists(folder + "mail"));
    EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::NONE);
    WriteFile(folder + "mail", "");
    EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::READ);
    EXPECT_EQ(text, "");
}

// A command file that cannot be read stays, and its failure is reported once, not every tick,
// until one is read again.
TEST(CommandFile, UnreadableFileReportsOnce)
{
    const wxString folder = FreshFolder("mail_bad");
    CommandFile mail;
    std::string text;
    wxString report;
    // A folder named "mail" cannot be read as a file.
    mkdir((folder + "mail").ToStdString().c_str(), 0777);
    EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::FAILED);
    EXPECT_EQ(report, " No Open In\n" + folder + "mail: It is a folder, not a file.");
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::FAILED);
        EXPECT_TRUE(report.empty());
    }
    rmdir((folder + "mail").ToStdString().c_str());
    WriteFile(folder + "mail", "Red");
    EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::READ);
    EXPECT_EQ(text, "Red");
    WriteFile(folder + "mail", "Blue");
    ASSERT_EQ(chmod((folder + "mail").ToStdString().c_str(), 0), 0);
    {
        WithoutRootPowers user; // root would read any file
        ASSERT_TRUE(user.Lowered());
        EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::FAILED);
        EXPECT_EQ(report, " No Open In\n" + folder + "mail: You may not read it.");
        for (int tick = 0; tick < 3; ++tick) {
            EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::FAILED);
            EXPECT_TRUE(report.empty());
        }
    }
    EXPECT_TRUE(wxFileExists(folder + "mail"));
    chmod((folder + "mail").ToStdString().c_str(), 0644);
    EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::READ);
    EXPECT_EQ(text, "Blue");
}

// A command file that is read but cannot be removed (its folder is read-only) would be obeyed at
// every tick: refused, naming the file and why.
TEST(CommandFile, AFileThatCannotBeRemovedIsRefusedByName)
{
    const wxString folder = FreshFolder("mail_stays");
    WriteFile(folder + "mail", "Red");
    const std::string dir = folder.ToStdString();
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    CommandFile mail;
    std::string text;
    wxString report;
    {
        WithoutRootPowers user; // root would write any folder
        ASSERT_TRUE(user.Lowered());
        EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::FAILED);
    }
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(report, " No Open In\n" + folder + "mail: It cannot be removed: Permission denied.");
    EXPECT_TRUE(text.empty());
}

// What is not a plain file of its size is refused at once, with the cause under the message, and
// stays where it is.
TEST(CommandFile, APipeOrAnOversizedFileIsRefusedWithoutWaiting)
{
    const wxString folder = FreshFolder("mail_refused");
    const std::string path = (folder + "mail").ToStdString();
    struct Case {
        const char* what;
        std::function<void()> make;
        wxString report;
    } cases[] = {
        {"a pipe", [&] { mkfifo(path.c_str(), 0600); },
         " No Open In\n" + path + ": It is a pipe, not a file."},
        {"more than 1 MB", [&] { WriteFile(folder + "mail", std::string((1 << 20) + 1, 'x')); },
         "Fatal Error - Could not read configuration file\n" + path +
             ": It is larger than 1 MB, more than such a file may hold."},
    };
    for (const Case& c : cases) {
        c.make();
        CommandFile mail;
        std::string text = "left";
        wxString report;
        EXPECT_EQ(mail.Check(folder, &text, &report), CommandFile::FAILED) << c.what;
        EXPECT_EQ(report, c.report) << c.what;
        EXPECT_EQ(text, "left") << c.what;
        EXPECT_TRUE(wxFileName::Exists(folder + "mail")) << c.what;
        unlink(path.c_str());
    }
}

class RouteLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = FreshFolder("route_log");
        path = folder + "route.txt";
        log.SetReference(50, 0);
    }
    RouteLog::Result Move(double lat, double lon)
    {
        return log.Update(lat, lon, lat_, lon_, count, path, &report);
    }
    int FileLines()
    {
        float lat[4000], lon[4000];
        wxFFile file(path, "rb");
        wxString text;
        file.ReadAll(&text);
        return CRouteFile::Parse(text.ToStdString(), lat, lon, 4000);
    }
    wxString folder, path, report;
    RouteLog log;
    float lat_[RouteLog::CAPACITY] = {}, lon_[RouteLog::CAPACITY] = {};
    int count = 0;
};

TEST_F(RouteLogTest, PointsForMovesBetweenOneAnd300Miles)
{
    EXPECT_EQ(Move(50, 0), RouteLog::UNCHANGED);                         // standing still
    EXPECT_EQ(Move(50 + 1.5 / 60, 0), RouteLog::WRITTEN);                // 1.5 nautical miles
    EXPECT_EQ(Move(50 + 1.5 / 60 + 500.0 / 60, 0), RouteLog::UNCHANGED); // a jump of 500
    EXPECT_EQ(Move(50 + 3.0 / 60, 0), RouteLog::WRITTEN);                // measured from the old point
    EXPECT_EQ(count, 2);
    EXPECT_EQ(FileLines(), 2);
    EXPECT_FLOAT_EQ(lat_[0], static_cast<float>(50 + 3.0 / 60));
}

// The reference starts at the stored station; the first fix of a run far from it (the ship sailed
// on while the tracker was off) starts the trail there, and later jumps are bad fixes again.
TEST_F(RouteLogTest, FirstFixFarFromTheStoredStationIsLogged)
{
    const double far = 50 + 600.0 / 60;
    EXPECT_EQ(log.Update(far, 0, lat_, lon_, count, path, &report, false), RouteLog::UNCHANGED);
    EXPECT_EQ(log.Update(far, 0, lat_, lon_, count, path, &report, true), RouteLog::WRITTEN);
    EXPECT_FLOAT_EQ(lat_[0], static_cast<float>(far));
    EXPECT_EQ(log.Update(far + 2.0 / 60, 0, lat_, lon_, count, path, &report, true), RouteLog::WRITTEN);
    EXPECT_EQ(log.Update(far + 500.0 / 60, 0, lat_, lon_, count, path, &report, true), RouteLog::UNCHANGED);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(FileLines(), 2);

    // A first fix at the stored station uses up the exception.
    RouteLog other;
    other.SetReference(50, 0);
    int n = 0;
    EXPECT_EQ(other.Update(50, 0, lat_, lon_, n, path, &report, true), RouteLog::UNCHANGED);
    EXPECT_EQ(other.Update(far, 0, lat_, lon_, n, path, &report, true), RouteLog::UNCHANGED);
    EXPECT_EQ(n, 0);
}

TEST_F(RouteLogTest, FullRouteDropsTheOldest)
{
    count = 1999;
    for (int i = 0; i < 1999; ++i)
        lat_[i] = 10;
    EXPECT_EQ(Move(51, 0), RouteLog::WRITTEN);
    EXPECT_EQ(count, 1999);
    EXPECT_EQ(FileLines(), 1999);
    EXPECT_FLOAT_EQ(lat_[0], 51);
}

// The message names the file and the cause under its fixed first line.
TEST_F(RouteLogTest, UnwritableFileReportsOnceAndKeepsThePoint)
{
    ASSERT_TRUE(wxMkdir(folder + "taken"));
    const struct {
        wxString path, cause;
    } cases[] = {
        {folder + "missing/route.txt", "No such file or directory"},
        {folder + "taken", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        path = c.path;
        log = RouteLog();
        log.SetReference(50, 0);
        count = 0;
        EXPECT_EQ(Move(51, 0), RouteLog::WRITE_FAILED);
        EXPECT_EQ(report, " No Open out\n" + path + ": It cannot be written: " + c.cause + ".");
        EXPECT_EQ(Move(52, 0), RouteLog::WRITE_FAILED);
        EXPECT_TRUE(report.empty());
        EXPECT_EQ(count, 2);
    }
}

// The watchdog fires after 1000 blocks without "$GPRMC,": a pause of a second, two every fourth time.
TEST(GpsCollector, BatchesAndWatchdog)
{
    GpsCollector gps;
    EXPECT_EQ(gps.Add("$GPRMC,1"), 0);
    EXPECT_FALSE(gps.BatchReady());
    EXPECT_EQ(gps.Add(wxString('x', 2048)), 0);
    EXPECT_TRUE(gps.BatchReady());
    EXPECT_TRUE(gps.Take().StartsWith("$GPRMC,1"));
    EXPECT_TRUE(gps.Text().empty());
    std::vector<int> firedAt, pauses;
    for (int tick = 1; tick <= 4 * 1001; ++tick)
        if (const int pause = gps.Add("")) {
            firedAt.push_back(tick);
            pauses.push_back(pause);
        }
    EXPECT_EQ(firedAt, (std::vector<int>{1001, 2002, 3003, 4004}));
    EXPECT_EQ(pauses, (std::vector<int>{1000, 1000, 1000, 2000}));
}

} // namespace

TEST(ReceiverWatch, AsksOnceWhenNoReceiverAnswersWithinTheWait)
{
    const struct {
        const char* name;
        bool linkUp;
        bool seen;
        bool driverRunning;
        int64_t atMs; // after the start
        bool asks;
    } rows[] = {
        {"the link could not start: at once", false, false, false, 0, true},
        {"waiting for the receiver", true, false, true, 4999, false},
        {"none within the wait", true, false, true, 5000, true},
        {"the receiver answered", true, true, true, 60000, false},
        {"the driver ended (no USB host): at once", true, false, false, 0, true},
    };
    for (const auto& row : rows) {
        ReceiverWatch watch;
        EXPECT_FALSE(watch.AskNow(0, false, false)) << row.name << ": nothing started yet";
        watch.Started(1000, row.linkUp);
        EXPECT_EQ(watch.AskNow(1000 + row.atMs, row.seen, row.driverRunning), row.asks) << row.name;
        // Later: asked once at most, and a receiver that answered is not asked about.
        EXPECT_EQ(watch.AskNow(1000 + row.atMs + 10000, row.seen, true), !row.asks && !row.seen) << row.name;
    }
}
