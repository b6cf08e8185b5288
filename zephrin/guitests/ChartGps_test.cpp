// The main frame's GPS switch through its port dialog (a serial port that cannot be opened, a real
// pseudo-terminal, none) and the chart view's cycle taking, or not taking, the frame's fix.
#include "kit/GuiMessages.h"
#include "kit/Ticker.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "nav/GPSSel.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/Loopback_testutil.h"
#include "platform/TestChild.h"
#include "platform/Time.h"
#include "platform/testing/TestClock.h"
#include "platform/testing/CallWatch.h"
#include "platform/testing/WithoutRootPowers.h"
#include "platform/SerialPort.h"
#include "zephrin/guitests/ChartMainFrame_testutil.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

class ChartGps : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTestClockOffset(0); // whatever ran before in this process
        store->Write("Com Port", "NONE");
        frame = new WXZephrinFrame(&manager, nullptr, "chart", wxDefaultPosition, wxSize(400, 300),
                                   wxDEFAULT_FRAME_STYLE);
        // Only the ticks the test makes: the frame's own one at switch-on is counted.
        frame->ticker->Stop();
        services.mainFrame = frame;
        before = InstallServices(&services);
    }

    void TearDown() override
    {
        InstallServices(before);
        frame->Destroy();
        guitest::FlushEvents();
    }

    // Switches GPS on through the port dialog, answered with choice or cancelled.
    void SwitchOn(const wxString& choice, bool accept = true)
    {
        guitest::WhenShown<CGPSSel> answer([&](CGPSSel& dialog) {
            if (!accept) {
                dialog.EndModal(wxID_CANCEL);
                return;
            }
            dialog.GetChoice()->SetStringSelection(choice);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(&dialog);
            dialog.ProcessWindowEvent(ok);
        });
        wxCommandEvent command;
        frame->OnGPS(command);
        EXPECT_TRUE(answer.seen);
    }

    wxString Status() const { return frame->GetStatusBar()->GetStatusText(4); }

    // One tick of the frame; with sleeps set, the sleeps it asked for are counted.
    void Tick()
    {
        const int slept = sleeps ? sleeps->Count() : 0;
        wxUpdateUIEvent event(ID_TICK_FRAME);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        if (sleeps)
            sleptInTicks += sleeps->Count() - slept;
    }
    // Ticks (a few milliseconds apart, standing in for the frame's timer, which is not running here)
    // until the frame does what is awaited, for ten seconds at most.
    bool TickUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Tick();
            if (!done())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // The frame's GPS server on 127.0.0.1 at port, with the clock moved by the test.
    void UseServer(int port)
    {
        frame->comPort = "TCP/IP";
        frame->gpsHost = " 127.0.0.1 ";
        frame->gpsPort = wxString::Format("%d", port);
    }
    struct ClockBack {
        ~ClockBack() { SetTestClockOffset(0); }
    } clockBack;

    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    wxDocManager manager;
    WXZephrinFrame* frame = nullptr;
    ZephrinServices services;
    ZephrinServices* before = nullptr;
    callwatch::Sleeps* sleeps = nullptr;
    int sleptInTicks = 0;
};

