#pragma once
// A small HTTP/1.0 GET client over TcpClient, with HTTPS through its TLS layer (certificate and
// host name checked). Every wait is bounded, the body is capped, a body shorter than its
// announced length is an error, and redirects are followed a limited number of times (never
// from HTTPS back to plain HTTP).
#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <string>

struct HttpUrl {
    bool https = false;
    wxString host;
    int port = 80;
    std::string path = "/";
};

// Reads "http://host[:port][/path]" or "https://...". False for anything else, and for hosts or
// paths holding blanks or control characters (they would end up in the request).
bool ParseHttpUrl(const wxString& url, HttpUrl& out);

struct HttpOptions {
    int timeoutMs = 10000;      // for each single wait (connect, handshake, each read)
    int totalTimeoutMs = 60000; // for the whole request, redirects included
    size_t maxBody = 1 << 20;   // bytes; a longer body is an error
    int maxRedirects = 3;
    wxString caFile; // extra trusted certificates (PEM), besides the system's
    // Set from another thread, ends the request within a tenth of a second (Outcome::Cancelled).
    const std::atomic<bool>* cancel = nullptr;
    // Kept at the bytes received so far of the answer being read, for another thread to show.
    std::atomic<size_t>* received = nullptr;
};

struct HttpResponse {
    enum class Outcome {
        Ok,         // a complete body with a 2xx status
        BadAddress, // the URL (or a redirect's target) cannot be used
        NoResponse, // no connection, no TLS, no valid HTTP response or a non-2xx status
        BadBody,    // announced length too large, body too long or shorter than announced
        Cancelled,  // ended by HttpOptions::cancel
    };
    Outcome outcome = Outcome::NoResponse;
    int status = 0;
    long long announcedLength = -1; // Content-Length of the final response, -1 when none
    std::string body;               // bytes as received
    wxString finalUrl;
    wxString error;         // a short English description when not Ok
    bool connected = false; // a connection to a server was made (the network works)
};

// The parts of a response head the client uses. False when the head is not HTTP or its length
// field is not a plain number.
struct HttpHead {
    int status = 0;
    long long length = -1; // -1 without a Content-Length
    bool chunked = false;
    std::string location;
};
bool ParseHttpHead(const std::string& head, HttpHead& out);

HttpResponse HttpGet(const wxString& url, const HttpOptions& options = HttpOptions());
