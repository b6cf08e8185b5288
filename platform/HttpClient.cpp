/*
 * Fetches one URL with an HTTP/1.0 GET. ParseHttpUrl checks and splits the address. HttpGet
 * connects through TcpClient, adding TLS for https, writes a single request and collects the
 * answer. ParseHttpHead takes the status, length, chunking and Location from the head, and the
 * body is then read up to the announced length or until the connection closes. A redirect starts
 * the loop again with a fresh connection. One deadline bounds all of it, each wait is further
 * capped, and every failure goes through Fail.
 */
#include "platform/HttpClient.h"

#include "platform/TcpClient.h"

#include <chrono>
#include <cstdlib>

namespace {
using Clock = std::chrono::steady_clock;
// Bytes gathered before the blank line that ends the head is found; past this the answer is
// rejected rather than buffered without end.
constexpr size_t MAX_HEADER_BYTES = 64 * 1024;

// Refuses space, control characters, DEL and all non-ASCII, so no CR/LF or other bytes reach the
// request line; an empty string passes.
bool Printable(const wxString& s)
{
    for (wxUniChar c : s)
        if (c.GetValue() <= 0x20 || c.GetValue() >= 0x7f)
            return false;
    return true;
}

// Length of the next wait: the smaller of the time left and the per-wait cap, or 0 once past the
// deadline. With 25 s left and a cap of 10000 it gives 10000; with 4 s left it gives 4000.
int MsLeft(Clock::time_point deadline, int perWaitMs)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return 0;
    return static_cast<int>(left < perWaitMs ? left : perWaitMs);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    // The trailing CR is dropped too, since HttpGet's head lines are split on '\n' only.
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return s.substr(a, b - a);
}

wxString TooLarge(size_t maxBody)
{
    return wxString::Format("too large: more than %zu bytes", maxBody);
}

// Works on a copy of r, so status, finalUrl and connected stay as they were; the body is cleared
// so a failure never carries a partial body.
HttpResponse Fail(HttpResponse r, HttpResponse::Outcome outcome, const wxString& error)
{
    r.outcome = outcome;
    r.error = error;
    r.body.clear();
    return r;
}
} // namespace

bool ParseHttpHead(const std::string& head, HttpHead& out)
{
    // The first line is the status line; when there is no newline, eol is npos and the header loop
    // below does not run.
    size_t eol = head.find('\n');
    const std::string statusLine = Trim(head.substr(0, eol));
    if (statusLine.compare(0, 5, "HTTP/") != 0)
        return false;
    const size_t sp = statusLine.find(' ');
    // Needs a space and three more characters after it. For "HTTP/1.1 200", sp is 8 and 8 + 4
    // equals the size, which passes. "HTTP/1.1" has no space and fails.
    if (sp == std::string::npos || sp + 4 > statusLine.size())
        return false;
    for (int i = 1; i <= 3; ++i)
        if (statusLine[sp + i] < '0' || statusLine[sp + i] > '9')
            return false;
    // The three characters are already known to be digits, so atoi reads exactly the status code.
    out.status = std::atoi(statusLine.substr(sp + 1, 3).c_str());
    while (eol != std::string::npos) {
        const size_t start = eol + 1;
        eol = head.find('\n', start);
        const std::string line =
            head.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // Header names are compared in lower case, and a repeated header overwrites the earlier
        // value.
        const std::string name = Lower(Trim(line.substr(0, colon)));
        const std::string value = Trim(line.substr(colon + 1));
        if (name == "content-length") {
            // At most 18 digits keeps atoll inside long long. A minus sign or trailing letters
            // fail outright instead of being partly read.
            if (value.empty() || value.size() > 18 ||
                value.find_first_not_of("0123456789") != std::string::npos)
                return false;
            out.length = std::atoll(value.c_str());
        } else if (name == "transfer-encoding") {
            // Any encoding other than "identity" counts as chunked, and HttpGet refuses such a
            // body later.
            out.chunked = Lower(value) != "identity";
        } else if (name == "location") {
            out.location = value;
        }
    }
    return true;
}

