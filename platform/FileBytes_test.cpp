#include "platform/FileBytes.h"

#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    std::string got = "left from before";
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

    errno = 0;
    EXPECT_FALSE(ReplaceFile(dir.Path() + "/no/such/folder", "text"));
    EXPECT_EQ(errno, ENOENT);
    // The target is a folder: the rename fails and the temporary file goes.
    ASSERT_EQ(mkdir((dir.Path() + "/taken").c_str(), 0700), 0);
    EXPECT_FALSE(ReplaceFile(dir.Path() + "/taken", "text"));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"taken"});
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
    ASSERT_EQ(::symlink("/dev/zero", (dir.Path() + "/zero").c_str()), 0);
    for (const Case& c : cases) {
        std::string bytes = "left from before";
        wxString whyNot = "left from before";
        EXPECT_EQ(ReadPlainFile(c.path, bytes, c.limit, &whyNot), c.problem) << c.what;
        EXPECT_EQ(bytes.size(), c.bytes) << c.what;
        EXPECT_EQ(whyNot, c.whyNot) << c.what;
    }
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

    if (::geteuid() != 0) { // root reads anything
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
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
    auto refused = std::async(std::launch::async, [&] {
        std::string bytes;
        const PlainFileProblem read = ReadPlainFile(fifo, bytes, 1000);
        PlainFile file(fifo);
        return read == PlainFileProblem::NotPlain && !file.IsOpen() &&
               file.Problem() == PlainFileProblem::NotPlain && file.WhyNot() == "It is a pipe, not a file." &&
               file.ReleaseStream() == nullptr;
    });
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
        EXPECT_EQ(::fcntl(file.Descriptor(), F_GETFL) & O_NONBLOCK, 0) << "reads block again";
        EXPECT_NE(::fcntl(file.Descriptor(), F_GETFD) & FD_CLOEXEC, 0);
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
    EXPECT_EQ(file.ReleaseStream(), nullptr) << "released once";
}
