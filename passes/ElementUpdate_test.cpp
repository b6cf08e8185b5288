/*
 * Tests the element update against a fixed clock and a fresh temporary data folder, where each
 * fixture starts with two sets loaded. A MessageRecorder captures every message box and a scoped
 * settings store captures what an update saves, so tests check box count, caption, text and the
 * stored choice. The cases cover turning the host setting into a URL, downloads from local HTTP
 * and TLS peers that answer, fail or stall, and disk updates from a chosen file or from search
 * roots. They also cover dropped files, unwritable outputs, pipes, and picking the newest element
 * file among folders.
 */
#include "passes/ElementUpdate.h"

#include "passes/OrbitFixtures_testutil.h"
#include "platform/HttpTestServer_testutil.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <utime.h>

namespace {
// Elements as on 19 May 2024 (day 140); "now" is 25 May, so a 2024 set is 5 days old.
const wxDateTime NOW = UtcInstant(2024, 5, 25, 12);

// Each test gets its own temp folder as the data folder, so files written by one update never leak
// into another test.
struct ElementUpdateFixture : ::testing::Test {
    TestTempDir dir;
    // Anything an update saves, such as ELEDISK, lands in this store and is read back through
    // store->Read.
    ScopedSettingsStore store{"NIMBRAG"};
    // Replaces the message boxes: tests assert on how many were shown and on the last one's
    // caption and text.
    MessageRecorder messages;
    CElements elements;
    wxString folder;

    void SetUp() override
    {
        // The trailing slash lets tests build paths as folder + name and match messages that print
        // folder + "weather.txt".
        folder = wxString(dir.Path()) + "/";
        // The loaded sets: two 2024 sets.
        ASSERT_EQ(elements.ScanElements(TestElementSet("NOAA 15") + TestElementSet("NOAA 18")), 2);
    }
    // Tests compare against "" to assert that a file was not written.
    std::string File(const char* name) const { return FileContents(dir.Path() + "/" + name); }
    // Overwrites the named file in the data folder, creating it if needed.
    void Put(const char* name, const std::string& bytes) const
    {
        std::ofstream(dir.Path() + "/" + name) << bytes;
    }
    // Returns an empty string when nothing was recorded, so a missing box fails the comparison
    // instead of reading past the end.
    wxString LastText() const { return messages.Count() ? messages.Messages().back().text : wxString(); }
    wxString LastCaption() const
    {
        return messages.Count() ? messages.Messages().back().caption : wxString();
    }
    // With an empty scheme the host has no prefix, which ElementServiceUrl turns into HTTPS. The
    // 2000 ms timeout keeps failing cases short.
    ElementService Service(int port, const char* scheme = "http://") const
    {
        ElementService s;
        s.host = scheme + wxString("127.0.0.1:") + std::to_string(port);
        s.timeoutMs = 2000;
        return s;
    }
    // An internet-only choice. The disk flag is cleared so that only the download path is taken.
    ElementUpdateChoice Internet() const
    {
        ElementUpdateChoice choice;
        choice.internet = true;
        choice.disk = false;
        return choice;
    }
};
} // namespace

