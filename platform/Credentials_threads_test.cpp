// Every call to the desktop's credential store is guarded by a watchdog thread that cancels it
// once its time-out has passed.
#include "platform/Credentials.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Points the session bus of this process at path while it lives. The service there is silent when
// a socket listens at path (connections wait in its backlog, nobody answers), and absent when
// nothing is there.
class SessionBusAt {
public:
    SessionBusAt(const std::string& path, bool listen)
    {
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
            saved = old;
            hadSaved = true;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
        if (!listen)
            return;
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~SessionBusAt()
    {
        if (fd >= 0)
            close(fd);
        if (hadSaved)
            setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    bool Listening() const { return fd >= 0; }

private:
    int fd = -1;
    std::string saved;
    bool hadSaved = false;
};

using Call = std::function<bool(SecretServiceCredentials&)>;

struct Named {
    const char* name;
    Call call;
};

const Named kCalls[] = {
    {"Lookup",
     [](SecretServiceCredentials& s) {
         wxString pw = "unchanged";
         return s.Lookup("RIRAV1", "SMTPpass", pw) == CredentialStore::Result::Failed && pw == "unchanged";
     }},
    {"Store", [](SecretServiceCredentials& s) { return !s.Store("RIRAV1", "SMTPpass", "pw"); }},
    {"Remove", [](SecretServiceCredentials& s) { return !s.Remove("RIRAV1", "SMTPpass"); }},
};

long long Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

} // namespace

TEST(CredentialWatchdog, ASilentServiceIsGivenUpAfterTheTimeOut)
{
    TestTempDir dir;
    SessionBusAt bus(dir.Path() + "/bus", true);
    ASSERT_TRUE(bus.Listening());
    bool first = true;
    for (const Named& c : kCalls) {
        SecretServiceCredentials secrets(300);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_TRUE(c.call(secrets)) << c.name << " fails";
        const long long ms = Milliseconds(std::chrono::steady_clock::now() - t0);
        // The process shares one session-bus connection: while the connection a call gave up on
        // is still being torn down, the next call gets it and fails at once (seen on a loaded
        // machine). The first call meets the silent service itself.
        if (first)
            EXPECT_GE(ms, 250) << c.name;
        first = false;
        EXPECT_LT(ms, 5000) << c.name;
        EXPECT_FALSE(secrets.LastError().empty()) << c.name << " in " << ms << " ms";
    }
}

TEST(CredentialWatchdog, AFailureThatComesAtOnceIsNotHeldForTheTimeOut)
{
    TestTempDir dir;
    SessionBusAt bus(dir.Path() + "/no-bus", false);
    for (const Named& c : kCalls) {
        SecretServiceCredentials secrets(30000);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_TRUE(c.call(secrets)) << c.name << " fails";
        EXPECT_LT(Milliseconds(std::chrono::steady_clock::now() - t0), 5000) << c.name;
        EXPECT_FALSE(secrets.LastError().empty()) << c.name;
    }
}
