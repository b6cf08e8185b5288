#pragma once
// The download of an element update on a thread of its own, so that the window that asked for it
// keeps answering: started with the service, polled for its end and the bytes received so far,
// cancelled within a fraction of a second, and its answer taken on the caller's thread once it is
// done. The thread runs FetchElements only: no file, message or toolkit call.
#include "passes/ElementUpdate.h"
#include "platform/HttpClient.h"

#include <atomic>
#include <cstddef>
#include <thread>

class ElementDownload {
public:
    ElementDownload() = default;
    // Cancels a download still running and waits for its thread.
    ~ElementDownload();
    ElementDownload(const ElementDownload&) = delete;
    ElementDownload& operator=(const ElementDownload&) = delete;

    // Starts the download; once per object.
    void Start(const ElementService& service);
    // Started and ended (done, failed or cancelled): Result() no longer waits.
    bool Done() const { return done.load(std::memory_order_acquire); }
    size_t BytesReceived() const { return received.load(); }
    // Asks the download to end; it does within a tenth of a second, with Outcome::Cancelled
    // unless it had ended already.
    void Cancel() { cancel.store(true); }
    // The answer, once the thread has ended (waits for it).
    const HttpResponse& Result();

private:
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<size_t> received{0};
    HttpResponse response; // the thread's alone until done
    std::thread worker;
};
