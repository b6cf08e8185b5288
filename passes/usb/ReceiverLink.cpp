/*
 * Links the tracker to its USB receiver on a driver thread of its own. ReceiverDriver's driver()
 * watches the bus for two product IDs. An unprogrammed unit gets the Intel HEX firmware written
 * into its memory while its CPU is held, and a running unit gets its isochronous pipe opened with
 * four reads kept in flight. Each completed read sends any pending command byte and is copied
 * packet by packet into the TransferBlock's ring of 64 blocks. CUSb owns that block and the
 * thread, and its ReadISO hands the oldest finished block, with its GPS text, to the rest of the
 * program.
 */
#include "passes/usb/ReceiverLink.h"

#include "passes/usb/EarthPicture.h"
#include "passes/usb/IntelHex.h"
#include "passes/usb/LibusbHost.h"
#include "passes/usb/ReceiverCommands.h"
#include "passes/usb/SimulatedReceiver.h"
#include "platform/Folders.h"
#include "platform/Time.h"
#include "platform/FileBytes.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <csignal>
#include <ctime>
#include <system_error>

#include <unistd.h>

namespace {
// Caps the firmware text read from disk; ReadPlainFile is given this limit, and an empty result
// counts as a missing file.
constexpr size_t kMaxFirmwareBytes = 4 * 1024 * 1024; // a 64 KB image is about 180 KB of text
// Written to kCpuResetRegister before the download (hold) and after the last data record (run).
constexpr uint8_t kCpuHold = 1;
constexpr uint8_t kCpuRun = 0;
// The simulated receiver's quiet start, seconds: a first start tests the receiver at once, and the
// test's audio check listens to its first 1.25 s.
constexpr double kSimulatorLeadInSeconds = 0.5;

const char* DirectionName(int d)
{
    switch (d) {
    case 0: return "out";
    case 1: return "in";
    case 2: return "none";
    case 3: return "any";
    default: return "???";
    }
}

// Maps the transfer type codes to words for the log, in the same way.
const char* TypeName(int t)
{
    switch (t) {
    case 0: return "control";
    case 1: return "isoc";
    case 2: return "bulk";
    case 3: return "interrupt";
    case 255: return "any";
    default: return "???";
    }
}
} // namespace

// The driver thread's side of the link: the callbacks of the host and the reads in flight. One
// object per link; everything here runs on the driver thread.
class ReceiverDriver {
public:
    // The capture buffer holds one 4096-byte region per read in flight, 16384 bytes in all; slot i
    // owns bytes [4096 i, 4096 i + 4096).
    ReceiverDriver(CUSb& theLink, UsbHost& theHost, TransferBlock& txfer, std::vector<wxString> theFolders)
        : link(theLink), host(theHost), Txfer(txfer), folders(std::move(theFolders)),
          gCaptureBuffer(static_cast<size_t>(kBlockBytes) * kReadsInFlight)
    {
    }

    void driver();

private:
    void RawDeviceAdded(const std::shared_ptr<UsbDevice>& dev);
    void RawDeviceRemoved(const std::shared_ptr<UsbDevice>& dev);
    void BulkTestDeviceAdded(const std::shared_ptr<UsbDevice>& dev);
    void BulkTestDeviceRemoved(const std::shared_ptr<UsbDevice>& dev);
    bool CheckId(const std::shared_ptr<UsbDevice>& dev, uint16_t product);
    bool OpenConfigured(const std::shared_ptr<UsbDevice>& dev, uint16_t product);
    int ConfigureAnchorDevice(UsbDevice& dev);
    int AnchorWrite(UsbDevice& dev, uint16_t address, uint16_t count, const uint8_t* data);
    int DownloadToAnchorDevice(UsbDevice& dev, uint16_t vendor, uint16_t product);
    int FindInterfaces(const std::shared_ptr<UsbDevice>& dev);
    int ReadISO(const std::shared_ptr<UsbDevice>& dev);
    int QueueRead(const std::shared_ptr<UsbDevice>& dev, int slot);
    void ReadCompletion(const std::shared_ptr<UsbDevice>& dev, int slot, int status);
    void Deliver(int slot);
    void Log(const wxString& line) { link.Console(line); }

