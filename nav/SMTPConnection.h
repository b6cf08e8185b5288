#pragma once
// One SMTP dialogue (RFC 5321) on a CSMTPSocket: connect, greeting, HELO (EHLO, STARTTLS when
// offered and AUTH PLAIN when logging in), messages, QUIT. Runs on the calling thread; each
// reply is awaited at most `timeout` milliseconds in all.
#include "nav/SMTPMessage.h"
#include "nav/SMTPSocket.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>

class CSMTPConnection {
public:
    // The longest user name or password of a login, in UTF-8 bytes (RFC 4616).
    static constexpr size_t maxCredentialPart = 255;
    // The longest reply accepted (reply lines are at most 512 bytes, and real replies a few
    // lines); a server that talks on beyond it is given up.
    static constexpr size_t maxReplySize = 64 * 1024;

    CSMTPConnection();
    virtual ~CSMTPConnection();
    CSMTPConnection(const CSMTPConnection&) = delete;
    CSMTPConnection& operator=(const CSMTPConnection&) = delete;

    void SetTimeout(long milliseconds) { timeout = milliseconds; }
    bool Connect(const wxString& host, int port, const wxString& user, const wxString& password);
    bool SendMessagex(CSMTPMessage message);
    bool Disconnect();
    wxString GetLastCommandResponse() const { return lastResponse; }
    // Why the last Connect failed, in words for the user, when this side gave up (no encryption
    // offered for a login, a secure connection that failed, credentials too long); else empty.
    wxString ConnectCause() const { return connectCause; }

    // True when the received bytes end with the terminator and their last line is a final
    // reply line (its fourth character is not "-").
    static bool IsCompleteReply(const char* data, size_t length, const char* terminator);
    // The number formed by the first three characters of a reply, 0 when they are no number.
    static int ReplyCode(const char* data, size_t length);
    // The keywords a server offers in its EHLO reply ("STARTTLS", "AUTH", ...), upper case.
    static wxArrayString EhloKeywords(const wxString& reply);

    CSMTPSocket socket;
    bool connected;
    wxString lastResponse;
    long timeout;
    int lastCode;

protected:
    bool SendRCPTForRecipient(CSMTPAddress& address);
    virtual bool ReadCommandResponse(int expectedCode);
    virtual bool ReadResponse(char* buffer, int bufferSize, const char* terminator, int expectedCode,
                              char** overflowBuffer, int growBy);

private:
    bool Login(const wxString& host, const wxString& user, const wxString& password);
    bool SendCommand(const wxString& command);
    void Refuse(const wxString& reason);

    // Set when a reply did not come in time or the server closed the link: the dialogue is out
    // of step, so Disconnect closes without waiting for a QUIT reply.
    bool linkBroken = false;
    wxString connectCause;
    // How the last ReadResponse ended, so that a failure is logged for what it was.
    enum class ReadEnd { Reply, TimedOut, Closed, TooLong };
    ReadEnd readEnd = ReadEnd::Reply;
    // What the reply being read answers, for the message when it does not come in time.
    wxString awaited;
};