TEST_F(ChartGps, SwitchOnOpensTheChosenPortOrSaysItCouldNot)
{
    SocatPtyPair pair, held;
    ASSERT_TRUE(pair.Ok() && held.Ok());
    store->Write("Serial Device COM2", "/nonexistent/gps-device");
    store->Write("Serial Device COM3", wxString(pair.B()));
    store->Write("Serial Device COM4", wxString(held.B()));
    wxSerialPort holder; // another program's
    ASSERT_GE(holder.Open(held.B().c_str()), 0);
    struct Case {
        const char* choice;
        bool accept;
        bool on;   // GPS input on (and checked) afterwards
        bool open; // its port open
        wxString message;
        const char* stored; // "Com Port" afterwards
    } cases[] = {
        {"COM2", false, false, false, "", "NONE"}, // cancelled: nothing changes
        // The port and the cause are named, as at start-up; GPS is on all the same, waiting for
        // its port, which the ticks take once it is there.
        {"COM2", true, true, false, "GPS Could not be opened\n/nonexistent/gps-device not found", "COM2"},
        {"COM4", true, true, false, "GPS Could not be opened\n" + wxString(held.B()) + " Port busy", "COM4"},
        {"COM3", true, true, true, "", "COM3"},
        // No source: GPS is off, as after a switch-off.
        {"NONE", true, false, false, "", "NONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        frame->gpsOn = false;
        messages.Clear();
        const int ticks = frame->tickCount;
        SwitchOn(c.choice, c.accept);
        EXPECT_EQ(frame->gpsOn, c.on);
        wxUpdateUIEvent check(ID_GPS);
        frame->ProcessWindowEvent(check);
        EXPECT_EQ(check.GetChecked(), c.on) << "the menu's check mark";
        EXPECT_EQ(store->Read("Com Port", ""), c.stored);
        EXPECT_EQ(frame->comPort, c.accept ? wxString(c.choice) : wxString("NONE"));
        // Switched on, the frame ticks at once.
        EXPECT_EQ(frame->tickCount, ticks + (c.on ? 1 : 0));
        if (frame->comPort != "NONE")
            EXPECT_EQ(frame->gps.isOpen, c.open);
        if (!c.message.empty()) {
            ASSERT_EQ(messages.Count(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, c.message);
            EXPECT_EQ(messages.Messages()[0].caption, "Message");
        } else {
            EXPECT_EQ(messages.Count(), 0u);
        }
    }
}

// A chart window as the program makes it, on its main frame, with a normal user's rights; GPS off.
class ChartGpsWindow : public ::testing::Test, protected ChartMainFrameParts {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pair.Ok());
        ASSERT_TRUE(user.Lowered());
        store->Write("Com Port", "NONE");
        store->Write("Serial Device COM3", wxString(pair.B()));
        MakeMainFrame();
        ASSERT_NE(manager.CreateDocument("", wxDOC_NEW), nullptr);
        frame = wxDynamicCast(manager.GetDocumentsVector().front()->GetFirstView()->GetFrame(), wxFrame);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override { CloseMainFrame(); }

    enum class Door { Menu, Tool };
    // Clicks "GPS Fix enable" in the chart window: the item or tool turns its own mark over, as a
    // click does, and its command goes out; the port dialog shown meanwhile is answered with
    // choice. Whether the dialog was shown.
    bool Click(Door door, const wxString& choice)
    {
        guitest::WhenShown<CGPSSel> answer([&](CGPSSel& dialog) {
            dialog.GetChoice()->SetStringSelection(choice);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(&dialog);
            dialog.ProcessWindowEvent(ok);
        });
        if (door == Door::Menu) {
            frame->ProcessCommand(frame->GetMenuBar()->FindItem(ID_GPS));
        } else {
            wxToolBar* tools = frame->GetToolBar();
            const bool pressed = !tools->GetToolState(ID_GPS);
            tools->ToggleTool(ID_GPS, pressed);
            tools->OnLeftClick(ID_GPS, pressed);
        }
        answer.Stop();
        return answer.seen;
    }
    // What the window shows of GPS once it has updated its menu and tools: the menu item's check
    // mark and the tool's state.
    std::pair<bool, bool> Shown()
    {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return {frame->GetMenuBar()->IsChecked(ID_GPS), frame->GetToolBar()->GetToolState(ID_GPS)};
    }

    SocatPtyPair pair;
    WithoutRootPowers user;
    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    wxFrame* frame = nullptr;
};

// "NONE" chosen in the port dialog by the menu item or the tool: GPS is off, its check mark and
// tool say so, nothing is opened or said, and the next click asks for a port again and switches
// GPS on.
TEST_F(ChartGpsWindow, NoneLeavesGpsOffAndTheNextClickSwitchesItOn)
{
    const std::pair<bool, bool> off{false, false}, on{true, true};
    for (Door door : {Door::Menu, Door::Tool}) {
        SCOPED_TRACE(door == Door::Menu ? "menu item" : "tool");
        messages.Clear();
        ASSERT_EQ(Shown(), off);
        ASSERT_TRUE(Click(door, "NONE"));
        EXPECT_FALSE(mainFrame->gpsOn);
        EXPECT_EQ(Shown(), off);
        EXPECT_EQ(mainFrame->comPort, "NONE");
        EXPECT_EQ(store->Read("Com Port", ""), "NONE");
        for (int i = 0; i < 16; ++i) {
            wxUpdateUIEvent tick(ID_TICK_FRAME);
            tick.SetEventObject(mainFrame);
            mainFrame->GetEventHandler()->ProcessEvent(tick);
        }
        EXPECT_FALSE(mainFrame->gps.serialPort->IsOpen());
        EXPECT_EQ(messages.Count(), 0u);

        EXPECT_TRUE(Click(door, "COM3")) << "the next click asked for no port";
        EXPECT_TRUE(mainFrame->gpsOn);
        EXPECT_EQ(Shown(), on);
        EXPECT_TRUE(mainFrame->gps.serialPort->IsOpen());
        EXPECT_EQ(messages.Count(), 0u);

        EXPECT_FALSE(Click(door, "COM3")) << "a click on GPS that runs asks for no port";
        EXPECT_FALSE(mainFrame->gpsOn);
        EXPECT_EQ(Shown(), off);
        EXPECT_FALSE(mainFrame->gps.serialPort->IsOpen());
    }
}

// GPS off and on again, and a change of port and back, open the port each time with what a user
// may do, and its sentences arrive.
TEST_F(ChartGps, APortSwitchedOffOpensAgain)
{
    SocatPtyPair pair, other;
    ASSERT_TRUE(pair.Ok() && other.Ok());
    store->Write("Serial Device COM3", wxString(pair.B()));
    store->Write("Serial Device COM4", wxString(other.B()));
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    wxCommandEvent command;
    for (const char* choice : {"COM3", "COM3", "COM4", "COM3"}) {
        SCOPED_TRACE(choice);
        frame->gpsOn = false;
        SwitchOn(choice);
        ASSERT_TRUE(frame->gpsOn);
        EXPECT_TRUE(frame->gps.serialPort->IsOpen());
        frame->OnGPS(command); // off
        ASSERT_FALSE(frame->gpsOn);
    }
    SwitchOn("COM3");
    ASSERT_TRUE(frame->gpsOn);
    EXPECT_EQ(messages.Count(), 0u);
    const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
    ASSERT_TRUE(pair.WriteA(rmc + std::string(70, 'x')));
    EXPECT_TRUE(TickUntil([&] { return frame->gps.fixValid; }));
    EXPECT_EQ(frame->gps.latDegrees, 48);
}

// A port that goes while the frame's own ticker runs: the box that says so does not hold up the
// ticks, which take the port again once it is back, while nobody has answered the box yet.
TEST_F(ChartGps, ABoxAboutALostPortHoldsUpNoTick)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    store->Write("Serial Device COM3", wxString(pair.B()));
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    SwitchOn("COM3");
    ASSERT_TRUE(frame->gpsOn);
    ASSERT_TRUE(frame->gps.serialPort->IsOpen());

    int shown = 0;
    bool answered = false;
    bool takenWhileShown = false;
    InstallGuiMessageHandler([&](const wxString&, const wxString&, long, wxWindow*) {
        ++shown;
        // Nobody answers until the port is open again (or, when the ticks stand still, ten
        // seconds have gone).
        wxDialog box(nullptr, wxID_ANY, "Message");
        const bool restarted = pair.Restart();
        EXPECT_TRUE(restarted);
        SetTestClockOffset(CGpsi::RetryIntervalMs); // the next try is due
        wxStopWatch open;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            takenWhileShown = takenWhileShown || frame->gps.serialPort->IsOpen();
            if ((takenWhileShown || open.Time() > 10000) && box.IsModal())
                box.EndModal(wxID_OK);
        });
        watch.Start(5);
        box.ShowModal();
        answered = true;
        return wxOK;
    });
    pair.Stop();
    frame->ticker->interval = 20;
    frame->ticker->Start(frame->ticker->interval);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return answered; }, 20000));
    frame->ticker->Stop();
    SetMessageHandler({});
    guitest::FlushEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(takenWhileShown) << "the port came back while the box about its loss waited";
}

