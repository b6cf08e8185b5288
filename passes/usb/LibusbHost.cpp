/*
 * Implements the USB host and device layers on libusb-1.0. LibusbDevice wraps one libusb_device:
 * it opens it, claims interface 0, describes endpoints and submits asynchronous isochronous reads
 * and single-byte bulk writes. LibusbHost owns the context and the watch list, and holds a map of
 * known devices, a queue of hotplug events and the set of transfers in flight. The call order is
 * Init, then Watch, then Run on one thread until Stop. Shutdown comes last: it lets byte writes
 * finish, cancels the rest, waits for every callback and then exits the context. Transfer
 * callbacks run inside libusb's event handling and update the host's inFlight set.
 */
#include "passes/usb/LibusbHost.h"

#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr unsigned kControlTimeoutMs = 1000;
// Each event-handling pass waits at most 100 ms, so a stopping flag is seen within about that
// time.
constexpr int kEventWaitMs = 100;
constexpr auto kPollInterval = std::chrono::seconds(1);
constexpr auto kWriteGrace = std::chrono::seconds(1); // lets a last command ("9") reach the unit

// Maps the status of a finished libusb transfer to the kUsb error codes. Any status not listed
// becomes kUsbErrorIo.
int FromTransferStatus(int status)
{
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED: return kUsbSuccess;
    case LIBUSB_TRANSFER_TIMED_OUT: return kUsbErrorTimeout;
    case LIBUSB_TRANSFER_CANCELLED: return kUsbErrorCancelled;
    case LIBUSB_TRANSFER_STALL: return kUsbErrorPipe;
    case LIBUSB_TRANSFER_NO_DEVICE: return kUsbErrorNoDevice;
    case LIBUSB_TRANSFER_OVERFLOW: return kUsbErrorOverflow;
    default: return kUsbErrorIo;
    }
}
} // namespace

class LibusbDevice : public UsbDevice {
public:
    // Takes its own reference, so the device stays valid after libusb frees the device list it
    // came from. The destructor releases that reference.
    LibusbDevice(LibusbHost& theHost, libusb_device* theDevice) : host(theHost), device(libusb_ref_device(theDevice)) {}
    ~LibusbDevice() override
    {
        // The handle is closed before the device reference is dropped.
        Close();
        libusb_unref_device(device);
    }