TEST(ElementServiceUrl, HostSettingToAddress)
{
    const struct {
        const char* setting;
        const char* url;
    } cases[] = {
        // Without a scheme the service is asked over HTTPS: nobody on the path can plant elements.
        {"celestrak.org", "https://celestrak.org/NORAD/elements/noaa.txt"},
        {" celestrak.org ", "https://celestrak.org/NORAD/elements/noaa.txt"},
        {"https://example.org:8443", "https://example.org:8443/NORAD/elements/noaa.txt"},
        {"127.0.0.1:8000", "https://127.0.0.1:8000/NORAD/elements/noaa.txt"},
        {"http://127.0.0.1:8000", "http://127.0.0.1:8000/NORAD/elements/noaa.txt"},
        {"example.org/other", ""},
        {"example.org\r\nX-Evil: 1", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElementServiceUrl(c.setting), c.url) << c.setting;
}

// Serves a real element file over plain HTTP. Success must leave the download in weather.new, copy
// it to weather.txt, store ELEDISK as FALSE and load the sets. The sets are 5 days old against
// NOW.
TEST_F(ElementUpdateFixture, InternetUpdateFromPythonsHttpServer)
{
    const std::string text = FileContents(TestDataPath("noaa.txt"));
    TestTempDir site;
    // Recreates the directory path the service URL asks for, so the static server can answer that
    // request.
    ASSERT_EQ(std::system(("mkdir -p '" + site.Path() + "/NORAD/elements'").c_str()), 0);
    std::ofstream(site.Path() + "/NORAD/elements/noaa.txt") << text;
    StaticHttpServer server(site.Path());
    ASSERT_NE(server.port, 0);

    EXPECT_TRUE(UpdateElements(elements, Internet(), folder, *store, Service(server.port), NOW));
    EXPECT_EQ(File("weather.new"), text);
    EXPECT_EQ(File("weather.txt"), text);
    EXPECT_EQ(store->Read("ELEDISK", ""), "FALSE");
    EXPECT_EQ(elements.elements[2].text[1], "33591");
    EXPECT_EQ(LastCaption(), "Update Complete");
    EXPECT_TRUE(
        LastText().StartsWith("Nimbra has updated the satellite elements. Elements are now 5 days old.\n"));
    EXPECT_TRUE(LastText().EndsWith("less than 25 days old. "));
    EXPECT_EQ(ElementUpdateChoiceFromSettings(*store).internet, true);
}

// Each peer fails in a different way. Every failure must return false, log the URL and cause to
// stderr, show exactly one box, and leave elements, weather.txt and weather.new untouched.
TEST_F(ElementUpdateFixture, FailedDownloadsChangeNothingAndSayWhy)
{
    const std::string good = FileContents(TestDataPath("noaa.txt"));
    int closedPort;
    {
        // The peer is destroyed at the end of this block, so its port is closed and the connection
        // is refused. That is the only case marked unreachable.
        HttpPeer gone("ok", good);
        closedPort = gone.port;
    }
    HttpPeer small("ok", std::string(99, 'x'));
    HttpPeer shortBody("short", good);
    HttpPeer absurd("absurd", good);
    HttpPeer endless("huge", good);
    HttpPeer trickle("trickle", good);
    HttpPeer silent("silent", good);
    HttpPeer missing("notfound", good);
    const struct {
        int port;
        bool unreachable; // the connection itself failed: the network is suspect
        const char* cause;
    } cases[] = {
        {closedPort, true, "refused"},
        {small.port, false, "only 99 bytes, no element sets"},
        {shortBody.port, false, "cut short after 495 of the 995 bytes announced"},
        {absurd.port, false, "too large: 99999999999999 bytes announced"},
        {endless.port, false, "too large: more than 1048576 bytes"},
        {trickle.port, false, "timed out after"},
        {silent.port, false, "timed out waiting for the answer"},
        {missing.port, false, "server answered 404"},
    };
    const CElements before = elements;
    for (const auto& c : cases) {
        messages.Clear();
        // Removed before each case, so the later check proves that this case's failed download
        // wrote no weather.new.
        std::remove((dir.Path() + "/weather.new").c_str());
        ElementService service = Service(c.port);
        service.totalTimeoutMs = 3000; // the trickle and the silent server end here
        const wxString url = "http://127.0.0.1:" + std::to_string(c.port) + "/NORAD/elements/noaa.txt";
        // The download failure is also written to stderr. It is captured to check that the log
        // names both the URL and the cause.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(UpdateElements(elements, Internet(), folder, *store, service, NOW));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Download from " + url + " failed: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.cause), std::string::npos) << log;

        // One box, the cause once.
        ASSERT_EQ(messages.Count(), 1u) << c.cause;
        EXPECT_TRUE(LastText().StartsWith(
            wxString(c.unreachable ? "Your Internet connection does not seem to be working\n" : "") +
            "Elements were not updated !\nDownload from " + url + " failed: "))
            << LastText();
        EXPECT_TRUE(LastText().Contains(c.cause)) << LastText();
        // Find and rfind agree only when the cause appears exactly once in the box text.
        EXPECT_EQ(LastText().Find(c.cause), LastText().rfind(c.cause)) << LastText();
        EXPECT_EQ(LastCaption(), "Message");
        EXPECT_EQ(File("weather.txt"), "");
        EXPECT_EQ(File("weather.new"), "") << c.cause;
        EXPECT_EQ(elements.elements[1].line[1], before.elements[1].line[1]);
        // The choice is stored as an internet update even when the download fails.
        EXPECT_EQ(store->Read("ELEDISK", ""), "FALSE");
    }

    // An address that ElementServiceUrl rejects is never fetched. The message quotes the raw
    // setting instead of a URL.
    messages.Clear();
    ElementService unusable;
    unusable.host = "example.org/other";
    EXPECT_FALSE(UpdateElements(elements, Internet(), folder, *store, unusable, NOW));
    EXPECT_EQ(LastText(),
              "Elements were not updated !\nDownload from \"example.org/other\" failed: not a usable "
              "element service address");
}

// A download of 100 bytes or more is a file to read: one without element sets is an invalid file.
TEST_F(ElementUpdateFixture, ADownloadWithoutElementSetsIsAnInvalidFile)
{
    // The page is over 100 bytes, because of the 300 padding spaces, but holds none of the wanted
    // names. It is therefore read as an invalid file rather than treated as a short download.
    HttpPeer page("ok", "<html><body>" + std::string(300, ' ') + "Service moved</body></html>");
    const CElements before = elements;
    EXPECT_FALSE(UpdateElements(elements, Internet(), folder, *store, Service(page.port), NOW));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(LastCaption(), "FILE READ ERROR");
    EXPECT_EQ(LastText(), "Invalid file: Elements were not updated !\nThe answer of http://127.0.0.1:" +
                              std::to_string(page.port) + "/NORAD/elements/noaa.txt holds no NOAA element sets.");
    EXPECT_EQ(File("weather.txt"), "");
    EXPECT_EQ(elements.elements[1].line[1], before.elements[1].line[1]);
}

// A disk update reads weather.txt of the data folder; without one, the newest element file of the
// other folders; with none, the message names every folder it looked in.
TEST_F(ElementUpdateFixture, DiskUpdateLooksInTheDataFolderThenTheOtherFolders)
{
    // Two extra roots stand in for other folders. searchRoots replaces the default list, so the
    // user's real folders are never searched.
    TestTempDir home, stick;
    const wxString homeRoot = wxString(home.Path()) + "/", stickRoot = wxString(stick.Path()) + "/";
    ElementUpdateChoice disk;
    disk.searchRoots = {homeRoot, stickRoot};

    // With all three folders empty the update fails, and the message lists the data folder and
    // then each root, in the order given.
    EXPECT_FALSE(UpdateElements(elements, disk, folder, *store, ElementService(), NOW));
    EXPECT_EQ(LastCaption(), "FILE READ ERROR");
    EXPECT_TRUE(LastText().StartsWith("Error - Weather.txt file not found\nPlease ensure that a file: WEATHER.TXT\n"
                                      "is in the data folder " +
                                      folder))
        << LastText();
    EXPECT_TRUE(LastText().EndsWith("Looked in:\n" + folder + "\n" + homeRoot + "\n" + stickRoot)) << LastText();
    EXPECT_FALSE(LastText().Contains("one your disks"));

    // A file in the second root is found by the newest-file search, and its contents are copied
    // into the data folder's weather.txt.
    const std::string onStick = TestElementSet("NOAA 19") + TestElementSet("NOAA-15");
    std::ofstream(stick.Path() + "/noaa.txt") << onStick;
    EXPECT_TRUE(UpdateElements(elements, disk, folder, *store, ElementService(), NOW)) << LastText();
    EXPECT_EQ(File("weather.txt"), onStick) << "kept in the data folder";

    // Now the data folder has one: it is read first.
    const std::string inFolder = TestElementSet("NOAA 18") + TestElementSet("NOAA-15");
    // Now that weather.txt exists in the data folder, it is read in preference to the file in the
    // other root. Slot 0 therefore holds the data folder's first set.
    Put("weather.txt", inFolder);
    EXPECT_TRUE(UpdateElements(elements, disk, folder, *store, ElementService(), NOW)) << LastText();
    EXPECT_EQ(elements.elements[0].text[0], "NOAA 18");
}

// A freshly made certificate that nothing trusts. The download must fail until caFile names it.
TEST_F(ElementUpdateFixture, HttpsServiceWithItsCertificate)
{
    TestCertificate cert;
    ASSERT_TRUE(cert.ok);
    HttpPeer tls("ok", FileContents(TestDataPath("noaa.txt")), {"--tls", cert.cert, cert.key});
    // No scheme in the setting: HTTPS, so the certificate is checked.
    ElementService service = Service(tls.port, "");
    service.timeoutMs = 30000; // nothing here waits for the time-out; a loaded machine is slow to shake hands
    wxString cause;
    // InternetUpdate reports the cause through the out-parameter and shows no box. UpdateElements
    // then turns that cause into the message.
    EXPECT_FALSE(InternetUpdate(folder, service, &cause)) << "untrusted certificate";
    EXPECT_TRUE(cause.Contains("failed: certificate check failed")) << cause;
    EXPECT_EQ(messages.Count(), 0u) << "the network works: the caller shows the cause";
    EXPECT_FALSE(UpdateElements(elements, Internet(), folder, *store, service, NOW));
    EXPECT_TRUE(LastText().StartsWith("Elements were not updated !\n")) << LastText();
    EXPECT_TRUE(LastText().Contains("certificate check failed")) << LastText();
    // Trusting the test certificate through caFile lets the same peer's download succeed and land
    // in weather.new.
    service.caFile = cert.cert;
    EXPECT_TRUE(InternetUpdate(folder, service));
    EXPECT_EQ(File("weather.new"), FileContents(TestDataPath("noaa.txt")));
}

// Walks a file through every refusal a disk update can give, and then one that succeeds. Each run
// shows one box, stores ELEDISK as TRUE and, on failure, leaves every slot as it was.
TEST_F(ElementUpdateFixture, DiskUpdatesAndTheirRefusals)
{
    const std::string older = TestElementSet("NOAA 15", "23") + TestElementSet("NOAA 18", "23");
    const std::string same = TestElementSet("NOAA 19") + TestElementSet("NOAA-15");
    // The false argument gives the second set a wrong checksum. The other sets are valid.
    const std::string badChecksum = TestElementSet("NOAA 15") + TestElementSet("NOAA 18", "24", "\n", false) +
                                    TestElementSet("NOAA 19") + TestElementSet("NOAA-18");
    Put("older.txt", older);
    Put("same.txt", same);
    Put("bad.txt", badChecksum);
    Put("tiny.txt", "NOAA 15 but nothing else");
    // Two sets whose name is not among the wanted names, so the file holds no usable set.
    Put("other.txt", TestElementSet("NOAA 16") + TestElementSet("NOAA 16"));
    // Good checksums, impossible contents: a set from 2079 and an orbit through the Earth.
    Put("future.txt", TestElementSet("NOAA 19") + TestElementSet("NOAA 18", "79"));
    Put("eccentric.txt",
        TestElementSet("NOAA 19") + TestElementSet("NOAA 18", "24", "\n", true, 27, "9999999"));
    const struct {
        const char* file; // chosen with Advanced; "" for weather.txt of the data folder
        bool internetTicked;
        bool ok;
        const char* caption;
        const char* textStart;
    } cases[] = {
        {"", false, false, "FILE READ ERROR",
         "Error - Weather.txt file not found\nPlease ensure that a file: WEATHER.TXT\n"},
        {"missing.txt", false, false, "FILE READ ERROR", "Error - elements file not found\n"}, // and its path
        {"tiny.txt", false, false, "FILE READ ERROR", "Invalid file: Elements were not updated !"},
        {"other.txt", false, false, "FILE READ ERROR", "Invalid file: Elements were not updated !"},
        {"bad.txt", false, false, "FILE READ ERROR",
         "Error -  Element file is corrupt and has been rejected."},
        {"future.txt", false, false, "FILE READ ERROR",
         "Error -  Element file is corrupt and has been rejected.\n"
         "NOAA 18: epoch 2079-05-20 (79140.46234567) is more than 1 day after the clock's 2024-05-25"},
        {"eccentric.txt", false, false, "FILE READ ERROR",
         "Error -  Element file is corrupt and has been rejected.\n"
         "NOAA 18: eccentricity 0.9999999 puts the perigee below the ground"},
        {"older.txt", false, false, "Update Failed",
         "Old Elements Newer than update file. Elements are still 5 days old.\n"},
        {"same.txt", true, true, "Update Complete",
         "Nimbra has updated the satellite elements. Elements are now 5 days old."},
    };
    for (const auto& c : cases) {
        messages.Clear();
        ElementUpdateChoice choice;
        choice.internet = c.internetTicked;
        choice.disk = !c.internetTicked;
        // An empty file name leaves choice.file unset, so weather.txt of the data folder is used.
        if (*c.file)
            choice.file = folder + c.file;
        choice.searchRoots = {folder}; // not the home folder of whoever runs the test
        const CElements before = elements;
        EXPECT_EQ(UpdateElements(elements, choice, folder, *store, ElementService(), NOW), c.ok) << c.file;
        ASSERT_EQ(messages.Count(), 1u) << c.file;
        EXPECT_EQ(LastCaption(), c.caption) << c.file;
        EXPECT_TRUE(LastText().StartsWith(c.textStart)) << c.file << ": " << LastText();
        EXPECT_EQ(store->Read("ELEDISK", ""), "TRUE") << "a file is a disk update";
        // A refused update must leave every slot as it was, not only the first.
        if (!c.ok)
            for (int i = 0; i < CElements::SLOTS; ++i)
                EXPECT_EQ(elements.elements[i].line[1], before.elements[i].line[1]) << c.file;
    }
    // After the loop, only the successful same.txt update has changed the data folder and the
    // loaded sets.
    EXPECT_EQ(File("weather.txt"), same);
    EXPECT_EQ(elements.elements[0].text[0], "NOAA 19");
    // The checksum failure met in bad.txt is not left counted on elements.
    EXPECT_EQ(elements.checksumErrors, 0);

    // Both boxes clear: a disk update from weather.txt, now present.
    ElementUpdateChoice neither;
    neither.disk = false;
    EXPECT_TRUE(UpdateElements(elements, neither, folder, *store, ElementService(), NOW));
}

// The message names the file and the system's reason below it; an update keeps the former sets.
TEST_F(ElementUpdateFixture, AFailedWriteIsNotReportedAsAnUpdate)
{
    Put("new.txt", TestElementSet("NOAA 19") + TestElementSet("NOAA-15"));
    // A directory in weather.txt's place makes the output file impossible to open, so the message
    // carries the system's reason.
    ASSERT_EQ(mkdir((dir.Path() + "/weather.txt").c_str(), 0755), 0); // cannot be replaced by a file
    ElementUpdateChoice choice;
    choice.file = folder + "new.txt";
    const std::string before = elements.elements[0].line[0];
    EXPECT_FALSE(UpdateElements(elements, choice, folder, *store, ElementService(), NOW));
    const wxString refusal = "Error - Could not open output file\n" + folder + "weather.txt: Is a directory";
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(LastText(), refusal);
    EXPECT_EQ(LastCaption(), "FILE READ ERROR");
    EXPECT_EQ(elements.elements[0].line[0], before);

    messages.Clear();
    // A drop still reports its 2 accepted sets while showing the same refusal to write
    // weather.txt.
    EXPECT_EQ(DropElements(elements, folder + "new.txt", folder, NOW), 2);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(LastText(), refusal);
}

// A good download that cannot be kept: the output file's message with the file and the reason, then
// the update's own, saying why too; nothing changes.
TEST_F(ElementUpdateFixture, AGoodDownloadThatCannotBeWrittenSaysWhichFileAndWhy)
{
    // A good download into a folder that does not exist, or whose weather.new is a directory. Two
    // boxes follow: the output-file error, then the update's own message, both ending with the
    // same path and reason.
    HttpPeer service("ok", FileContents(TestDataPath("noaa.txt")));
    ASSERT_EQ(mkdir((dir.Path() + "/full").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir.Path() + "/full/weather.new").c_str(), 0755), 0);
    const struct {
        wxString folder;
        const char* reason;
    } cases[] = {
        {folder + "missing/", "No such file or directory"},
        {folder + "full/", "Is a directory"}, // weather.new is a folder
    };
    const CElements before = elements;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        messages.Clear();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(UpdateElements(elements, Internet(), c.folder, *store, Service(service.port), NOW));
        const std::string log = testing::internal::GetCapturedStderr();
        const wxString why = c.folder + "weather.new: " + c.reason;
        ASSERT_EQ(messages.Count(), 2u);
        EXPECT_EQ(messages.Messages()[0].text, "Error - Could not open output file\n" + why);
        EXPECT_EQ(messages.Messages()[0].caption, "FILE READ ERROR");
        EXPECT_EQ(messages.Messages()[1].text, "Elements were not updated !\n" + why);
        EXPECT_EQ(messages.Messages()[1].caption, "Message");
        // The same reason is also logged to stderr.
        EXPECT_NE(log.find(why.ToStdString()), std::string::npos) << log;
        EXPECT_EQ(elements.elements[1].line[1], before.elements[1].line[1]);
    }
}

