/*
 * Gives a TCP client over IPv4 with optional TLS, built on non-blocking sockets so that every wait
 * is a poll bounded by a deadline and, when the stop member is set, cut into 100 ms slices so that
 * the flag is seen in time. Connect resolves the name with a lookup that can give up, then tries
 * each address. StartTls lays OpenSSL over the connected socket and checks the peer's certificate.
 * ReadOnce, Read and WriteAll then move bytes through OpenSSL or straight on the socket. Each call
 * leaves its outcome in failed, lastErrno and errorText, and Close frees the SSL object, its
 * context and the socket, in that order.
 */
#include "platform/TcpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, never negative.
int MillisecondsLeft(Clock::time_point deadline)
{
    // Clamped to 1<<30 so it fits the int that poll takes: a deadline 2.5 s away gives 2500, and
    // one already passed gives a negative count and so 0.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
}

// A negative time-out counts as 0, so the deadline is now and the waits that follow make one
// non-blocking check.
Clock::time_point DeadlineAfter(int timeoutMs)
{
    return Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
}

// With a stop flag, waits are cut into slices this long (ms) so that the flag is seen in time.
constexpr int STOP_SLICE_MS = 100;

// A null flag means nobody can ask to stop.
bool Stopped(const std::atomic<bool>* stop)
{
    return stop && stop->load();
}

// poll(2) on one descriptor until it is ready, the deadline passes or the stop flag is set:
// as poll, >0 ready, 0 for the time-out (or the stop), <0 a failure with errno.
int PollUntil(pollfd& p, Clock::time_point deadline, const std::atomic<bool>* stop)
{
    for (;;) {
        if (Stopped(stop))
            return 0;
        const int left = MillisecondsLeft(deadline);
        // With a stop flag, 350 ms left is waited as slices of 100, 100, 100 and 50 ms, and the
        // flag is checked before each one.
        const int slice = stop ? std::min(left, STOP_SLICE_MS) : left;
        const int r = poll(&p, 1, slice);
        // EINTR goes round again with the time that is left, and any other failure is returned
        // with its errno.
        if (r > 0 || (r < 0 && errno != EINTR))
            return r;
        // A slice that ran out before the deadline is not a time-out, so the loop goes on.
        if (r == 0 && MillisecondsLeft(deadline) == 0)
            return 0;
    }
}

// OpenSSL writes to the socket with write(2), which raises SIGPIPE when the peer has gone and
// would end the program. SIGPIPE is held back on this thread during each OpenSSL call and a
// SIGPIPE that call raised is taken away; the call itself then reports the broken link.
class SigPipeGuard {
public:
    // Notes whether SIGPIPE was already pending, because one pending at entry cannot be told apart
    // from one the guarded call raised, so it is left alone.
    SigPipeGuard()
    {
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending = sigismember(&pending, SIGPIPE) == 1;
        // Blocked, a SIGPIPE raised by write stays pending on this thread instead of being
        // delivered.
        pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    }
    ~SigPipeGuard()
    {
        if (!wasPending) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                timespec zero{0, 0};
                // With a zero timeout, sigtimedwait takes the pending SIGPIPE without waiting, and
                // it is retried when interrupted.
                while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
                }
            }
        }
        // The mask comes back only after the pending signal was taken; restored earlier, the
        // signal would be delivered.
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    SigPipeGuard(const SigPipeGuard&) = delete;
    SigPipeGuard& operator=(const SigPipeGuard&) = delete;

private:
    sigset_t pipeOnly;
    sigset_t previous;
    bool wasPending = false;
};

// Takes the oldest queued OpenSSL error and clears the rest so that the next call starts clean; an
// empty queue gives a general text.
wxString OpenSslErrorText()
{
    unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0)
        return "TLS failure";
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return wxString::FromUTF8(buf);
}

// A name lookup that gives up after timeoutMs (a resolver with no network can take far longer).
// A lookup that cannot be cancelled in time keeps running in the resolver's own thread, which
// then owns its request and leaves it behind when it ends.
struct PendingLookup {
    // The strings and hints live in the same object as the gaicb that points into them, so they
    // last as long as the request does.
    std::string name;
    std::string service;
    addrinfo hints;
    gaicb request;
};