    UsbDeviceId Id() const override
    {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(device, &d) != 0)
            return {};
        return {d.idVendor, d.idProduct, d.bcdDevice};
    }
    // Calling it again once open does nothing and returns 0. Auto-detach lets a later interface
    // claim succeed even when a kernel driver holds the interface.
    int Open() override
    {
        if (handle)
            return 0;
        const int rc = libusb_open(device, &handle);
        if (rc != 0)
            handle = nullptr;
        else
            libusb_set_auto_detach_kernel_driver(handle, 1);
        return rc;
    }
    void Close() override
    {
        if (!handle)
            return;
        // The claimed interface is released before the handle is closed. claimed is then reset to
        // -1, so endpoint lookups report kUsbErrorNotOpen.
        if (claimed >= 0)
            libusb_release_interface(handle, claimed);
        claimed = -1;
        libusb_close(handle);
        handle = nullptr;
    }
    int ConfigurationCount() override
    {
        libusb_device_descriptor d{};
        return libusb_get_device_descriptor(device, &d) == 0 ? d.bNumConfigurations : 0;
    }
    // index is the 0-based position among the configurations. value receives the
    // bConfigurationValue that SetConfiguration expects.
    int ConfigurationValue(int index, int& value) override
    {
        libusb_config_descriptor* c = nullptr;
        const int rc = libusb_get_config_descriptor(device, static_cast<uint8_t>(index), &c);
        if (rc != 0)
            return rc;
        value = c->bConfigurationValue;
        libusb_free_config_descriptor(c);
        return 0;
    }
    int SetConfiguration(int value) override
    {
        if (!handle)
            return kUsbErrorNotOpen;
        int current = -1;
        if (libusb_get_configuration(handle, &current) == 0 && current == value)
            return 0; // already set: setting it again would reset the unit's endpoints
        return libusb_set_configuration(handle, value);
    }
    int ControlWrite(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                     const uint8_t* data, uint16_t length) override
    {
        if (!handle)
            return kUsbErrorNotOpen;
        // libusb_control_transfer takes a non-const buffer, so it is given a copy and the caller's
        // bytes stay untouched.
        std::vector<uint8_t> copy(data, data + length);
        const int rc = libusb_control_transfer(handle, requestType, request, value, index, copy.data(),
                                               length, kControlTimeoutMs);
        if (rc < 0)
            return rc;
        // A short transfer counts as an error, for example 3 bytes sent of 4 gives kUsbErrorIo.
        return rc == length ? 0 : kUsbErrorIo;
    }
    // Only interface 0 in its first alternate setting is examined and claimed. alternate is reset
    // to 0 to match, so Endpoint() then describes that setting.
    int OpenFirstInterface(int& interfaceClass, int& interfaceSubClass) override
    {
        if (!handle)
            return kUsbErrorNotOpen;
        libusb_config_descriptor* c = nullptr;
        int rc = libusb_get_active_config_descriptor(device, &c);
        if (rc != 0)
            return rc;
        if (c->bNumInterfaces < 1 || c->interface[0].num_altsetting < 1) {
            libusb_free_config_descriptor(c);
            return kUsbErrorNotFound;
        }
        const libusb_interface_descriptor& d = c->interface[0].altsetting[0];
        const int number = d.bInterfaceNumber;
        interfaceClass = d.bInterfaceClass;
        interfaceSubClass = d.bInterfaceSubClass;
        libusb_free_config_descriptor(c);
        rc = libusb_claim_interface(handle, number);
        if (rc != 0)
            return rc;
        claimed = number;
        alternate = 0;
        return 0;
    }
    int SetAlternateSetting(int alt) override
    {
        if (claimed < 0)
            return kUsbErrorNotOpen;
        // alternate changes only on success, so Endpoint() keeps describing the setting the device
        // actually uses.
        const int rc = libusb_set_interface_alt_setting(handle, claimed, alt);
        if (rc == 0)
            alternate = alt;
        return rc;
    }
    int PipeCount(int& count) override
    {
        UsbPipeInfo unused;
        // Index 0 together with a count pointer makes Endpoint() report the endpoint count only.
        return Endpoint(0, unused, &count);
    }
    int PipeProperties(int pipeIndex, UsbPipeInfo& info) override
    {
        return Endpoint(pipeIndex, info, nullptr);
    }
    int ClearStall(int pipeIndex) override
    {
        UsbPipeInfo info;
        const int rc = Endpoint(pipeIndex, info, nullptr);
        return rc != 0 ? rc : libusb_clear_halt(handle, info.endpoint);
    }
    int ReadIsoAsync(int pipeIndex, uint8_t* buffer, UsbIsoPacket* packets, int count, ReadDone done) override
    {
        UsbPipeInfo info;
        int rc = Endpoint(pipeIndex, info, nullptr);
        if (rc != 0)
            return rc;
        if (info.transferType != kUsbIsochronous || count <= 0)
            return kUsbErrorInvalidParam;
        // The transfer buffer spans all packets back to back, for example 8 packets of 1024 bytes
        // need 8192 bytes in buffer.
        int total = 0;
        for (int i = 0; i < count; ++i)
            total += static_cast<int>(packets[i].requested);
        libusb_transfer* t = libusb_alloc_transfer(count);
        if (!t)
            return kUsbErrorNoMem;
        // The job carries the caller's packets array and callback to ReadDoneCallback. It is freed
        // either there or in Submit when submission fails.
        auto* job = new ReadJob{this, packets, count, std::move(done)};
        libusb_fill_iso_transfer(t, handle, info.endpoint, buffer, total, count,
                                 &LibusbDevice::ReadDoneCallback, job, 0);
        // libusb_fill_iso_transfer sets no per-packet lengths, so each packet is given its
        // requested size here.
        for (int i = 0; i < count; ++i)
            t->iso_packet_desc[i].length = packets[i].requested;
        return Submit(t, job);
    }
    int WriteByteAsync(int pipeIndex, uint8_t byte, WriteDone done) override
    {
        UsbPipeInfo info;
        int rc = Endpoint(pipeIndex, info, nullptr);
        if (rc != 0)
            return rc;
        libusb_transfer* t = libusb_alloc_transfer(0);
        if (!t)
            return kUsbErrorNoMem;
        // The byte is stored inside the job, so the buffer libusb writes from lives until the
        // callback frees the job.
        auto* job = new WriteJob{this, {byte}, std::move(done)};
        libusb_fill_bulk_transfer(t, handle, info.endpoint, job->byte, 1, &LibusbDevice::WriteDoneCallback,
                                  job, kControlTimeoutMs);
        return Submit(t, job);
    }

