#include "passes/ElementDownload.h"

ElementDownload::~ElementDownload()
{
    Cancel();
    if (worker.joinable())
        worker.join();
}

void ElementDownload::Start(const ElementService& service)
{
    if (worker.joinable() || Done())
        return;
    // The thread works on its own copy: a wxString is not to be shared between threads.
    worker = std::thread([this, own = service] {
        response = FetchElements(own, &cancel, &received);
        done.store(true, std::memory_order_release);
    });
}

const HttpResponse& ElementDownload::Result()
{
    if (worker.joinable())
        worker.join();
    return response;
}
