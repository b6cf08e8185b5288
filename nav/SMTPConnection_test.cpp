/*
 * Tests the SMTP client against two kinds of peer. A scripted local server answers each command
 * with a set reply (whole, in pieces, silent, closing or endless) and records what it received.
 * Tests on it check command order, reply parsing, time-outs, refusal of unsafe values, the login
 * rules, and where each failure is reported: standard error, a message box or neither. An aiosmtpd
 * server, started as a Python child process, writes one flat JSON line per login and per mail. A
 * small reader here turns those lines back into text, so a real server's view of the mail, an
 * attachment and a STARTTLS login can be checked.
 */
#include "nav/SMTPConnection.h"
#include "nav/SMTPTestServers.h"
#include "nav/TestLogCapture.h"

#include "platform/Loopback_testutil.h"
#include "platform/Messages.h"
#include "platform/TestChild.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/testing/CallWatch.h"

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <wx/ffile.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed milliseconds on the steady clock, for the timing bounds below.
long long MillisecondsSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// --- a small reader for the flat JSON lines of the test server ---------------------------------

// The raw value of "key" in a flat JSON object line.
std::string JsonRaw(const std::string& line, const std::string& key)
{
    // The server writes a space after each colon; a key written otherwise is not found and gives
    // an empty string.
    std::string pattern = "\"" + key + "\": ";
    size_t p = line.find(pattern);
    if (p == std::string::npos)
        return std::string();
    p += pattern.size();
    size_t e = p;
    int depth = 0;
    bool inString = false;
    // The value ends at the first comma or closing brace outside strings and brackets, so a list
    // such as ["a", "b"] stays whole. After a backslash the next character is skipped, so an
    // escaped quote does not end a string. For key "ok" in {"login": "u", "ok": true} the result
    // is "true".
    for (; e < line.size(); ++e) {
        char c = line[e];
        if (inString) {
            if (c == '\\')
                ++e;
            else if (c == '"')
                inString = false;
        } else if (c == '"')
            inString = true;
        else if (c == '[')
            ++depth;
        else if (c == ']')
            --depth;
        else if ((c == ',' || c == '}') && depth == 0)
            break;
    }
    // String values keep their quotes here; JsonString removes them.
    return line.substr(p, e - p);
}

// Decodes one JSON string literal (the server writes ASCII only, \u escapes for the rest) into UTF-8.
std::string JsonString(const std::string& raw, size_t* consumed = nullptr)
{
    std::string out;
    size_t i = raw.find('"');
    if (i == std::string::npos)
        return out;
    for (++i; i < raw.size() && raw[i] != '"'; ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        char e = raw[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            unsigned cp = static_cast<unsigned>(std::stoul(raw.substr(i + 1, 4), nullptr, 16));
            i += 4;
            if (cp < 0x80)
                out += static_cast<char>(cp);
            else if (cp < 0x800) {
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 63));
            } else {
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 63));
                out += static_cast<char>(0x80 | (cp & 63));
            }
            break;
        }
        default: out += e;
        }
    }
    if (consumed)
        *consumed = i + 1;
    return out;
}

std::vector<std::string> JsonStrings(const std::string& raw)
{
    std::vector<std::string> out;
    size_t pos = 0;
    // Decodes one string after another from a list until no quote is left.
    while (raw.find('"', pos) != std::string::npos) {
        size_t used = 0;
        out.push_back(JsonString(raw.substr(pos), &used));
        pos += used;
    }
    return out;
}

// --- helpers --------------------------------------------------------------------------------

std::string DecodeAuthPlain(const std::string& command)
{
    // Only the base64 text between "AUTH PLAIN " and the CR LF is decoded.
    std::string b64 = command.substr(std::string("AUTH PLAIN ").size());
    b64 = b64.substr(0, b64.find("\r\n"));
    std::vector<unsigned char> out(b64.size());
    // EVP_DecodeBlock returns a multiple of three that counts padding as zero bytes, so the
    // padding is taken off below. "AGEAYg==" decodes to 6 bytes, and after removing 2 for padding,
    // to the 4 bytes NUL a NUL b.
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(b64.data()),
                            static_cast<int>(b64.size()));
    if (n < 0)
        return "<invalid base64>";
    size_t pad = b64.size() >= 2 && b64[b64.size() - 1] == '=' ? (b64[b64.size() - 2] == '=' ? 2 : 1) : 0;
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n) - pad);
}

size_t CountOf(const std::string& s, const std::string& what)
{
    size_t n = 0;
    // Matches may overlap, because the search resumes one past the last match.
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}

