/*
 * Exercises the whole-file reader and writers against real files in a fresh TestTempDir per test:
 * round trips through ReplaceFile and ReadPlainFile, failed writes that leave the old file and no
 * temporary, refusal of folders, pipes and devices, the race for a new name, a FIFO opened without
 * waiting, ownership of released descriptors and streams, and the removal of leftover temporaries.
 * Most tests end by listing the folder with Names, since a leftover temporary is the usual sign of
 * a broken write path.
 */
#include "platform/FileBytes.h"

#include "platform/TestChild.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Entries of a folder less "." and ".."; an unopenable folder gives an empty list. The order is
// readdir's and unspecified, so callers that compare more than one name sort first.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

} // namespace

// The first ReplaceFile makes the file and the second replaces it, so both the create and the
// rename-over paths run.
TEST(FileBytes, ReplaceThenReadBack)
{
    TestTempDir dir;
    const std::string path = dir.Path() + "/data.bin";
    // Larger than one read, with NULs and high bytes in it.
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 256);
    ASSERT_TRUE(ReplaceFile(path, "old"));
    ASSERT_TRUE(ReplaceFile(wxString(path), bytes, 0600));
    // Pre-filled so the check proves ReadPlainFile clears rather than appends.
    std::string got = "left from before";
    // The limit equals the size exactly: ReadPlainFile reads up to one byte past it, meets end of
    // file at 200000 and returns None, not TooLarge.
    ASSERT_EQ(ReadPlainFile(path, got, bytes.size()), PlainFileProblem::None);
    EXPECT_EQ(got, bytes);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"data.bin"}) << "no temporary file left";
}

TEST(FileBytes, FailuresLeaveNothingBehind)
{
    TestTempDir dir;
    std::string got = "x";

    // Cleared so the ENOENT seen must come from the failed mkostemp in the missing folder.
    errno = 0;
    EXPECT_FALSE(ReplaceFile(dir.Path() + "/no/such/folder", "text"));
    EXPECT_EQ(errno, ENOENT);
    // The target is a folder: the rename fails and the temporary file goes.
    ASSERT_EQ(mkdir((dir.Path() + "/taken").c_str(), 0700), 0);
    // The temporary is made in the test folder, then the rename over a folder fails and PutInPlace
    // unlinks it, leaving only "taken".
    EXPECT_FALSE(ReplaceFile(dir.Path() + "/taken", "text"));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"taken"});
}

// Reads up to 1 MB; any problem gives an empty string because ReadPlainFile clears the bytes on
// failure.
std::string Content(const std::string& path)
{
    std::string bytes;
    ReadPlainFile(path, bytes, 1 << 20);
    return bytes;
}

