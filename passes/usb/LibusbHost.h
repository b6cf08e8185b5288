#pragma once
// The USB host layer over libusb-1.0. Arrivals come from hotplug (LIBUSB_HOTPLUG_ENUMERATE,
// reported once per device however often libusb reports it) or, where hotplug is not available
// (containers without udev), from a look at the device list once a second. Hotplug callbacks
// only queue the event: devices are opened and used from the run loop, never from inside
// libusb's event handling.
#include "passes/usb/UsbHost.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

struct libusb_context;
struct libusb_device;
struct libusb_transfer;
class LibusbDevice;

class LibusbHost : public UsbHost {
public:
    // forcePolling: use the once-a-second device list even where hotplug works.
    explicit LibusbHost(bool forcePolling = false);
    ~LibusbHost() override;
    LibusbHost(const LibusbHost&) = delete;
    LibusbHost& operator=(const LibusbHost&) = delete;

    int Init() override;
    int Watch(uint16_t vendor, uint16_t product, DeviceEvent arrived, DeviceEvent removed) override;
    void Run() override;
    void Stop() override;
    void Shutdown() override;

    bool Polling() const { return polling; }
    // From libusb's hotplug callback: only queues the event for the run loop.
    void QueueHotplug(bool arrived, libusb_device* device);
    // Devices seen and not yet gone (for tests: none without hardware).
    size_t KnownDevices() const;

protected:
    // One look of the run loop: queued hotplug events, or the device list when polling.
    // Virtual so that a test can see the loop's looks happen.
    virtual void Dispatch();
    virtual void Poll();

private:
    friend class LibusbDevice;
    struct WatchEntry {
        uint16_t vendor, product;
        DeviceEvent arrived, removed;
        int handle = -1; // hotplug callback handle
    };
    struct Pending {
        bool arrived;
        libusb_device* device; // referenced
    };

    void Arrived(libusb_device* device);
    void Left(libusb_device* device);
    void TransferStarted(libusb_transfer* t);
    void TransferEnded(libusb_transfer* t);

    const bool forcePolling;
    std::mutex ctxLock; // Stop() may come from any thread while the context starts or ends
    libusb_context* ctx = nullptr;
    bool polling = false;
    std::atomic<bool> stopping{false};
    std::vector<std::unique_ptr<WatchEntry>> watches;
    std::mutex pendingLock; // hotplug events, queued from inside libusb
    std::vector<Pending> pending;
    std::map<libusb_device*, std::shared_ptr<LibusbDevice>> known; // run-loop thread only
    std::vector<std::shared_ptr<LibusbDevice>> retired;            // left, closed at shut-down
    std::set<libusb_transfer*> inFlight;                           // run-loop thread only
    std::chrono::steady_clock::time_point nextPoll;
};
