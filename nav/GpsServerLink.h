#pragma once
// The chart viewer's link to a GPS server that sends NMEA over TCP. The connect runs on a thread of
// its own, so that a server that refuses or never answers costs the window's thread nothing; after
// a failed attempt, and after a loss, the next one waits RetryIntervalMs. The first failure since
// the link was last up is for the person to hear, once; so is the first loss, and a later one only
// when the connection lost had held (a server that takes each connection and hangs up is said once).
#include "platform/TcpClient.h"

#include <wx/string.h>

#include <atomic>
#include <thread>

class GpsServerLink {
public:
    static constexpr int RetryIntervalMs = 10000;
    // A server that does not answer is given up after this long (on the connect's own thread).
    static constexpr int ConnectTimeoutMs = 5000;
    // A connection that stayed up this long held: its loss is told again.
    static constexpr int HeldMs = 60000;

    GpsServerLink() = default;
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
    wxString attemptServer;
    bool failureTold = false;
    bool lossTold = false;
    long long connectedMs = 0;
    bool tried = false;
    long long lastFailureMs = 0;
};