// After Clear no slot is loaded, so sets older than the loaded ones are still accepted and become
// the new weather.txt.
TEST_F(ElementUpdateFixture, WithNoElementsAnyValidFileIsTaken)
{
    // No weather.txt at start: nothing loaded, so no set can be newer than the file.
    elements.Clear();
    const std::string older = TestElementSet("NOAA 15", "23") + TestElementSet("NOAA 18", "23");
    Put("older.txt", older);
    ElementUpdateChoice choice;
    choice.file = folder + "older.txt";
    EXPECT_TRUE(UpdateElements(elements, choice, folder, *store, ElementService(), NOW));
    EXPECT_EQ(LastCaption(), "Update Complete");
    EXPECT_TRUE(
        LastText().StartsWith("Nimbra has updated the satellite elements. Elements are now 370 days old."))
        << LastText();
    EXPECT_EQ(File("weather.txt"), older);
}

// One refused set rejects the whole dropped file. The sets before it are not loaded and
// weather.txt keeps its old contents.
TEST_F(ElementUpdateFixture, ADroppedFileWithARefusedSetChangesNothing)
{
    Put("weather.txt", "the old file");
    Put("future.txt",
        TestElementSet("NOAA 19") + TestElementSet("NOAA 18", "79") + TestElementSet("NOAA-15"));
    const CElements before = elements;
    EXPECT_EQ(DropElements(elements, folder + "future.txt", folder, NOW), 0);
    EXPECT_EQ(LastCaption(), "FILE READ ERROR");
    EXPECT_TRUE(
        LastText().StartsWith("Error -  Element file is corrupt and has been rejected.\nNOAA 18: epoch 2079"))
        << LastText();
    for (int i = 0; i < CElements::SLOTS; ++i)
        EXPECT_EQ(elements.elements[i].line[1], before.elements[i].line[1]);
    EXPECT_EQ(File("weather.txt"), "the old file");
}