bool ParseHttpUrl(const wxString& url, HttpUrl& out)
{
    HttpUrl u;
    wxString rest;
    if (url.StartsWith("http://", &rest)) {
        u.https = false;
        u.port = 80;
    } else if (url.StartsWith("https://", &rest)) {
        u.https = true;
        u.port = 443;
    } else {
        return false;
    }
    // The first slash after the scheme starts the path; the query stays in it, as in "/x?y=1".
    const int slash = rest.Find('/');
    wxString hostPort = slash == wxNOT_FOUND ? rest : rest.Left(slash);
    const wxString path = slash == wxNOT_FOUND ? wxString("/") : rest.Mid(slash);
    if (!Printable(hostPort) || !Printable(path) || hostPort.empty())
        return false;
    // The last colon separates the port, which ToLong must read as a whole number from 1 to 65535,
    // so "host:0" and "host:99999" fail.
    const int colon = hostPort.Find(':', true);
    if (colon != wxNOT_FOUND) {
        long port = 0;
        if (!hostPort.Mid(colon + 1).ToLong(&port) || port < 1 || port > 65535)
            return false;
        u.port = static_cast<int>(port);
        hostPort = hostPort.Left(colon);
    }
    if (hostPort.empty() || hostPort.find_first_of("@[]") != wxString::npos)
        return false;
    u.host = hostPort;
    // ToAscii loses nothing here, since Printable has let only ASCII through.
    u.path = std::string(path.ToAscii());
    out = u;
    return true;
}

