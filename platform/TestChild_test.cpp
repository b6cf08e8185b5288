#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include <sys/stat.h>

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