private:
    // Submits a filled transfer; on failure the transfer and its job are freed here (their
    // callback never runs), else the host counts the transfer until it completes.
    template <class Job>
    int Submit(libusb_transfer* t, Job* job)
    {
        const int rc = libusb_submit_transfer(t);
        if (rc != 0) {
            delete job;
            libusb_free_transfer(t);
            return rc;
        }
        // Shutdown waits on this set, so every started transfer must be recorded before it can
        // complete.
        host.TransferStarted(t);
        return 0;
    }

    struct ReadJob {
        LibusbDevice* self;
        UsbIsoPacket* packets;
        int count;
        ReadDone done;
    };
    struct WriteJob {
        LibusbDevice* self;
        uint8_t byte[1];
        WriteDone done;
    };

    // Runs inside libusb event handling, on Run's thread or in Shutdown. It copies each packet's
    // status and actual length into the caller's packets, which must therefore outlive the
    // transfer. The job and the transfer are freed before done is called, so done may submit the
    // next read at once.
    static void LIBUSB_CALL ReadDoneCallback(libusb_transfer* t)
    {
        auto* job = static_cast<ReadJob*>(t->user_data);
        for (int i = 0; i < job->count && i < t->num_iso_packets; ++i) {
            job->packets[i].status = FromTransferStatus(t->iso_packet_desc[i].status);
            job->packets[i].actual = t->iso_packet_desc[i].actual_length;
        }
        const int status = FromTransferStatus(t->status);
        job->self->host.TransferEnded(t);
        ReadDone done = std::move(job->done);
        delete job;
        libusb_free_transfer(t);
        done(status);
    }
    static void LIBUSB_CALL WriteDoneCallback(libusb_transfer* t)
    {
        auto* job = static_cast<WriteJob*>(t->user_data);
        const int status = FromTransferStatus(t->status);
        job->self->host.TransferEnded(t);
        WriteDone done = std::move(job->done);
        delete job;
        libusb_free_transfer(t);
        // A WriteDone may be empty, in which case the result is simply dropped.
        if (done)
            done(status);
    }

    // Endpoint pipeIndex (1-based) of the claimed interface's current setting; index 0 asks for
    // the count only.
    int Endpoint(int pipeIndex, UsbPipeInfo& info, int* count)
    {
        // Searches every interface and alternate setting for the claimed interface number and the
        // current alternate. pipeIndex is 1-based, so index 2 reads endpoint[1]. An index out of
        // range leaves kUsbErrorNotFound.
        if (claimed < 0)
            return kUsbErrorNotOpen;
        libusb_config_descriptor* c = nullptr;
        const int rc = libusb_get_active_config_descriptor(device, &c);
        if (rc != 0)
            return rc;
        int result = kUsbErrorNotFound;
        for (int i = 0; i < c->bNumInterfaces; ++i) {
            const libusb_interface& in = c->interface[i];
            for (int a = 0; a < in.num_altsetting; ++a) {
                const libusb_interface_descriptor& d = in.altsetting[a];
                if (d.bInterfaceNumber != claimed || d.bAlternateSetting != alternate)
                    continue;
                if (count) {
                    *count = d.bNumEndpoints;
                    result = 0;
                } else if (pipeIndex >= 1 && pipeIndex <= d.bNumEndpoints) {
                    const libusb_endpoint_descriptor& e = d.endpoint[pipeIndex - 1];
                    info.endpoint = e.bEndpointAddress;
                    // Bit 7 of the endpoint address gives the direction. The low two bits of
                    // bmAttributes give the transfer type.
                    info.direction = (e.bEndpointAddress & LIBUSB_ENDPOINT_IN) ? kUsbIn : kUsbOut;
                    info.transferType = e.bmAttributes & 3;
                    // Only the low 11 bits hold the packet size, because the bits above them carry
                    // the high-bandwidth transaction count.
                    info.maxPacketSize = e.wMaxPacketSize & 0x7FF;
                    info.interval = e.bInterval;
                    result = 0;
                }
            }
        }
        libusb_free_config_descriptor(c);
        return result;
    }

    LibusbHost& host;
    libusb_device* device;
    libusb_device_handle* handle = nullptr;
    // -1 means no interface is claimed, which blocks every endpoint operation.
    int claimed = -1;
    int alternate = 0;
};