// A dropped file whose second set is not wanted loads the accepted set. It still reports the file
// as corrupt and does not overwrite weather.txt. A fully accepted file replaces weather.txt, and
// the count of sets is named in the message.
TEST_F(ElementUpdateFixture, DroppedFiles)
{
    Put("weather.txt", "the old file");
    Put("one.txt", TestElementSet("NOAA 19") + TestElementSet("NOAA 16"));
    EXPECT_EQ(DropElements(elements, folder + "one.txt", folder, NOW), 1);
    EXPECT_EQ(LastText(), "Error -  Element file is corrupt and has been rejected.");
    EXPECT_EQ(elements.elements[0].text[0], "NOAA 19") << "the accepted set stays loaded";
    EXPECT_EQ(File("weather.txt"), "the old file");

    const std::string two = TestElementSet("NOAA 18", "23") + TestElementSet("NOAA 15");
    Put("two.txt", two);
    EXPECT_EQ(DropElements(elements, folder + "two.txt", folder, NOW), 2);
    EXPECT_EQ(LastCaption(), "Update Complete");
    EXPECT_TRUE(LastText().StartsWith(
        "Nimbra has updated 2 of the satellite elements. Elements are now 370 days old."));
    EXPECT_EQ(File("weather.txt"), two);

    EXPECT_EQ(DropElements(elements, folder + "absent.txt", folder, NOW), 0);
    EXPECT_EQ(LastText(),
              "Fatal Error - Could not read element file\n" + folder + "absent.txt: It does not exist.");
}