    CUSb& link;
    UsbHost& host;
    TransferBlock& Txfer;
    const std::vector<wxString> folders;
    // The running unit whose reads are being re-queued; a completion re-queues only while its
    // device is still this one.
    std::shared_ptr<UsbDevice> intf;
    int gStreamingPipeRef = 0;
    std::vector<uint8_t> gCaptureBuffer;
    // One record per packet and slot: slot i uses records [32 i, 32 i + 32).
    UsbIsoPacket frameList[kPacketsPerBlock * kReadsInFlight];
    // True from a successful submission until its completion, so ReadISO never reuses a buffer a
    // read still owns.
    bool inFlight[kReadsInFlight] = {};
    // Set only after host.Run has returned; completions then neither deliver nor re-queue.
    bool stopping = false;
};

// Blocks in host.Run for the life of the link; the callbacks below all run from inside it, until
// Stop is called by ReadCompletion on the stop command or by the CUSb destructor.
void ReceiverDriver::driver()
{
    const int init = host.Init();
    if (init != 0) {
        Log(wxString::Format("ERR: Couldn't open the USB host (%s)\n", USBErrorToString(init)));
        return;
    }
    Log(wxString::Format("Looking for devices matching vendor ID=%ld and product ID=%ld\n",
                         static_cast<long>(kReceiverVendor), static_cast<long>(kReceiverBootProduct)));
    // The boot product is the unit without firmware; its arrival triggers the download.
    host.Watch(
        kReceiverVendor, kReceiverBootProduct, [this](std::shared_ptr<UsbDevice> d) { RawDeviceAdded(d); },
        [this](std::shared_ptr<UsbDevice> d) { RawDeviceRemoved(d); });
    // The running product is the unit with firmware; its arrival starts the isochronous reads.
    host.Watch(
        kReceiverVendor, kReceiverRunningProduct,
        [this](std::shared_ptr<UsbDevice> d) { BulkTestDeviceAdded(d); },
        [this](std::shared_ptr<UsbDevice> d) { BulkTestDeviceRemoved(d); });
    Log("We are near the end\n");
    host.Run();
    Log("We are at the end\n");
    // No read may be re-queued once the transfers are being cancelled, and the host may only let
    // go of the devices once we hold none.
    stopping = true;
    intf.reset();
    host.Shutdown();
}

// Accepts only the exact vendor, product and release; anything else is logged and left alone.
bool ReceiverDriver::CheckId(const std::shared_ptr<UsbDevice>& dev, uint16_t product)
{
    const UsbDeviceId id = dev->Id();
    if (id.vendor != kReceiverVendor || id.product != product || id.release != kReceiverRelease) {
        Log(wxString::Format("found device i didn't want (vendor = %d, product = %d)\n", id.vendor,
                             id.product));
        return false;
    }
    return true;
}

// Opens and configures a device of the wanted product; false (device closed) when it cannot.
bool ReceiverDriver::OpenConfigured(const std::shared_ptr<UsbDevice>& dev, uint16_t product)
{
    if (!CheckId(dev, product))
        return false;
    int rc = dev->Open();
    if (rc != 0) {
        Log(wxString::Format("unable to open device: %08x\n", static_cast<unsigned>(rc)));
        return false;
    }
    rc = ConfigureAnchorDevice(*dev);
    if (rc != 0) {
        Log(wxString::Format("unable to configure device: %08x\n", static_cast<unsigned>(rc)));
        dev->Close();
        return false;
    }
    return true;
}

// The device is closed whether or not the download worked; the receiver counts as seen once it
// could be opened and configured.
void ReceiverDriver::RawDeviceAdded(const std::shared_ptr<UsbDevice>& dev)
{
    Log("Raw device added.\n");
    if (!OpenConfigured(dev, kReceiverBootProduct))
        return;
    link.NoteReceiverSeen();
    const int rc = DownloadToAnchorDevice(*dev, kReceiverVendor, kReceiverBootProduct);
    if (rc != 0)
        Log(wxString::Format("unable to download to device: %08x\n", static_cast<unsigned>(rc)));
    dev->Close();
}