// A local IPv4 address that is not a loopback one, or empty.
std::string NonLoopbackAddress()
{
    ifaddrs* list = nullptr;
    std::string found;
    if (getifaddrs(&list) != 0)
        return found;
    for (ifaddrs* i = list; i && found.empty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        auto* a = reinterpret_cast<sockaddr_in*>(i->ifa_addr);
        if ((ntohl(a->sin_addr.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        found = text;
    }
    freeifaddrs(list);
    return found;
}

// A request with a named sender, one To address and a one-line ASCII body ending in LF.
CSMTPMessage RequestMessage()
{
    CSMTPMessage m;
    m.from = CSMTPAddress("Yacht Zephyr", "skipper@boat.example");
    m.replyTo = CSMTPAddress("skipper@boat.example");
    m.subject = "GRIB request";
    CSMTPAddress to("query@saildocs.example");
    m.AddRecipient(to, CSMTPMessage::TO);
    m.AddBody("send gfs:40N,60N,20W,0W|1,1|24,48|PRMSL,WIND\n");
    return m;
}

} // namespace

// --- scripted peer -----------------------------------------------------------------------------

TEST(SMTPConnection, HeloWithoutLoginSendsOneCommand)
{
    ScriptedServer server(Say("220 test.smtp ESMTP\r\n"));
    TestStderrCapture log;
    CSMTPConnection c;
    EXPECT_EQ(c.GetLastCommandResponse(), "");
    EXPECT_FALSE(c.connected);
    c.SetTimeout(5000);
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port, "", ""));
    EXPECT_TRUE(c.connected);
    // The last reply is the scripted server's answer to HELO, with its CR LF dropped.
    EXPECT_EQ(c.GetLastCommandResponse(), "250 test.smtp");
    EXPECT_EQ(c.lastCode, 250);
    // True because QUIT was answered with 221.
    EXPECT_TRUE(c.Disconnect());
    EXPECT_FALSE(c.connected);
    std::vector<std::string> expected = {"HELO 127.0.0.1\r\n", "QUIT\r\n"};
    EXPECT_EQ(server.Received(), expected);

    // A second Disconnect logs and fails.
    EXPECT_FALSE(c.Disconnect());
    EXPECT_TRUE(log.Contains("Already disconnected from SMTP server, doing nothing\n"));
}

// The request's connect is made at once: no wait is asked for before it, on a link that is up or
// one that is refused.
TEST(SMTPConnection, NoWaitBeforeTheConnect)
{
    ScriptedServer server(Say("220 test.smtp ESMTP\r\n"));
    TestStderrCapture log;
    MessageRecorder boxes;
    // Counts the waits made through the watched sleep call and records that count at each connect;
    // both connects must see zero.
    callwatch::Sleeps sleeps;
    std::vector<int> sleepsAtConnect;
    callwatch::BeforeConnect atConnect([&] { sleepsAtConnect.push_back(sleeps.Count()); });
    CSMTPConnection up;
    ASSERT_TRUE(up.Connect("127.0.0.1", server.port, "", ""));
    CSMTPConnection refused;
    // A port with no listener: the connect is refused, and its box goes to the recorder.
    EXPECT_FALSE(refused.Connect("127.0.0.1", FreePortWithNoListener(), "", ""));
    EXPECT_EQ(sleepsAtConnect, (std::vector<int>{0, 0})) << sleeps.Milliseconds() << " ms of waits";
}

// No login is tried before the greeting: a failed one is logged for what happened.
TEST(SMTPConnection, FailedGreetingSaysWhatHappened)
{
    // One greeting never comes, and one is cut off by a closed link.
    ScriptedReply silent, closed;
    silent.silent = true;
    closed.close = true;
    struct Case {
        const char* name;
        ScriptedReply greeting;
        const char* log;
        std::vector<std::string> received;
    } cases[] = {
        {"refused",
         Say("554 No SMTP service here\r\n"),
         "The SMTP server refused the connection: 554 No SMTP service here\n",
         {"QUIT\r\n"}},
        {"silent", silent, "The SMTP server sent no greeting within 400 ms\n", {}},
        {"closed", closed, "The SMTP server closed the connection\n", {}},
    };
    // The refused greeting still gets QUIT because the link is in step. The silent and closed
    // cases leave linkBroken set, so nothing is sent.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedServer server(k.greeting);
        MessageRecorder boxes;
        TestStderrCapture log;
        CSMTPConnection c;
        // The same 400 ms appears in the log text as "400 ms".
        c.SetTimeout(400);
        EXPECT_FALSE(c.Connect("127.0.0.1", server.port, "", ""));
        EXPECT_FALSE(c.connected);
        EXPECT_TRUE(log.Contains(k.log)) << log.All();
        // No login is tried with an empty user, and none before a greeting.
        EXPECT_FALSE(log.All().Lower().Contains("login")) << log.All();
        EXPECT_EQ(server.Received(), k.received);
    }
}

TEST(SMTPConnection, MultiLineRepliesInPieces)
{
    // A 250 reply of many lines, longer than 256 bytes, cut in pieces at awkward places: inside
    // the CR LF and just before the character that tells a final line from a continued one.
    std::string reply;
    // Twelve continuation lines of about 48 bytes plus a final line make more than 512 bytes, so
    // ReadResponse moves to its heap buffer.
    for (int i = 0; i < 12; ++i)
        reply += "250-line " + std::to_string(i) + " of a long reply that goes on and on\r\n";
    reply += "250 last line\r\n";
    // More than the 256-byte stack buffer of ReadCommandResponse.
    ASSERT_GT(reply.size(), 256u);
    ScriptedReply pieces;
    // cut1 falls between the CR and LF of the first line. cut2 falls just before the space of "250
    // last line", so one piece ends in "250" and leaves open whether that line is final.
    size_t cut1 = reply.find("\r\n") + 1, cut2 = reply.rfind("250 ") + 3;
    pieces.chunks = {reply.substr(0, cut1), reply.substr(cut1, 200),
                     reply.substr(cut1 + 200, cut2 - cut1 - 200), reply.substr(cut2)};
    ScriptedReply greeting;
    // The greeting also comes in pieces, one of them split between CR and LF.
    greeting.chunks = {"220-first\r\n220-", "second\r", "\n220 ready\r\n"};
    // Only HELO gets the split reply; every other command gets the standard one.
    ScriptedServer server(greeting, [&](const std::string& line) {
        return line.rfind("HELO", 0) == 0 ? pieces : ScriptedServer::Standard(line);
    });
    CSMTPConnection c;
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port, "", ""));
    // The whole reply comes back with its inner CR LFs; only its final CR LF is dropped.
    EXPECT_EQ(c.GetLastCommandResponse(), wxString::From8BitData(reply.data(), reply.size() - 2));
    EXPECT_EQ(c.lastCode, 250);
}

