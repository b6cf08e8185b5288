#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads from the port until want bytes arrived or about two seconds passed.
std::string ReadFor(wxSerialPort& port, size_t want)
{
    std::string got;
    char buf[256];
    for (int i = 0; i < 200 && got.size() < want; ++i) {
        port.WaitReadable(10);
        int n = port.Read(buf, sizeof buf);
        if (n > 0)
            got.append(buf, size_t(n));
    }
    return got;
}

// Opens the device as another program of the user would (cat, a logger): a plain open(2) from a
// thread without root's powers. 0 when it opens, else the errno.
int OpenedByAnother(const std::string& path)
{
    int error = -1;
    std::thread([&] {
        WithoutRootPowers user;
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        error = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
    }).join();
    return error;
}

// Another program holding the device through this layer, until it is killed.
class Holder {
public:
    explicit Holder(const std::string& path)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            ::close(ready[0]);
            wxSerialPort port;
            const char opened = port.Open(path.c_str()) >= 0 ? '1' : '0';
            if (::write(ready[1], &opened, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        ::close(ready[1]);
        char opened = '0';
        holds = pid > 0 && ::read(ready[0], &opened, 1) == 1 && opened == '1';
        ::close(ready[0]);
    }
    ~Holder() { Kill(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool Holds() const { return holds; }
    // SIGKILL: no close, no clean-up of its own; only what the kernel does at any exit.
    void Kill()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

private:
    pid_t pid = -1;
    bool holds = false;
};

} // namespace

TEST(SerialDevicePath, ComNamesAndMappedNames)
{
    ScopedSettingsStore store("RIRAV1");
    struct Case {
        const char* name;
        const char* device;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM4", "/dev/ttyS3"},
        {"com2", "/dev/ttyS1"},
        {"COM5", ""},
        {"COM10", ""},
        {"NONE", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialDevicePath(c.name, &*store), c.device) << c.name;
    store->Write("Serial Device COM1", "/dev/ttyUSB0");
    store->Write("Serial Device COM7", "/tmp/pty");
    EXPECT_EQ(SerialDevicePath("COM1", &*store), "/dev/ttyUSB0");
    EXPECT_EQ(SerialDevicePath("COM7", &*store), "/tmp/pty");
    EXPECT_EQ(SerialDevicePath("COM2", nullptr), "/dev/ttyS1");
}

// A name no device stands for is told at the first try, not at every retry; another name, or the
// same chosen anew, is told again. Only the state of the choice counts, not the port's tries.
TEST(ReopenRule, AnUnmappedNameIsToldOncePerName)
{
    const wxString notice = "Only COM1- COM4 allowed in UNIX";
    ReopenRule rule;
    const struct {
        const char* step;
        std::function<void()> before;
        const char* name;
        bool told;
    } steps[] = {
        {"first try", {}, "COM7", true},
        {"retry", [&] { rule.Failed(); }, "COM7", false},
        {"opened and lost meanwhile",
         [&] {
             rule.Opened();
             rule.Lost();
         },
         "COM7", false},
        {"another name", {}, "ttyGPS", true},
        {"the first again", {}, "COM7", true},
        {"chosen anew", [&] { rule.Reset(); }, "COM7", true},
    };
    for (const auto& s : steps) {
        if (s.before)
            s.before();
        EXPECT_EQ(rule.UnmappedNameNotice(s.name), s.told ? notice : wxString()) << s.step;
    }
}

TEST(SerialPort, RefusesWhatIsNotATerminal)
{
    TestTempDir dir;
    const std::string file = dir.Path() + "/plain";
    std::ofstream(file) << "$GPRMC\r\n";
    const std::string locked = dir.Path() + "/locked";
    std::ofstream(locked) << "x";
    chmod(locked.c_str(), 0);
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    struct Case {
        std::string device, why;
    } cases[] = {
        {file, "is not a serial port"},
        {"/dev/null", "is not a serial port"},
        {dir.Path() + "/missing", "not found"},
        {"", "names no device"},
        {locked, "cannot be opened: permission denied"},
        {"/tmp/" + std::string(5000, 'p'), "cannot be opened: file name too long"},
    };
    wxSerialPort port;
    for (const Case& c : cases) {
        EXPECT_LT(port.Open(c.device.c_str()), 0) << c.why;
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.OpenError(), c.why);
    }
    char buf[8];
    EXPECT_EQ(port.Read(buf, sizeof buf), 0) << "a read on a closed port gives 0";
    EXPECT_EQ(port.GetSettingsAsString(buf, sizeof buf), -1);
    EXPECT_EQ(port.Write("x", 1), -1);
}

TEST(SerialPort, MovesBytesBothWaysThroughAPtyPair)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    wxSerialPort a, b;
    wxSerialPort_DCS dcs;
    dcs.baud = 4800;
    ASSERT_GE(a.Open(pair.A().c_str(), &dcs), 0);
    ASSERT_GE(b.Open(pair.B().c_str(), &dcs), 0);

    char text[80];
    EXPECT_EQ(b.GetSettingsAsString(text, sizeof text), 8);
    EXPECT_STREQ(text, "4800-8N1");
    ASSERT_EQ(b.SetBaudRate(38400), 0);
    b.GetSettingsAsString(text, sizeof text);
    EXPECT_STREQ(text, "38400-8N1");
    EXPECT_EQ(b.SetBaudRate(12345), -1) << "an unknown rate is refused";
    b.GetSettingsAsString(text, sizeof text);
    EXPECT_STREQ(text, "38400-8N1");
    char small[4];
    EXPECT_EQ(b.GetSettingsAsString(small, sizeof small), 3);
    EXPECT_STREQ(small, "384");

    // Latin-1 and zero bytes pass unchanged.
    const std::string sent("$GPGLL,1\r\n\xe9\x00\xff", 13);
    ASSERT_EQ(a.Writev(sent.data(), sent.size(), 1000), int(sent.size()));
    EXPECT_EQ(ReadFor(b, sent.size()), sent);
    ASSERT_EQ(b.Writev("OK\r\n", 4, 1000), 4);
    EXPECT_EQ(ReadFor(a, 4), "OK\r\n");
}

TEST(SerialPort, ReadsAreBoundedAndThePortIsExclusive)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    WithoutRootPowers user; // root opens a terminal whatever claim another left on it
    ASSERT_TRUE(user.Lowered());
    wxSerialPort port;
    ASSERT_GE(port.Open(pair.B().c_str()), 0);