// A port that is busy when GPS is switched on again is said with its cause; once it is let go the
// ticks take it, as they do after a start-up that found it busy.
TEST_F(ChartGps, APortBusyAtSwitchOnIsTakenByTheTicksOnceFree)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    store->Write("Serial Device COM3", wxString(pair.B()));
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    wxCommandEvent command;
    SwitchOn("COM3");
    ASSERT_TRUE(frame->gpsOn);
    frame->OnGPS(command); // off
    // Another program takes the port meanwhile.
    auto holder = std::make_unique<wxSerialPort>();
    ASSERT_GE(holder->Open(pair.B().c_str()), 0);
    SwitchOn("COM3");
    EXPECT_TRUE(frame->gpsOn) << "on, waiting for its port";
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "GPS Could not be opened\n" + wxString(pair.B()) + " Port busy");

    holder.reset();
    Tick();
    EXPECT_FALSE(frame->gps.serialPort->IsOpen()) << "tried again before the retry interval";
    SetTestClockOffset(CGpsi::RetryIntervalMs);
    Tick();
    EXPECT_TRUE(frame->gps.isOpen);
    EXPECT_TRUE(frame->gps.serialPort->IsOpen());
    EXPECT_EQ(messages.Count(), 1u);
}

// A GPS server that refuses, then listens: the ticks never wait and never connect on the window's
// thread, the person hears once that the server cannot be reached, it is not tried at every tick,
// and it is taken once it listens.
TEST_F(ChartGps, ServerIsReachedOffTheWindowsThreadAndItsAbsenceSaidOnce)
{
    const int refused = FreePortWithNoListener();
    UseServer(refused);
    callwatch::Sleeps watchSleeps;
    sleeps = &watchSleeps;
    callwatch::ConnectCount connects;

    Tick();
    EXPECT_EQ(sleptInTicks, 0) << "the tick waited";
    ASSERT_TRUE(TickUntil([&] { return messages.Count() > 0; }));
    for (int i = 0; i < 20; ++i)
        Tick();
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              wxString::Format(
                  "GPS Could not be opened\nThe GPS server 127.0.0.1 port %d cannot be reached: ", refused) +
                  "Connection refused");
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    EXPECT_EQ(connects.All(), 1) << "tried again before the retry interval";
    EXPECT_FALSE(frame->gpsConnected);

    Listener server;
    UseServer(server.port);
    SetTestClockOffset(GpsServerLink::RetryIntervalMs);
    ASSERT_TRUE(TickUntil([&] { return frame->gpsConnected; }));
    EXPECT_GE(server.Accept(), 0);
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_EQ(connects.OnThisThread(), 0) << "connected on the window's thread";
    EXPECT_EQ(sleptInTicks, 0) << "the ticks waited";
}