// A failed stat leaves st zeroed, so a missing file reads as mode 0.
mode_t Mode(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(FileBytes, WholeFileWriterLeavesTheOldFileWholeOrRefuses)
{
    TestTempDir dir;
    const std::string old = dir.Path() + "/old.txt";
    ASSERT_TRUE(ReplaceFile(old, "old text", 0640));
    const std::string link = dir.Path() + "/link.txt";
    ASSERT_EQ(symlink("old.txt", link.c_str()), 0);
    const std::string folder = dir.Path() + "/folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string pipe = dir.Path() + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    // In the size-limited case the write of 10000 bytes stops past 4096, WriteTemporary removes
    // its temporary and returns NotWritten, and the expected text is strerror of EFBIG; the
    // refused cases fail at RefusedTarget before any temporary exists.
    struct Case {
        const char* what;
        std::string path;
        std::string bytes;
        rlim_t sizeLimit; // 0: none
        FileWriteProblem problem;
        const char* whyNot;
        std::string oldText; // what old.txt holds afterwards
    } cases[] = {
        {"a full disk part-way", old, std::string(10000, 'n'), 4096, FileWriteProblem::NotWritten,
         "It cannot be written: File too large.", "old text"},
        {"no such folder", dir.Path() + "/none/x.txt", "x", 0, FileWriteProblem::NotCreated,
         "No file can be made in its folder: No such file or directory.", "old text"},
        {"a folder", folder, "x", 0, FileWriteProblem::NotCreated, "It is a folder, not a file.", "old text"},
        {"a pipe", pipe, "x", 0, FileWriteProblem::NotCreated, "It is a pipe, not a file.", "old text"},
        {"a device", "/dev/null", "x", 0, FileWriteProblem::NotCreated, "It is a device, not a file.",
         "old text"},
        {"replaced", old, "new text", 0, FileWriteProblem::None, "", "new text"},
        {"through a link", link, "linked", 0, FileWriteProblem::None, "", "linked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxString whyNot = "left from before";
        FileWriteProblem problem;
        {
            // The limit lives only around the write, so the checks and the next case run without
            // it.
            std::unique_ptr<TestFileSizeLimit> limit;
            if (c.sizeLimit)
                limit = std::make_unique<TestFileSizeLimit>(c.sizeLimit);
            // WriteWholeFile clears whyNot first, so the success cases must see "left from before"
            // replaced by an empty string.
            problem = WriteWholeFile(c.path, c.bytes, &whyNot);
        }
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(whyNot, c.whyNot);
        EXPECT_EQ(Content(old), c.oldText);
        // Holds through "replaced" and "through a link" because WriteWholeFile gives the temporary
        // the existing target's permission bits.
        EXPECT_EQ(Mode(old), 0640u) << "an existing file keeps its permissions";
    }
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    std::vector<std::string> names = Names(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "link.txt", "old.txt", "pipe"}))
        << "no temporary file left";

    // A new file: read and write for all, less the creation mask.
    const mode_t mask = umask(027);
    // NewFileMode reads the mask from /proc/self/status: 0666 & ~027 = 0640.
    EXPECT_EQ(WriteWholeFile(dir.Path() + "/new.txt", "n"), FileWriteProblem::None);
    // Restored at once, since the mask is process-wide and later tests create files.
    umask(mask);
    EXPECT_EQ(Mode(dir.Path() + "/new.txt"), 0640u);
}

TEST(FileBytes, NewFileNeverReplacesAndOneOfManyRacersGetsTheName)
{
    TestTempDir dir;
    const std::string path = dir.Path() + "/picture.dib";
    ASSERT_TRUE(ReplaceFile(path, "first"));
    wxString whyNot;
    // lstat finds the name, so Taken returns before any temporary is made.
    EXPECT_EQ(WriteNewFile(path, "second", &whyNot), FileWriteProblem::Taken);
    EXPECT_EQ(whyNot, "Another file has its name.");
    EXPECT_EQ(Content(path), "first");
    {
        // 10000 bytes cannot pass 4096, so WriteTemporary fails and cut.dib never appears.
        TestFileSizeLimit limit(4096);
        EXPECT_EQ(WriteNewFile(dir.Path() + "/cut.dib", std::string(10000, 'c'), &whyNot),
                  FileWriteProblem::NotWritten);
    }
    EXPECT_EQ(whyNot, "It cannot be written: File too large.");

    // Writers racing for one free name: exactly one has it, whole, and nothing else is left.
    const std::string raced = dir.Path() + "/raced.dib";
    std::vector<std::future<FileWriteProblem>> racers;
    // Eight threads race for one name with 50000 bytes of their own letter each; link succeeds for
    // at most one and the rest see the name taken, by lstat or by EEXIST.
    for (int i = 0; i < 8; ++i)
        racers.push_back(std::async(std::launch::async, [&raced, i] {
            return WriteNewFile(raced, std::string(50000, static_cast<char>('a' + i)));
        }));
    int won = 0;
    for (auto& r : racers) {
        const FileWriteProblem problem = r.get();
        EXPECT_TRUE(problem == FileWriteProblem::None || problem == FileWriteProblem::Taken);
        won += problem == FileWriteProblem::None;
    }
    EXPECT_EQ(won, 1);
    const std::string text = Content(raced);
    ASSERT_EQ(text.size(), 50000u);
    // One character throughout means the file holds a single racer's bytes, whole.
    EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos);
    // picture.dib and raced.dib only: no racer's temporary and no cut.dib.
    EXPECT_EQ(Names(dir.Path()).size(), 2u) << "no temporary file left";
}

