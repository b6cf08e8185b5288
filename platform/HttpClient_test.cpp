/*
 * Tests URL and head parsing against tables, and HttpGet against local servers started by
 * HttpTestServer_testutil.h. For each mode of the Python peer, the test checks the outcome, the
 * announced length and the body size. Further tests bound the time spent on a silent server, a
 * closed port and an unknown scheme, and check certificate trust over HTTPS. They also check
 * redirects between schemes, and the refusal to go from HTTPS to HTTP.
 */
#include "platform/HttpClient.h"

#include "platform/HttpTestServer_testutil.h"

#include <gtest/gtest.h>

#include <chrono>

using Outcome = HttpResponse::Outcome;

// The table includes a CR/LF header injection, user info, a space in the host, and ports at 0 and
// above 65535.
TEST(ParseHttpUrl, SchemesPortsAndUnsafeText)
{
    const struct {
        const char* url;
        bool ok;
        bool https;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://celestrak.org/NORAD/elements/noaa.txt", true, false, "celestrak.org", 80,
         "/NORAD/elements/noaa.txt"},
        {"https://celestrak.org", true, true, "celestrak.org", 443, "/"},
        {"http://127.0.0.1:8080/x?y=1", true, false, "127.0.0.1", 8080, "/x?y=1"},
        {"ftp://host/", false, false, "", 0, ""},
        {"http://", false, false, "", 0, ""},
        {"http://host:0/", false, false, "", 0, ""},
        {"http://host:99999/", false, false, "", 0, ""},
        {"http://ho st/", false, false, "", 0, ""},
        {"http://host/a\r\nX-Evil: 1", false, false, "", 0, ""},
        {"http://user@host/", false, false, "", 0, ""},
    };
    for (const auto& c : cases) {
        HttpUrl u;
        ASSERT_EQ(ParseHttpUrl(c.url, u), c.ok) << c.url;
        // ASSERT stops at the first wrong accept or refusal; the fields are compared only for URLs
        // that were accepted.
        if (!c.ok)
            continue;
        EXPECT_EQ(u.https, c.https);
        EXPECT_EQ(u.host, c.host);
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.path, c.path);
    }
}

TEST(HttpGet, ScriptedServers)
{
    // Each mode gets the same 300-byte body, so the good cases expect a 300-byte result.
    const std::string body(300, 'b');
    const struct {
        const char* mode;
        Outcome outcome;
        long long announced;
        size_t bodySize;
    } cases[] = {
        {"ok", Outcome::Ok, 300, 300},
        {"nolength", Outcome::Ok, -1, 300},
        {"short", Outcome::BadBody, 800, 0},
        {"absurd", Outcome::BadBody, 99999999999999LL, 0},
        {"huge", Outcome::BadBody, -1, 0},
        {"notfound", Outcome::NoResponse, -1, 0},
        {"garbage", Outcome::NoResponse, -1, 0},
        {"redirect3", Outcome::Ok, 300, 300},
        {"redirect4", Outcome::NoResponse, -1, 0},
    };
    for (const auto& c : cases) {
        // A port of 0 means the peer script never reported its port, so the case fails instead of
        // fetching from nowhere.
        HttpPeer peer(c.mode, body);
        ASSERT_NE(peer.port, 0) << c.mode;
        const HttpResponse r = HttpGet(peer.Url("http", "/NORAD/elements/noaa.txt"));
        EXPECT_EQ(r.outcome, c.outcome) << c.mode << ": " << r.error;
        // NoResponse cases skip the announced length, since it depends on how far the answer got
        // before failing.
        if (c.outcome != Outcome::NoResponse)
            EXPECT_EQ(r.announcedLength, c.announced) << c.mode;
        // Every failing case expects an empty body, since Fail clears it.
        EXPECT_EQ(r.body.size(), c.bodySize) << c.mode;
    }
}

