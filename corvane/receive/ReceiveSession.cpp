#include "corvane/receive/ReceiveSession.h"

#include "passes/usb/ReceiverCommands.h"

#include <utility>

ReceiveSession::ReceiveSession()
{
    diagnostics.hooks.command = [this](const wxString& command) {
        if (usb)
            usb->WriteBulk(1, command);
    };
}

ReceiveSession::~ReceiveSession()
{
    Close();
}

void ReceiveSession::Close()
{
    capture.reset();
    if (!usb)
        return;
    // Bounded: without a unit nothing takes the command. The driver thread sends "9" at its next
    // read and ends. Not taken by a unit that never came, it is nothing to tell.
    if (!usb->StopDriver(STOP_COMMAND_WAIT_MS) && usb->ReceiverSeen())
        usb->Console(wxString::Format("The receiver did not take the stop command within %d ms\n",
                                      STOP_COMMAND_WAIT_MS));
    // The link goes with the close: a second close (the destructor's) waits for nothing.
    usb.reset();
}

int ReceiveSession::OpenLink(double stationLat, double stationLon, bool firstRun, int64_t nowMs, wxString* why)
{
    route.SetReference(stationLat, stationLon);
    if (!usb)
        usb = std::make_unique<CUSb>();
    const int interval = heartbeat.Probed(firstRun);
    // InitUSB leaves the stream command "2" pending.
    hardwareFound = usb->InitUSB(why) == 1;
    // Whether a receiver answers is seen on later ticks: nothing is held up meanwhile.
    receiverWatch.Started(nowMs, hardwareFound);
    return interval;
}

void ReceiveSession::StartStream()
{
    diagnostics.remoteTest = false;
    if (usb)
        usb->StartISO();
}

bool ReceiveSession::AskWithoutReceiver(int64_t nowMs)
{
    return receiverWatch.AskNow(nowMs, usb && usb->ReceiverSeen(), usb && usb->DriverRunning());
}

IdleActions ReceiveSession::IdleRead()
{
    if (usb && hardwareFound)
        usb->ReadISO();
    IdleActions idle = heartbeat.Idle(usb ? usb->text : wxString());
    // The first-run self test ends the tick before the block's text is used up.
    if (usb && !idle.firstRunSelfTest)
        usb->text.clear();
    return idle;
}

void ReceiveSession::FillState(TickState& state) const
{
    state.captureActive = capture && capture->CaptureActive();
    state.diagMode = diagnostics.diagMode;
    state.selfTest = diagnostics.selfTestRunning;
    state.snrMode = snrMode;
    state.serialText = serialText;
}

bool ReceiveSession::CanTune(const SessionStart& in) const
{
    if (diagnostics.diagMode || PassCapture::PassInView(in.passPlanned, in.nextAos, in.nextLos, in.now))
        return true;
    return in.nextLos.IsValid() && in.nextLos > in.now &&
           !PassCapture::ChannelCommand(in.passText, in.channels, false).empty();
}

bool ReceiveSession::StartCapture(const SessionStart& in, wxString* error)
{
    // Untuned, the receiver would go on sending its GPS stream into the picture.
    if (!CanTune(in)) {
        if (error)
            *error = NO_SATELLITE_TO_RECEIVE;
        return false;
    }
    CaptureStart start;
    start.passText = in.passText;
    // Started by hand with no planned pass in view: tuned to the next pass's satellite, but stored
    // with the times it was received, not as that pass.
    const bool manual = !PassCapture::PassInView(in.passPlanned, in.nextAos, in.nextLos, in.now);
    if (manual) {
        start.channelText = in.passText;
        start.passText = PassCapture::ManualPassText(in.stationLat, in.stationLon, in.now);
    }
    start.channels = in.channels;
    start.diagMode = diagnostics.diagMode;
    start.sampleRate = in.sampleRate;
    start.lineLimit = manual ? in.maxLines : static_cast<int>(2 * (in.nextLos - in.nextAos).GetSeconds().ToLong());
    start.threaded = in.threaded;
    if (!capture)
        capture = std::make_unique<PassCapture>(*usb);
    if (!capture->Start(start, error))
        return false;
    capture->manual = manual;
    if (diagnostics.diagMode)
        diagnostics.BeginReception();
    return true;
}

CaptureResult ReceiveSession::StopCapture(const SessionStop& in)
{
    CaptureStop stop;
    stop.pictureFolder = in.pictureFolder;
    stop.now = in.now.GetTicks();
    // The diagnostics keep the samples they took in a store of their own and dump it themselves.
    const bool diagDump = diagnostics.diagMode;
    stop.diagMode = false;
    stop.saturationMode = saturationMode;
    stop.diagReport = diagnostics.diagReport;
    CaptureResult result;
    if (capture) {
        // The serial is used up only for a picture that will be written.
        stop.serial = capture->demod.LineNumber() > 5 && !saturationMode && in.takeSerial ? in.takeSerial() : 0;
        if (capture->manual)
            capture->passText += PassCapture::ReceivedUntil(in.now);
        result = capture->Stop(stop); // the thread is stopped and joined here
        if (!result.unsaved.bytes.empty()) {
            result.unsaved.pictureFolder = in.pictureFolder;
            result.unsaved.dataFolder = in.dataFolder;
            result.picture = pictures.Keep(std::move(result.unsaved), result.picture.message, in.now);
            result.unsaved = UnsavedPicture();
        }
    }
    if (diagDump && !diagnostics.WriteDump(stop.pictureFolder + "samples.dmp"))
        result.dumpError = "Dump Open Failed";
    diagnostics.EndReception();
    saturationMode = false;
    return result;
}

bool ReceiveSession::DemodulatorStep(bool stopAtLos, bool showScope, apt::DemodObserver* observer)
{
    if (!capture)
        return false;
    if (stopAtLos)
        capture->demod.StopAtLossOfSignal();
    capture->demod.SetShowScope(showScope);
    return capture->Step(observer) == apt::CAptDemod::CONTINUE;
}

int ReceiveSession::DiagnosticsStep(bool showScope)
{
    diagnostics.showScope = showScope;
    // A self test started during a pass takes that reception over from the demodulator.
    if (!diagnostics.Receiving())
        diagnostics.BeginReception();
    if (capture)
        diagnostics.Diagnose(capture->buffers);
    if (!diagnostics.selfTestRunning)
        return 0;
    diagnostics.SelfTest();
    return diagnostics.selfTestRunning ? diagnostics.NextSelfTestTickMs() : 0;
}

void ReceiveSession::ReceiverCommand(char command, bool receiving)
{
    if (usb && receiving)
        usb->WriteBulk(1, rx::Text(command));
}

CommandFile::Result ReceiveSession::CheckMail(const wxString& pictureFolder, MailCommands* commands,
                                              wxString* report)
{
    std::string text;
    const CommandFile::Result result = mail.Check(pictureFolder, &text, report);
    if (result == CommandFile::READ && commands)
        *commands = ParseMail(text);
    return result;
}
