#pragma once
// The chart viewer's link to a server that sends NMEA over TCP (a GPS server, or an AIS server once
// its first connect was made). The connect runs on a thread of its own, so that a server that
// refuses or never answers costs the window's thread nothing; after a failed attempt, and after a
// loss, the next one waits RetryIntervalMs (the ports' ReopenRule). The first failure since the
// link was last up is for the person to hear, once; so is the first loss, and a later one only
// when the connection lost had held (a server that takes each connection and hangs up is said once).
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <wx/string.h>

#include <atomic>
#include <functional>
#include <thread>

class GpsServerLink {
public:
    static constexpr int RetryIntervalMs = ReopenRule::RetryIntervalMs;
    // A server that does not answer is given up after this long (on the connect's own thread).
    static constexpr int ConnectTimeoutMs = 5000;
    // A connection that stayed up this long held: its loss is told again.
    static constexpr int HeldMs = 60000;

    // failure: the first line of what a failure to connect says; server: what the server is
    // called on its second line ("The GPS server 10.0.0.2 port 2947 cannot be reached: ...").
    explicit GpsServerLink(const wxString& failure = "GPS Could not be opened",
                           const wxString& server = "GPS server");
    // Ends an attempt under way (within a tenth of a second) and joins its thread.
    ~GpsServerLink();
    GpsServerLink(const GpsServerLink&) = delete;
    GpsServerLink& operator=(const GpsServerLink&) = delete;

    enum class State { Connected, Connecting, Failed };
    // For each tick while the link is not up; never waits. Takes the outcome of an attempt that
    // ended, or starts one at host and port when none runs and the retry interval allows.
    // Connected: socket is up and the caller reads it. A failure the person is to hear of comes in
    // *toTell ("GPS Could not be opened" with the server and the cause on a second line).
    State Poll(const wxString& host, int port, wxString* toTell);
    // The link that was up failed: it is let go, the next attempt waits RetryIntervalMs, and
    // failures to connect are not told until the link has been up. True when the loss is for the
    // person to hear: the first since the link was reset, or the connection had held.
    bool Lost();
    // Ends any attempt and the link (GPS switched off or another server chosen): the next Poll
    // starts afresh, and a failure or a loss is told again.
    void Reset();
    // The owner's own connect (a switch-on), made now on the caller's thread, within
    // ConnectTimeoutMs: true when it is up. A failure is the owner's to tell at once (with
    // FailureText and socket.LastErrorText()); Poll then waits the retry interval and does not say
    // it again.
    bool ConnectNow(const wxString& host, int port);
    // For a message about the link as it is now (cannot be reached, lost): true until the link is
    // up, lost, reset or gone (ReopenRule::StillTrue).
    std::function<bool()> StillTrue() const { return reopen.StillTrue(); }

    // What a failure to connect to the server at host and port says: the failure's first line, then
    // "The <server> <host> port <port> cannot be reached: <cause>".
    wxString FailureText(const wxString& host, int port, const wxString& cause) const;

    // The connection. The attempt's thread owns it while Poll says Connecting.
    TcpClient socket;

private:
    void Stop();
    std::thread attempt;
    std::atomic<bool> attemptDone{false};
    std::atomic<bool> stopAttempt{false};
    // The attempt's outcome: written on its thread before attemptDone, read after the join.
    bool attemptLinked = false;
    wxString attemptCause;
    wxString attemptHost;
    int attemptPort = 0;
    wxString failureText;
    wxString serverText;
    ReopenRule reopen;
    bool lossTold = false;
    long long connectedMs = 0;
};
