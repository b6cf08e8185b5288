#include "platform/TestChild.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets TMPDIR (or removes it, for nullopt) for the life of the object.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const std::optional<std::string>& value)
    {
        if (const char* old = std::getenv("TMPDIR"))
            saved = old;
        if (value)
            setenv("TMPDIR", value->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    ~ScopedTmpDir()
    {
        if (saved)
            setenv("TMPDIR", saved->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> saved;
};

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// The folder lies in TMPDIR, else in /tmp, and goes with what is in it.
TEST(TestTempDir, MadeInTmpDirElseTmpAndRemovedWithItsFiles)
{
    TestTempDir base;
    ASSERT_FALSE(base.Path().empty());
    const struct {
        std::optional<std::string> tmpdir;
        std::string parent;
    } cases[] = {
        {base.Path(), base.Path() + "/"},
        {std::nullopt, "/tmp/"},
        {std::string(), "/tmp/"},
    };
    for (const auto& c : cases) {
        ScopedTmpDir scoped(c.tmpdir);
        std::string made;
        {
            TestTempDir dir;
            made = dir.Path();
            ASSERT_EQ(made.rfind(c.parent, 0), 0u) << made;
            ASSERT_TRUE(IsFolder(made));
            std::ofstream(made + "/file") << "x";
            ASSERT_EQ(mkdir((made + "/sub").c_str(), 0700), 0);
            std::ofstream(made + "/sub/file") << "x";
        }
        EXPECT_FALSE(IsFolder(made)) << made;
    }
}

// A case that gives a folder to another user leaves it to the folder's removal, which goes on
// without root's powers as CI runs the tests: the empty folder it cannot read goes too.
TEST(TestTempDir, RemovedWithAFolderGivenToAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder away";
    WithoutRootPowers lowered;
    ASSERT_TRUE(lowered.Lowered());
    std::string made;
    {
        TestTempDir dir;
        made = dir.Path();
        ASSERT_FALSE(made.empty());
        std::ofstream(made + "/file") << "x";
        const std::string given = made + "/given";
        ASSERT_EQ(mkdir(given.c_str(), 0700), 0);
        ASSERT_EQ(chown(given.c_str(), 65534, 65534), 0);
    }
    EXPECT_FALSE(IsFolder(made)) << made;
}