// Returns a getaddrinfo code, and sets *result only when that code is 0.
int ResolveIPv4(const char* name, const char* service, const addrinfo* hints, int timeoutMs,
                const std::atomic<bool>* stop, addrinfo** result)
{
    *result = nullptr;
    in_addr numeric;
    // A numeric IPv4 address needs no resolver, so it is converted at once without the
    // asynchronous lookup.
    if (inet_pton(AF_INET, name, &numeric) == 1)
        return getaddrinfo(name, service, hints, result); // no lookup needed

    // On the heap because a lookup that cannot be cancelled goes on using it after this function
    // returns.
    auto* lookup = new PendingLookup{name, service, *hints, gaicb{}};
    lookup->request.ar_name = lookup->name.c_str();
    lookup->request.ar_service = lookup->service.c_str();
    lookup->request.ar_request = &lookup->hints;
    gaicb* list[1] = {&lookup->request};
    // GAI_NOWAIT starts the lookup in the background; when starting fails nothing uses the
    // request, so it is freed.
    int rc = getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr);
    if (rc != 0) {
        delete lookup;
        return rc;
    }
    const auto deadline = DeadlineAfter(timeoutMs);
    for (;;) {
        int left = MillisecondsLeft(deadline);
        if (stop)
            left = std::min(left, STOP_SLICE_MS);
        // 1250 ms left becomes 1 s and 250000000 ns.
        timespec wait{left / 1000, static_cast<long>(left % 1000) * 1000000L};
        int r = gai_suspend(list, 1, &wait);
        // The lookup has finished once gai_suspend says so or its own status is no longer in
        // progress.
        if (r == 0 || r == EAI_ALLDONE || gai_error(&lookup->request) != EAI_INPROGRESS)
            break;
        // EAI_AGAIN is also what a slice that ran out returns, so waiting goes on while time is
        // left and no stop was asked.
        if ((r == EAI_INTR || r == EAI_AGAIN) && MillisecondsLeft(deadline) > 0 && !Stopped(stop))
            continue;
        // The deadline passed, a stop was asked, or the wait failed: the lookup is cancelled, and
        // if it is still running it keeps the request and its memory.
        if (gai_cancel(&lookup->request) == EAI_NOTCANCELED)
            return EAI_AGAIN; // still running: the lookup stays allocated for its thread
        break;
    }
    // gai_error gives the final status, after completion or cancelling; on success the caller
    // takes ownership of the address list.
    rc = gai_error(&lookup->request);
    if (rc == 0)
        *result = lookup->request.ar_result;
    else if (lookup->request.ar_result)
        freeaddrinfo(lookup->request.ar_result);
    delete lookup;
    // A cancelled lookup is reported as a temporary failure, like a time-out.
    return rc == EAI_CANCELED ? EAI_AGAIN : rc;
}

} // namespace

TcpClient::TcpClient() = default;

TcpClient::~TcpClient()
{
    Close();
}

// Fail and Succeed set the three error members together, and every public call ends in one of
// them.
void TcpClient::Fail(const wxString& text, int err)
{
    failed = true;
    lastErrno = err;
    errorText = text;
}

void TcpClient::Succeed()
{
    failed = false;
    lastErrno = 0;
    errorText.clear();
}

bool TcpClient::IsLoopbackHost(const wxString& host)
{
    wxString h = host.Lower();
    if (h == "localhost" || h == "localhost." || h == "::1" || h == "[::1]")
        return true;
    in_addr a;
    wxScopedCharBuffer b = h.utf8_str();
    if (inet_pton(AF_INET, b.data(), &a) == 1)
        return (ntohl(a.s_addr) >> 24) == 127;
    return false;
}

// Looks only at IPv4 peers, since Connect asks the resolver for AF_INET alone.
bool TcpClient::PeerIsLoopback() const
{
    if (fd < 0)
        return false;
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET)
        return false;
    return (ntohl(peer.sin_addr.s_addr) >> 24) == 127;
}