TEST(SMTPConnection, ReplyParsing)
{
    struct Case {
        const char* text;
        bool complete;
        int code;
    } cases[] = {
        {"250 OK\r\n", true, 250},
        {"250-a\r\n", false, 250},
        {"250-a\r\n250 b\r\n", true, 250},
        {"250-a\r\n250-b\r\n", false, 250},
        {"250 OK", false, 250},
        {"250\r\n", true, 250},
        {"\r\n", true, 0},
        {"25x OK\r\n", true, 25},
        {"abc\r\n", true, 0},
        {"", false, 0},
        {"250-a\r\n25\r\n", true, 250},
    };
    // "25x OK" gives 25 from its two digits, and an empty reply is incomplete. "250-a\r\n25\r\n"
    // is complete because its last line is shorter than four characters, and it keeps the code of
    // its first line.
    for (const Case& c : cases) {
        size_t n = std::strlen(c.text);
        EXPECT_EQ(CSMTPConnection::IsCompleteReply(c.text, n, "\r\n"), c.complete) << c.text;
        EXPECT_EQ(CSMTPConnection::ReplyCode(c.text, n), c.code) << c.text;
    }
    // The last line has no CR LF and still counts. "starttls" is found in upper case, while PLAIN,
    // a parameter of AUTH, is no keyword.
    wxArrayString k = CSMTPConnection::EhloKeywords(
        "250-mail.example\r\n250-starttls\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME");
    EXPECT_NE(k.Index("STARTTLS"), wxNOT_FOUND);
    EXPECT_NE(k.Index("AUTH"), wxNOT_FOUND);
    EXPECT_EQ(k.Index("PLAIN"), wxNOT_FOUND);
}

TEST(SMTPConnection, RecipientsInOrderAndPlainBody)
{
    ScriptedServer server(Say("220 ready\r\n"));
    CSMTPConnection c;
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port, "", ""));
    CSMTPMessage m = RequestMessage();
    // A second To recipient with a name and a Bcc recipient join the request's single To address.
    CSMTPAddress to2("Second", "second@x.example"), bcc("hidden@x.example");
    m.AddRecipient(to2, CSMTPMessage::TO);
    m.AddRecipient(bcc, CSMTPMessage::BCC);
    ASSERT_TRUE(c.SendMessagex(m));
    EXPECT_EQ(c.lastCode, 250);
    std::vector<std::string> rcpt = {"RCPT TO:<query@saildocs.example>\r\n", "RCPT TO:<second@x.example>\r\n",
                                     "RCPT TO:<hidden@x.example>\r\n"};
    EXPECT_EQ(server.Commands("RCPT"), rcpt);
    EXPECT_EQ(server.Commands("MAIL"), std::vector<std::string>{"MAIL FROM:<skipper@boat.example>\r\n"});

    // The message text is recorded as one entry starting with the From header.
    std::vector<std::string> all = server.Commands("From: ");
    ASSERT_EQ(all.size(), 1u);
    const std::string& data = all[0];
    EXPECT_EQ(data.find("From: Yacht Zephyr <skipper@boat.example>\r\n"), 0u) << data;
    // A Bcc address goes only into RCPT, never into the text.
    EXPECT_EQ(data.find("hidden@"), std::string::npos);
    // Without attachments no MIME boundary is sent.
    EXPECT_EQ(data.find("BOUNDARY"), std::string::npos);
    size_t bodyAt = data.find("\r\n\r\n");
    // The body's LF has become CR LF, followed by the end marker, which begins with its own CR LF.
    EXPECT_EQ(data.substr(bodyAt + 4), "send gfs:40N,60N,20W,0W|1,1|24,48|PRMSL,WIND\r\n\r\n.\r\n");
    EXPECT_EQ(m.GetNumberOfRecipients(CSMTPMessage::TO), 2); // the caller's message is unchanged
    EXPECT_TRUE(c.Disconnect());
}

TEST(SMTPConnection, PositiveButUnexpectedRcptReplyFails)
{
    // 251 is a positive reply, but RCPT accepts only 250, so the message stops before DATA.
    ScriptedServer server(Say("220 ready\r\n"), [](const std::string& line) {
        return line.rfind("RCPT", 0) == 0 ? Say("251 User not local; will forward\r\n")
                                          : ScriptedServer::Standard(line);
    });
    TestStderrCapture log;
    CSMTPConnection c;
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port, "", ""));
    EXPECT_FALSE(c.SendMessagex(RequestMessage()));
    EXPECT_TRUE(log.Contains("An unexpected RCPT response was received\n"));
    // lastResponse holds the refusing reply for the caller to show.
    EXPECT_EQ(c.GetLastCommandResponse(), "251 User not local; will forward");
    // DATA never went out after the refused recipient.
    EXPECT_TRUE(server.Commands("DATA").empty());
}