// A pipe is refused at once with its cause under the message, whether dropped or chosen.
TEST_F(ElementUpdateFixture, APipeIsRefusedWithoutWaitingForAWriter)
{
    // Opening a FIFO for reading would block until a writer appeared. The update must refuse it
    // from its type without opening it.
    ASSERT_EQ(mkfifo((dir.Path() + "/pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(DropElements(elements, folder + "pipe.txt", folder, NOW), 0);
    // A drop reports a fatal read error, while a chosen file reports "not found". Both end with
    // the same reason.
    EXPECT_EQ(LastText(),
              "Fatal Error - Could not read element file\n" + folder + "pipe.txt: It is a pipe, not a file.");
    ElementUpdateChoice choice;
    choice.file = folder + "pipe.txt";
    EXPECT_FALSE(UpdateElements(elements, choice, folder, *store, ElementService(), NOW));
    EXPECT_EQ(LastText(), "Error - elements file not found\n" + folder + "pipe.txt: It is a pipe, not a file.");
}

TEST(FindMostRecentElements, NewestFileOfAllRootsWins)
{
    TestTempDir a, b, c;
    // Writes a one-byte file and sets both its access and modification times to mtime, so the test
    // controls which file is newest.
    auto put = [](const std::string& path, time_t mtime) {
        std::ofstream(path) << "x";
        struct utimbuf times {
            mtime, mtime
        };
        utime(path.c_str(), &times);
    };
    // Roots are given with and without a trailing slash, and both must give correct paths.
    const std::vector<wxString> roots = {a.Path(), b.Path() + "/", c.Path()};
    EXPECT_EQ(FindMostRecentElements(roots), "");
    put(a.Path() + "/weather.txt", 1700000000);
    // With equal modification times the earlier root's file is kept, so the result below is a's
    // weather.txt.
    put(b.Path() + "/weather.txt", 1700000000); // same time: the first found stays
    EXPECT_EQ(FindMostRecentElements(roots), wxString(a.Path() + "/weather.txt"));
    // One second newer and named noaa.txt, so it beats both weather.txt files.
    put(c.Path() + "/noaa.txt", 1700000001);
    EXPECT_EQ(FindMostRecentElements(roots), wxString(c.Path() + "/noaa.txt"));
    TestTempDir old;
    put(old.Path() + "/weather.txt", 0); // 1970 itself does not count
    EXPECT_EQ(FindMostRecentElements({old.Path()}), "");

    // The default roots start with the data folder, with a slash added, and include /mnt/.
    const auto defaults = ElementSearchRoots("/data/folder");
    ASSERT_GE(defaults.size(), 3u);
    EXPECT_EQ(defaults[0], "/data/folder/");
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), wxString("/mnt/")), defaults.end());
}
