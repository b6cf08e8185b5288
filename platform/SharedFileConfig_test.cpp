/*
 * Tests the shared settings store and the settings files of every kind of store. Child processes,
 * and two stores in one process, write the same file to show that no change overwrites another and
 * that keys match without regard to case. Further cases cover the file's mode and a link to it, a
 * file that cannot be written, and temporaries left by a killed writer. Others cover the refusal
 * of files that are not small plain ones, the parser's messages and values holding a dollar sign.
 */
#include "platform/Messages.h"
#include "platform/SharedFileConfig.h"

#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "platform/TestOutput_testutil.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/log.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    // A temporary ofstream truncates, writes and closes the file within this one statement.
    std::ofstream(path) << text;
}

// What a program opening the file now would read.
wxString ReadFromFile(const std::string& path, const wxString& key)
{
    // A new CaseBlindFileConfig reads the file anew and bypasses every store's memory; "<missing>"
    // marks a key that is not there.
    CaseBlindFileConfig fresh("T", "", path, "", wxCONFIG_USE_LOCAL_FILE);
    return fresh.Read(key, "<missing>");
}

class SharedFileConfigTest : public ::testing::Test {
protected:
    TestTempDir dir;
    std::string file = dir.Path() + "/.NIMBRA";
};

TEST_F(SharedFileConfigTest, TwoProcessesWritingAtOnceLoseNoKey)
{
    // Each child writes count keys under its own prefix while the other runs; a lost update would
    // show as fewer than 2 * count entries, here 120.
    const int count = 60;
    TestChild a({SETTINGS_WRITER, file, "Tracker", std::to_string(count)});
    TestChild b({SETTINGS_WRITER, file, "Viewer", std::to_string(count)});
    EXPECT_EQ(a.Wait(60000), 0);
    EXPECT_EQ(b.Wait(60000), 0);

    CaseBlindFileConfig result("T", "", file, "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(result.GetNumberOfEntries(), size_t(2 * count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(result.Read(wxString::Format("Tracker%d", i), ""), wxString::Format("value %d", i));
        EXPECT_EQ(result.Read(wxString::Format("Viewer%d", i), ""), wxString::Format("value %d", i));
    }
}

TEST_F(SharedFileConfigTest, EveryChangeReachesTheFileAtOnceAndKeepsTheOthers)
{
    // The file starts with a comment, a root key and a group, and the writes below must leave all
    // of them in place.
    WriteFile(file, "# kept\nWD=/data/\n[Colours]\nSea=blue\n");
    SharedFileConfig tracker("NIMBRA", file);
    SharedFileConfig viewer("NIMBRA", file);

    ASSERT_TRUE(tracker.Write("DefaultDirectory", "/pics/"));
    EXPECT_EQ(ReadFromFile(file, "DefaultDirectory"), "/pics/");
    // The viewer's copy dates from its opening, before the tracker's write, so the default comes
    // back.
    EXPECT_EQ(viewer.Read("DefaultDirectory", "none"), "none"); // reads come from memory

    ASSERT_TRUE(viewer.Write("mru1", "/pics/a.dib"));
    EXPECT_EQ(viewer.Read("DefaultDirectory", ""), "/pics/"); // the write read the file again
    ASSERT_TRUE(viewer.Write("wd", "/other/"));               // same key, other spelling
    ASSERT_TRUE(tracker.Write("Count", 12L));

    const std::string text = FileContents(file);
    EXPECT_NE(text.find("# kept"), std::string::npos) << text;
    // The case-blind match rewrote the existing WD line instead of adding a wd line.
    EXPECT_NE(text.find("WD=/other/"), std::string::npos) << text;
    EXPECT_EQ(text.find("wd="), std::string::npos) << text;
    EXPECT_NE(text.find("mru1=/pics/a.dib"), std::string::npos) << text;
    EXPECT_NE(text.find("Sea=blue"), std::string::npos) << text;
    EXPECT_EQ(ReadFromFile(file, "count"), "12");
    EXPECT_EQ(tracker.ReadLong("COUNT", 0), 12);

    EXPECT_TRUE(viewer.DeleteEntry("MRU1"));
    EXPECT_EQ(ReadFromFile(file, "mru1"), "<missing>");
    // The first delete removed the key from the file, so the second finds nothing to delete and
    // returns false.
    EXPECT_FALSE(viewer.DeleteEntry("mru1"));
    EXPECT_TRUE(tracker.DeleteAll());
    EXPECT_EQ(ReadFromFile(file, "WD"), "<missing>");
    // DeleteAll emptied both the file and the tracker's memory.
    EXPECT_FALSE(tracker.HasEntry("WD"));
}

