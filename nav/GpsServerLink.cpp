#include "nav/GpsServerLink.h"

#include "platform/Messages.h"
#include "platform/Time.h"

GpsServerLink::GpsServerLink(const wxString& failure, const wxString& server)
    : failureText(failure), serverText(server)
{
}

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
        if (!reopen.Outcome(attemptLinked, [&] {
                if (toTell)
                    *toTell = FailureText(attemptHost, attemptPort, attemptCause);
            }))
            return State::Failed;
        connectedMs = EpochMilliseconds(NowInstant());
        return State::Connected;
    }
    if (socket.IsConnected() && !socket.Error())
        return State::Connected;

    // A server that is not there is tried again calmly.
    if (!reopen.TryNow())
        return State::Failed;
    attemptDone.store(false);
    attemptLinked = false;
    attemptHost = host;
    attemptPort = port;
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

wxString GpsServerLink::FailureText(const wxString& host, int port, const wxString& cause) const
{
    // The host is a setting, as typed.
    return MessageWithCause(failureText, wxString::Format("The %s %s port %d cannot be reached: ", serverText,
                                                          QuotedForMessage(host), port) +
                                             cause);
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
    // A server that hangs up at once is tried no more often than one that refuses, and failing to
    // reach it again is not said until the link has been up.
    reopen.Lost(false);
    reopen.Failed();
    return tell;
}

void GpsServerLink::Reset()
{
    Stop();
    socket.Close();
    reopen.Reset();
    lossTold = false;
}

bool GpsServerLink::ConnectNow(const wxString& host, int port)
{
    Stop();
    if (!reopen.OpenNow([&] { return socket.Connect(host, port, ConnectTimeoutMs); }))
        return false;
    connectedMs = EpochMilliseconds(NowInstant());
    return true;
}