bool TcpClient::Connect(const wxString& host, int port, int timeoutMs)
{
    // A client that is used again drops its earlier socket and TLS state first.
    Close();
    peerClosed = false;
    lastCount = 0;
    // One deadline covers the lookup and every connect attempt.
    const auto deadline = DeadlineAfter(timeoutMs);
    if (port <= 0 || port > 65535) {
        Fail("invalid port", EINVAL);
        return false;
    }
    wxScopedCharBuffer name = host.utf8_str();
    // Rejects a name with a NUL inside, which the C resolver would cut short: for "a\0b" length()
    // is 3 but strlen is 1.
    if (host.empty() || std::strlen(name.data()) != name.length()) {
        Fail("invalid host name", EINVAL);
        return false;
    }

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    char service[16];
    snprintf(service, sizeof service, "%d", port);
    int rc = ResolveIPv4(name.data(), service, &hints, MillisecondsLeft(deadline), stop, &found);
    if (rc != 0 || !found) {
        // errno is only meaningful for EAI_SYSTEM; other lookup failures are recorded as
        // EHOSTUNREACH.
        Fail(wxString("cannot resolve host: ") + gai_strerror(rc), rc == EAI_SYSTEM ? errno : EHOSTUNREACH);
        return false;
    }

    int lastErr = ETIMEDOUT;
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        // Non-blocking so that connect is bounded by the deadline; the socket stays non-blocking,
        // and ReadOnce and WriteAll rely on getting EAGAIN from it.
        int s = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
        if (s < 0) {
            lastErr = errno;
            continue;
        }
        int r = ::connect(s, ai->ai_addr, ai->ai_addrlen);
        // A connect in progress finishes when the socket turns writable, and its outcome is then
        // read from SO_ERROR.
        if (r != 0 && errno == EINPROGRESS) {
            pollfd p{s, POLLOUT, 0};
            const int pr = PollUntil(p, deadline, stop);
            if (pr <= 0) {
                // A 0 from the poll means the deadline passed or a stop was asked, so no other
                // address is tried; a failed poll moves on to the next address.
                lastErr = pr == 0 ? ETIMEDOUT : errno;
                ::close(s);
                if (pr == 0)
                    break; // the whole time-out is spent
                continue;
            }
            int soErr = 0;
            socklen_t len = sizeof soErr;
            getsockopt(s, SOL_SOCKET, SO_ERROR, &soErr, &len);
            r = soErr == 0 ? 0 : -1;
            // errno is set from SO_ERROR so that the check below records the real reason, such as
            // a refusal.
            errno = soErr;
        }
        if (r != 0) {
            lastErr = errno;
            ::close(s);
            // An address that failed at once is followed by the next one while time is left.
            if (MillisecondsLeft(deadline) == 0)
                break;
            continue;
        }
        int one = 1;
        // Turns off Nagle's delay so that small writes go out at once.
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        fd = s;
        break;
    }
    freeaddrinfo(found);
    // fd still -1 means every address failed; the last error decides the text.
    if (fd < 0) {
        Fail(lastErr == ETIMEDOUT ? wxString("connect timed out")
                                  : wxString::FromUTF8(std::strerror(lastErr)),
             lastErr);
        return false;
    }
    Succeed();
    return true;
}