TEST_F(SharedFileConfigTest, KeepsTheFileModeAndALinkedFile)
{
    {
        SharedFileConfig store("NIMBRA", file);
        ASSERT_TRUE(store.Write("WD", "/data/"));
    }
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The store created the file itself, with the 0600 its open asks for.
    EXPECT_EQ(st.st_mode & 0777, 0600u); // a new store is the user's alone
    // A mode the user set must survive the replace made through the link below.
    chmod(file.c_str(), 0640);

    const std::string link = dir.Path() + "/.NIMBRA-link";
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    SharedFileConfig linked("NIMBRA", link);
    EXPECT_EQ(linked.Read("WD", ""), "/data/");
    ASSERT_TRUE(linked.Write("DefaultDirectory", "/pics/"));
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    // The write replaced the linked file, not the link, which is still a symbolic link.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFromFile(file, "DefaultDirectory"), "/pics/");
}

TEST_F(SharedFileConfigTest, AFileThatCannotBeWrittenFailsAndKeepsTheValueForThisRun)
{
    wxLogNull quiet;
    // The folder does not exist, so the open fails; wxLogNull keeps the warning out of the test's
    // output.
    SharedFileConfig store("NIMBRA", dir.Path() + "/missing-folder/.NIMBRA");
    EXPECT_FALSE(store.Write("WD", "/data/"));
    // The value was kept in memory even though Write returned false.
    EXPECT_EQ(store.Read("WD", ""), "/data/");
}

TEST(SettingsStore, TheSharedStoreOfTheHomeFolderIsWrittenAtOnce)
{
    TestTempDir home;
    const std::string oldHome = std::getenv("HOME");
    setenv("HOME", home.Path().c_str(), 1);
    EXPECT_EQ(SettingsFilePath("NIMBRA"), wxString(home.Path() + "/.NIMBRA"));
    SettingsStore("NIMBRA")->Write("WD", "/data/");
    SettingsStore("NIMBRAG")->Write("First", "FALSE");
    EXPECT_EQ(ReadFromFile(home.Path() + "/.NIMBRA", "wd"), "/data/");
    // Unlike the shared store, the NIMBRAG store has not put its value in the file until it is
    // released below.
    EXPECT_EQ(ReadFromFile(home.Path() + "/.NIMBRAG", "First"), "<missing>"); // written at the end
    SetSettingsStore("NIMBRA", nullptr);
    SetSettingsStore("NIMBRAG", nullptr);
    EXPECT_EQ(ReadFromFile(home.Path() + "/.NIMBRAG", "First"), "FALSE");
    setenv("HOME", oldHome.c_str(), 1);
}

// A kill in the middle of writing a store's file leaves its temporary in the home folder; a later
// start of a program that writes the store removes it once ten minutes old, and nothing else there.
TEST(SettingsStore, WritesKilledMidwayLeaveTemporariesALaterStartRemoves)
{
    TestTempDir home;
    const std::string oldHome = std::getenv("HOME");
    setenv("HOME", home.Path().c_str(), 1);
    for (const char* name : {"NIMBRA", "NIMBRAG", "RIRAV1"}) { // the shared store, and own ones
        // The writer runs in a child that is expected to die while writing 100000 characters.
        const int status = RunWriterKilledMidway([name] {
            const std::unique_ptr<wxConfigBase> store = OpenSettingsFile(name, SettingsFilePath(name));
            store->Write("Big", wxString('x', 100000));
            store->Flush();
        });
        // SIGXFSZ is the signal for exceeding a file size limit; any other end fails the test,
        // since the write was then not cut short.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << name << " " << status;
    }
    const auto names = [&home] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(home.Path()))
            found.insert(entry.path().filename().string());
        return found;
    };
    const std::set<std::string> before = names();
    // The user's files, also with names like a store's temporaries.
    const std::set<std::string> others = {".bashrc", "..bashrc.nimbra-Ab12Cd", ".NIMBRA.nimbra-Ab12Cd",
                                          "..NIMBRAX.nimbra-Ab12Cd", "..NIMBRA.Ab12Cd"};
    for (const std::string& name : others)
        WriteFile(home.Path() + "/" + name, "the user's");
    for (const std::string& name : names()) {
        const std::string path = home.Path() + "/" + name;
        // Every name is dated an hour back, beyond the ten-minute age from which temporaries are
        // removed.
        const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0) << name;
    }
    std::set<std::string> temporaries;
    for (const std::string& name : before)
        if (name.rfind("..", 0) == 0)
            temporaries.insert(name);
    // One temporary is expected per killed writer, each name starting with two dots.
    EXPECT_EQ(temporaries.size(), 3u) << testing::PrintToString(before);

    // The count returned is of files removed: two for the two stores named, then one for the
    // third.
    EXPECT_EQ(RemoveSettingsLeftovers({"NIMBRA", "NIMBRAG"}), 2);
    EXPECT_EQ(RemoveSettingsLeftovers({"RIRAV1"}), 1);
    std::set<std::string> expected = others;
    // A store's own file stays if the killed writer had made one.
    for (const char* file : {".NIMBRA", ".NIMBRAG", ".RIRAV1"})
        if (before.count(file))
            expected.insert(file);
    EXPECT_EQ(names(), expected);
    setenv("HOME", oldHome.c_str(), 1);
}