// Refusals during and after the connect go to the program's log, none to the toolkit's (whose
// target in the programs is a message box): the caller shows the one message a person needs.
TEST(SMTPConnection, RefusalsAreLoggedWithoutTheToolkitsBox)
{
    struct Case {
        const char* name;
        const char* refused; // the command the server refuses
        const char* user;
        const char* logged;
    } cases[] = {
        {"greeting", "", "", "The SMTP server refused the connection: 554 go away\n"},
        {"login", "AUTH", "skipper", "An unexpected AUTH response was received\n"},
        {"recipient", "RCPT", "", "An unexpected RCPT response was received\n"},
        {"data", "DATA", "", "An unexpected DATA response was received\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string refused = k.refused;
        ScriptedServer server(Say(refused.empty() ? "554 go away\r\n" : "220 ready\r\n"),
                              [refused](const std::string& line) {
                                  // Only lines starting with the named command are refused, and
                                  // QUIT keeps its standard reply so Disconnect can finish. In the
                                  // greeting case the empty command matches every line, but the
                                  // greeting itself already refuses.
                                  return line.rfind(refused, 0) == 0 && line.rfind("QUIT", 0) != 0
                                             ? Say("554 go away\r\n")
                                             : ScriptedServer::Standard(line);
                              });
        // The three recorders catch message boxes, the toolkit's log and standard error, so each
        // channel can be checked on its own.
        MessageRecorder boxes;
        TestLogCapture toolkit;
        TestStderrCapture log;
        CSMTPConnection c;
        // In the greeting and login cases Connect fails and no message is sent. The login goes to
        // a loopback peer, so AUTH is sent without STARTTLS.
        if (c.Connect("127.0.0.1", server.port, k.user, "pw")) {
            EXPECT_FALSE(c.SendMessagex(RequestMessage()));
            c.Disconnect();
        }
        EXPECT_TRUE(log.Contains(k.logged)) << log.All();
        EXPECT_TRUE(toolkit.lines.empty()) << toolkit.All();
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

// The box keeps its fixed first line and says what was waited on, and for how long.
TEST(SMTPConnection, SilentServerFailsAfterTheTimeout)
{
    // Builds a responder that stays silent after the given verb and answers every other command
    // normally.
    auto silentOn = [](const char* verb) {
        return [verb](const std::string& line) {
            if (line.rfind(verb, 0) != 0)
                return ScriptedServer::Standard(line);
            ScriptedReply r;
            r.silent = true;
            return r;
        };
    };
    ScriptedReply silentGreeting;
    silentGreeting.silent = true;
    struct Case {
        const char* name;
        ScriptedReply greeting;
        ScriptedServer::Responder responder;
        const char* user;
        const char* cause;
        const char* logged;
        const char* before; // the reply before the one that did not come
    } cases[] = {
        {"silent", Say("220 ready\r\n"), silentOn("HELO"), "",
         "The SMTP server did not send the reply to HELO within 0.4 seconds.",
         "An unexpected HELO response was received\n", "220 ready"},
        // A reply that trickles on and never ends is given up after the same time.
        {"trickle", Say("220 ready\r\n"),
         [](const std::string&) {
             ScriptedReply r;
             for (int i = 0; i < 60; ++i)
                 r.chunks.push_back("250-still going\r\n");
             r.gapMs = 50;
             return r;
         },
         "", "The SMTP server did not send the reply to HELO within 0.4 seconds.",
         "An unexpected HELO response was received\n", "220 ready"},
        {"no greeting", silentGreeting, ScriptedServer::Standard, "",
         "The SMTP server did not send its greeting within 0.4 seconds.",
         "The SMTP server sent no greeting within 400 ms\n", ""},
        {"login", Say("220 ready\r\n"), silentOn("AUTH"), "user",
         "The SMTP server did not send the reply to AUTH within 0.4 seconds.",
         "An unexpected AUTH response was received\n", "250-test.smtp"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedServer server(k.greeting, k.responder);
        MessageRecorder boxes;
        TestStderrCapture log;
        CSMTPConnection c;
        // 400 ms appears in the box as "0.4 seconds".
        c.SetTimeout(400);
        auto t0 = Clock::now();
        // Every case fails inside Connect: at the greeting, at HELO or at AUTH.
        EXPECT_FALSE(c.Connect("127.0.0.1", server.port, k.user, "secret"));
        auto ms = MillisecondsSince(t0);
        EXPECT_LT(ms, 1000 + 400 + 800); // no pause before connecting, then the time-out
        EXPECT_GE(ms, 350);
        ASSERT_EQ(boxes.Count(), 1u);
        // The box text is "TIMEOUT READ", a line break, then the cause naming the awaited reply.
        EXPECT_EQ(boxes.Messages()[0].text, wxString("TIMEOUT READ\n") + k.cause);
        EXPECT_EQ(boxes.Messages()[0].caption, "Sending -----");
        EXPECT_TRUE(boxes.Messages()[0].style & wxICON_ERROR);
        EXPECT_TRUE(log.Contains(k.logged)) << log.All();
        // A time-out appends what arrived to the previous reply, so lastResponse starts with it.
        // Before AUTH that reply is the EHLO one, "250-test.smtp".
        EXPECT_TRUE(c.GetLastCommandResponse().StartsWith(k.before)) << c.GetLastCommandResponse();
        // Empty only when no reply came before, as when the greeting itself never arrives.
        EXPECT_EQ(c.GetLastCommandResponse().empty(), *k.before == '\0');
        // A time-out disconnects without QUIT and leaves the object disconnected.
        EXPECT_FALSE(c.connected);
    }
}

TEST(SMTPConnection, CloseInMidReplyEndsTheWaitAtOnce)
{
    ScriptedServer server(Say("220 ready\r\n"), [](const std::string& line) {
        if (line.rfind("MAIL", 0) == 0) {
            // A continuation line cut off mid-word, after which the link is closed.
            ScriptedReply r = Say("250-part of a rep");
            r.close = true;
            return r;
        }
        return ScriptedServer::Standard(line);
    });
    MessageRecorder boxes;
    TestStderrCapture log;
    CSMTPConnection c;
    c.SetTimeout(5000);
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port, "", ""));
    auto t0 = Clock::now();
    EXPECT_FALSE(c.SendMessagex(RequestMessage()));
    // Well under the 5 s timeout, because the close ends the read at once.
    EXPECT_LT(MillisecondsSince(t0), 1000);
    EXPECT_TRUE(log.Contains("The SMTP server closed the connection\n"));
    EXPECT_TRUE(log.Contains("An unexpected MAIL response was received\n"));
    // A closed link is only logged, with no box.
    EXPECT_EQ(boxes.Count(), 0u);
    t0 = Clock::now();
    EXPECT_FALSE(c.Disconnect()); // no QUIT reply to wait for on a closed link
    // Nothing is sent or read here, so this is well under any QUIT wait.
    EXPECT_LT(MillisecondsSince(t0), 500);
    EXPECT_FALSE(c.connected);
}

TEST(SMTPConnection, UnsafeValuesAreRefusedBeforeSending)
{
    struct Case {
        const char* name;
        // Each case spoils one field of a fresh request. A line feed in the subject would add a
        // Bcc header line, and "a@x> SIZE=1" would close the address in MAIL FROM and make SIZE=1
        // a parameter.
        std::function<void(CSMTPMessage&)> spoil;
    } cases[] = {
        {"subject LF", [](CSMTPMessage& m) { m.subject = "GRIB\nBcc: victim@x"; }},
        {"subject CR", [](CSMTPMessage& m) { m.subject = "GRIB\r"; }},
        {"subject NUL", [](CSMTPMessage& m) { m.subject = wxString("a\0b", 3); }},
        {"from angle", [](CSMTPMessage& m) { m.from.address = "a@x> SIZE=1"; }},
        {"from name CR", [](CSMTPMessage& m) { m.from.name = "Yacht\r\nX: y"; }},
        {"reply-to LF", [](CSMTPMessage& m) { m.replyTo.address = "r@x\nX: y"; }},
        {"recipient angle", [](CSMTPMessage& m) { m.toRecipients.Item(0).address = "<q@x"; }},
        {"recipient NUL", [](CSMTPMessage& m) { m.toRecipients.Item(0).address = wxString("q@x\0", 4); }},
        {"bcc name LF",
         [](CSMTPMessage& m) {
             CSMTPAddress b("Name\n", "b@x");
             m.AddRecipient(b, CSMTPMessage::BCC);
         }},
    };
    ScriptedServer server(Say("220 ready\r\n"));
    CSMTPConnection c;
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port, "", ""));
    // One connection serves all cases: a refusal sends nothing, so the dialogue stays usable for
    // the next case and for the final Disconnect.
    for (const Case& k : cases) {
        TestStderrCapture log;
        CSMTPMessage m = RequestMessage();
        k.spoil(m);
        EXPECT_FALSE(c.SendMessagex(m)) << k.name;
        // The caller shows this reply: it must give the refusal's reason, not the HELO reply.
        EXPECT_TRUE(c.GetLastCommandResponse().Contains("not sent")) << k.name;
        EXPECT_FALSE(log.Lines().empty()) << k.name;
    }
    EXPECT_TRUE(c.Disconnect());
    // No case reached MAIL.
    EXPECT_TRUE(server.Commands("MAIL").empty());
}