void ReceiverDriver::RawDeviceRemoved(const std::shared_ptr<UsbDevice>&)
{
    Log("Raw device removed.\n");
}

// On success the device is left open: FindInterfaces has stored it in intf and queued its reads.
void ReceiverDriver::BulkTestDeviceAdded(const std::shared_ptr<UsbDevice>& dev)
{
    Log("Bulk test device added.\n");
    if (!OpenConfigured(dev, kReceiverRunningProduct))
        return;
    link.NoteReceiverSeen();
    const int rc = FindInterfaces(dev);
    if (rc != 0) {
        Log(wxString::Format("unable to find interfaces on device: %08x\n", static_cast<unsigned>(rc)));
        dev->Close();
    }
}

// Only the device being read is forgotten; its reads still in flight keep their slots busy until
// they complete.
void ReceiverDriver::BulkTestDeviceRemoved(const std::shared_ptr<UsbDevice>& dev)
{
    Log("Bulk test device removed.\n");
    if (dev == intf)
        intf.reset(); // the reads still owed by it end their chain on completion
}

// Always selects the configuration of index 0; a device reporting no configuration fails with -1.
int ReceiverDriver::ConfigureAnchorDevice(UsbDevice& dev)
{
    if (dev.ConfigurationCount() <= 0)
        return -1;
    int value = 0;
    int rc = dev.ConfigurationValue(0, value);
    if (rc != 0) {
        Log(wxString::Format("\tunable to get config descriptor for index %d (err = %08x)\n", 0,
                             static_cast<unsigned>(rc)));
        return -1;
    }
    rc = dev.SetConfiguration(value);
    if (rc != 0) {
        Log(wxString::Format("\tunable to set configuration to value %d (err=%08x)\n", value,
                             static_cast<unsigned>(rc)));
        return -1;
    }
    return 0;
}

// Writes count bytes at the unit's address through a control transfer; the address travels as the
// request's value.
int ReceiverDriver::AnchorWrite(UsbDevice& dev, uint16_t address, uint16_t count, const uint8_t* data)
{
    return dev.ControlWrite(0x40, 0xA0, address, 0, data, count);
}

// Holds the CPU, writes every data record in file order, and lets the CPU run at the first record
// whose type is not 0 (data in Intel HEX). A read error returns with the CPU still held, and the
// caller closes the device.
int ReceiverDriver::DownloadToAnchorDevice(UsbDevice& dev, uint16_t vendor, uint16_t product)
{
    Log("OPEN FILE \n");
    Log(wxString::Format("File to open is \"%s\"\n", FirmwareFileName(vendor, product)));
    const wxString path = FindFirmwareFile(folders, vendor, product);
    std::string text;
    if (!path.empty())
        ReadPlainFile(path, text, kMaxFirmwareBytes);
    // An empty path, an unreadable file and an empty file all end here.
    if (text.empty()) {
        Log("File open failed\n");
        // The console is not seen when the program was started from the desktop.
        wxString where;
        for (const wxString& folder : folders)
            where += "\n" + folder;
        // Stored for the GUI thread to show, listing every folder that was searched.
        link.NoteDriverProblem(wxString::Format("The receiver's firmware %s was not found (or could not be "
                                                "read). Looked in:%s",
                                                FirmwareFileName(vendor, product), where));
        return kUsbErrorNotOpen;
    }
    Log(wxString::Format("From directory %s\n", path.BeforeLast('/') + "/"));

    const uint8_t hold = kCpuHold;
    int rc = AnchorWrite(dev, kCpuResetRegister, 1, &hold);
    if (rc != 0) {
        Log(wxString::Format("AnchorWrite reset returned err 0x%x!\n", static_cast<unsigned>(rc)));
        return rc;
    }
    HexReader reader(std::move(text));
    for (;;) {
        _INTEL_HEX_RECORD record;
        rc = reader.hexRead(record);
        if (rc != 0) {
            Log(reader.Error());
            Log(wxString::Format("AnchorWrite download %lx returned err 0x%x!\n",
                                 static_cast<unsigned long>(record.Address), static_cast<unsigned>(rc)));
            return rc; // the unit stays in reset
        }
        // Any non-data record ends the download, so records after it are never written.
        if (record.Type != 0) {
            const uint8_t run = kCpuRun;
            rc = AnchorWrite(dev, kCpuResetRegister, 1, &run);
            if (rc != 0)
                Log(wxString::Format("AnchorWrite run returned err 0x%x!\n", static_cast<unsigned>(rc)));
            return rc;
        }
        rc = AnchorWrite(dev, static_cast<uint16_t>(record.Address), static_cast<uint16_t>(record.Length),
                         record.Data);
        if (rc != 0) {
            Log(wxString::Format("AnchorWrite download %lx returned err 0x%x!\n",
                                 static_cast<unsigned long>(record.Address), static_cast<unsigned>(rc)));
            return rc;
        }
    }
}

