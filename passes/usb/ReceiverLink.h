#pragma once
// The tracker's link to its USB receiver. A driver thread of its own watches the bus, loads the
// firmware into an unprogrammed unit, and keeps four isochronous reads in flight on the running
// unit; every read fills one 4096-byte block of the shared transfer block. The rest of the
// program takes finished blocks with ReadISO and leaves one pending command byte with WriteBulk,
// which the driver thread sends at its next read completion.
#include "passes/apt/AptSynth.h"
#include "passes/usb/UsbHost.h"
#include "platform/Folders.h"

#include <wx/string.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

constexpr int kBlockBytes = 4096;
constexpr int kPacketBytes = 128;
constexpr int kPacketsPerBlock = kBlockBytes / kPacketBytes; // 32
constexpr int kReadsInFlight = 4;
constexpr char kNoCommand = 'X';
// Finished blocks waiting for their consumer: two seconds of the stream, so that a capture thread
// held up on a loaded machine loses nothing (two blocks, 64 ms, did).
constexpr int kQueuedBlocks = 64;

// The blocks and the command byte shared by the driver thread and the block consumers. The driver
// fills the blocks in turn; a consumer takes the oldest finished one. A block not taken before the
// driver comes round to it again is dropped whole.
struct TransferBlock {
    int activeBlock = 0;                                        // driver thread only
    int blockCount[kQueuedBlocks] = {};                         // driver thread only
    uint64_t finishedBlocks = 0;                                // driver thread only
    unsigned char* master[kQueuedBlocks] = {};                  // kBlockBytes each
    uint8_t packetLength[kQueuedBlocks][kPacketsPerBlock] = {}; // bytes the unit really sent in each packet
    std::atomic<char> control{kNoCommand};                      // the pending command; "X" means none
    std::atomic<bool> blockReady[kQueuedBlocks] = {};
    std::atomic<uint64_t> blockOrder[kQueuedBlocks] = {}; // when each was finished, counted in blocks
    // Held while the driver fills a block and while a consumer copies it out, so that a late
    // consumer never reads a block half overwritten.
    std::mutex blockLock[kQueuedBlocks];

    bool AnyBlockReady() const;
};

class ReceiverDriver;
class SimulatedReceiver;

class CUSb {
public:
    CUSb(); // the receiver NIMBRA_RECEIVER selects (see SimulatedReceiver.h)
    explicit CUSb(std::shared_ptr<UsbHost> host);
    virtual ~CUSb();
    CUSb(const CUSb&) = delete;
    CUSb& operator=(const CUSb&) = delete;

    // Where the firmware file is looked for, in order (each ending with "/"). Default:
    // FirmwareFolders(DefaultDataFolder(), the selection).
    void SetFirmwareFolders(std::vector<wxString> folders);
    // Where the driver's console lines go (default: standard error). Called from the driver and
    // capture threads.
    void SetConsole(std::function<void(const wxString&)> console);

    // Creates the transfer block, starts the driver thread and leaves "2" pending: 1; 0 when the
    // buffers cannot be had or the thread cannot start (the link then stays idle). why gets what
    // the user is to be told ("Cannot Allocate control buffers"), empty when nothing.
    int InitUSB(wxString* why = nullptr);
    // Leaves the first character of `command` as the pending command, replacing one not yet sent.
    int WriteBulk(int pipe, const wxString& command);
    // Leaves the stop command "9" pending and waits, at most timeoutMs, until the driver thread
    // has sent it to the unit and ended; true when it has (or never ran). Safe in a signal
    // handler: the interrupt signal stops the receiver this way before the process ends.
    bool StopDriver(int timeoutMs);
    // Tells the receiver which pass it is about to receive (see UsbHost::PassAhead).
    void PassAhead(const std::string& passText);
    // Takes the oldest finished block: its GPS text into `text`, `packetCount` 32 and
    // `blockData`; `packetCount` 0 when none is ready. Returns 1.
    int ReadISO();

    int OpenDrv() { return 1; }
    int CloseDrv() { return 1; }
    int StartISO() { return 1; }
    int ReadBulk(int, unsigned char*) { return 0; }
    void GetPipeInfo() {}
    void GetDevInfo() {}

    // The driver thread has been started and has not ended yet.
    bool DriverRunning() const { return driverRunning.load(); }
    // A receiver (boot loader or running unit) has arrived and could be opened since InitUSB.
    bool ReceiverSeen() const { return receiverSeen.load(); }
    void NoteReceiverSeen() { receiverSeen.store(true); }
    // What the driver thread found that the user is to be told (the firmware file missing), once:
    // the text is handed over and forgotten, empty when there is none. Kept for the GUI thread to
    // show, since the driver thread may not.
    wxString TakeDriverProblem();
    void NoteDriverProblem(const wxString& problem);
    void Console(const wxString& line) const;

    TransferBlock* transfer = nullptr;
    wxString text;
    int packetCount = 0;
    unsigned char* blockData = nullptr;         // the last block taken (the link's own copy)
    const uint8_t* blockPacketLength = nullptr; // bytes really received in each of its packets

private:
    std::shared_ptr<UsbHost> host;
    std::vector<wxString> firmwareFolders;
    std::function<void(const wxString&)> console;
    std::unique_ptr<TransferBlock> transferStore;
    std::unique_ptr<unsigned char[]> masterStore; // the blocks, one after the other
    std::unique_ptr<ReceiverDriver> driver;
    std::thread driverThread;
    std::atomic<bool> driverRunning{false};
    std::atomic<bool> receiverSeen{false};
    std::mutex problemLock;
    wxString driverProblem;
    std::array<unsigned char, kBlockBytes> blockCopy{};
    std::array<uint8_t, kPacketsPerBlock> lengthCopy{};
};

// The folders the firmware file is looked for in: the data folder and the install's shared
// folder, or for the simulator only folders named "simulator/" (our test firmware, which must
// never reach a real unit): the shared folder's, then the one in "share/nimbrafiles/" beside the
// executable's folder, where a build tree (build/bin/ and build/share/) and an install lay it.
std::vector<wxString> FirmwareFolders(const wxString& dataFolder, bool simulator,
                                      const wxString& executableFolder = ExecutableFolder());

// What the tracker's simulated receiver plays: the synthesised test picture after half a second of
// low noise.
std::shared_ptr<apt::SampleSource> SimulatorSignal();
// The same signal showing the Earth under the pass the simulator hears of (UsbHost::PassAhead) at
// the moment each line is played, by the program's clock; the test picture before any pass.
void PlayEarthOnSimulator(SimulatedReceiver& sim);

// The host NIMBRA_RECEIVER selects: libusb-1.0, or the simulator in real time playing a synthetic
// pass or the WAV file the setting names (noise, with a message, when the file cannot be played).
std::shared_ptr<UsbHost> MakeReceiverHost();