// A GPS server that takes each connection and hangs up at once: the loss is said once however often
// it drops, and after each drop the server is tried again no sooner than after a failed connect.
// A connection that held and then drops is said again.
TEST_F(ChartGps, AServerThatKeepsHangingUpIsSaidOnceAndTriedAgainCalmly)
{
    Listener server;
    UseServer(server.port);
    std::atomic<int> connects{0};
    callwatch::BeforeConnect atConnect([&] { ++connects; });
    long long clock = 0;
    // Connects, is dropped after the clock moved on by upFor, and is seen to be lost.
    auto dropped = [&](long long upFor) {
        ASSERT_TRUE(TickUntil([&] { return frame->gpsConnected; }));
        const int tries = connects.load();
        ASSERT_GE(server.Accept(), 0);
        clock += upFor;
        SetTestClockOffset(clock);
        server.ClosePeer();
        ASSERT_TRUE(TickUntil([&] { return !frame->gpsConnected; }));
        EXPECT_EQ(Status(), "!!gps off!!");
        // Ticks with room for an attempt the loss might have started to reach its connect: a connect
        // that must not come has nothing to wait on, so these 20 ticks give it its chance.
        for (int i = 0; i < 20; ++i) {
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(connects.load(), tries) << "tried again before the retry interval";
        clock += GpsServerLink::RetryIntervalMs;
        SetTestClockOffset(clock);
    };
    struct Case {
        const char* what;
        long long upFor;
        size_t said; // losses said in all, afterwards
    } cases[] = {
        {"first drop", 0, 1},     {"second drop", 0, 1},
        {"third drop", 1000, 1},  {"held, then dropped", GpsServerLink::HeldMs, 2},
        {"dropping again", 0, 2}, {"and again", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(dropped(c.upFor));
        ASSERT_EQ(messages.Count(), c.said);
        EXPECT_EQ(messages.Messages().back().text, "GPS Server Connection lost");
        EXPECT_EQ(messages.Messages().back().caption, "Message");
    }
    EXPECT_EQ(connects.load(), 6);
}

// Each fifteenth tick of the view takes the frame's fix into the chart, says "*GPS*", or "gps off"
// without a valid fix and keeps the chart's own position, course and speed. With no GPS, or its
// server away (the frame said "!!gps off!!"), the cycle leaves all that alone.
TEST_F(ChartGps, ViewCycleTakesAValidFixOrSaysGpsOff)
{
    auto* doc = new WXZephrinDoc;
    std::unique_ptr<WXZephrinView> view(new WXZephrinView);
    view->SetDocument(doc);
    struct Case {
        const char* port;
        bool connected; // the GPS server's link
        bool fixValid;
        const char* status;
        double lat, lon, course, speed; // the chart's afterwards
    } cases[] = {
        {"NONE", false, true, "before", -33.5, 151.25, 45, 5},
        {"TCP/IP", true, false, "gps off", -33.5, 151.25, 45, 5},
        {"TCP/IP", false, true, "before", -33.5, 151.25, 45, 5},
        {"COM1", false, false, "gps off", -33.5, 151.25, 45, 5},
        {"TCP/IP", true, true, "*GPS*", 38.25, -20.5, 90, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.port << " connected " << c.connected << " fix " << c.fixValid);
        frame->gpsConnected = c.connected;
        doc->lat = -33.5;
        doc->lon = 151.25;
        doc->course = 45;
        doc->speed = 5;
        Inside(view).cogText = "COG: 45.0";
        frame->SetStatusText("before", 4);
        frame->comPort = c.port;
        CGpsi& gps = frame->gps;
        gps.fixValid = c.fixValid;
        gps.latDegrees = 38;
        gps.latMinutes = 15;
        gps.latHemisphere = "N";
        gps.lonDegrees = 20;
        gps.lonMinutes = 30;
        gps.lonHemisphere = "W";
        gps.course = 90;
        gps.speed = 12;
        Inside(view).stepping.tickCount = 15;
        view->LiveTick();
        EXPECT_EQ(Status(), c.status);
        EXPECT_NEAR(doc->lat, c.lat, 1e-4);
        EXPECT_NEAR(doc->lon, c.lon, 1e-4);
        EXPECT_EQ(doc->course, c.course);
        EXPECT_EQ(doc->speed, c.speed);
        EXPECT_EQ(Inside(view).cogText, wxString::Format("COG: %3.1f", c.course));
    }
    EXPECT_EQ(messages.Count(), 0u);
}

} // namespace