TEST(PlainFile, ReadsOnlyWholePlainFilesWithinTheirLimit)
{
    TestTempDir dir;
    const std::string path = dir.Path() + "/plain.txt";
    ASSERT_TRUE(ReplaceFile(path, std::string(100, 'x')));
    struct Case {
        const char* what;
        std::string path;
        size_t limit;
        PlainFileProblem problem;
        size_t bytes;
        const char* whyNot;
    } cases[] = {
        {"a plain file", path, 1000, PlainFileProblem::None, 100, ""},
        {"exactly at the limit", path, 100, PlainFileProblem::None, 100, ""},
        {"one byte over the limit", path, 99, PlainFileProblem::TooLarge, 0,
         "It is larger than 99 bytes, more than such a file may hold."},
        {"missing", dir.Path() + "/missing", 1000, PlainFileProblem::Missing, 0, "It does not exist."},
        {"below a file", path + "/below", 1000, PlainFileProblem::Missing, 0, "It does not exist."},
        {"a folder", dir.Path(), 1000, PlainFileProblem::Folder, 0, "It is a folder, not a file."},
        {"a device", "/dev/null", 1000, PlainFileProblem::NotPlain, 0, "It is a device, not a file."},
        {"a device behind a link", dir.Path() + "/zero", 1 << 20, PlainFileProblem::NotPlain, 0,
         "It is a device, not a file."},
    };
    // Made after the table; open follows the link and fstat sees a character device, so it is
    // refused before any read despite the 1 MB limit.
    ASSERT_EQ(::symlink("/dev/zero", (dir.Path() + "/zero").c_str()), 0);
    for (const Case& c : cases) {
        std::string bytes = "left from before";
        wxString whyNot = "left from before";
        // Refusals from a failed open come from PlainFile::WhyNot; TooLarge comes from
        // PlainFileRefusal with the limit, and 99 is below 1024 so it prints as "99 bytes".
        EXPECT_EQ(ReadPlainFile(c.path, bytes, c.limit, &whyNot), c.problem) << c.what;
        EXPECT_EQ(bytes.size(), c.bytes) << c.what;
        EXPECT_EQ(whyNot, c.whyNot) << c.what;
    }
    // 1 << 20 is a whole number of megabytes and 64 << 10 = 65536 a whole number of kilobytes, so
    // ByteCount picks MB and KB.
    EXPECT_EQ(PlainFileRefusal(PlainFileProblem::TooLarge, 0, 0, 1 << 20),
              "It is larger than 1 MB, more than such a file may hold.");
    EXPECT_EQ(PlainFileRefusal(PlainFileProblem::TooLarge, 0, 0, 64 << 10),
              "It is larger than 64 KB, more than such a file may hold.");
    EXPECT_EQ(PlainFileRefusal(PlainFileProblem::NotPlain, S_IFSOCK), "It is a socket, not a file.");
    EXPECT_EQ(PlainFileRefusal(PlainFileProblem::Denied), "You may not read it.");
    // Larger than one read.
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 13 % 256);
    ASSERT_TRUE(ReplaceFile(path, big));
    std::string bytes;
    EXPECT_EQ(ReadPlainFile(wxString(path), bytes, big.size()), PlainFileProblem::None);
    EXPECT_EQ(bytes, big);

    {
        // Root may read a file of mode 0, so the denial can only be seen with root powers lowered.
        WithoutRootPowers user;
        ASSERT_TRUE(user.Lowered());
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        // The open fails with EACCES, which PlainFile maps to Denied.
        EXPECT_EQ(ReadPlainFile(path, bytes, big.size()), PlainFileProblem::Denied);
        PlainFile denied(path);
        EXPECT_FALSE(denied.IsOpen());
        EXPECT_EQ(denied.Error(), EACCES);
    }
}

