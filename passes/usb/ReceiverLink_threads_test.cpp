// The link, the driver thread and the capture thread in real time over the simulator. Run under
// ThreadSanitizer with the other thread tests.
#include "passes/usb/ComWatch.h"
#include "passes/usb/ReceiverLink.h"
#include "passes/usb/SimulatedReceiver.h"
#include "passes/usb/UsbTestSupport_testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(ReceiverLinkThreads, RealTimeCaptureAndCleanShutdown)
{
    auto sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::RealTime);
    auto source = std::make_shared<RecordingSource>();
    sim->SetAudioSource(source);
    sim->SetReenumerateDelay(100);
    sim->SetQuietGap(0);
    ConsoleLog console;
    ByteSink sink;
    {
        CUSb usb(sim);
        usb.SetConsole(console.Fn());
        usb.SetFirmwareFolders({SimulatorFirmwareFolder()});
        ASSERT_EQ(1, usb.InitUSB());
        // Idle: the heartbeat's part, GPS text on the GUI thread.
        wxString text;
        ASSERT_TRUE(WaitFor(
            [&] {
                usb.ReadISO();
                text += usb.text;
                return text.Contains("$GPRMC,");
            },
            5000ms))
            << console.All();

        // A pass: the channel command, then the capture thread takes the blocks.
        usb.WriteBulk(1, "0");
        ASSERT_TRUE(WaitFor([&] { return sim->Commands().size() >= 2; }, 2000ms));
        CComWatch capture(usb, sink);
        ASSERT_TRUE(capture.Start());
        ASSERT_TRUE(WaitFor([&] { return capture.captureActive.load(); }, 1000ms));
        // Some 30,000 bytes (a second and more of the stream) taken in over many polls.
        EXPECT_TRUE(WaitFor([&] { return capture.polls.load() > 100 && sink.Bytes().size() > 30000; }, 20000ms))
            << capture.polls.load() << " polls, " << sink.Bytes().size() << " bytes";
        capture.Stop();
        EXPECT_FALSE(capture.captureActive);
        EXPECT_GT(capture.polls.load(), 100);
        capture.Stop(); // a second stop is harmless

        usb.WriteBulk(1, "9");
        ASSERT_TRUE(WaitFor([&] { return !usb.DriverRunning(); }, 2000ms)) << console.All();
        EXPECT_TRUE(console.Contains("We are at the end"));
    }
    ASSERT_EQ('9', sim->Commands().back().byte);

    // About 44,100 bytes a second, each one the source's.
    const std::vector<uint8_t> got = sink.Bytes();
    const std::vector<uint8_t> made = source->Bytes();
    ASSERT_GT(got.size(), 30000u);
    EXPECT_EQ(0u, got.size() % 2);
    // Every byte is the source's. A loaded machine can hold the driver or the capture thread up
    // for more than a block period; each block lost or taken out of turn then shows in the log.
    const int runs = SourceRuns(got, made);
    ASSERT_GE(runs, 1);
    EXPECT_LE(static_cast<size_t>(runs), 1 + sink.Log().size());
    EXPECT_LE(sink.Log().size(), 20u); // of about 45 blocks
}

TEST(ReceiverLinkThreads, DestroyedWhileStreaming)
{
    auto sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::RealTime);
    sim->SetReenumerateDelay(10);
    ConsoleLog console;
    auto usb = std::make_unique<CUSb>(sim);
    usb->SetConsole(console.Fn());
    usb->SetFirmwareFolders({SimulatorFirmwareFolder()});
    ASSERT_EQ(1, usb->InitUSB());
    ASSERT_TRUE(WaitFor([&] { return sim->ReadsCompleted() > 3; }, 3000ms));
    usb.reset(); // no "9": the destructor stops and joins the driver thread itself
    EXPECT_TRUE(console.Contains("We are at the end"));
}

// The interrupt signal (Ctrl-C) tells the streaming unit to stop, waits for the driver thread to
// send that and end, and ends the process with status 0.
TEST(ReceiverLinkThreads, InterruptStopsTheReceiverAndEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::RealTime);
            sim->SetReenumerateDelay(10);
            CUSb usb(sim);
            usb.SetFirmwareFolders({SimulatorFirmwareFolder()});
            if (usb.InitUSB() != 1 || !WaitFor([&] { return sim->ReadsCompleted() > 3; }, 5000ms))
                std::exit(2);
            std::raise(SIGINT);
            std::exit(3); // not reached
        },
        ::testing::ExitedWithCode(0), "\nInterrupted\n.*We are at the end");
}

} // namespace