// Opens the first interface and walks pipes 1 to the endpoint count. An isochronous pipe switches
// the interface to alternate setting 1 and becomes the streaming pipe; when several qualify, the
// last one wins. A pipe whose properties cannot be read is skipped, not fatal.
int ReceiverDriver::FindInterfaces(const std::shared_ptr<UsbDevice>& dev)
{
    int interfaceClass = 0, interfaceSubClass = 0;
    int rc = dev->OpenFirstInterface(interfaceClass, interfaceSubClass);
    if (rc != 0) {
        Log(wxString::Format("unable to open interface (%08x)\n", static_cast<unsigned>(rc)));
        return rc;
    }
    Log("Interface found.\n");
    Log(wxString::Format("Interface class %d, subclass %d\n", interfaceClass, interfaceSubClass));
    int endpoints = 0;
    rc = dev->PipeCount(endpoints);
    if (rc != 0) {
        Log(wxString::Format("unable to get number of endpoints (%08x)\n", static_cast<unsigned>(rc)));
        return rc;
    }
    Log(wxString::Format("Interface has %d endpoints.\n", endpoints));
    gStreamingPipeRef = 0;
    for (int pipe = 1; pipe <= endpoints; ++pipe) {
        UsbPipeInfo info;
        rc = dev->PipeProperties(pipe, info);
        if (rc != 0) {
            Log(wxString::Format("unable to get properties of pipe %d (%08x)\n", pipe,
                                 static_cast<unsigned>(rc)));
            continue;
        }
        Log(wxString::Format("pipeRef %d: direction %s, transfer type %s, maxPacketSize %d\n", pipe,
                             DirectionName(info.direction), TypeName(info.transferType), info.maxPacketSize));
        if (info.transferType == kUsbIsochronous) {
            rc = dev->SetAlternateSetting(1);
            Log(wxString::Format(" Altinterface:  return %s\n", USBErrorToString(rc)));
            gStreamingPipeRef = pipe;
            // Read again after the alternate setting changes, so the logged packet size and
            // interval are those of the new setting.
            dev->PipeProperties(pipe, info);
            Log(wxString::Format("Found our pipe: %d\n", pipe));
            Log(wxString::Format("MaxPac %i interval  %x\n", info.maxPacketSize,
                                 static_cast<unsigned>(info.interval)));
        }
    }
    if (gStreamingPipeRef == 0) {
        Log("no isochronous pipe\n");
        return kUsbErrorNotFound;
    }
    // Stored before the reads start, since a completion re-queues only while dev is intf.
    intf = dev;
    return ReadISO(dev);
}

// The result is that of the last submission attempted, so an earlier failed slot does not show if
// a later one succeeds.
int ReceiverDriver::ReadISO(const std::shared_ptr<UsbDevice>& dev)
{
    // Libusb has no frame number: reads start as soon as possible, one after the other.
    const int stall = dev->ClearStall(gStreamingPipeRef);
    Log(wxString::Format(" ClearPipeStall:  return %s\n", USBErrorToString(stall)));
    int rc = 0;
    for (int i = 0; i < kReadsInFlight; ++i) {
        if (inFlight[i])
            continue; // still owed by a device that left; its slot is not reused before it returns
        rc = QueueRead(dev, i);
        if (rc != 0)
            Log(wxString::Format("(): ReadIsochPipeAsync() failed with %x %i\n", static_cast<unsigned>(rc),
                                 i));
    }
    return rc;
}

