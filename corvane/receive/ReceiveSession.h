#pragma once
// The tracker's receive session without a window: the receiver link, the pass capture, the
// heartbeat, the command file, the route log and the receiver diagnostics. The view hands in what
// the document and the settings hold, carries out the heartbeat's answers and shows the messages;
// the session opens the link, reads the idle stream and builds each capture's start and stop.
#include "corvane/receive/Heartbeat.h"
#include "corvane/receive/PassCapture.h"
#include "corvane/receive/TickRules.h"
#include "passes/diag/Diagnostics.h"
#include "passes/usb/ReceiverLink.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>

// A capture's start as the document and the settings give it.
struct SessionStart {
    wxString passText; // the planned pass (names the satellite to tune to)
    bool passPlanned = false;
    wxDateTime nextAos, nextLos;
    wxDateTime now; // the corrected clock
    double stationLat = 0, stationLon = 0;
    ChannelSettings channels;
    int maxLines = 0; // the line limit of a reception started by hand
    int sampleRate = 22050;
    bool threaded = true; // false: the caller keeps time and polls the capture itself
};

// A reception started by hand with no satellite to tune the receiver to: it would record the
// receiver's GPS stream as a picture.
inline const char* const NO_SATELLITE_TO_RECEIVE =
    "No satellite to receive: no coming pass of NOAA 15, 17, 18 or 19 is planned.\n"
    "Update the elements (Satellite > Update Elements) or switch a satellite on in the Satellite menu, "
    "then start again.";

// A capture's stop.
struct SessionStop {
    wxString pictureFolder; // ending with its separator
    wxString dataFolder;    // where a picture goes that the picture folder does not take; empty: none
    wxDateTime now;         // the corrected clock
    // The next picture serial; asked only for a picture that will be written.
    std::function<int()> takeSerial;
};

class ReceiveSession {
public:
    // Waits this long for the unit to take the stop command when the session closes.
    static constexpr int STOP_COMMAND_WAIT_MS = 1000;

    ReceiveSession();
    ~ReceiveSession();
    ReceiveSession(const ReceiveSession&) = delete;
    ReceiveSession& operator=(const ReceiveSession&) = delete;

    // The first tick: opens the receiver link (a link made beforehand, another receiver, is kept)
    // and starts watching for the receiver. Returns the interval of the next tick.
    // why: what kept the link from starting, for the caller to show.
    int OpenLink(double stationLat, double stationLon, bool firstRun, int64_t nowMs, wxString* why = nullptr);
    // Once the question about a missing receiver was settled: the idle stream.
    void StartStream();
    // True once, when no receiver answered the link within its wait.
    bool AskWithoutReceiver(int64_t nowMs);
    // A receiver has answered the link (by now: a question asked before may no longer hold).
    bool ReceiverAnswers() const { return usb && usb->ReceiverSeen(); }

    // The idle read of a tick: the receiver's block to the heartbeat.
    IdleActions IdleRead();
    // The session's part of a tick's state.
    void FillState(TickState& state) const;

    // Whether a capture may start: not receiving and the link started.
    bool CanStart(bool receiving) const { return !receiving && hardwareFound && usb; }
    // Whether a start tunes the receiver to a satellite: in diagnostic mode, within a planned pass,
    // or, started by hand, to the satellite of a plan whose pass has not ended.
    bool CanTune(const SessionStart& start) const;
    // Tunes and starts the capture; false with a message when it cannot start (also when it
    // cannot tune: NO_SATELLITE_TO_RECEIVE).
    bool StartCapture(const SessionStart& start, wxString* error);
    // Stops and joins the capture, saves its log and picture (and the diagnostics' dump in
    // diagnostic mode) and ends the reception. A stop without a capture still ends it. A picture
    // the picture folder does not take goes to `pictures`, and the result says where it went.
    CaptureResult StopCapture(const SessionStop& stop);
    // One demodulator step of a receiving tick; false once the pass has ended.
    bool DemodulatorStep(bool stopAtLos, bool showScope, apt::DemodObserver* observer);
    // One diagnostics step of a receiving tick; the interval of the next tick, 0: unchanged.
    int DiagnosticsStep(bool showScope);
    // A command byte to the receiver, only while receiving: an idle receiver would leave its GPS
    // stream for it.
    void ReceiverCommand(char command, bool receiving);
    // The command file in the picture folder, parsed.
    CommandFile::Result CheckMail(const wxString& pictureFolder, MailCommands* commands, wxString* report);
    // Ends any capture and tells the unit to stop before the link goes; the session holds no link
    // afterwards.
    void Close();

    std::unique_ptr<CUSb> usb;
    std::unique_ptr<PassCapture> capture; // after the link: joined before it goes
    Heartbeat heartbeat;
    bool hardwareFound = false; // the link started (a receiver may still be missing)
    ReceiverWatch receiverWatch;
    wxString serialText;
    bool snrMode = false, saturationMode = false; // diagnostic mode is diagnostics.diagMode
    CommandFile mail;
    RouteLog route;
    // Diagnostic mode and the self test; in diagnostic mode each receiving tick is theirs.
    CReceiverDiagnostics diagnostics;
    // Pictures not yet written; the heartbeat retries them.
    PictureKeeper pictures;
};