    // Nothing waiting: Read returns at once, Readv after its time-out.
    char buf[64];
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Read(buf, sizeof buf), 0);
    EXPECT_EQ(port.Readv(buf, sizeof buf, 150), 0);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 140);
    EXPECT_LT(ms, 1000);

    wxSerialPort second;
    EXPECT_LT(second.Open(pair.B().c_str()), 0) << "a port in use is busy";
    EXPECT_EQ(second.OpenError(), "Port busy");
    port.Close();
    EXPECT_EQ(port.Read(buf, sizeof buf), 0);
    EXPECT_GE(second.Open(pair.B().c_str()), 0) << "free again once closed";
    EXPECT_EQ(second.OpenError(), "");
}

// However the port is let go, it opens again, for us and for the user's other programs: GPS off
// and on, a change of port, a restart.
TEST(SerialPort, APortLetGoOpensAgainForUsAndForOthers)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    struct Case {
        const char* how;
        std::function<void(std::unique_ptr<wxSerialPort>&)> letGo;
    } cases[] = {
        {"closed", [](std::unique_ptr<wxSerialPort>& port) { port->Close(); }},
        {"destroyed", [](std::unique_ptr<wxSerialPort>& port) { port.reset(); }},
        {"opened on another device",
         [&](std::unique_ptr<wxSerialPort>& port) {
             EXPECT_GE(port->Open(pair.A().c_str()), 0) << port->OpenError();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto port = std::make_unique<wxSerialPort>();
        ASSERT_GE(port->Open(pair.B().c_str()), 0) << port->OpenError();
        c.letGo(port);
        const int other = OpenedByAnother(pair.B());
        EXPECT_EQ(other, 0) << std::strerror(other);
        wxSerialPort again;
        EXPECT_GE(again.Open(pair.B().c_str()), 0) << again.OpenError();
    }
}

// A program killed while it holds the port takes its claim with it; while it runs, and while a
// program holds the terminal exclusively on its own, the port is busy.
TEST(SerialPort, AClaimGoesWithAKilledProgramAndAHeldPortIsBusy)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    wxSerialPort port;
    {
        Holder holder(pair.B());
        ASSERT_TRUE(holder.Holds());
        EXPECT_LT(port.Open(pair.B().c_str()), 0) << "held by another program";
        EXPECT_EQ(port.OpenError(), "Port busy");
        holder.Kill();
        EXPECT_GE(port.Open(pair.B().c_str()), 0) << port.OpenError();
        port.Close();
        const int other = OpenedByAnother(pair.B());
        EXPECT_EQ(other, 0) << std::strerror(other);
    }

    const int exclusive = ::open(pair.B().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(exclusive, 0);
    ASSERT_EQ(ioctl(exclusive, TIOCEXCL), 0);
    EXPECT_LT(port.Open(pair.B().c_str()), 0) << "held exclusively by another program";
    EXPECT_EQ(port.OpenError(), "Port busy");
    ioctl(exclusive, TIOCNXCL);
    ::close(exclusive);
    EXPECT_GE(port.Open(pair.B().c_str()), 0) << port.OpenError();
}

// Stable device names (/dev/serial/by-id/usb-<maker>_<product>_<serial>-if00-port0) are long
// symbolic links to the device.
TEST(SerialPort, LongDevicePathsThroughALink)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    const std::string folder = pair.Dir() + "/serial/by-id";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    const std::string link = folder + "/usb-Prolific_Technology_Inc._USB-Serial_Controller_D_" +
                             std::string(150, '0') + "-if00-port0";
    ASSERT_EQ(symlink(pair.B().c_str(), link.c_str()), 0);
    wxSerialPort port;
    EXPECT_GE(port.Open(link.c_str()), 0) << port.OpenError();
    EXPECT_EQ(port.DeviceName(), wxString(link));
}
