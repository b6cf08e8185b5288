#include "nav/GpsServerLink.h"

#include "platform/Messages.h"
#include "platform/Time.h"

GpsServerLink::~GpsServerLink()
{
    Stop();
}

void GpsServerLink::Stop()
{
    if (attempt.joinable()) {
        stopAttempt.store(true);
        attempt.join();
    }
    stopAttempt.store(false);
}

GpsServerLink::State GpsServerLink::Poll(const wxString& host, int port, wxString* toTell)
{
    if (attempt.joinable()) {
        if (!attemptDone.load())
            return State::Connecting;
        attempt.join();
        if (attemptLinked) {
            failureTold = false;
            connectedMs = EpochMilliseconds(NowInstant());
            return State::Connected;
        }
        lastFailureMs = EpochMilliseconds(NowInstant());
        if (!failureTold) {
            failureTold = true;
            if (toTell)
                *toTell =
                    MessageWithCause("GPS Could not be opened", "The GPS server " + attemptServer +
                                                                    " cannot be reached: " + attemptCause);
        }
        return State::Failed;
    }
    if (socket.IsConnected() && !socket.Error())
        return State::Connected;

    // A server that is not there is tried again calmly; a clock set back does not hold it off.
    const long long now = EpochMilliseconds(NowInstant());
    if (tried && now >= lastFailureMs && now - lastFailureMs < RetryIntervalMs)
        return State::Failed;
    tried = true;
    attemptDone.store(false);
    attemptLinked = false;
    attemptServer = wxString::Format("%s port %d", QuotedForMessage(host), port); // a setting, as typed
    socket.StopWhen(&stopAttempt);
    // The thread gets its own copy of the name: wxString is not shared between threads.
    attempt = std::thread([this, name = std::wstring(host.wc_str()), port] {
        attemptLinked = socket.Connect(wxString(name), port, ConnectTimeoutMs);
        if (!attemptLinked)
            attemptCause = socket.LastErrorText();
        attemptDone.store(true);
    });
    return State::Connecting;
}

bool GpsServerLink::Lost()
{
    Stop();
    socket.Close();
    const long long now = EpochMilliseconds(NowInstant());
    // A clock set back cannot tell how long it held: the loss is told rather than kept back.
    const bool held = now < connectedMs || now - connectedMs >= HeldMs;
    const bool tell = !lossTold || held;
    lossTold = true;
    failureTold = true;
    // A server that hangs up at once is tried no more often than one that refuses.
    tried = true;
    lastFailureMs = now;
    return tell;
}

void GpsServerLink::Reset()
{
    Stop();
    socket.Close();
    failureTold = false;
    lossTold = false;
    tried = false;
}
