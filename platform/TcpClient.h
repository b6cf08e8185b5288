#pragma once
// A small TCP client over poll(2) with explicit time-outs, used for the SMTP dialogue and the
// GPS and AIS server links. Nothing here waits longer than the time-out it is given: a connect
// gives up after its time-out, reads never block unless a time-out is passed, and a peer that
// closes the connection is noticed by the first read after it (the client is then closed).
// An optional TLS layer (OpenSSL) can be started on an open connection (SMTP STARTTLS); reads
// and writes then go through it transparently.
#include <wx/string.h>

#include <atomic>
#include <cstddef>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

class TcpClient {
public:
    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Resolves an IPv4 host name (or dotted address) and connects within timeoutMs (name
    // resolution itself is left to the system resolver). A connection still open is closed first.
    // False, with Error() set, when the host is unknown, refused or does not answer in time.
    bool Connect(const wxString& host, int port, int timeoutMs = 5000);

    // Ends the connection (and its TLS layer). Safe to call at any time.
    void Close();

    bool IsConnected() const { return fd >= 0; }
    // True once a read has found the connection closed by the peer (until the next Connect).
    bool PeerClosed() const { return peerClosed; }

    // True when a read would not block: data is waiting, or the peer has closed (the read then
    // gives 0 and closes the client). Never blocks.
    bool IsData();
    // Waits at most timeoutMs for the same condition.
    bool WaitForData(int timeoutMs);

    // Reads what is waiting, up to size bytes, without blocking. Returns the count (also kept
    // in LastCount()); 0 when nothing is waiting, or, with Error() set, when the peer has closed
    // or the link failed.
    size_t Read(char* buffer, size_t size);
    // Waits at most timeoutMs for data, then reads what is there, as Read.
    size_t Read(char* buffer, size_t size, int timeoutMs);
    // Drops all input that is waiting now, without blocking; clears the error flag (a link the
    // peer closed meanwhile shows in IsConnected() and PeerClosed()).
    void Discard();

    // Writes every byte. False, with Error() set, on failure, or when the peer takes no byte
    // for timeoutMs (a slow link that keeps taking data is not cut off).
    bool WriteAll(const char* data, size_t size, int timeoutMs = 5000);
    bool WriteAll(const wxString& text, int timeoutMs = 5000); // as Latin-1 bytes

    // Upgrades the open connection to TLS within timeoutMs, checking the server's certificate
    // against the system's trust store (and caFile, a PEM file, when given) and its name or
    // IP address against serverName. False, with Error() set, when the handshake or the check
    // fails; the connection is then closed.
    bool StartTls(const wxString& serverName, int timeoutMs = 5000, const wxString& caFile = wxString());
    bool IsTls() const { return ssl != nullptr; }

    // The outcome of the last operation.
    bool Error() const { return failed; }
    size_t LastCount() const { return lastCount; }
    // errno of the last failure (0 when none, or when the failure had none, like a time-out).
    int LastError() const { return lastErrno; }
    // A short English description of the last failure ("connection closed by peer", ...).
    wxString LastErrorText() const { return errorText; }

    // From now on every wait (name lookup, connect, TLS handshake, reads and writes) also ends,
    // within a tenth of a second, once *flag is true; the operation then fails as a time-out
    // does. The flag is set from another thread to stop a client that may be waiting long.
    // Null: no such flag.
    void StopWhen(const std::atomic<bool>* flag) { stop = flag; }

    // True for names and addresses that always mean this machine ("localhost", 127.x.x.x, ::1).
    static bool IsLoopbackHost(const wxString& host);
    // True when the open connection's peer is a loopback address (whatever name reached it).
    bool PeerIsLoopback() const;

private:
    enum class Wait { Read, Write };
    bool PollFor(Wait what, int timeoutMs);
    void Fail(const wxString& text, int err);
    void Succeed();
    long ReadOnce(char* buffer, size_t size); // >0 bytes, 0 nothing waiting, -1 closed/failed
    void PeerHasClosed();

    const std::atomic<bool>* stop = nullptr;
    int fd = -1;
    SSL_CTX* ctx = nullptr;
    SSL* ssl = nullptr;
    bool failed = false;
    bool peerClosed = false;
    size_t lastCount = 0;
    int lastErrno = 0;
    wxString errorText;
};