LibusbHost::LibusbHost(bool theForcePolling) : forcePolling(theForcePolling)
{
}

LibusbHost::~LibusbHost()
{
    Stop();
    Shutdown();
}

// Calling it again after success does nothing. Polling is chosen when it is forced or when libusb
// offers no hotplug support.
int LibusbHost::Init()
{
    std::lock_guard<std::mutex> guard(ctxLock);
    if (ctx)
        return 0;
    const int rc = libusb_init(&ctx);
    if (rc != 0) {
        ctx = nullptr;
        return rc;
    }
    polling = forcePolling || !libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG);
    // Setting nextPoll to now makes Run's first pass look at the device list at once.
    nextPoll = std::chrono::steady_clock::now();
    return 0;
}

namespace {
int LIBUSB_CALL HotplugCallback(libusb_context*, libusb_device* device, libusb_hotplug_event event,
                                void* user)
{
    // Returning 0 keeps the callback registered with libusb.
    static_cast<LibusbHost*>(user)->QueueHotplug(event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, device);
    return 0;
}
} // namespace

void LibusbHost::QueueHotplug(bool arrived, libusb_device* device)
{
    std::lock_guard<std::mutex> guard(pendingLock);
    // The extra reference keeps the device valid until Dispatch handles the event and releases it.
    pending.push_back({arrived, libusb_ref_device(device)});
}

// Init must have succeeded first. Each watch registers its own hotplug callback with ENUMERATE, so
// devices already present are queued too. If registration fails, the whole host switches to
// polling.
int LibusbHost::Watch(uint16_t vendor, uint16_t product, DeviceEvent arrived, DeviceEvent removed)
{
    if (!ctx)
        return kUsbErrorNotOpen;
    auto entry = std::make_unique<WatchEntry>();
    entry->vendor = vendor;
    entry->product = product;
    entry->arrived = std::move(arrived);
    entry->removed = std::move(removed);
    // WatchEntry sits behind a unique_ptr, so the handle address given to libusb stays valid as
    // watches grows.
    WatchEntry& w = *entry;
    watches.push_back(std::move(entry));
    if (!polling) {
        const int rc = libusb_hotplug_register_callback(
            ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
            LIBUSB_HOTPLUG_ENUMERATE, vendor, product, LIBUSB_HOTPLUG_MATCH_ANY, &HotplugCallback, this,
            &w.handle);
        if (rc != 0) {
            polling = true; // no hotplug here after all: look at the list instead
            w.handle = -1;
        }
    }
    // Devices already present are reported now, outside libusb's event handling.
    if (polling)
        Poll();
    else
        Dispatch();
    return 0;
}

// Ignores devices already known and devices no watch asks for. One shared LibusbDevice goes to
// every matching watch's arrived callback.
void LibusbHost::Arrived(libusb_device* device)
{
    if (known.count(device))
        return; // ENUMERATE and a hotplug event can both report one device
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(device, &d) != 0)
        return;
    bool wanted = false;
    for (auto& w : watches)
        wanted = wanted || (w->vendor == d.idVendor && w->product == d.idProduct);
    if (!wanted)
        return;
    auto dev = std::make_shared<LibusbDevice>(*this, device);
    known[device] = dev;
    for (auto& w : watches)
        if (w->vendor == d.idVendor && w->product == d.idProduct && w->arrived)
            w->arrived(dev);
}

void LibusbHost::Left(libusb_device* device)
{
    auto it = known.find(device);
    if (it == known.end())
        return;
    // The shared_ptr is copied before erasing, so the device lives through the removed callbacks.
    std::shared_ptr<LibusbDevice> dev = it->second;
    known.erase(it);
    const UsbDeviceId id = dev->Id();
    for (auto& w : watches)
        if (w->vendor == id.vendor && w->product == id.product && w->removed)
            w->removed(dev);
    // Keeping the device in retired keeps its object alive for any callbacks that still point to
    // it through job->self.
    retired.push_back(dev); // closed at shut-down, after its transfers have returned
}