// Resets all 32 packet records of the slot and submits one read into that slot's 4096 bytes. The
// completion lambda holds dev, so the device outlives any read still owed by it.
int ReceiverDriver::QueueRead(const std::shared_ptr<UsbDevice>& dev, int slot)
{
    UsbIsoPacket* records = frameList + kPacketsPerBlock * slot;
    for (int i = 0; i < kPacketsPerBlock; ++i)
        records[i] = {-1, kPacketBytes, 0};
    const int rc = dev->ReadIsoAsync(
        gStreamingPipeRef, gCaptureBuffer.data() + static_cast<size_t>(kBlockBytes) * slot, records,
        kPacketsPerBlock, [this, dev, slot](int status) { ReadCompletion(dev, slot, status); });
    // A failed submission leaves the slot free, and nothing re-queues it until ReadISO runs again.
    inFlight[slot] = rc == 0;
    return rc;
}

// A cancelled or late completion frees its slot without delivering. Otherwise it sends the pending
// command on pipe 2, hands the packets to the ring, and queues the same slot again. The stop
// command ends host.Run and this chain.
void ReceiverDriver::ReadCompletion(const std::shared_ptr<UsbDevice>& dev, int slot, int status)
{
    inFlight[slot] = false;
    if (stopping || status == kUsbErrorCancelled)
        return;
    // Take and reset in one step, so that a command stored meanwhile is not lost.
    const char command = Txfer.control.exchange(kNoCommand);
    if (command != kNoCommand) {
        const int rc = dev->WriteByteAsync(2, static_cast<uint8_t>(command), [this](int result) {
            Log(wxString::Format("Bulk Write--->(%08x)\n", static_cast<unsigned>(result)));
        });
        if (rc != 0)
            Log(wxString::Format("Bulk Write--->(%08x)\n", static_cast<unsigned>(rc)));
        // Stop is requested after the write was submitted, so the unit is told before the host
        // loop ends.
        if (command == rx::STOP)
            host.Stop();
    }
    Deliver(slot);
    if (dev == intf && !stopping && command != rx::STOP)
        QueueRead(dev, slot); // a request that fails ends this chain
}

// Copies the slot's 32 packets into the ring, 128 bytes per packet, whatever their real length.
// Example: the 32nd packet takes count from 3968 to 4096, which is above 4095, so the block gets
// order ++finishedBlocks, is marked ready, and the driver moves on to block (b + 1) % 64, so block
// 63 is followed by block 0.
void ReceiverDriver::Deliver(int slot)
{
    const uint8_t* data = gCaptureBuffer.data() + static_cast<size_t>(kBlockBytes) * slot;
    const UsbIsoPacket* records = frameList + kPacketsPerBlock * slot;
    for (int i = 0; i < kPacketsPerBlock; ++i) {
        // Only what arrived: the rest of a short or missing packet would be the buffer's old data.
        const unsigned actual = std::min<unsigned>(records[i].actual, kPacketBytes);
        const int b = Txfer.activeBlock;
        std::lock_guard<std::mutex> guard(Txfer.blockLock[b]);
        int& count = Txfer.blockCount[b];
        // The first packet into a block withdraws it from consumers, so a block not yet taken is
        // dropped whole.
        if (count == 0)
            Txfer.blockReady[b].store(false); // not taken in time: dropped, never read half new
        unsigned char* out = Txfer.master[b] + count;
        std::memcpy(out, data + static_cast<size_t>(kPacketBytes) * i, actual);
        // Zero-fills past the received bytes, so a short packet ends with zeros in a fixed
        // 128-byte slot.
        std::memset(out + actual, 0, kPacketBytes - actual);
        // count / 128 is the packet's index in the block, from 0 to 31.
        Txfer.packetLength[b][count / kPacketBytes] = static_cast<uint8_t>(actual);
        count += kPacketBytes;
        if (count > kBlockBytes - 1) {
            count = 0;
            Txfer.blockOrder[b].store(++Txfer.finishedBlocks);
            Txfer.blockReady[b].store(true);
            Txfer.activeBlock = (b + 1) % kQueuedBlocks;
        }
    }
}

