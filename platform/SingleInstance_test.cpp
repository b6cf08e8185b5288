#include "platform/SingleInstance.h"

#include "platform/TestChild.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

namespace {

// The NUL-ended records of a probe's log.
std::vector<std::string> Records(const std::string& log)
{
    std::ifstream in(log, std::ios::binary);
    std::vector<std::string> records;
    for (std::string record; std::getline(in, record, '\0');)
        records.push_back(record);
    return records;
}

bool WaitForRecord(const std::string& log, const std::string& record, int timeoutMs = 10000)
{
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        const std::vector<std::string> now = Records(log);
        if (std::find(now.begin(), now.end(), record) != now.end())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Stands in for the first's InstanceRequestTimer, which polls it from the event loop: polls every
// 5 ms until done() or the limit. True when done.
bool PollUntil(SingleInstance& first, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        first.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// Each test gets a private runtime folder of its own.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadRuntime = old != nullptr;
        if (old)
            oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (hadRuntime)
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    // A first instance in its own process, serving until the test ends.
    struct Running {
        Running(const std::string& log, const std::string& name)
            : log(log), child({INSTANCE_PROBE, log, name})
        {
        }
        ~Running()
        {
            std::ofstream(log + ".quit").put('\n');
            child.Wait(5000);
        }
        std::string log;
        TestChild child;
    };

    int SecondStart(const std::string& name, const std::vector<std::string>& file)
    {
        std::vector<std::string> argv = {INSTANCE_PROBE, runtime.Path() + "/second.log", name};
        argv.insert(argv.end(), file.begin(), file.end());
        TestChild second(argv);
        return second.Wait(10000);
    }

    TestTempDir runtime;
    TestTempDir work;

private:
    bool hadRuntime = false;
    std::string oldRuntime;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsFileToTheRunningInstance)
{
    Running first(work.Path() + "/first.log", "NimbraClass0");
    ASSERT_TRUE(WaitForRecord(first.log, "ready"));

    struct stat st;
    ASSERT_EQ(stat((runtime.Path() + "/NimbraClass0.socket").c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::string cwd = std::filesystem::current_path();
    struct Case {
        std::vector<std::string> argument;
        std::string opened;
    } cases[] = {
        {{"/pics/Pass of 12,13 May/N18 \xc3\xa4.dib"}, "/pics/Pass of 12,13 May/N18 \xc3\xa4.dib"},
        {{"pass; $(id).dib"}, cwd + "/pass; $(id).dib"}, // made absolute where it was named
        {{}, ""},                                        // no file: show yourself
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SecondStart("NimbraClass0", c.argument), 0) << c.opened;
        EXPECT_TRUE(WaitForRecord(first.log, "open:" + c.opened)) << c.opened;
    }

    // Another program's name is not held.
    Running other(work.Path() + "/other.log", "CorvaneClass0");
    EXPECT_TRUE(WaitForRecord(other.log, "ready"));
}

TEST_F(SingleInstanceTest, ACrashedInstanceDoesNotBlockTheNextStart)
{
    {
        Running crashed(work.Path() + "/crashed.log", "NimbraClass0");
        ASSERT_TRUE(WaitForRecord(crashed.log, "ready"));
        kill(crashed.child.Pid(), SIGKILL);
        EXPECT_EQ(crashed.child.Wait(5000), -2);
    }
    ASSERT_TRUE(std::filesystem::exists(runtime.Path() + "/NimbraClass0.socket")); // left behind

    Running next(work.Path() + "/next.log", "NimbraClass0");
    ASSERT_TRUE(WaitForRecord(next.log, "ready"));
    EXPECT_EQ(SecondStart("NimbraClass0", {"/pics/a.dib"}), 0);
    EXPECT_TRUE(WaitForRecord(next.log, "open:/pics/a.dib"));
}

// A program that starts the tracker asks first whether one runs, without taking its place: the
// name is held while a tracker runs, and free for the next start once none does.
TEST_F(SingleInstanceTest, IsRunningAsksWithoutKeepingTheLock)
{
    const wxString tracker = TrackerInstanceName();
    EXPECT_FALSE(SingleInstance::IsRunning(tracker));
    EXPECT_FALSE(SingleInstance(tracker).IsAnotherRunning()) << "the check kept the lock";
    {
        Running running(work.Path() + "/tracker.log", std::string(tracker.utf8_str()));
        ASSERT_TRUE(WaitForRecord(running.log, "ready"));
        EXPECT_TRUE(SingleInstance::IsRunning(tracker));
        EXPECT_FALSE(SingleInstance::IsRunning("NimbraClass0")) << "another program's name";
    }
    EXPECT_FALSE(SingleInstance::IsRunning(tracker)) << "the tracker has ended";
}

// A raw client of the socket: connects and sends what a test wants.
int Connect(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST_F(SingleInstanceTest, OnlyWholeRequestsReachTheCallbackAndNothingStallsIt)
{
    SingleInstance first("NimbraClass0");
    ASSERT_FALSE(first.IsAnotherRunning()) << first.Error();
    std::vector<wxString> opened;
    ASSERT_TRUE(first.Listen([&](const wxString& file) { opened.push_back(file); }));

    SingleInstance second("NimbraClass0");
    ASSERT_TRUE(second.IsAnotherRunning());

    const std::string socket = runtime.Path() + "/NimbraClass0.socket";
    const int idle = Connect(socket); // connects and says nothing
    ASSERT_GE(idle, 0);
    const int huge = Connect(socket);
    ASSERT_GE(huge, 0);
    const std::string tooLong(5 * PATH_MAX, 'x');
    std::thread flood([&] {
        send(huge, tooLong.data(), tooLong.size(), MSG_NOSIGNAL);
        shutdown(huge, SHUT_WR);
    });
    const int notText = Connect(socket);
    ASSERT_GE(notText, 0);
    ASSERT_EQ(send(notText, "\xff\xfe/x", 5, 0), 5); // ended by its NUL

    std::atomic<bool> taken{false};
    std::atomic<bool> done{false};
    std::thread handOver([&] {
        taken = second.HandOver("/pics/b.dib");
        done = true;
    });
    PollUntil(first, [&] { return done.load(); }); // the hand-over gives up by itself after its time-out
    handOver.join();
    flood.join();
    first.Poll();
    EXPECT_TRUE(taken);
    EXPECT_EQ(opened, std::vector<wxString>{"/pics/b.dib"});
    close(idle);
    close(huge);
    close(notText);

    // An instance that holds the lock but does not listen: the hand-over gives up in time.
    SingleInstance mute("CorvaneClass0");
    SingleInstance late("CorvaneClass0");
    ASSERT_TRUE(late.IsAnotherRunning());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(late.HandOver("", std::chrono::milliseconds(200)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A second start that gave up waiting opens the file itself: a running instance that was stopped
// meanwhile, or answered too late, must not open it too.
TEST_F(SingleInstanceTest, ARequestItsSenderGaveUpOnIsNotActedOn)
{
    SingleInstance first("NimbraClass0");
    std::vector<wxString> opened;
    ASSERT_TRUE(first.Listen([&](const wxString& file) { opened.push_back(file); }));
    SingleInstance second("NimbraClass0");

    // Sent while the first does not poll: it stays queued after its sender gave up.
    EXPECT_FALSE(second.HandOver("/pics/queued.dib", std::chrono::milliseconds(200)));

    // Answered, then given up before the sender confirmed.
    const int late = Connect(runtime.Path() + "/NimbraClass0.socket");
    ASSERT_GE(late, 0);
    const std::string request("/pics/answered.dib", 19); // with its NUL
    ASSERT_EQ(send(late, request.data(), request.size(), 0), ssize_t(request.size()));
    pollfd answer{late, POLLIN, 0};
    PollUntil(first, [&] { return poll(&answer, 1, 0) != 0; });
    char byte = 0;
    EXPECT_EQ(recv(late, &byte, 1, 0), 1) << "no answer to a whole request";
    close(late);

    // A hand-over that is confirmed, after them: when it is done, they have been dealt with.
    std::atomic<bool> done{false};
    bool taken = false;
    std::thread handOver([&] {
        taken = second.HandOver("/pics/wanted.dib");
        done = true;
    });
    PollUntil(first, [&] { return done.load(); });
    handOver.join();
    PollUntil(first, [&] { return !opened.empty(); });
    EXPECT_TRUE(taken);
    EXPECT_EQ(opened, std::vector<wxString>{"/pics/wanted.dib"});
}

TEST_F(SingleInstanceTest, ARequestOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can be another user";
    SingleInstance first("NimbraClass0");
    std::vector<wxString> opened;
    ASSERT_TRUE(first.Listen([&](const wxString& file) { opened.push_back(file); }));
    // Past the private folder (opened up here), the peer's identity still keeps the user out.
    const std::string socket = runtime.Path() + "/NimbraClass0.socket";
    chmod(runtime.Path().c_str(), 0711);
    chmod(socket.c_str(), 0666);
    const pid_t other = fork();
    if (other == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = Connect(socket);
        if (fd < 0)
            _exit(3);
        // The instance may already have dropped us, before or while we send: refused too.
        if (send(fd, "/evil", 6, MSG_NOSIGNAL) != 6) // ended by its NUL
            _exit(1);
        pollfd answer{fd, POLLIN, 0};
        char byte = 0;
        _exit(poll(&answer, 1, 3000) == 1 && recv(fd, &byte, 1, 0) == 1 ? 0 : 1);
    }
    ASSERT_GT(other, 0);
    int status = -1;
    // The other user's process waits at most 3 s for an answer.
    PollUntil(first, [&] { return waitpid(other, &status, WNOHANG) != 0; });
    chmod(runtime.Path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1); // connected, and got no answer
    EXPECT_TRUE(opened.empty());
}

TEST_F(SingleInstanceTest, TheTimerServesRequestsFromTheEventLoop)
{
    SingleInstance first("NimbraClass0");
    wxString opened = "<none>";
    wxConsoleEventLoop loop; // the GUI loop serves timers the same way
    wxEventLoopActivator active(&loop);
    ASSERT_TRUE(first.Listen([&](const wxString& file) {
        opened = file;
        loop.Exit();
    }));
    InstanceRequestTimer timer(first, 20);
    std::thread client([] { SingleInstance("NimbraClass0").HandOver(""); });
    wxTimer guard; // ends the loop should the request never come
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    guard.StartOnce(5000);
    loop.Run();
    client.join();
    EXPECT_EQ(opened, "");
}

TEST(PrivateRuntimeFolder, IsTheSessionFolderOrAPrivateFolderOfOursInTmp)
{
    TestTempDir dir;
    const std::string session = dir.Path() + "/session";
    const std::string open = dir.Path() + "/open";
    mkdir(session.c_str(), 0700);
    mkdir(open.c_str(), 0755);
    const std::string uid = std::to_string(geteuid());

    // A base folder per case, prepared by the case.
    struct Case {
        const char* what;
        const char* xdg;
        std::function<void(const std::string& fallback)> prepare;
        bool fallback; // the result is the folder in the base (else the session folder or nothing)
        const char* error;
    } cases[] = {
        {"session folder", session.c_str(), [](const std::string&) {}, false, nullptr},
        {"no session folder", nullptr, [](const std::string&) {}, true, nullptr},
        {"relative session folder", "run/user", [](const std::string&) {}, true, nullptr},
        {"session folder open to others", open.c_str(), [](const std::string&) {}, true, nullptr},
        {"ours already", nullptr, [](const std::string& f) { mkdir(f.c_str(), 0700); }, true, nullptr},
        {"open to others", nullptr,
         [](const std::string& f) {
             mkdir(f.c_str(), 0700);
             chmod(f.c_str(), 0777);
         },
         false, "open to other users"},
        {"a link", nullptr, [&](const std::string& f) { EXPECT_EQ(symlink(session.c_str(), f.c_str()), 0); },
         false, "not a folder"},
        {"a file", nullptr, [](const std::string& f) { std::ofstream(f).put('x'); }, false, "not a folder"},
        {"another user's", nullptr,
         [](const std::string& f) {
             mkdir(f.c_str(), 0700);
             EXPECT_EQ(chown(f.c_str(), 65534, 65534), 0);
         },
         false, "another user"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "another user's" && geteuid() != 0)
            continue; // only root can give a folder away
        const std::string base = dir.Path() + "/base" + std::to_string(n++);
        mkdir(base.c_str(), 0755);
        const std::string fallback = base + "/nimbra-" + uid;
        c.prepare(fallback);
        wxString error;
        const wxString got = PrivateRuntimeFolder(c.xdg, wxString(base), &error);
        if (c.fallback) {
            EXPECT_EQ(got, wxString(fallback));
            struct stat st;
            ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        } else if (c.error) {
            EXPECT_EQ(got, "");
            EXPECT_TRUE(error.Contains(c.error)) << error;
        } else {
            EXPECT_EQ(got, wxString(c.xdg));
        }
    }
    wxString error;
    EXPECT_EQ(PrivateRuntimeFolder(nullptr, wxString(dir.Path() + "/missing"), &error), "");
    EXPECT_FALSE(error.empty());
}

} // namespace