TEST(SMTPConnection, ConnectFailuresShowTheBox)
{
    MessageRecorder boxes;
    CSMTPConnection c;
    ScriptedServer server(Say("220 ready\r\n"));
    int closedPort;
    {
        // The inner server is gone at the end of its block, leaving its port with no listener.
        ScriptedServer gone(Say("220 ready\r\n"));
        closedPort = gone.port;
    }
    // The CR LF in the host is caught before any connect.
    EXPECT_FALSE(c.Connect("127.0.0.1\r\nHELO evil", server.port, "", ""));
    // Names under .invalid never resolve, so this connect fails at name lookup.
    EXPECT_FALSE(c.Connect("no-such-host.invalid", server.port, "", ""));
    EXPECT_FALSE(c.Connect("127.0.0.1", closedPort, "", ""));
    // The text, then the server and the cause (a name with a line break is not shown).
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Messages()[0].text,
              "Could not connect to the SMTP server\nThe server name holds a line break.");
    EXPECT_TRUE(boxes.Messages()[1].text.StartsWith(wxString::Format(
        "Could not connect to the SMTP server\nno-such-host.invalid port %d: cannot resolve host: ",
        server.port)))
        << boxes.Messages()[1].text;
    // The socket's error text follows the server and port.
    EXPECT_EQ(boxes.Messages()[2].text,
              wxString::Format("Could not connect to the SMTP server\n127.0.0.1 port %d: Connection refused",
                               closedPort));
    // Every connect failure uses the "Message" caption.
    for (const RecordedMessage& box : boxes.Messages())
        EXPECT_EQ(box.caption, "Message");
    EXPECT_FALSE(c.connected);
    // None of the three connects reached the listening server.
    EXPECT_FALSE(server.Accepted());
}