namespace {

// The link the interrupt signal stops: the one whose driver thread started last.
std::atomic<CUSb*> interruptedLink{nullptr};
constexpr int kInterruptStopWaitMs = 1000;

// The interrupt signal (Ctrl-C) ends the process at once, without saving anything, once the
// receiver has been told to stop. Only async-signal-safe calls here.
void SignalHandler(int)
{
    static const char text[] = "\nInterrupted\n";
    const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
    (void)written;
    if (CUSb* link = interruptedLink.load())
        link->StopDriver(kInterruptStopWaitMs);
    _exit(0);
}

// A clock that wall-clock changes cannot move; for example, 2 s and 500000000 ns give 2500.
int64_t MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

// Sets the folders twice: the delegated constructor picks the non-simulator folders, and this body
// replaces them with those for the environment's selection.
CUSb::CUSb() : CUSb(MakeReceiverHost())
{
    firmwareFolders = FirmwareFolders(DefaultDataFolder(), ReceiverSelectionFromEnvironment().simulator);
}

// A null host is accepted; InitUSB then fails with "No USB host" and PassAhead does nothing.
CUSb::CUSb(std::shared_ptr<UsbHost> theHost) : host(std::move(theHost))
{
    firmwareFolders = FirmwareFolders(DefaultDataFolder(), false);
}

void CUSb::PassAhead(const std::string& passText)
{
    if (host)
        host->PassAhead(passText);
}

// Clears the interrupt link only if it still points here, so a later link's handler is kept.
// Stopping the host makes driver() leave Run and shut down, and join waits for it before the
// transfer block is freed.
CUSb::~CUSb()
{
    CUSb* self = this;
    interruptedLink.compare_exchange_strong(self, nullptr);
    // The driver thread must be gone before its transfer block is.
    if (host)
        host->Stop();
    if (driverThread.joinable())
        driverThread.join();
}

void CUSb::SetFirmwareFolders(std::vector<wxString> folders)
{
    firmwareFolders = std::move(folders);
}

void CUSb::SetConsole(std::function<void(const wxString&)> c)
{
    console = std::move(c);
}

// Without a console callback, lines go to standard error as UTF-8, with a newline added if the
// line lacks one.
void CUSb::Console(const wxString& line) const
{
    if (console) {
        console(line);
        return;
    }
    const wxScopedCharBuffer utf8 = line.utf8_str();
    std::fputs(utf8.data(), stderr);
    if (!line.EndsWith("\n"))
        std::fputc('\n', stderr);
}

// Swapping under the lock hands the text over and empties it in one step, so a problem is returned
// once.
wxString CUSb::TakeDriverProblem()
{
    std::lock_guard<std::mutex> guard(problemLock);
    wxString problem;
    problem.swap(driverProblem);
    return problem;
}

void CUSb::NoteDriverProblem(const wxString& problem)
{
    std::lock_guard<std::mutex> guard(problemLock);
    driverProblem = problem;
}

// Returns 1 at once if a transfer block already exists. The buffers are allocated first, then the
// driver is built, then the thread is started; any failure releases the transfer block and returns
// 0 with transfer still null. The 64 blocks are carved out of one zeroed allocation, in order.
int CUSb::InitUSB(wxString* why)
{
    if (why)
        why->clear();
    if (transfer)
        return 1; // one driver thread per link
    transferStore.reset(new (std::nothrow) TransferBlock);
    if (!transferStore) {
        if (why)
            *why = "Cannot Allocate control buffers";
        return 0;
    }
    masterStore.reset(new (std::nothrow) unsigned char[static_cast<size_t>(kBlockBytes) * kQueuedBlocks]());
    if (!masterStore) {
        if (why)
            *why = "Cannot Allocate master buffer";
        transferStore.reset();
        return 0;
    }
    for (int b = 0; b < kQueuedBlocks; ++b)
        transferStore->master[b] = masterStore.get() + static_cast<size_t>(kBlockBytes) * b;
    if (!host) {
        Console("No USB host\n");
        transferStore.reset();
        return 0;
    }
    driver = std::make_unique<ReceiverDriver>(*this, *host, *transferStore, firmwareFolders);
    try {
        // Set before the thread starts, so DriverRunning is already true when InitUSB returns and
        // StopDriver's wait cannot miss a thread that has not yet begun.
        driverRunning = true;
        driverThread = std::thread([this] {
            driver->driver();
            driverRunning = false;
        });
    } catch (const std::system_error& e) {
        driverRunning = false;
        Console(wxString::Format("Cannot start the USB driver thread: %s\n", e.what()));
        driver.reset();
        transferStore.reset();
        return 0;
    }
    // Published only after the thread is running, so WriteBulk, ReadISO and StopDriver stay idle
    // on any failed start.
    transfer = transferStore.get();
    // The GPS command is left pending, so the first read completion makes the unit stream its GPS
    // text.
    transfer->control.store(rx::GPS);
    interruptedLink.store(this);
    struct sigaction action {};
    action.sa_handler = SignalHandler;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGINT, &action, nullptr) != 0)
        Console("Could not establish new signal handler\n");
    return 1;
}