TEST(HttpGet, EveryWaitIsBounded)
{
    HttpPeer silent("silent", "x");
    ASSERT_NE(silent.port, 0);
    HttpOptions options;
    // A 300 ms per-wait cap against the 60 s total default: finishing within 3 s shows that the
    // cap ends the wait on a silent peer.
    options.timeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse r = HttpGet(silent.Url("http", "/"), options);
    EXPECT_EQ(r.outcome, Outcome::NoResponse);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    // Nobody listening: refused at once.
    int closedPort = 0;
    {
        // The peer ends when the block ends, leaving its port with nothing listening for the next
        // request.
        HttpPeer gone("ok", "x");
        closedPort = gone.port;
    }
    EXPECT_EQ(HttpGet("http://127.0.0.1:" + std::to_string(closedPort) + "/").outcome, Outcome::NoResponse);
    // An unknown scheme fails in ParseHttpUrl before any connection is tried.
    EXPECT_EQ(HttpGet("gopher://127.0.0.1/").outcome, Outcome::BadAddress);
}

TEST(HttpGet, HttpsChecksTheCertificate)
{
    TestCertificate cert;
    ASSERT_TRUE(cert.ok);
    // The certificate is self-signed, so without a CA file the TLS step cannot trust it.
    HttpPeer tls("ok", "secret elements", {"--tls", cert.cert, cert.key});
    ASSERT_NE(tls.port, 0);
    // Untrusted: refused.
    EXPECT_EQ(HttpGet(tls.Url("https", "/")).outcome, Outcome::NoResponse);
    // Trusted through a CA file: works.
    HttpOptions options;
    options.caFile = cert.cert;
    const HttpResponse r = HttpGet(tls.Url("https", "/"), options);
    EXPECT_EQ(r.outcome, Outcome::Ok) << r.error;
    EXPECT_EQ(r.body, "secret elements");
    // A plain server redirecting to it: followed, and the certificate still checked.
    HttpPeer moved("moved", "", {"--target", tls.Url("https", "/NORAD/elements/noaa.txt")});
    // The same options, and so the CA file, apply to every hop, including the https target reached
    // by redirect.
    const HttpResponse followed = HttpGet(moved.Url("http", "/NORAD/elements/noaa.txt"), options);
    EXPECT_EQ(followed.outcome, Outcome::Ok) << followed.error;
    EXPECT_EQ(followed.finalUrl, tls.Url("https", "/NORAD/elements/noaa.txt"));
    // Without the CA file, the same redirect fails at the TLS step of the second hop.
    EXPECT_EQ(HttpGet(moved.Url("http", "/")).outcome, Outcome::NoResponse);
    // Never back from HTTPS to plain HTTP.
    HttpPeer plain("ok", "plain");
    HttpPeer downgrade("moved", "", {"--tls", cert.cert, cert.key, "--target", plain.Url("http", "/")});
    const HttpResponse refused = HttpGet(downgrade.Url("https", "/"), options);
    EXPECT_EQ(refused.outcome, Outcome::NoResponse);
    // The exact error text is checked because a TLS failure would also give NoResponse.
    EXPECT_EQ(refused.error, "redirect from HTTPS to plain HTTP refused");
}

TEST(ParseHttpHead, StatusLengthAndRedirectTarget)
{
    const struct {
        const char* head;
        bool ok;
        int status;
        long long length;
        const char* location;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n", true, 200, 1234, ""},
        {"HTTP/1.0 302 Found\r\nlocation:  https://x/y \r\n", true, 302, -1, "https://x/y"},
        {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n", false, 0, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n", false, 0, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n", false, 0, 0, ""},
        {"HTTP/1.1 2x0 OK\r\n", false, 0, 0, ""},
        {"SSH-2.0-OpenSSH\r\n", false, 0, 0, ""},
        {"HTTP/1.1\r\n", false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        HttpHead head;
        // Each head string has no blank line at the end, matching what HttpGet passes after
        // finding the separator.
        ASSERT_EQ(ParseHttpHead(c.head, head), c.ok) << c.head;
        if (!c.ok)
            continue;
        EXPECT_EQ(head.status, c.status);
        EXPECT_EQ(head.length, c.length);
        EXPECT_EQ(head.location, c.location);
    }
}