// The SSL object is freed before its context, and the socket it uses is closed last.
void TcpClient::Close()
{
    if (ssl) {
        // close_notify is sent only on a live link; errors it queues are cleared so that they do
        // not show up in a later OpenSslErrorText.
        if (fd >= 0 && !peerClosed) {
            SigPipeGuard guard;
            SSL_shutdown(ssl); // one non-blocking attempt at a polite close_notify
            ERR_clear_error();
        }
        SSL_free(ssl);
        ssl = nullptr;
    }
    if (ctx) {
        SSL_CTX_free(ctx);
        ctx = nullptr;
    }
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// peerClosed is set before Close so that no close_notify is written to a closed link.
void TcpClient::PeerHasClosed()
{
    peerClosed = true;
    Close();
    Fail("connection closed by peer", ECONNRESET);
}

// Also true on hang-up or error, which poll reports as ready; false on time-out, on stop or with
// no socket.
bool TcpClient::PollFor(Wait what, int timeoutMs)
{
    if (fd < 0)
        return false;
    pollfd p{fd, static_cast<short>(what == Wait::Read ? POLLIN : POLLOUT), 0};
    // Ready, or hung up / failed: the next call finds out which.
    return PollUntil(p, DeadlineAfter(timeoutMs), stop) > 0;
}

bool TcpClient::IsData()
{
    return WaitForData(0);
}

bool TcpClient::WaitForData(int timeoutMs)
{
    if (fd < 0)
        return false;
    // OpenSSL may already hold decrypted bytes it read from the socket, which a poll on fd would
    // not see.
    if (ssl && SSL_pending(ssl) > 0)
        return true;
    return PollFor(Wait::Read, timeoutMs);
}

// Returns the bytes read, 0 when nothing is available yet, or -1 after recording the error, in
// most cases with the connection closed.
long TcpClient::ReadOnce(char* buffer, size_t size)
{
    if (fd < 0) {
        Fail(peerClosed ? "connection closed by peer" : "not connected", peerClosed ? ECONNRESET : ENOTCONN);
        return -1;
    }
    // A zero-size read returns 0 without touching the socket, so it is never taken for recv's 0
    // meaning the peer closed.
    if (size == 0)
        return 0;
    if (ssl) {
        ERR_clear_error();
        int n;
        {
            SigPipeGuard guard;
            n = SSL_read(ssl, buffer, static_cast<int>(std::min<size_t>(size, 1 << 30)));
        }
        if (n > 0)
            return n;
        int e = SSL_get_error(ssl, n);
        // A read can also need to write, during renegotiation; either way nothing is available
        // yet.
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
            return 0;
        // close_notify, or an end of stream with no queued error, counts as the peer closing.
        if (e == SSL_ERROR_ZERO_RETURN || (e == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)) {
            PeerHasClosed();
            return -1;
        }
        // The text is taken before Close, because Close can clear the error queue.
        wxString text = OpenSslErrorText();
        Close();
        Fail(text, EIO);
        return -1;
    }
    for (;;) {
        ssize_t n = ::recv(fd, buffer, size, 0);
        if (n > 0)
            return static_cast<long>(n);
        if (n == 0) {
            PeerHasClosed();
            return -1;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        int err = errno;
        Close();
        peerClosed = true;
        Fail(wxString::FromUTF8(std::strerror(err)), err);
        return -1;
    }
}

// One attempt: a return of 0 with failed unset means no data yet, and with failed set it means an
// error.
size_t TcpClient::Read(char* buffer, size_t size)
{
    lastCount = 0;
    long n = ReadOnce(buffer, size);
    if (n < 0)
        return 0;
    Succeed();
    lastCount = static_cast<size_t>(n);
    return lastCount;
}

size_t TcpClient::Read(char* buffer, size_t size, int timeoutMs)
{
    lastCount = 0;
    const auto deadline = DeadlineAfter(timeoutMs);
    for (;;) {
        long n = ReadOnce(buffer, size);
        if (n < 0)
            return 0;
        // A zero-size read succeeds at once with 0.
        if (n > 0 || size == 0) {
            Succeed();
            lastCount = static_cast<size_t>(n);
            return lastCount;
        }
        int left = MillisecondsLeft(deadline);
        // Nothing yet: waits for data until the deadline, then tries again.
        if (left == 0 || !WaitForData(left)) {
            Fail("read timed out", 0);
            return 0;
        }
    }
}

// Reads only what is already there, without waiting, then clears the error state even when a read
// closed the connection; fd < 0 shows that case.
void TcpClient::Discard()
{
    char buf[4096];
    while (fd >= 0 && IsData()) {
        if (ReadOnce(buf, sizeof buf) <= 0)
            break;
    }
    failed = false;
    lastErrno = 0;
    errorText.clear();
    lastCount = 0;
}

bool TcpClient::WriteAll(const char* data, size_t size, int timeoutMs)
{
    lastCount = 0;
    // The deadline starts again after each write that made progress, so timeoutMs bounds each
    // stall, not the whole write: with 1000 ms, three chunks that take 800 ms each succeed after
    // 2.4 s.
    auto deadline = DeadlineAfter(timeoutMs);
    size_t done = 0;
    while (done < size) {
        if (fd < 0) {
            Fail(peerClosed ? "connection closed by peer" : "not connected",
                 peerClosed ? ECONNRESET : ENOTCONN);
            return false;
        }
        Wait waitFor = Wait::Write;
        if (ssl) {
            ERR_clear_error();
            int n;
            {
                SigPipeGuard guard;
                // Partial writes are enabled in StartTls, so n can be less than was asked;
                // moving-buffer mode allows the retry to pass data+done.
                n = SSL_write(ssl, data + done, static_cast<int>(std::min<size_t>(size - done, 1 << 30)));
            }
            if (n > 0) {
                done += static_cast<size_t>(n);
                lastCount = done;
                deadline = DeadlineAfter(timeoutMs);
                continue;
            }
            int e = SSL_get_error(ssl, n);
            // TLS may have to read before it can write, so the wait is for readability.
            if (e == SSL_ERROR_WANT_READ)
                waitFor = Wait::Read;
            else if (e != SSL_ERROR_WANT_WRITE) {
                wxString text =
                    e == SSL_ERROR_ZERO_RETURN ? wxString("connection closed by peer") : OpenSslErrorText();
                peerClosed = true;
                Close();
                // errno is taken only for a syscall error that set it, and EIO is used otherwise.
                Fail(text, e == SSL_ERROR_SYSCALL && errno ? errno : EIO);
                return false;
            }
        } else {
            // MSG_NOSIGNAL keeps a plain socket from raising SIGPIPE, so no guard is needed here.
            ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<size_t>(n);
                lastCount = done;
                deadline = DeadlineAfter(timeoutMs);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // EAGAIN, or a send of nothing, falls through to the wait for writability below.
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                int err = errno;
                peerClosed = true;
                Close();
                Fail(wxString::FromUTF8(std::strerror(err)), err);
                return false;
            }
        }
        int left = MillisecondsLeft(deadline);
        if (left == 0 || !PollFor(waitFor, left)) {
            Fail("write timed out", ETIMEDOUT);
            return false;
        }
    }
    Succeed();
    lastCount = done;
    return true;
}

bool TcpClient::WriteAll(const wxString& text, int timeoutMs)
{
    // ISO-8859-1 gives one byte per character.
    wxCharBuffer bytes = text.mb_str(wxConvISO8859_1);
    size_t n = bytes.length();
    return WriteAll(bytes.data(), n, timeoutMs);
}

// Needs a connected socket; when TLS is already on it is a no-op, and any failure closes the whole
// connection.
bool TcpClient::StartTls(const wxString& serverName, int timeoutMs, const wxString& caFile)
{
    if (fd < 0) {
        Fail("not connected", ENOTCONN);
        return false;
    }
    if (ssl) {
        Succeed();
        return true;
    }
    const auto deadline = DeadlineAfter(timeoutMs);
    auto tlsFail = [&](const wxString& text) {
        Close();
        Fail(text, EIO);
        return false;
    };

    ERR_clear_error();
    ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx)
        return tlsFail(OpenSslErrorText());
    // TLS 1.2 or newer, with the peer checked against the system's default trusted certificates
    // plus caFile when it is given.
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_default_verify_paths(ctx);
    if (!caFile.empty() && SSL_CTX_load_verify_locations(ctx, caFile.fn_str(), nullptr) != 1)
        return tlsFail("cannot load trusted certificates from " + caFile);

    ssl = SSL_new(ctx);
    if (!ssl)
        return tlsFail(OpenSslErrorText());
    SSL_set_fd(ssl, fd);
    // These modes are what WriteAll's partial-write retry loop needs.
    SSL_set_mode(ssl, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_ENABLE_PARTIAL_WRITE);

    // The peer is checked against the name we connected to: an IP address against the
    // certificate's IP entries, a host name against its DNS names (and sent as SNI).
    wxScopedCharBuffer name = serverName.utf8_str();
    in_addr a4;
    in6_addr a6;
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    // An IPv4 or IPv6 address is matched against the certificate's IP entries and is never sent as
    // SNI.
    if (inet_pton(AF_INET, name.data(), &a4) == 1 || inet_pton(AF_INET6, name.data(), &a6) == 1) {
        if (X509_VERIFY_PARAM_set1_ip_asc(param, name.data()) != 1)
            return tlsFail("invalid server address");
    } else {
        // A wildcard is accepted only as a whole label, never as part of one.
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (SSL_set1_host(ssl, name.data()) != 1)
            return tlsFail("invalid server name");
        SSL_set_tlsext_host_name(ssl, name.data());
    }

    // The handshake runs on the non-blocking socket: each WANT_READ or WANT_WRITE waits for that
    // readiness within the deadline.
    for (;;) {
        ERR_clear_error();
        int r;
        {
            SigPipeGuard guard;
            r = SSL_connect(ssl);
        }
        if (r == 1)
            break;
        int e = SSL_get_error(ssl, r);
        Wait waitFor;
        if (e == SSL_ERROR_WANT_READ)
            waitFor = Wait::Read;
        else if (e == SSL_ERROR_WANT_WRITE)
            waitFor = Wait::Write;
        else {
            // The verify result tells a rejected certificate apart from other handshake failures.
            long v = SSL_get_verify_result(ssl);
            if (v != X509_V_OK)
                return tlsFail(wxString("certificate check failed: ") + X509_verify_cert_error_string(v));
            return tlsFail(OpenSslErrorText());
        }
        int left = MillisecondsLeft(deadline);
        if (left == 0 || !PollFor(waitFor, left))
            return tlsFail("TLS handshake timed out");
    }
    // The check is made again after a handshake that succeeded.
    if (SSL_get_verify_result(ssl) != X509_V_OK)
        return tlsFail("certificate check failed");
    Succeed();
    return true;
}