TEST(SMTPConnection, LoginUsesEhloAndTheWholeCredential)
{
    struct Case {
        std::string user, password;
        bool sent;
    } cases[] = {
        {std::string(60, 'u'), "pw", true},                   // not cut at 48 characters
        {"tenletters", std::string(45, 'p'), true},           // the password is not cut either
        {std::string(255, 'u'), std::string(255, 'p'), true}, // RFC 4616 sizes, one command line
        {"sk\xc3\xa9"
         "ipper",
         "p\xc3\xa4ss", true},                // UTF-8
        {std::string(256, 'u'), "pw", false}, // beyond: refused, nothing sent
    };
    // Each case gets a fresh server, so its recorded commands come from one login alone.
    for (const Case& k : cases) {
        ScriptedServer server(Say("220 ready\r\n"));
        MessageRecorder boxes;
        TestStderrCapture log;
        CSMTPConnection c;
        // The cases hold UTF-8 bytes; Connect receives them as text and encodes them back to
        // UTF-8.
        wxString user = wxString::FromUTF8(k.user), password = wxString::FromUTF8(k.password);
        // The last case fails on its 256-byte user name before AUTH is sent.
        EXPECT_EQ(c.Connect("127.0.0.1", server.port, user, password), k.sent) << k.user;
        // The login starts with EHLO; HELO is not sent.
        EXPECT_TRUE(server.Commands("HELO").empty());
        EXPECT_EQ(server.Commands("EHLO"), std::vector<std::string>{"EHLO 127.0.0.1\r\n"});
        std::vector<std::string> auth = server.Commands("AUTH");
        if (!k.sent) {
            EXPECT_TRUE(auth.empty());
            continue;
        }
        ASSERT_EQ(auth.size(), 1u);
        // Exactly one CR LF: the encoder's line breaks are removed, even for the 512-byte
        // credential.
        EXPECT_EQ(CountOf(auth[0], "\r\n"), 1u);
        // Decoded, the command holds the whole user name and password, each preceded by a NUL.
        EXPECT_EQ(DecodeAuthPlain(auth[0]),
                  std::string(1, '\0') + k.user + std::string(1, '\0') + k.password);
        // The password shows in no log line and no box.
        for (const wxString& l : log.Lines())
            EXPECT_FALSE(l.Contains(password));
        // A successful login shows no box.
        EXPECT_EQ(boxes.Count(), 0u);
        c.Disconnect();
    }
}

TEST(SMTPConnection, NoPasswordOverAPlainLinkToAnotherHost)
{
    // The server must sit on an address that is not loopback; otherwise the plain link would be
    // allowed.
    std::string address = NonLoopbackAddress();
    if (address.empty())
        GTEST_SKIP() << "no non-loopback IPv4 address on this machine";
    // The third argument is the address the server listens on.
    ScriptedServer server(Say("220 ready\r\n"), ScriptedServer::Standard, address.c_str());
    TestStderrCapture log;
    CSMTPConnection c;
    // Connect fails even though the server answered, because the password is held back.
    EXPECT_FALSE(c.Connect(wxString(address), server.port, "user", "secret-pw"));
    EXPECT_TRUE(server.Commands("AUTH").empty());
    // Login sends QUIT before giving up.
    EXPECT_EQ(server.Commands("QUIT").size(), 1u);
    EXPECT_TRUE(c.GetLastCommandResponse().Contains("password is not sent"));
    EXPECT_EQ(c.ConnectCause(), c.GetLastCommandResponse()) << "the caller's message says why";
    EXPECT_FALSE(log.All().Contains("secret-pw"));
    // Without a login the same server is used as before.
    ScriptedServer server2(Say("220 ready\r\n"), ScriptedServer::Standard, address.c_str());
    CSMTPConnection c2;
    // With no password, the plain link to the same kind of server is accepted.
    EXPECT_TRUE(c2.Connect(wxString(address), server2.port, "", ""));
}

// --- aiosmtpd -----------------------------------------------------------------------------------

namespace {

// Starts the aiosmtpd test server and reads its port; port 0 when it did not start.
int StartAiosmtpd(std::unique_ptr<ChildProcess>& server, std::vector<std::string> args)
{
    // The child runs a Python script from the test source folder; its first output line is "PORT "
    // followed by the number.
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     std::string(TEST_SOURCE_DIR) + "/testdata/smtp_server.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    server = std::make_unique<ChildProcess>(argv);
    // Waits up to 20000 ms for that first line.
    std::string line = server->ReadLine(20000);
    if (line.rfind("PORT ", 0) != 0)
        return 0;
    return std::atoi(line.c_str() + 5);
}

// A self-signed certificate for 127.0.0.1, made now in a fresh folder of `in`; empty on failure.
std::string MakeCertificate(const TestTempDir& in, const std::string& name)
{
    if (in.Path().empty())
        return std::string();
    const std::string dir = in.Path() + "/" + name;
    std::string cmd = "mkdir -p '" + dir +
                      "' && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                      "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                      dir + "/key.pem' -out '" + dir + "/cert.pem' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? dir : std::string();
}

// Sets SSL_CERT_FILE, the trust store OpenSSL reads, for the life of the object.
class ScopedTrust {
public:
    // Overwrites any value already set; the destructor removes the variable.
    explicit ScopedTrust(const std::string& file) { setenv("SSL_CERT_FILE", file.c_str(), 1); }
    ~ScopedTrust() { unsetenv("SSL_CERT_FILE"); }
};

} // namespace