HttpResponse HttpGet(const wxString& startUrl, const HttpOptions& options)
{
    HttpResponse r;
    // A single deadline for the whole call, redirects included; each step's wait is MsLeft of it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(options.totalTimeoutMs);
    const auto cancelled = [&options] { return options.cancel && options.cancel->load(); };
    // A step that failed because the request was cancelled says so, whatever the step said.
    const auto failed = [&](HttpResponse::Outcome outcome, const wxString& error) {
        return cancelled() ? Fail(r, HttpResponse::Outcome::Cancelled, "cancelled") : Fail(r, outcome, error);
    };
    wxString url = startUrl;
    // One pass per URL. A redirect sets url and continues, so redirects counts the hops already
    // followed.
    for (int redirects = 0;; ++redirects) {
        r.finalUrl = url;
        // Reset on each hop, so another thread sees the progress of the answer being read now.
        if (options.received)
            options.received->store(0);
        HttpUrl u;
        if (!ParseHttpUrl(url, u))
            return Fail(r, HttpResponse::Outcome::BadAddress, "unusable address " + url);

        TcpClient tcp;
        tcp.StopWhen(options.cancel);
        if (!tcp.Connect(u.host, u.port, MsLeft(deadline, options.timeoutMs)))
            return failed(HttpResponse::Outcome::NoResponse, tcp.LastErrorText());
        // Set as soon as TCP connects, even if TLS or the answer fails afterwards.
        r.connected = true;
        if (u.https && !tcp.StartTls(u.host, MsLeft(deadline, options.timeoutMs), options.caFile))
            return failed(HttpResponse::Outcome::NoResponse, tcp.LastErrorText());
        const bool defaultPort = u.port == (u.https ? 443 : 80);
        const std::string hostHeader =
            std::string(u.host.ToAscii()) + (defaultPort ? "" : ":" + std::to_string(u.port));
        // HTTP/1.0 with "Connection: close" lets the server end a length-less body by closing the
        // connection.
        const std::string request = "GET " + u.path + " HTTP/1.0\r\nHost: " + hostHeader +
                                    "\r\nUser-Agent: Nimbra\r\nAccept: */*\r\nConnection: close\r\n\r\n";
        if (!tcp.WriteAll(request.data(), request.size(), MsLeft(deadline, options.timeoutMs)))
            return failed(HttpResponse::Outcome::NoResponse, tcp.LastErrorText());

        // Head first, then the body up to the announced length or the end of the connection.
        std::string data;
        size_t headEnd = std::string::npos;
        size_t bodyStart = 0;
        HttpHead head;
        bool headDone = false;
        bool closed = false;
        bool timedOut = false;
        char buffer[16384];
        while (!closed) {
            // Checked on every turn too: a server that keeps sending never lets a wait end.
            if (cancelled())
                return Fail(r, HttpResponse::Outcome::Cancelled, "cancelled");
            const int wait = MsLeft(deadline, options.timeoutMs);
            // A wait of 0 means the deadline has passed, so no further wait is started.
            if (wait <= 0 || !tcp.WaitForData(wait)) {
                if (cancelled())
                    return Fail(r, HttpResponse::Outcome::Cancelled, "cancelled");
                timedOut = true; // silent or slow peer: what arrived decides below
                break;
            }
            const size_t n = tcp.Read(buffer, sizeof buffer);
            if (n == 0) {
                // Nothing for us (a TLS record of its own, like a session ticket), or the end.
                if (!tcp.Error() && tcp.IsConnected())
                    continue;
                closed = true;
                break;
            }
            data.append(buffer, n);
            // data still holds the head, so the count includes head bytes.
            if (options.received)
                options.received->store(data.size());
            if (!headDone) {
                // The head may end in CRLF CRLF or in a bare LF LF. sepLength records how many
                // bytes to skip to reach the body.
                headEnd = data.find("\r\n\r\n");
                size_t sepLength = 4;
                if (headEnd == std::string::npos) {
                    headEnd = data.find("\n\n");
                    sepLength = 2;
                }
                if (headEnd == std::string::npos) {
                    if (data.size() > MAX_HEADER_BYTES)
                        return Fail(r, HttpResponse::Outcome::NoResponse, "response head too long");
                    continue;
                }
                // The first separator byte is passed along so that the last header line ends in a
                // newline.
                if (!ParseHttpHead(data.substr(0, headEnd + 1), head))
                    return Fail(r, HttpResponse::Outcome::NoResponse, "not an HTTP response");
                headDone = true;
                bodyStart = headEnd + sepLength;
                r.status = head.status;
                r.announcedLength = head.length;
                // An announced length over the cap fails before any body is read, for example
                // 99999999999999 against the default of 1 MiB.
                if (head.length >= 0 && static_cast<unsigned long long>(head.length) > options.maxBody)
                    return Fail(r, HttpResponse::Outcome::BadBody,
                                wxString::Format("too large: %lld bytes announced, at most %zu taken",
                                                 head.length, options.maxBody));
            }
            const size_t bodySize = data.size() - bodyStart;
            // Stops once the announced length has arrived; any extra bytes are cut below.
            if (head.length >= 0 && bodySize >= static_cast<size_t>(head.length))
                break;
            // A body with no announced length is checked against the cap after every read.
            if (bodySize > options.maxBody)
                return Fail(r, HttpResponse::Outcome::BadBody, TooLarge(options.maxBody));
        }
        // Three cases: a timeout before the head, a close with nothing received, and a close in
        // the middle of the head.
        if (!headDone && timedOut)
            return Fail(r, HttpResponse::Outcome::NoResponse, "timed out waiting for the answer");
        if (!headDone)
            return Fail(r, HttpResponse::Outcome::NoResponse,
                        data.empty() ? wxString("no response") : wxString("incomplete response head"));

        // 304 carries no target, so it is left to the status check below, which rejects it.
        if (head.status >= 300 && head.status < 400 && head.status != 304) {
            // With the default of 3, three redirects are followed and a fourth fails.
            if (redirects >= options.maxRedirects)
                return Fail(r, HttpResponse::Outcome::NoResponse, "too many redirects");
            if (head.location.empty())
                return Fail(r, HttpResponse::Outcome::NoResponse, "redirect without a target");
            const wxString target = wxString::From8BitData(head.location.c_str());
            if (u.https && target.StartsWith("http://"))
                return Fail(r, HttpResponse::Outcome::NoResponse,
                            "redirect from HTTPS to plain HTTP refused");
            // A path-only target keeps the current scheme, host and explicit port. Any other
            // target is taken as it stands, and ParseHttpUrl on the next pass returns BadAddress
            // for one it cannot use.
            if (target.StartsWith("/"))
                url = (u.https ? "https://" : "http://") + u.host + ":" + wxString::Format("%d", u.port) +
                      target;
            else
                url = target;
            continue;
        }
        if (head.status < 200 || head.status > 299)
            return Fail(r, HttpResponse::Outcome::NoResponse,
                        wxString::Format("server answered %d", head.status));
        // Chunked bodies are not decoded.
        if (head.chunked)
            return Fail(r, HttpResponse::Outcome::BadBody, "chunked body on an HTTP/1.0 request");

        r.body = data.substr(bodyStart);
        // A known length must be met in full. Without a length, only a closed connection proves
        // the body whole, so a timeout fails.
        if (head.length >= 0) {
            if (r.body.size() < static_cast<size_t>(head.length))
                return Fail(r, HttpResponse::Outcome::BadBody,
                            wxString::Format("%s after %zu of the %lld bytes announced",
                                             timedOut ? "timed out" : "cut short", r.body.size(),
                                             head.length));
            // Drops any bytes sent beyond the announced length.
            r.body.resize(static_cast<size_t>(head.length));
        } else if (!closed) {
            return Fail(r, HttpResponse::Outcome::BadBody,
                        wxString::Format("timed out after %zu bytes", r.body.size()));
        }
        if (r.body.size() > options.maxBody)
            return Fail(r, HttpResponse::Outcome::BadBody, TooLarge(options.maxBody));
        r.outcome = HttpResponse::Outcome::Ok;
        return r;
    }
}