// What the toolkit logs while it lives.
class LogCollector : public wxLog {
public:
    // Becomes the active log target on construction and puts the previous one back on destruction,
    // so only messages logged within its lifetime are collected.
    LogCollector() : previous(wxLog::SetActiveTarget(this)) {}
    ~LogCollector() override { wxLog::SetActiveTarget(previous); }
    wxString text;

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override { text += msg + "\n"; }

private:
    wxLog* previous;
};

// A settings file that is no small plain file (a pipe, a device behind a link, more than 1 MB) is
// refused at once with its path and cause in the log: the store starts empty and the file is
// left as it is, by both kinds of store.
TEST(SettingsFiles, WhatIsNotASmallPlainFileIsRefusedAndLeftAsItIs)
{
    TestTempDir dir;
    // One byte over the limit, so only the size rule can refuse it.
    const std::string big(kMaxSettingsFileBytes + 1, '#');
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* cause;
    } cases[] = {
        {"a pipe", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "It is a pipe, not a file."},
        {"a link to a device", [](const std::string& p) { symlink("/dev/zero", p.c_str()); },
         "It is a device, not a file."},
        {"more than 1 MB", [&](const std::string& p) { WriteFile(p, "WD=/x/\n" + big); },
         "It is larger than 1 MB, more than such a file may hold."},
    };
    for (const wxString name : {"NIMBRA", "NIMBRAG"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name.utf8_str()) + ": " + c.what);
            const std::string path = dir.Path() + "/." + std::string(name.utf8_str());
            c.make(path);
            struct stat before {};
            ASSERT_EQ(stat(path.c_str(), &before), 0);
            LogCollector log;
            // The store is opened on another thread, so an open that blocks on the pipe can be
            // noticed instead of hanging the test.
            auto opened = std::async(std::launch::async, [&] {
                auto store = OpenSettingsFile(name, path);
                const wxString read = store->Read("WD", "default");
                store->Write("WD", "/changed/");
                store->Flush();
                return read;
            });
            if (opened.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
                // Opening the pipe for writing lets a reader stuck in its open go on, so the
                // thread can finish and the test fails instead of waiting forever.
                const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                ADD_FAILURE() << "the open waited on the file";
                opened.wait();
                close(writer);
            }
            // The refused file gives an empty store, so the default is read.
            EXPECT_EQ(opened.get(), "default");
            wxLog::FlushActive(); // what the other thread logged
            EXPECT_NE(log.text.Find(wxString::Format("The settings file %s is not read: %s", path, c.cause)),
                      wxNOT_FOUND)
                << log.text;
            struct stat after {};
            ASSERT_EQ(stat(path.c_str(), &after), 0);
            // The same inode means no rename replaced the file; the same size means nothing was
            // written into it.
            EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
            EXPECT_EQ(after.st_size, before.st_size) << "not written";
            // Removed so the next case can make its own kind of file at the same path.
            unlink(path.c_str());
        }
    }
}

// A store that cannot be parsed is reported with its own path, not as "file ''"; a line without
// a key is passed over without the toolkit's assertion.
TEST(SettingsFiles, ComplaintsOfTheParserNameTheFile)
{
    TestTempDir dir;
    for (const wxString name : {"NIMBRA", "NIMBRAG"}) {
        const std::string path = dir.Path() + "/." + std::string(name.utf8_str());
        WriteFile(path, "WD=/data/\n[group\ngarbage\n  =no name\n");
        // The counter is static because the handler is a lambda without captures, which must
        // convert to a function pointer. It counts the toolkit's assertions across both stores.
        static int asserts = 0;
        const wxAssertHandler_t previous = wxSetAssertHandler(
            [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++asserts; });
        LogCollector log;
        auto store = OpenSettingsFile(name, path);
        wxSetAssertHandler(previous);
        EXPECT_EQ(store->Read("WD", ""), "/data/");
        EXPECT_NE(log.text.Find(wxString::Format("file '%s', line 3", path)), wxNOT_FOUND) << log.text;
        EXPECT_NE(
            log.text.Find(wxString::Format("file '%s', line 4: a setting without a name is ignored.", path)),
            wxNOT_FOUND)
            << log.text;
        EXPECT_EQ(log.text.Find("file ''"), wxNOT_FOUND) << log.text;
        EXPECT_EQ(asserts, 0) << "a line without a key trips no assertion of the toolkit";
    }
}

