#include "platform/FileBytes.h"

#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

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
    ASSERT_TRUE(ReadWholeFile(path, got));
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
    EXPECT_FALSE(ReadWholeFile(dir.Path() + "/missing", got));
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(ReadWholeFile(dir.Path(), got)) << "a folder is not a file";

    errno = 0;
    EXPECT_FALSE(ReplaceFile(dir.Path() + "/no/such/folder", "text"));
    EXPECT_EQ(errno, ENOENT);
    // The target is a folder: the rename fails and the temporary file goes.
    ASSERT_EQ(mkdir((dir.Path() + "/taken").c_str(), 0700), 0);
    EXPECT_FALSE(ReplaceFile(dir.Path() + "/taken", "text"));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"taken"});
}
