#pragma once
// One pass received on the receiver link: tuned at acquisition of signal, captured by the capture
// thread into the capture buffers, demodulated one step a tick, and at loss of signal stopped,
// logged and saved as a picture.
#include "corvane/receive/PictureKeeper.h"
#include "passes/apt/AptDemod.h"
#include "passes/apt/CaptureBuffers.h"
#include "passes/picture/PictureFile.h"
#include "passes/usb/ComWatch.h"
#include "passes/usb/ReceiverLink.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <ctime>
#include <memory>

// The channel command characters of the four satellites (the frequency settings).
struct ChannelSettings {
    wxString blue = "0", yellow = "0", green = "0", red = "0";
};

struct CaptureStart {
    wxString passText;    // stored with the picture
    wxString channelText; // names the satellite to tune to; empty: passText
    ChannelSettings channels;
    bool diagMode = false;
    int sampleRate = 22050;
    int lineLimit = 0;    // 2 x the planned pass seconds
    bool threaded = true; // false: the caller keeps time and calls Poll itself
};

struct CaptureStop {
    wxString pictureFolder; // ending with its separator
    int serial = 0;         // of the picture file
    time_t now = 0;         // corrected clock at the stop
    bool diagMode = false;
    bool saturationMode = false;
    wxString dumpPath; // samples dump, diagnostic mode
    wxString diagReport;
};

struct CaptureResult {
    int lines = 0;
    bool pictureWanted = false;
    picture::PictureSaveResult picture;
    // A picture that could not be written: its file name and bytes, for the caller to keep.
    UnsavedPicture unsaved;
    bool logWritten = false;
    wxString dumpError; // empty when no dump was wanted or it was written
};

class PassCapture {
public:
    explicit PassCapture(CUSb& theUsb) : usb(theUsb) {}
    ~PassCapture();
    PassCapture(const PassCapture&) = delete;
    PassCapture& operator=(const PassCapture&) = delete;

    // The channel command for a pass: "0" in diagnostic mode, else the setting of the last of
    // NOAA 17, 18, 19, 15 (tested in that order) that the pass text names; empty for none.
    static wxString ChannelCommand(const wxString& passText, const ChannelSettings& channels, bool diagMode);

    // A pass the planner did not see in view: tuned to `channelText` but stored as received by hand,
    // not in a pass.
    static bool PassInView(bool passPlanned, const wxDateTime& aos, const wxDateTime& los, const wxDateTime& now);
    // The pass text of a reception started by hand with no pass in view: the station, a line that
    // says so and names no satellite (the image viewer then leaves the picture unregistered), and
    // the time it started; ReceivedUntil adds the time it ended.
    static wxString ManualPassText(double stationLat, double stationLon, const wxDateTime& started);
    static wxString ReceivedUntil(const wxDateTime& stopped);

    // Sends the channel command and starts the capture; false with a message and nothing left
    // running or allocated when the capture cannot start.
    bool Start(const CaptureStart& start, wxString* error);
    bool Running() const { return watch != nullptr; }
    // The caller's own poll (unthreaded captures only).
    void Poll();
    bool CaptureActive() const { return watch && watch->captureActive.load(); }
    // One demodulator step (a tick while receiving); the observer sees what it draws.
    apt::CAptDemod::StepResult Step(apt::DemodObserver* observer = nullptr);
    // Stops and joins the thread, writes the pass log, saves a picture of more than 5 lines (one
    // not written is handed back whole), resumes the idle stream and frees the buffers. A failed
    // dump is reported and the stop goes on.
    CaptureResult Stop(const CaptureStop& stop);

    // The pass log text ("corvane.txt").
    wxString PassLog(const wxString& diagReport) const;

    apt::CAptDemod demod;
    CaptureBuffers buffers;
    wxString packetLog;
    wxString lastChannel;
    wxString passText;
    bool manual = false; // received by hand with no pass in view: its stop time goes into the text

private:
    CUSb& usb;
    std::unique_ptr<CaptureBuffersSink> sink;
    std::unique_ptr<CComWatch> watch;
};