TEST(PlainFile, AFifoIsRefusedWithoutWaitingForAWriter)
{
    TestTempDir dir;
    const std::string fifo = dir.Path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // With O_NONBLOCK the open returns at once; fstat shows a FIFO, so the descriptor is closed
    // and ReleaseStream has nothing to release.
    auto refused = std::async(std::launch::async, [&] {
        std::string bytes;
        const PlainFileProblem read = ReadPlainFile(fifo, bytes, 1000);
        PlainFile file(fifo);
        return read == PlainFileProblem::NotPlain && !file.IsOpen() &&
               file.Problem() == PlainFileProblem::NotPlain && file.WhyNot() == "It is a pipe, not a file." &&
               file.ReleaseStream() == nullptr;
    });
    // Bounded so that a blocking open fails the test instead of hanging it; opening the write end
    // releases the waiting reader.
    if (refused.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // Held waiting for a writer: be one, so that the test ends.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        ADD_FAILURE() << "opening a FIFO waited for a writer";
        refused.wait();
        ::close(writer);
        return;
    }
    EXPECT_TRUE(refused.get());
}

TEST(PlainFile, DescriptorAndStreamAreTheCallersOnceReleased)
{
    TestTempDir dir;
    const std::string path = dir.Path() + "/plain.txt";
    ASSERT_TRUE(ReplaceFile(path, "12345"));
    int fd = -1;
    {
        PlainFile file(path);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Size(), 5);
        EXPECT_EQ(file.Problem(), PlainFileProblem::None);
        // The constructor clears O_NONBLOCK once the file is known to be regular.
        EXPECT_EQ(::fcntl(file.Descriptor(), F_GETFL) & O_NONBLOCK, 0) << "reads block again";
        EXPECT_NE(::fcntl(file.Descriptor(), F_GETFD) & FD_CLOEXEC, 0);
        // Release sets fd to -1, so the destructor leaves the descriptor open.
        fd = file.Release();
        EXPECT_FALSE(file.IsOpen());
    }
    char c = 0;
    EXPECT_EQ(::read(fd, &c, 1), 1) << "still open after the object went";
    EXPECT_EQ(c, '1');
    ::close(fd);

    PlainFile file{wxString(path)};
    FILE* stream = file.ReleaseStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(file.IsOpen());
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, stream), 5u);
    EXPECT_STREQ(text, "12345");
    std::fclose(stream);
    // The first ReleaseStream already set fd to -1.
    EXPECT_EQ(file.ReleaseStream(), nullptr) << "released once";
}