// The parser's complaints quote a line's rest or a key as far as a message box shows it; the
// file's path stays whole.
TEST(SettingsFiles, ComplaintsQuoteALongLineCut)
{
    TestTempDir dir;
    const std::string path = dir.Path() + "/.NIMBRAG";
    const std::string junk(300000, 'j');
    WriteFile(path, "[group]" + junk + "\n" + junk + "=1\n" + junk + "=2\n");
    LogCollector log;
    auto store = OpenSettingsFile("NIMBRAG", path);
    // The expected quote: QUOTED_TEXT_MAX - 1 characters followed by an ellipsis.
    const wxString cut = wxString(QUOTED_TEXT_MAX - 1, 'j') + wxUniChar(0x2026);
    EXPECT_NE(
        log.text.Find(wxString::Format("file '%s', line 1: '%s' ignored after group header.", path, cut)),
        wxNOT_FOUND)
        << log.text.Left(300);
    EXPECT_NE(
        log.text.Find(wxString::Format("file '%s', line 3: key '%s' was first found at line ", path, cut)),
        wxNOT_FOUND)
        << log.text.Left(300);
    EXPECT_NE(log.text.Find(wxString::Format("entry '%s' appears more than once in group '/group'", cut)),
              wxNOT_FOUND)
        << log.text.Left(300);
    // Three such lines quoted whole would make a log of hundreds of thousands of characters; cut,
    // it stays under 2000.
    EXPECT_LT(log.text.length(), 2000u);
}

// A program's own store opened not writable reads its file and never writes it, neither when
// flushed nor when it goes; its changes stay in memory.
TEST(SettingsFile, OpenedNotWritableLeavesTheFileAlone)
{
    TestTempDir dir;
    const std::string path = dir.Path() + "/.RIRAV1";
    const std::string text = "WD=/data/\nmru1=/charts/a.grb\n";
    WriteFile(path, text);
    {
        // The third argument, false, opens the store not writable.
        std::unique_ptr<wxConfigBase> store = OpenSettingsFile("RIRAV1", path, false);
        EXPECT_EQ(store->Read("wd", ""), "/data/");
        store->Write("mru1", "/charts/b.grb");
        EXPECT_EQ(store->Read("mru1", ""), "/charts/b.grb");
        store->Flush();
    }
    std::ifstream in(path);
    std::stringstream read;
    read << in.rdbuf();
    // The file must still hold, byte for byte, the text written before, so neither Flush nor
    // destruction wrote it.
    EXPECT_EQ(read.str(), text);
}

// Every kind of store keeps a "$" in a value as it is.
TEST(SettingsValues, AreNeverExpandedAsEnvironmentVariables)
{
    setenv("NIMBRA_TEST_VAR", "expanded", 1);
    // Forms of variable reference the toolkit could expand, and an escaped dollar sign.
    const wxString values[] = {"$NIMBRA_TEST_VAR/x", "${NIMBRA_TEST_VAR}", "a$NIMBRA_TEST_VAR b", "\\$x"};
    TestTempDir dir;
    for (const char* name : {"RIRAV1", "NIMBRAG", "NIMBRA"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.Path() + "/." + name;
        WriteFile(path, "Stored=$NIMBRA_TEST_VAR/pics/\n");
        {
            std::unique_ptr<wxConfigBase> store = OpenSettingsFile(name, path);
            EXPECT_EQ(store->Read("Stored", ""), "$NIMBRA_TEST_VAR/pics/");
            // A default holding a reference also comes back as given.
            EXPECT_EQ(store->Read("Missing", "$NIMBRA_TEST_VAR"), "$NIMBRA_TEST_VAR");
            for (size_t i = 0; i < std::size(values); ++i)
                store->Write(wxString::Format("Key%zu", i), values[i]);
            for (size_t i = 0; i < std::size(values); ++i)
                EXPECT_EQ(store->Read(wxString::Format("Key%zu", i), ""), values[i]);
        }
        // Opened anew after the first store has gone, so the values come from the file.
        std::unique_ptr<wxConfigBase> again = OpenSettingsFile(name, path);
        for (size_t i = 0; i < std::size(values); ++i)
            EXPECT_EQ(again->Read(wxString::Format("Key%zu", i), ""), values[i]);

        // The store held under this name for the program keeps the dollar sign too.
        ScopedSettingsStore scoped(name);
        scoped->Write("Folder", "$NIMBRA_TEST_VAR/");
        EXPECT_EQ(SettingsStore(name)->Read("Folder", ""), "$NIMBRA_TEST_VAR/");
    }
    unsetenv("NIMBRA_TEST_VAR");
}

} // namespace