TEST(SMTPConnectionAiosmtpd, RequestMailArrivesWhole)
{
    std::unique_ptr<ChildProcess> server;
    // The password holds a non-ASCII character, so its UTF-8 bytes must reach the server intact.
    int port = StartAiosmtpd(server, {"--user", "skipper", "--password",
                                      "s\xc3\xa9"
                                      "cret"});
    ASSERT_GT(port, 0) << "aiosmtpd did not start";

    CSMTPConnection c;
    c.SetTimeout(5000);
    ASSERT_TRUE(c.Connect("127.0.0.1", port, "skipper",
                          wxString::FromUTF8("s\xc3\xa9"
                                             "cret")))
        << c.GetLastCommandResponse();
    // The server's first line reports the login: the user name and whether it succeeded.
    std::string auth = server->ReadLine();
    EXPECT_EQ(JsonString(JsonRaw(auth, "login")), "skipper") << auth;
    EXPECT_EQ(JsonRaw(auth, "ok"), "true") << auth;

    CSMTPMessage m = RequestMessage();
    CSMTPAddress to2("Second", "second@x.example"), bcc("hidden@x.example");
    m.AddRecipient(to2, CSMTPMessage::TO);
    m.AddRecipient(bcc, CSMTPMessage::BCC);
    // Non-ASCII text counts in UTF-8 bytes; a line-leading dot and bare line feeds survive.
    m.AddBody(wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f"
                                 "e aus 48\xc2\xb0N\n.line with a dot\n.\nend"));
    ASSERT_TRUE(c.SendMessagex(m)) << c.GetLastCommandResponse();
    EXPECT_TRUE(c.Disconnect());

    // The next line reports the mail received.
    std::string mail = server->ReadLine();
    EXPECT_EQ(JsonString(JsonRaw(mail, "mail_from")), "skipper@boat.example") << mail;
    std::vector<std::string> rcpt = {"query@saildocs.example", "second@x.example", "hidden@x.example"};
    // Envelope recipients arrive in the order sent, Bcc included.
    EXPECT_EQ(JsonStrings(JsonRaw(mail, "rcpt_tos")), rcpt);
    EXPECT_EQ(JsonString(JsonRaw(mail, "subject")), "GRIB request");
    EXPECT_EQ(JsonString(JsonRaw(mail, "from")), "Yacht Zephyr <skipper@boat.example>");
    // The To header lists both To recipients, separated by a comma, with the unnamed one as a bare
    // address.
    EXPECT_EQ(JsonString(JsonRaw(mail, "to")), "query@saildocs.example,Second <second@x.example>");
    EXPECT_EQ(JsonString(JsonRaw(mail, "reply_to")), "skipper@boat.example");
    // No Bcc header is written.
    EXPECT_EQ(JsonRaw(mail, "bcc"), "null");
    // The login went over a plain link, which Login allows because the peer is on loopback.
    EXPECT_EQ(JsonRaw(mail, "tls"), "false");
    // The raw text holds no Bcc address either.
    EXPECT_EQ(JsonString(JsonRaw(mail, "content")).find("hidden@"), std::string::npos);
    // With non-ASCII text in the body, the mail must declare UTF-8.
    EXPECT_EQ(JsonString(JsonRaw(mail, "charset")), "utf-8") << "the header declares what is sent";
    std::string body = JsonString(JsonRaw(mail, "body"));
    // Trailing CR LFs are cut before comparing, and the body's LF line ends have become CR LF.
    EXPECT_EQ(body.substr(0, body.find_last_not_of("\r\n") + 1),
              "Gr\xc3\xbc\xc3\x9f"
              "e aus 48\xc2\xb0N\r\n.line with a dot\r\n.\r\nend")
        << body;
}

TEST(SMTPConnectionAiosmtpd, LoginAfterStartTls)
{
    TestTempDir folder;
    std::string dir = MakeCertificate(folder, "ok");
    ASSERT_FALSE(dir.empty()) << "openssl could not make a certificate";
    std::unique_ptr<ChildProcess> server;
    // Given a certificate and key, the server offers STARTTLS, and Login takes it even on
    // loopback, as IsTls confirms below.
    int port = StartAiosmtpd(server, {"--user", "skipper", "--password", "pw", "--cert", dir + "/cert.pem",
                                      "--key", dir + "/key.pem", "--require-tls"});
    ASSERT_GT(port, 0);

    // The trust store names this certificate before Connect, so the handshake accepts the server.
    ScopedTrust trust(dir + "/cert.pem");
    TestStderrCapture log;
    CSMTPConnection c;
    ASSERT_TRUE(c.Connect("127.0.0.1", port, "skipper", "pw")) << c.GetLastCommandResponse() << log.All();
    EXPECT_TRUE(c.socket.socket.IsTls());
    std::string auth = server->ReadLine();
    // The server's login report confirms that AUTH came over TLS.
    EXPECT_EQ(JsonRaw(auth, "tls"), "true") << auth;
    EXPECT_EQ(JsonRaw(auth, "ok"), "true") << auth;
    ASSERT_TRUE(c.SendMessagex(RequestMessage())) << c.GetLastCommandResponse();
    std::string mail = server->ReadLine();
    // The mail itself also went over the encrypted link.
    EXPECT_EQ(JsonRaw(mail, "tls"), "true");
    EXPECT_EQ(JsonString(JsonRaw(mail, "subject")), "GRIB request");
    EXPECT_TRUE(c.Disconnect());
}

TEST(SMTPConnectionAiosmtpd, UntrustedCertificateGetsNoPassword)
{
    TestTempDir folder;
    // Two unrelated self-signed certificates; only the second is trusted.
    std::string served = MakeCertificate(folder, "served"), trusted = MakeCertificate(folder, "other");
    ASSERT_FALSE(served.empty());
    ASSERT_FALSE(trusted.empty());
    std::unique_ptr<ChildProcess> server;
    int port = StartAiosmtpd(server, {"--user", "skipper", "--password", "pw", "--cert", served + "/cert.pem",
                                      "--key", served + "/key.pem", "--require-tls"});
    ASSERT_GT(port, 0);

    ScopedTrust trust(trusted + "/cert.pem"); // a different certificate: the server's is not trusted
    TestStderrCapture log;
    CSMTPConnection c;
    EXPECT_FALSE(c.Connect("127.0.0.1", port, "skipper", "pw"));
    // Login's reason names the failed secure connection, and the socket's error text after it
    // names the certificate.
    EXPECT_TRUE(c.GetLastCommandResponse().Contains("secure connection")) << c.GetLastCommandResponse();
    EXPECT_TRUE(c.GetLastCommandResponse().Contains("certificate")) << c.GetLastCommandResponse();
    // A failed login leaves the object disconnected.
    EXPECT_FALSE(c.connected);
    EXPECT_EQ(server->ReadLine(500), ""); // no AUTH reached the server
}