TEST(FileBytes, LeftoversOfKilledWritesGoAfterTenMinutes)
{
    TestTempDir dir;
    enum What { File, Folder, Link };
    // Names must be "." + target + ".nimbra-" + six ASCII letters or digits; ".nimbra-Ab12Cd" has
    // 14 characters against the 2 + 8 + 6 = 16 TemporaryTarget needs, and the byte outside ASCII
    // fails EndsWithRandom's ranges.
    const struct {
        const char* name;
        What what;
        int ageSeconds;
        bool removed;
    } cases[] = {
        // Unmarked: a user's hidden copies, whatever their names look like.
        {".7 NOAA 19 Monday, May 20, 2024 10-00-00.dib.backup", File, 7200, false},
        {".7 NOAA 19 Monday, May 20, 2024 10-00-00.dib.edited", File, 7200, false},
        {".7 NOAA 19 Monday, May 20, 2024 10-00-00.dib.2024v2", File, 7200, false},
        {".storm.dib.uZVsxf", File, 3600, false},
        {".pos.txt.nimbra-Ab12Cd", File, kWriteLeftoverAgeSeconds + 5, true},
        {".pos.txt.nimbra-Ab12Cd", File, kWriteLeftoverAgeSeconds - 30, false},
        {".pos.txt.nimbra-Ab12C", File, 3600, false}, // five letters: not mkostemp's
        {".pos.txt.nimbra-Ab_2Cd", File, 3600, false},
        {".pos.txt.nimbra-Ab\3512Cd", File, 3600, false}, // a letter in some locales only
        {".bashrc.Ab12Cd", File, 3600, false},            // somebody else's hidden file
        {".notes.txt.Ab12Cd", File, 3600, false},
        {"old picture.dib.Ab12Cd", File, 3600, false}, // not hidden
        {"old picture.dib", File, 3600, false},        // the file itself
        {".nimbra-Ab12Cd", File, 3600, false},         // no name before the mark
        {".keep.nimbra-Ab12Cd", Folder, 3600, false},
        {".link.nimbra-Ab12Cd", Link, 3600, false},
    };
    // Lies outside the case folder; the link cases point at it to show removal never follows a
    // link.
    const std::string target = dir.Path() + "/target.txt";
    ASSERT_TRUE(ReplaceFile(target, "kept"));
    const std::string sub = dir.Path() + "/case";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case makes each removal count that case's alone.
        ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
        const std::string path = sub + "/" + c.name;
        if (c.what == File)
            ASSERT_TRUE(ReplaceFile(path, "partial"));
        else if (c.what == Folder)
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        else
            ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        // Access and change times both set back; RemoveWriteLeftovers compares only st_mtime.
        // AT_SYMLINK_NOFOLLOW ages the link itself, not target.txt.
        const timespec when[2] = {{std::time(nullptr) - c.ageSeconds, 0},
                                  {std::time(nullptr) - c.ageSeconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW), 0);
        // Only the marked plain file aged kWriteLeftoverAgeSeconds + 5 goes; the one 30 seconds
        // short of it is still too young.
        EXPECT_EQ(RemoveWriteLeftovers(wxString(sub)), c.removed ? 1 : 0);
        EXPECT_EQ(Names(sub).empty(), c.removed);
        if (c.what == Folder)
            ::rmdir(path.c_str());
        else
            ::unlink(path.c_str());
        // Succeeds only if the case's entry was removed, by RemoveWriteLeftovers or by the cleanup
        // above.
        ASSERT_EQ(::rmdir(sub.c_str()), 0);
    }
    std::string kept;
    ASSERT_EQ(ReadPlainFile(target, kept, 100), PlainFileProblem::None);
    EXPECT_EQ(kept, "kept");
    EXPECT_EQ(RemoveWriteLeftovers(dir.Path() + "/no such folder"), 0);


    // In a folder shared with other files, only the leftovers of the named files go.
    const std::vector<std::string> marked = {"..RIRAV1.nimbra-Ab12Cd", "..bashrc.nimbra-Ab12Cd"};
    // TemporaryTarget strips the leading "." and the mark with its six characters, giving
    // ".RIRAV1" and ".bashrc" as targets.
    for (const std::string& name : marked) {
        const std::string path = dir.Path() + "/" + name;
        ASSERT_TRUE(ReplaceFile(path, "partial"));
        const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    }
    // onlyFor accepts only ".RIRAV1", so the equally old, marked ".bashrc" leftover stays.
    EXPECT_EQ(RemoveWriteLeftovers(dir.Path(), [](const std::string& name) { return name == ".RIRAV1"; }), 1);
    std::vector<std::string> left = Names(dir.Path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"..bashrc.nimbra-Ab12Cd", "target.txt"}));
}

TEST(FileBytes, AWriteKilledMidwayLeavesATemporaryTheNextStartRemoves)
{
    TestTempDir dir;
    const std::string path = dir.Path() + "/1 NOAA 19 picture.dib";
    const int status = RunWriterKilledMidway([&path] { WriteWholeFile(path, std::string(100000, 'x')); });
    // A death by SIGXFSZ means the process died inside the write, before WriteTemporary could
    // unlink its temporary.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const std::vector<std::string> left = Names(dir.Path());
    ASSERT_EQ(left.size(), 1u);
    const std::string prefix = std::string(".1 NOAA 19 picture.dib") + kWriteTemporaryMark;
    EXPECT_EQ(left[0].compare(0, prefix.size(), prefix), 0) << left[0];

    const std::string temp = dir.Path() + "/" + left[0];
    // The temporary was changed moments ago, younger than kWriteLeftoverAgeSeconds.
    EXPECT_EQ(RemoveWriteLeftovers(dir.Path()), 0) << "a write just now may still be running";
    // Exactly the age: now - mtime is not below kWriteLeftoverAgeSeconds, and the clock only moves
    // on, so it qualifies.
    const time_t old = std::time(nullptr) - kWriteLeftoverAgeSeconds;
    const timespec when[2] = {{old, 0}, {old, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, temp.c_str(), when, 0), 0);
    EXPECT_EQ(RemoveWriteLeftovers(dir.Path()), 1);
    EXPECT_TRUE(Names(dir.Path()).empty());
}
