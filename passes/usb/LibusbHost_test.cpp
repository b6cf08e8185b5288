// What the libusb backend does on a machine without the receiver.
#include "passes/usb/LibusbHost.h"

#include "passes/usb/ReceiverLink.h"
#include "passes/usb/SimulatedReceiver.h"
#include "passes/usb/UsbTestSupport_testutil.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

class Libusb : public ::testing::TestWithParam<bool> {};

// Counts the run loop's looks at the device list (polling) or at the hotplug queue.
class LookingHost : public LibusbHost {
public:
    using LibusbHost::LibusbHost;
    std::atomic<int> looks{0};

protected:
    void Dispatch() override
    {
        LibusbHost::Dispatch();
        if (!Polling())
            ++looks;
    }
    void Poll() override
    {
        LibusbHost::Poll();
        ++looks;
    }
};

TEST_P(Libusb, NoReceiverFoundAndCleanShutdown)
{
    LookingHost host(GetParam());
    ASSERT_EQ(0, host.Init()) << "libusb_init failed";
    if (GetParam())
        EXPECT_TRUE(host.Polling());
    int arrivals = 0;
    EXPECT_EQ(0, host.Watch(
                     kReceiverVendor, kReceiverBootProduct, [&](auto) { ++arrivals; }, [](auto) {}));
    EXPECT_EQ(0, host.Watch(
                     kReceiverVendor, kReceiverRunningProduct, [&](auto) { ++arrivals; }, [](auto) {}));
    const int watchLooks = host.looks; // Watch looks once itself
    std::thread loop([&] { host.Run(); });
    // The loop's own look, where a receiver plugged in later would be reported.
    EXPECT_TRUE(WaitFor([&] { return host.looks > watchLooks; }, 30000ms));
    const auto stopAt = std::chrono::steady_clock::now();
    host.Stop();
    loop.join();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 500ms);
    host.Shutdown();
    host.Shutdown(); // twice is harmless
    EXPECT_EQ(0, arrivals);
    EXPECT_EQ(0u, host.KnownDevices());
}

INSTANTIATE_TEST_SUITE_P(HotplugOrPolling, Libusb, ::testing::Values(false, true));

TEST(LibusbLink, NoReceiverInitSucceedsAndNothingIsSent)
{
    ConsoleLog console;
    {
        CUSb usb(std::make_shared<LibusbHost>());
        usb.SetConsole(console.Fn());
        ASSERT_EQ(1, usb.InitUSB());
        // The driver has set its watches and runs the host's loop: from here on a receiver would
        // be reported.
        ASSERT_TRUE(WaitFor([&] { return console.Contains("We are near the end"); }, 10000ms));
        usb.ReadISO();
        EXPECT_EQ(0, usb.packetCount);
        EXPECT_EQ('2', usb.transfer->control.load());
        EXPECT_TRUE(usb.DriverRunning());
    } // joins the driver thread
    EXPECT_TRUE(console.Contains("Looking for devices matching vendor ID=4725 and product ID=128"));
    EXPECT_TRUE(console.Contains("We are at the end"));
    EXPECT_FALSE(console.Contains("Raw device added."));
}

TEST(LibusbLink, SelectionFromTheEnvironment)
{
    setenv("NIMBRA_RECEIVER", "simulator", 1);
    EXPECT_NE(nullptr, dynamic_cast<SimulatedReceiver*>(MakeReceiverHost().get()));
    // A file that cannot be played still gives the simulator (playing noise), with a message.
    setenv("NIMBRA_RECEIVER", "simulator:/nowhere/pass.wav", 1);
    EXPECT_NE(nullptr, dynamic_cast<SimulatedReceiver*>(MakeReceiverHost().get()));
    setenv("NIMBRA_RECEIVER", "usb", 1);
    EXPECT_NE(nullptr, dynamic_cast<LibusbHost*>(MakeReceiverHost().get()));
    unsetenv("NIMBRA_RECEIVER");
    EXPECT_NE(nullptr, dynamic_cast<LibusbHost*>(MakeReceiverHost().get()));
    // The simulator's firmware: the shared folder, then share/nimbrafiles/ beside the executable's folder.
    EXPECT_EQ(
        (std::vector<wxString>{SharedFilesFolder() + "simulator/", "/opt/nb/share/nimbrafiles/simulator/"}),
        FirmwareFolders("/data", true, "/opt/nb/bin"));
    EXPECT_EQ(std::vector<wxString>{SharedFilesFolder() + "simulator/"}, FirmwareFolders("/data", true, ""));
    EXPECT_EQ((std::vector<wxString>{"/data/", SharedFilesFolder()}), FirmwareFolders("/data", false));
}

} // namespace
