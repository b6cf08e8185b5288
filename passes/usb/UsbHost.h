#pragma once
// The small USB host layer the receiver link talks through: device watch with arrival and
// removal, open and close, configuration, the first interface, alternate setting, pipes by
// 1-based index, vendor control writes, asynchronous isochronous reads, asynchronous one-byte
// pipe writes, clear stall, and a run loop with a thread-safe stop.
//
// Two backends: libusb-1.0 (LibusbHost.h) and the simulated receiver (SimulatedReceiver.h).
// Every callback (arrival, removal, read and write completion) runs on the thread inside Run().
// Results are 0 on success or one of the negative UsbResult codes (libusb's values).
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

enum UsbResult : int {
    kUsbSuccess = 0,
    kUsbErrorIo = -1,
    kUsbErrorInvalidParam = -2,
    kUsbErrorAccess = -3,
    kUsbErrorNoDevice = -4,
    kUsbErrorNotFound = -5,
    kUsbErrorBusy = -6,
    kUsbErrorTimeout = -7,
    kUsbErrorOverflow = -8,
    kUsbErrorPipe = -9, // stalled
    kUsbErrorInterrupted = -10,
    kUsbErrorNoMem = -11,
    kUsbErrorNotSupported = -12,
    kUsbErrorCancelled = -13, // our own: a transfer cancelled at shut-down
    kUsbErrorNotOpen = -14,   // our own: no firmware file, device not open
    kUsbErrorBadImage = -15,  // our own: a firmware record that does not read
    kUsbErrorOther = -99,
};

// The name of a result code, "Unknown" for any other value.
wxString USBErrorToString(int code);

struct UsbDeviceId {
    uint16_t vendor = 0;
    uint16_t product = 0;
    uint16_t release = 0; // bcdDevice
};

enum UsbDirection : int { kUsbOut = 0, kUsbIn = 1 };
enum UsbTransferType : int { kUsbControl = 0, kUsbIsochronous = 1, kUsbBulk = 2, kUsbInterrupt = 3 };

struct UsbPipeInfo {
    int direction = kUsbOut;
    int transferType = kUsbControl;
    int maxPacketSize = 0;
    int interval = 0;
    uint8_t endpoint = 0; // endpoint address with the direction bit
};

// One packet of an isochronous read: requested before, status and actual count after.
struct UsbIsoPacket {
    int status = -1;
    unsigned requested = 0;
    unsigned actual = 0;
};

class UsbDevice {
public:
    using ReadDone = std::function<void(int status)>;
    using WriteDone = std::function<void(int status)>;

    virtual ~UsbDevice() = default;
    virtual UsbDeviceId Id() const = 0;

    virtual int Open() = 0;
    virtual void Close() = 0; // releases the interface, cancels nothing itself (the host does)

    virtual int ConfigurationCount() = 0;
    // The configuration value of configuration descriptor index (0-based).
    virtual int ConfigurationValue(int index, int& value) = 0;
    virtual int SetConfiguration(int value) = 0;
    // One vendor request, host to device; synchronous, so never from a completion callback.
    virtual int ControlWrite(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                             const uint8_t* data, uint16_t length) = 0;

    // Claims the first interface of the active configuration.
    virtual int OpenFirstInterface(int& interfaceClass, int& interfaceSubClass) = 0;
    virtual int SetAlternateSetting(int alternate) = 0;
    virtual int PipeCount(int& count) = 0;
    virtual int PipeProperties(int pipeIndex, UsbPipeInfo& info) = 0; // 1-based
    virtual int ClearStall(int pipeIndex) = 0;

    // Queues an isochronous read of `count` packets (each `packets[i].requested` bytes, laid
    // one after the other in `buffer`). `done` runs once, on the run-loop thread; the buffer and
    // the packet records must live until then.
    virtual int ReadIsoAsync(int pipeIndex, uint8_t* buffer, UsbIsoPacket* packets, int count,
                             ReadDone done) = 0;
    // Queues a one-byte write on a bulk pipe.
    virtual int WriteByteAsync(int pipeIndex, uint8_t byte, WriteDone done) = 0;
};

class UsbHost {
public:
    using DeviceEvent = std::function<void(std::shared_ptr<UsbDevice>)>;

    virtual ~UsbHost() = default;
    virtual int Init() = 0;
    // Watches for devices of one vendor and product id. Devices already present are reported
    // before Watch returns; later arrivals and removals from inside Run(). Each device is reported
    // once per arrival.
    virtual int Watch(uint16_t vendor, uint16_t product, DeviceEvent arrived, DeviceEvent removed) = 0;
    // Runs callbacks on the calling thread until Stop().
    virtual void Run() = 0;
    // Thread-safe; also from inside a callback.
    virtual void Stop() = 0;
    // After Run() returned, on the same thread: cancels every transfer in flight, waits for all
    // their callbacks, releases and closes the devices and ends the watch.
    virtual void Shutdown() = 0;
    // The pass text of the pass about to be received: a simulated receiver plays that pass, a
    // real one has no use for it.
    virtual void PassAhead(const std::string& /*passText*/) {}
};
