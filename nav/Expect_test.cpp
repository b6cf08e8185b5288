#include "nav/Expect.h"

#include "platform/TestChild.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

const std::string kResponder = std::string(TEST_SOURCE_DIR) + "/testdata/pty_responder.py";

// A device on a pseudo-terminal that answers (or talks) only at one baud rate.
struct Device {
    Device(const char* name, int baud, const char* mode, const char* text)
    {
        link = dir.Path() + "/" + name;
        child.Start({"/usr/bin/python3", kResponder, link, std::to_string(baud), mode, text});
        ok = WaitForPath(link);
    }
    TestTempDir dir;
    TestChild child;
    std::string link;
    bool ok = false;
};

int abortCalls = -1;
void OnAbort(int code)
{
    abortCalls = code;
}

long long MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
        .count();
}

} // namespace

TEST(Expect, SendAndMatchTheAnswer)
{
    Device device("dev", 9600, "answer", "OK");
    ASSERT_TRUE(device.ok);
    wxSerialPort port;
    wxSerialPort_DCS dcs;
    dcs.baud = 9600;
    ASSERT_GE(port.Open(device.link.c_str(), &dcs), 0);
    Expect expect(&port);
    EXPECT_EQ(expect.Send("AT\r", "OK"), 1);
    EXPECT_EQ(expect.Received(), "OK");
    EXPECT_EQ(expect.Send("AT\r", "ERROR"), -1);

    // Wrong rate: line noise, no match.
    port.SetBaudRate(4800);
    EXPECT_EQ(expect.Send("AT\r", "OK"), -1);

    // Nothing comes back within the time-out.
    port.SetBaudRate(9600);
    expect.Timeout(200);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(expect.Send("AT", "OK"), -1); // no CR: the device waits for the end of the line
    EXPECT_GE(MsSince(t0), 190);
    EXPECT_LT(MsSince(t0), 2000);

    port.Close();
    EXPECT_EQ(expect.Send("AT\r", "OK"), -1) << "a closed port";
}

TEST(Expect, SendvRetriesAndAborts)
{
    Device device("busy", 9600, "answer", "BUSY");
    ASSERT_TRUE(device.ok);
    wxSerialPort port;
    wxSerialPort_DCS dcs;
    dcs.baud = 9600;
    ASSERT_GE(port.Open(device.link.c_str(), &dcs), 0);
    Expect expect(&port);
    expect.Retry("BUSY", 3);
    EXPECT_EQ(expect.Sendv("ATD\r", "[ABCDEFGHIJKLMNOPQRSTUVWXYZ]+"), -1);
    EXPECT_EQ(expect.Received(), "BUSY");

    expect.Retry("NO CARRIER", 3);
    EXPECT_EQ(expect.Sendv("ATD\r", "[ABCDEFGHIJKLMNOPQRSTUVWXYZ]+"), 1);

    abortCalls = -1;
    expect.Abort("BUSY", OnAbort);
    EXPECT_EQ(expect.Sendv("ATD\r", "[ABCDEFGHIJKLMNOPQRSTUVWXYZ]+"), -1);
    EXPECT_EQ(abortCalls, 0);
}

// Sendv makes as many attempts as Retry allows, and no more: a device that is busy twice and then
// answers is reached with three attempts and not with two.
TEST(Expect, SendvCountsItsAttempts)
{
    struct Case {
        int attempts;
        int result;
        const char* lastAnswer;
    } cases[] = {{3, 1, "CONNECT"}, {2, -1, "BUSY"}, {1, -1, "BUSY"}};
    for (const Case& c : cases) {
        Device device("busy", 9600, "answer", "BUSY|BUSY|CONNECT");
        ASSERT_TRUE(device.ok);
        wxSerialPort port;
        wxSerialPort_DCS dcs;
        dcs.baud = 9600;
        ASSERT_GE(port.Open(device.link.c_str(), &dcs), 0);
        Expect expect(&port);
        expect.Retry("BUSY", c.attempts);
        EXPECT_EQ(expect.Sendv("ATD\r", "[ABCDEFGHIJKLMNOPQRSTUVWXYZ]+"), c.result) << c.attempts;
        EXPECT_EQ(expect.Received(), c.lastAnswer) << c.attempts;
    }
}

// The scan finds the one rate at which the device answers.
TEST(PortScan, FindsThePortAndRate)
{
    Device device("gps", 4800, "answer", "OK");
    ASSERT_TRUE(device.ok);
    WithoutRootPowers user; // each scan opens the port the last one let go
    ASSERT_TRUE(user.Lowered());
    TestTempDir other;
    const std::string missing = other.Path() + "/none";
    serial_parm parm;
    EXPECT_EQ(scan_serialport("AT\r", "OK", &parm, missing.c_str(), "/dev/null", device.link.c_str(),
                              static_cast<const char*>(nullptr)),
              1);
    EXPECT_EQ(std::string(parm.name), device.link);
    EXPECT_EQ(parm.baud, 4800);

    serial_parm none;
    EXPECT_EQ(scan_serialport("AT\r", "OK", &none, missing.c_str(), static_cast<const char*>(nullptr)), -1);
    // A long stable name (as under /dev/serial/by-id/) is found like any other.
    const std::string longLink = other.Path() + "/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    ASSERT_EQ(symlink(device.link.c_str(), longLink.c_str()), 0);
    EXPECT_EQ(scan_serialport("AT\r", "OK", &none, longLink.c_str(), static_cast<const char*>(nullptr)), 1);
    EXPECT_EQ(std::string(none.name), longLink);
    // One that would not fit the name is passed over.
    serial_parm tooLong;
    const std::string beyond = "/tmp/" + std::string(PATH_MAX, 'l');
    EXPECT_EQ(scan_serialport("AT\r", "OK", &tooLong, beyond.c_str(), static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(tooLong.name[0], '\0');
}

TEST(PortScan, ParallelScanFindsTheTalkingPort)
{
    Device quiet("quiet", 9600, "answer", "OK");
    Device talker("talker", 9600, "emit", "$GPGGA,1");
    ASSERT_TRUE(quiet.ok && talker.ok);
    WithoutRootPowers user; // each scan opens the ports the last one let go
    ASSERT_TRUE(user.Lowered());
    serial_parm parm;
    EXPECT_EQ(scan_serialport_par("", "$GPGGA", &parm, 9600, quiet.link.c_str(), talker.link.c_str(),
                                  static_cast<const char*>(nullptr)),
              1);
    EXPECT_EQ(std::string(parm.name), talker.link);
    EXPECT_EQ(parm.baud, 9600);

    serial_parm none;
    EXPECT_EQ(scan_serialport_par("", "$GPGGA", &none, 9600, static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(scan_serialport_par("", "$GPGGA", &none, 12345, talker.link.c_str(),
                                  static_cast<const char*>(nullptr)),
              0)
        << "a rate the port refuses";
    serial_parm again;
    EXPECT_EQ(scan_serialport_par("", "$GPGGA", &again, 9600, talker.link.c_str(),
                                  static_cast<const char*>(nullptr)),
              1)
        << "found again by the next scan";
}
