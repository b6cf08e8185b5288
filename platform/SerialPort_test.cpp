#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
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

TEST(SerialPort, RefusesWhatIsNotATerminal)
{
    TestTempDir dir;
    const std::string file = dir.Path() + "/plain";
    std::ofstream(file) << "$GPRMC\r\n";
    const std::string locked = dir.Path() + "/locked";
    std::ofstream(locked) << "x";
    chmod(locked.c_str(), 0);
    struct Case {
        std::string device, why;
    } cases[] = {
        {file, "is not a serial port"},
        {"/dev/null", "is not a serial port"},
        {dir.Path() + "/missing", "not found"},
        {"", "names no device"},
        {geteuid() == 0 ? file : locked,
         geteuid() == 0 ? "is not a serial port" : "cannot be opened: permission denied"},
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