TEST(SMTPConnection, EndlessReplyIsGivenUp)
{
    ScriptedReply flood;
    std::string block;
    // Continuation lines up to at least 32 KiB, repeated six times: far beyond the 64 KiB limit.
    while (block.size() < 32 * 1024)
        block += "250-padding padding padding padding padding padding padding\r\n";
    flood.chunks.assign(6, block); // 192 KB of one reply that never ends
    // With 1 ms between chunks, the flood arrives well before the default 5 s timeout.
    flood.gapMs = 1;
    ScriptedServer server(Say("220 ready\r\n"), [&](const std::string& line) {
        return line.rfind("HELO", 0) == 0 ? flood : ScriptedServer::Standard(line);
    });
    TestStderrCapture log;
    CSMTPConnection c;
    EXPECT_FALSE(c.Connect("127.0.0.1", server.port, "", ""));
    // The size limit, not the deadline, ends the read.
    EXPECT_TRUE(log.Contains("The SMTP server's reply is too long\n")) << log.All();
}

TEST(SMTPConnectionAiosmtpd, AttachmentArrivesAsAMimePart)
{
    std::unique_ptr<ChildProcess> server;
    int port = StartAiosmtpd(server, {});
    ASSERT_GT(port, 0);
    TestTempDir folder;
    ASSERT_FALSE(folder.Path().empty());
    // The file is written in binary in a temporary folder and closed at the end of the inner
    // block, before Attach reads it.
    const wxString path = folder.Path() + "/report.bin";
    std::string bytes;
    // 300 low bytes of i * 7 cover many byte values; 300 is a multiple of three, so the base64 has
    // no padding.
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i * 7);
    {
        wxFFile f(path, "wb");
        f.Write(bytes.data(), bytes.size());
    }
    CSMTPMessage m = RequestMessage();
    auto* a = new CSMTPAttachment;
    ASSERT_TRUE(a->Attach(path));
    m.AddAttachment(a);

    CSMTPConnection c;
    ASSERT_TRUE(c.Connect("127.0.0.1", port, "", ""));
    ASSERT_TRUE(c.SendMessagex(m)) << c.GetLastCommandResponse();
    c.Disconnect();
    // The file can go once the mail is sent, since the attachment holds its encoded copy.
    wxRemoveFile(path);

    std::string content = JsonString(JsonRaw(server->ReadLine(), "content"));
    // The header declares multipart/mixed with the boundary the parts use.
    EXPECT_NE(content.find("Content-type: multipart/mixed; boundary=\"#BOUNDARY#\"\r\n"), std::string::npos);
    EXPECT_NE(content.find("Content-Disposition: attachment; filename=report.bin\r\n"), std::string::npos);
    // The base64 starts after the blank line ending the attachment's part header and runs to the
    // closing boundary; line breaks are stripped before decoding.
    size_t start = content.find("\r\n\r\n", content.find("filename=report.bin")) + 4;
    size_t end = content.find("\r\n--#BOUNDARY#--");
    ASSERT_NE(end, std::string::npos);
    std::string b64;
    for (size_t i = start; i < end; ++i)
        if (content[i] != '\r' && content[i] != '\n')
            b64 += content[i];
    std::vector<unsigned char> decoded(b64.size());
    int n = EVP_DecodeBlock(decoded.data(), reinterpret_cast<const unsigned char*>(b64.data()),
                            static_cast<int>(b64.size()));
    // 400 characters without padding decode to 300 bytes, and the first 300 are compared.
    ASSERT_GE(n, 300);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded.data()), 300), bytes);
}

TEST(SMTPConnectionAiosmtpd, VanishedTlsPeerIsAnErrorNotASignal)
{
    TestTempDir folder;
    std::string dir = MakeCertificate(folder, "gone");
    ASSERT_FALSE(dir.empty());
    std::unique_ptr<ChildProcess> server;
    int port = StartAiosmtpd(server, {"--user", "u", "--password", "p", "--cert", dir + "/cert.pem", "--key",
                                      dir + "/key.pem", "--require-tls"});
    ASSERT_GT(port, 0);
    ScopedTrust trust(dir + "/cert.pem");
    CSMTPConnection c;
    ASSERT_TRUE(c.Connect("127.0.0.1", port, "u", "p"));
    ASSERT_TRUE(c.socket.socket.IsTls());
    // SIGKILL gives the server no chance to close TLS, so its end of the link simply disappears.
    server->Kill(SIGKILL);
    // The first write may still go out; the next ones meet a reset link. Without care, OpenSSL's
    // write would raise SIGPIPE and end this program.
    bool failed = false;
    for (int i = 0; i < 20 && !failed; ++i) {
        // WriteAll is called on the socket itself, below the SMTP layer, up to twenty times 20 ms
        // apart until one fails.
        failed = !c.socket.socket.WriteAll("NOOP\r\n", 6, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // At least one write must fail and come back as an error; reaching this line at all shows the
    // program survived.
    EXPECT_TRUE(failed);
    // A killed server sends no 221 reply, so Disconnect returns false.
    EXPECT_FALSE(c.Disconnect());
}