// The pipe argument is ignored. A non-ASCII or empty command leaves the pending command as it was,
// and the result is always 1.
int CUSb::WriteBulk(int, const wxString& command)
{
    if (transfer && !command.empty() && command[0].IsAscii()) // the commands are ASCII
        transfer->control.store(static_cast<char>(command[0].GetValue()));
    return 1;
}

// Checks the thread once per millisecond on the monotonic clock, and returns false if it is still
// running at the deadline.
bool CUSb::StopDriver(int timeoutMs)
{
    if (!transfer)
        return true;
    transfer->control.store(rx::STOP);
    // Polled rather than waited on, so that a signal handler may call it too.
    const int64_t deadline = MonotonicMs() + timeoutMs;
    while (driverRunning.load() && MonotonicMs() < deadline) {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    return !driverRunning.load();
}

// Picks the ready block with the lowest finish order, then claims it under its lock with an
// exchange. A block that the driver withdrew in the meantime gives no data, and packetCount stays
// 0 for this call.
int CUSb::ReadISO()
{
    int taken = -1;
    if (transfer) {
        // The oldest finished block, so that the packets keep their order however late we come.
        int oldest = -1;
        uint64_t oldestOrder = 0;
        for (int b = 0; b < kQueuedBlocks; ++b) {
            const uint64_t order = transfer->blockOrder[b].load();
            if (transfer->blockReady[b].load() && (oldest < 0 || order < oldestOrder)) {
                oldest = b;
                oldestOrder = order;
            }
        }
        if (oldest >= 0) {
            std::lock_guard<std::mutex> guard(transfer->blockLock[oldest]);
            if (transfer->blockReady[oldest].exchange(false)) { // else being filled again: next call
                std::memcpy(blockCopy.data(), transfer->master[oldest], kBlockBytes);
                std::memcpy(lengthCopy.data(), transfer->packetLength[oldest], kPacketsPerBlock);
                taken = oldest;
            }
        }
    }
    if (taken < 0) {
        packetCount = 0;
        return 1;
    }
    text.clear();
    blockData = blockCopy.data();
    blockPacketLength = lengthCopy.data();
    packetCount = kPacketsPerBlock;
    // Scans each packet for its text. Packets whose second byte is above 7 are skipped. In the
    // others, the first byte from offset 2 to 63 whose value is from 1 to 127 is taken as a
    // length. Example: packet[2] = 5 appends the packet's bytes 3 to 7 as ISO 8859-1 text.
    for (int p = 0; p < kPacketsPerBlock; ++p) {
        const unsigned char* packet = blockData + static_cast<size_t>(kPacketBytes) * p;
        if (packet[1] > 7)
            continue; // no text marker
        for (int j = 2; j <= 63; ++j) {
            const unsigned char length = packet[j];
            if (length >= 1 && length <= 127) {
                const int start = kPacketBytes * p + j + 1;
                const int end =
                    std::min(start + static_cast<int>(length), kBlockBytes); // never past the block
                if (end > start)
                    text += wxString(reinterpret_cast<const char*>(blockData + start), wxConvISO8859_1,
                                     static_cast<size_t>(end - start));
                break;
            }
        }
    }
    return 1;
}

// Driver thread and consumers alike may call this, since it reads only the atomic ready flags.
bool TransferBlock::AnyBlockReady() const
{
    for (const auto& ready : blockReady)
        if (ready.load())
            return true;
    return false;
}

// Example for the simulator with executable folder "/opt/n/bin": the second folder is
// "/opt/n/bin/../share/nimbrafiles/simulator", normalised to
// "/opt/n/share/nimbrafiles/simulator/". It is added only if it differs from the shared folder's
// "simulator/".
std::vector<wxString> FirmwareFolders(const wxString& dataFolder, bool simulator,
                                      const wxString& executableFolder)
{
    if (!simulator)
        return {WithTrailingSlash(dataFolder), SharedFilesFolder()};
    std::vector<wxString> folders = {SharedFilesFolder() + "simulator/"};
    if (!executableFolder.empty()) {
        wxFileName beside =
            wxFileName::DirName(WithTrailingSlash(executableFolder) + "../share/nimbrafiles/simulator");
        beside.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        const wxString folder = WithTrailingSlash(beside.GetPath());
        if (folder != folders.front())
            folders.push_back(folder);
    }
    return folders;
}

namespace {
// The default AptSignalSettings, except for the simulator's half-second lead-in.
apt::AptSignalSettings SimulatorSignalSettings()
{
    apt::AptSignalSettings settings;
    settings.leadInSeconds = kSimulatorLeadInSeconds;
    return settings;
}
} // namespace

std::shared_ptr<apt::SampleSource> SimulatorSignal()
{
    return std::make_shared<apt::AptSynthesiser>(SimulatorSignalSettings());
}

// The picture's clock ignores the line number it is given and returns the program's time now, in
// ms. Each audio word comes from the Earth picture, and the pass text the simulator is given is
// forwarded to it.
void PlayEarthOnSimulator(SimulatedReceiver& sim)
{
    auto earth = std::make_shared<EarthPicture>([](long) { return EpochMilliseconds(NowInstant()); });
    earth->LoadLandMeanwhile(); // long before the first pass
    sim.SetAudioSource(std::make_shared<apt::AptSynthesiser>(
        SimulatorSignalSettings(),
        [earth](long line, int channel, int column) { return earth->Word(line, channel, column); }));
    sim.SetPassAhead([earth](const std::string& passText) { earth->SetPass(passText); });
}

// An invalid setting is only reported; the choice still follows selection.simulator. A simulator
// without a WAV file plays the Earth picture. One whose file cannot be opened keeps its default
// audio, which the message calls noise.
std::shared_ptr<UsbHost> MakeReceiverHost()
{
    const ReceiverSelection selection = ReceiverSelectionFromEnvironment();
    if (!selection.valid)
        std::fputs("NIMBRA_RECEIVER is not \"usb\", \"simulator\" or \"simulator:<file.wav>\": using the USB "
                   "receiver\n",
                   stderr);
    if (!selection.simulator)
        return std::make_shared<LibusbHost>();
    auto sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::RealTime);
    // Its GPS tells the program's own time, so that the corrected clock stays where it was.
    sim->SetGpsClock([] { return static_cast<time_t>(EpochMilliseconds(NowInstant()) / 1000); });
    if (selection.wavFile.empty()) {
        PlayEarthOnSimulator(*sim);
        return sim;
    }
    auto wav = std::make_shared<apt::WavSource>();
    std::string error;
    if (wav->Open(std::string(selection.wavFile.utf8_str()), &error))
        sim->SetAudioSource(wav);
    else
        std::fprintf(stderr, "The simulated receiver cannot play %s (%s): it plays noise\n",
                     static_cast<const char*>(selection.wavFile.utf8_str()), error.c_str());
    return sim;
}
