#include "platform/testing/WithoutRootPowers.h"

#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// errno of opening path for reading, 0 when it opens.
int OpenError(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace

// The scope refuses what a normal user is refused, in the threads it starts too, and gives the
// powers back at its end: the cases that rights decide run alike as root and as a user.
TEST(WithoutRootPowers, AFileOfModeZeroIsRefusedInTheScopeAndItsThreads)
{
    TestTempDir dir;
    const std::string path = dir.Path() + "/closed";
    ASSERT_EQ(::close(::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600)), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    const bool root = HoldsRootPowers();
    {
        WithoutRootPowers user;
        ASSERT_TRUE(user.Lowered());
        EXPECT_FALSE(HoldsRootPowers());
        EXPECT_EQ(OpenError(path), EACCES);
        int inThread = -1;
        std::thread([&] { inThread = OpenError(path); }).join();
        EXPECT_EQ(inThread, EACCES);
    }
    EXPECT_EQ(HoldsRootPowers(), root);
    EXPECT_EQ(OpenError(path), root ? 0 : EACCES);
    ::chmod(path.c_str(), 0600);
}