// The queue is swapped out under the lock, so the callbacks run without pendingLock held and new
// events can still be queued. Once stopping is set, events are dropped, but their references are
// still released.
void LibusbHost::Dispatch()
{
    std::vector<Pending> events;
    {
        std::lock_guard<std::mutex> guard(pendingLock);
        events.swap(pending);
    }
    for (const Pending& e : events) {
        if (!stopping) {
            if (e.arrived)
                Arrived(e.device);
            else
                Left(e.device);
        }
        libusb_unref_device(e.device);
    }
}

void LibusbHost::Poll()
{
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(ctx, &list);
    if (n < 0)
        return;
    // Departed devices are collected first, because Left erases from known and would invalidate
    // the loop over it. Arrived is then tried on every listed device, and it skips those already
    // known.
    std::set<libusb_device*> present(list, list + n);
    std::vector<libusb_device*> gone;
    for (auto& k : known)
        if (!present.count(k.first))
            gone.push_back(k.first);
    for (libusb_device* d : gone)
        Left(d);
    for (ssize_t i = 0; i < n && !stopping; ++i)
        Arrived(list[i]);
    // Passing 1 releases the list's references. Devices kept in known hold their own reference
    // from LibusbDevice.
    libusb_free_device_list(list, 1);
}

// Returns at once without a context. In hotplug mode it dispatches the queue on every pass, and
// when polling it reads the device list once per kPollInterval.
void LibusbHost::Run()
{
    if (!ctx)
        return;
    while (!stopping) {
        timeval tv{0, kEventWaitMs * 1000};
        libusb_handle_events_timeout_completed(ctx, &tv, nullptr);
        if (stopping)
            break;
        if (polling) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= nextPoll) {
                nextPoll = now + kPollInterval;
                Poll();
            }
        } else {
            Dispatch();
        }
    }
}

void LibusbHost::Stop()
{
    // The flag is set before the interrupt, so the woken loop sees it. ctxLock keeps the context
    // from being exited while the interrupt is sent.
    stopping = true;
    std::lock_guard<std::mutex> guard(ctxLock);
    if (ctx)
        libusb_interrupt_event_handler(ctx);
}

void LibusbHost::TransferStarted(libusb_transfer* t)
{
    inFlight.insert(t);
}

void LibusbHost::TransferEnded(libusb_transfer* t)
{
    inFlight.erase(t);
}

void LibusbHost::Shutdown()
{
    // A second call, including the destructor's, finds ctx null and returns.
    if (!ctx)
        return;
    stopping = true;
    // A last command byte gets its moment; the reads do not.
    const auto writeDeadline = std::chrono::steady_clock::now() + kWriteGrace;
    // Byte writes are the only bulk transfers, so only these get up to a second to finish before
    // everything is cancelled.
    auto writesPending = [this] {
        return std::any_of(inFlight.begin(), inFlight.end(),
                           [](libusb_transfer* t) { return t->type == LIBUSB_TRANSFER_TYPE_BULK; });
    };
    while (writesPending() && std::chrono::steady_clock::now() < writeDeadline) {
        timeval tv{0, kEventWaitMs * 1000};
        libusb_handle_events_timeout_completed(ctx, &tv, nullptr);
    }
    // The loop runs over a copy, because callbacks remove transfers from inFlight.
    for (libusb_transfer* t : std::vector<libusb_transfer*>(inFlight.begin(), inFlight.end()))
        libusb_cancel_transfer(t);
    // Every callback must have returned before the buffers and devices go.
    while (!inFlight.empty()) {
        timeval tv{0, kEventWaitMs * 1000};
        libusb_handle_events_timeout_completed(ctx, &tv, nullptr);
    }
    for (auto& w : watches)
        if (w->handle >= 0)
            libusb_hotplug_deregister_callback(ctx, w->handle);
    watches.clear();
    // stopping is already set, so Dispatch only releases the references of queued events.
    Dispatch(); // drop queued hotplug events
    for (auto& k : known)
        k.second->Close();
    for (auto& r : retired)
        r->Close();
    known.clear();
    retired.clear();
    // ctxLock keeps a concurrent Stop from interrupting a context that is being exited.
    std::lock_guard<std::mutex> guard(ctxLock);
    libusb_exit(ctx);
    ctx = nullptr;
}

size_t LibusbHost::KnownDevices() const
{
    return known.size();
}
