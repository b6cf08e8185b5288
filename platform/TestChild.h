#pragma once
// Test helpers (header only): child processes started by a test and ended by their id, and a
// socat pseudo-terminal pair standing in for a serial cable.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Runs write in a child process that the kernel kills once it has written 4 KiB to a file (past
// its file-size limit), as a kill from outside would in the middle of a write. Returns the child's
// wait status.
template <typename Write>
int RunWriterKilledMidway(Write write)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const rlimit noCore{0, 0}, small{4096, 4096};
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_DFL);
        write();
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

// A program run for the lifetime of the object; the destructor ends it (SIGTERM, then SIGKILL).
class TestChild {
public:
    TestChild() = default;
    explicit TestChild(const std::vector<std::string>& argv) { Start(argv); }
    ~TestChild() { Stop(); }
    TestChild(const TestChild&) = delete;
    TestChild& operator=(const TestChild&) = delete;

    bool Start(const std::vector<std::string>& argv)
    {
        Stop();
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
            pid = -1;
        return pid > 0;
    }

    void Stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    // Waits at most timeoutMs for the program to end: its exit status, -2 when killed by a signal,
    // -1 when it still runs (it is then left running).
    int Wait(int timeoutMs = 10000)
    {
        for (int waited = 0; pid > 0 && waited <= timeoutMs; waited += 5) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    pid_t Pid() const { return pid; }

private:
    pid_t pid = -1;
};

// Waits at most timeoutMs for a path to exist.
inline bool WaitForPath(const std::string& path, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A fresh folder in TMPDIR (else /tmp), removed with what is left in it.
class TestTempDir {
public:
    TestTempDir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/nvXXXXXX";
        if (mkdtemp(templ.data()))
            path = templ;
    }
    // rm goes on past what it cannot read (an empty folder a case gave another user, when root's
    // powers are lowered) and removes the rest; no shell, so the path needs no quoting.
    ~TestTempDir()
    {
        if (path.empty())
            return;
        char* argv[] = {const_cast<char*>("rm"), const_cast<char*>("-rf"), const_cast<char*>("--"), path.data(),
                        nullptr};
        pid_t pid = -1;
        if (posix_spawnp(&pid, "rm", nullptr, nullptr, argv, environ) == 0) {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    TestTempDir(const TestTempDir&) = delete;
    TestTempDir& operator=(const TestTempDir&) = delete;
    const std::string& Path() const { return path; }

private:
    std::string path;
};

// Gives folders whose rights a case took away their owner's rights back however the case ends,
// so that the test's folder goes with what is in them.
class FolderRightsGivenBack {
public:
    explicit FolderRightsGivenBack(std::vector<std::string> folders) : folders(std::move(folders)) {}
    ~FolderRightsGivenBack()
    {
        for (const std::string& folder : folders)
            chmod(folder.c_str(), 0700);
    }
    FolderRightsGivenBack(const FolderRightsGivenBack&) = delete;
    FolderRightsGivenBack& operator=(const FolderRightsGivenBack&) = delete;

private:
    std::vector<std::string> folders;
};

// A temporary folder the test program's cases share, made at its first use and removed as the
// program ends (CTest runs each case in a process of its own); its path ends in "/". A program
// that cannot make one stops at once rather than write where it runs.
inline const std::string& TestProgramFolder()
{
    static const TestTempDir folder;
    static const std::string path = folder.Path() + "/";
    if (folder.Path().empty()) {
        std::perror("no temporary folder for the test");
        std::abort();
    }
    return path;
}

// A limit on the size of files the process writes, for the lifetime of the object: a write past
// it fails with EFBIG (SIGXFSZ ignored meanwhile), as on a full disk, even for root.
class TestFileSizeLimit {
public:
    explicit TestFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = bytes;
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ok = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~TestFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    TestFileSizeLimit(const TestFileSizeLimit&) = delete;
    TestFileSizeLimit& operator=(const TestFileSizeLimit&) = delete;
    bool Ok() const { return ok; }

private:
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
    bool ok = false;
};

// Two connected pseudo-terminals made by socat: what is written at A is read at B and back.
class SocatPtyPair {
public:
    SocatPtyPair()
    {
        a = dir.Path() + "/a";
        b = dir.Path() + "/b";
        Start();
    }
    bool Ok() const { return ok; }
    const std::string& A() const { return a; }
    const std::string& B() const { return b; }
    const std::string& Dir() const { return dir.Path(); }
    pid_t Pid() const { return child.Pid(); }

    ~SocatPtyPair()
    {
        if (fd >= 0)
            close(fd);
    }

    // Ends the bridge: both terminals vanish, as a pulled USB adapter's does.
    void Stop()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
        child.Stop();
        unlink(a.c_str()); // socat removes its links as it ends; a killed one may not
        unlink(b.c_str());
        ok = false;
    }
    // A new bridge under the same names, as one restarted: true once both ends are there.
    bool Restart()
    {
        Stop();
        Start();
        return ok;
    }

    // Writes text at end A, which stays open from the first write to the end.
    bool WriteA(const std::string& text)
    {
        if (fd < 0)
            fd = open(a.c_str(), O_WRONLY | O_NOCTTY);
        if (fd < 0)
            return false;
        size_t sent = 0;
        while (sent < text.size()) {
            ssize_t n = write(fd, text.data() + sent, text.size() - sent);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        return sent == text.size();
    }

private:
    void Start()
    {
        child.Start({"socat", "PTY,raw,echo=0,link=" + a, "PTY,raw,echo=0,link=" + b});
        ok = WaitForPath(a) && WaitForPath(b);
    }

    TestTempDir dir;
    TestChild child;
    std::string a, b;
    bool ok = false;
    int fd = -1;
};
