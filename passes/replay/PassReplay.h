#pragma once
// One pass played through the whole receive path without a window or a clock to wait for: the
// simulated receiver in virtual time plays a sample source, the link's driver thread takes its
// reads, the capture poll reads the packets of each block into the capture buffers and the
// demodulator turns them into the picture, one heartbeat tick a second of receiver time as in the tracker.
#include "passes/apt/AptDemod.h"
#include "passes/apt/AptSynth.h"
#include "passes/apt/CaptureBuffers.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

struct ReplaySettings {
    std::vector<wxString> firmwareFolders;        // where the simulator's own firmware is
    double maxSeconds = 900;                      // of receiver time at most
    int lineLimit = 2 * 900;                      // picture lines at most
    std::function<void(const wxString&)> console; // the link's console lines (dropped when empty)
};

class PassReplay {
public:
    static constexpr int TICK_MS = 1000;

    // Plays `source` to its end and demodulates the buffer that holds the end too; stops earlier
    // when the demodulator ends the pass or at maxSeconds. False, with a message, when the
    // simulated receiver could not be started. The demodulator keeps its store until EndPass.
    bool Run(std::shared_ptr<apt::SampleSource> source, const ReplaySettings& settings, wxString* error);

    apt::CAptDemod demod;
    CaptureBuffers buffers;
    wxString packetLog;          // the capture's lines about lost and corrupt packets
    long long capturedBytes = 0; // sample bytes the capture delivered
    bool sourceEnded = false;
};
