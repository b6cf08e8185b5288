/*
 * Runs an SMTP dialogue on a CSMTPSocket. Connect waits for the 220 greeting, then either says
 * HELO or, for a login, hands over to Login: EHLO, then STARTTLS and a second EHLO when offered,
 * then AUTH PLAIN, with the password withheld over a plain link to another machine. SendMessagex
 * refuses header values that hold line breaks, then sends MAIL, one RCPT per recipient, DATA, the
 * header, the body, the attachment parts and the end marker. Each reply is read by ReadResponse
 * against one deadline. awaited names that reply for the time-out box, and linkBroken makes
 * Disconnect close without QUIT once the dialogue is out of step.
 */
#include "nav/SMTPConnection.h"

#include "platform/Messages.h"

#include <wx/utils.h>

#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool HasLineBreakOrNul(const wxString& s)
{
    // The set is built with its length, so the NUL is one of its characters; a plain literal would
    // end at it.
    return s.find_first_of(wxString("\r\n\0", 3)) != wxString::npos;
}

bool IsUnsafeMailbox(const wxString& s)
{
    // Angle brackets also count, because an address goes between < and > in MAIL and RCPT. There
    // "a@x> SIZE=1" would close the address early and add a parameter.
    return s.find_first_of(wxString("\r\n\0<>", 5)) != wxString::npos;
}

// The dialogue's failures go to the program's log (standard error), never to a message box:
// the caller shows the one message a person needs.
template <typename... Args>
void LogLine(const wxFormatString& format, Args... args)
{
    wxString text = wxString::Format(format, args...);
    // Most callers already end the format with a line break; one is added only when it is missing.
    if (!text.EndsWith("\n"))
        text += "\n";
    std::fputs(("SMTP: " + text).utf8_str().data(), stderr);
}

// A wait in words: "5 seconds", "0.4 seconds", "1 second".
wxString WaitText(long milliseconds)
{
    // 400 gives "0.4 seconds" and 5000 gives "5 seconds"; FromCDouble writes a dot whatever the
    // locale.
    if (milliseconds == 1000)
        return "1 second";
    return wxString::FromCDouble(milliseconds / 1000.0) + " seconds";
}

} // namespace

CSMTPConnection::CSMTPConnection()
    // A default of a few milliseconds would now be a real limit: replies get 5 s unless set.
    : connected(false), timeout(5000), lastCode(0)
{
}

CSMTPConnection::~CSMTPConnection()
{
    // Only a connected object disconnects here, which avoids the "already disconnected" log line.
    if (connected)
        Disconnect();
}

bool CSMTPConnection::SendCommand(const wxString& command)
{
    // Named for the message when its reply does not come; the header, body and attachment parts
    // sent the same way are no commands.
    static const char* const verbs[] = {"HELO", "EHLO", "STARTTLS", "MAIL", "RCPT", "DATA", "QUIT"};
    // "MAIL FROM:<a@x>\r\n" gives "MAIL" and "QUIT\r\n" gives "QUIT". Header and body text leave
    // awaited as the last command set it.
    const wxString verb = command.BeforeFirst(' ').BeforeFirst('\r');
    if (command == "\r\n.\r\n")
        awaited = "the reply to the end of the message";
    else if (std::find(std::begin(verbs), std::end(verbs), verb) != std::end(verbs))
        awaited = "the reply to " + verb;
    return socket.Send(command);
}

void CSMTPConnection::Refuse(const wxString& reason)
{
    // The reason replaces the last server reply, so GetLastCommandResponse explains a refusal made
    // on this side.
    lastResponse = reason;
    LogLine("%s\n", reason);
}

bool CSMTPConnection::Connect(const wxString& host, int port, const wxString& user, const wxString& password)
{
    // Cleared first, so ConnectCause speaks only of this attempt.
    connectCause.clear();
    // The text ends in its line break; the server and the cause follow on the next line. A name
    // with a line break is not shown: it would make lines of its own.
    const wxString refused = "Could not connect to the SMTP server\n";
    // Checked before any socket use, since the name also goes into the HELO or EHLO line.
    if (HasLineBreakOrNul(host)) {
        ShowMessage(refused + "The server name holds a line break.", "Message", wxOK);
        return false;
    }
    // A timeout of zero or less, or of 2^30 ms or more, connects with 5000 ms instead, so the cast
    // to int cannot overflow.
    if (!socket.Connect(host, port, static_cast<int>(timeout > 0 && timeout < (1L << 30) ? timeout : 5000))) {
        ShowMessage(refused + wxString::Format("%s port %d: %s", QuotedForMessage(host), port,
                                               socket.socket.LastErrorText()),
                    "Message", wxOK);
        return false;
    }
    connected = true;
    // A new link is in step even after an earlier broken one.
    linkBroken = false;

    // No command precedes the greeting, so awaited is set by hand.
    awaited = "its greeting";
    if (!ReadCommandResponse(220)) {
        // No login has been tried yet: say what the server did instead of greeting. A closed
        // link or an endless reply has been logged where it was read.
        if (readEnd == ReadEnd::Reply)
            LogLine("The SMTP server refused the connection: %s\n", lastResponse);
        else if (readEnd == ReadEnd::TimedOut)
            LogLine("The SMTP server sent no greeting within %ld ms\n", timeout);
        // After a refusing reply the link is still in step and QUIT is sent. After a time-out or a
        // close, linkBroken makes Disconnect send nothing.
        Disconnect();
        return false;
    }

    if (user.empty()) {
        if (!SendCommand(wxString::Format("HELO %s\r\n", host))) {
            Disconnect();
            LogLine("An unexpected error occurred while sending the HELO command\n");
            return false;
        }
        if (!ReadCommandResponse(250)) {
            Disconnect();
            LogLine("An unexpected HELO response was received\n");
            return false;
        }
        return true;
    }
    return Login(host, user, password);
}

// Servers refuse AUTH after HELO, so a login starts with EHLO; the link is encrypted whenever
// the server offers STARTTLS, and a password goes over a plain link only to this machine.
bool CSMTPConnection::Login(const wxString& host, const wxString& user, const wxString& password)
{
    // Needed twice: after STARTTLS the earlier EHLO reply no longer holds, so the offer is asked
    // for again on the encrypted link.
    auto ehlo = [&]() {
        if (!SendCommand(wxString::Format("EHLO %s\r\n", host))) {
            Disconnect();
            LogLine("An unexpected error occurred while sending the EHLO command\n");
            return false;
        }
        if (!ReadCommandResponse(250)) {
            Disconnect();
            LogLine("An unexpected EHLO response was received\n");
            return false;
        }
        return true;
    };
    if (!ehlo())
        return false;

    // lastResponse holds the EHLO reply at this point. A server that writes "starttls" in lower
    // case also matches, because EhloKeywords returns upper case.
    if (EhloKeywords(lastResponse).Index("STARTTLS") != wxNOT_FOUND) {
        if (!SendCommand("STARTTLS\r\n")) {
            Disconnect();
            LogLine("An unexpected error occurred while sending the STARTTLS command\n");
            return false;
        }
        if (!ReadCommandResponse(220)) {
            Disconnect();
            LogLine("An unexpected STARTTLS response was received\n");
            return false;
        }
        // A server certificate the trust store does not accept ends the login here, before any
        // credential is built.
        if (!socket.socket.StartTls(host, static_cast<int>(timeout))) {
            wxString reason =
                "The secure connection to the SMTP server failed: " + socket.socket.LastErrorText();
            // After a failed handshake the stream is in no known state, so Disconnect must not
            // send QUIT.
            linkBroken = true;
            Disconnect();
            // Refuse comes after Disconnect, so the reason ends up in lastResponse and
            // ConnectCause rather than any QUIT reply read there.
            Refuse(reason);
            connectCause = lastResponse;
            return false;
        }
        if (!ehlo())
            return false;
    }

    // This is reached without encryption when no STARTTLS was offered. A loopback peer is let
    // through; any other peer gets QUIT and no password.
    if (!socket.socket.IsTls() && !socket.socket.PeerIsLoopback()) {
        Disconnect();
        Refuse("The SMTP server offers no encryption (STARTTLS): the password is not sent");
        connectCause = lastResponse;
        return false;
    }

    // PLAIN credential of RFC 4616 with an empty authorisation identity: NUL user NUL password.
    wxScopedCharBuffer u = user.utf8_str();
    wxScopedCharBuffer p = password.utf8_str();
    // If either part is over 255 bytes, or holds a NUL that would shift the fields, nothing is
    // sent.
    if (u.length() > maxCredentialPart || p.length() > maxCredentialPart ||
        std::memchr(u.data(), 0, u.length()) || std::memchr(p.data(), 0, p.length())) {
        Disconnect();
        Refuse("The user name or the password is too long or holds a NUL character");
        connectCause = lastResponse;
        return false;
    }
    std::vector<char> credential;
    // For user "skipper" and password "pw", the credential is 11 bytes: NUL, skipper, NUL, pw.
    credential.push_back('\0');
    credential.insert(credential.end(), u.data(), u.data() + u.length());
    credential.push_back('\0');
    credential.insert(credential.end(), p.data(), p.data() + p.length());
    int n = static_cast<int>(credential.size());
    // At most 1 + 255 + 1 + 255 = 512 bytes, which encode to 684 characters; the encoder splits
    // them into nine lines of 76.
    std::vector<char> encoded(static_cast<size_t>(CSMTPAttachment::Base64BufferSize(n)));
    int encodedLength = 0;
    CSMTPAttachment::EncodeBase64(credential.data(), n, encoded.data(), static_cast<int>(encoded.size()),
                                  &encodedLength);
    // One command line: the encoder's line breaks are dropped and one CR LF ends it.
    std::string command = "AUTH PLAIN ";
    for (int i = 0; i < encodedLength; ++i)
        if (encoded[static_cast<size_t>(i)] != '\r' && encoded[static_cast<size_t>(i)] != '\n')
            command += encoded[static_cast<size_t>(i)];
    command += "\r\n";
    // The command goes out as raw bytes through socket.Send rather than SendCommand, so awaited is
    // set here.
    awaited = "the reply to AUTH";
    bool sent = socket.Send(command.data(), static_cast<int>(command.size()));
    // The wipe happens before the send result is checked, so the plain and encoded credential are
    // overwritten whether or not the send worked.
    OPENSSL_cleanse(credential.data(), credential.size());
    OPENSSL_cleanse(encoded.data(), encoded.size());
    OPENSSL_cleanse(&command[0], command.size());
    OPENSSL_cleanse(const_cast<char*>(p.data()), p.length());
    if (!sent) {
        Disconnect();
        LogLine("An unexpected error occurred while sending the AUTH command\n");
        return false;
    }
    if (!ReadCommandResponse(235)) {
        Disconnect();
        LogLine("An unexpected AUTH response was received\n");
        return false;
    }
    return true;
}

// The message is taken by value, so the caller's copy stays as it was.
bool CSMTPConnection::SendMessagex(CSMTPMessage message)
{
    // Nothing the user typed may add a header line or a command parameter.
    bool unsafe = IsUnsafeMailbox(message.from.address) || HasLineBreakOrNul(message.from.name) ||
                  HasLineBreakOrNul(message.replyTo.address) || HasLineBreakOrNul(message.replyTo.name) ||
                  HasLineBreakOrNul(message.subject);
    // Every To, Cc and Bcc entry is checked, both address and name.
    const SMTPObjArray<CSMTPAddress>* lists[] = {&message.toRecipients, &message.ccRecipients,
                                                 &message.bccRecipients};
    for (const auto* list : lists)
        for (size_t i = 0; i < list->GetCount(); ++i)
            unsafe =
                unsafe || IsUnsafeMailbox(list->Item(i).address) || HasLineBreakOrNul(list->Item(i).name);
    for (size_t i = 0; i < message.attachments.GetCount(); ++i)
        unsafe = unsafe || HasLineBreakOrNul(message.attachments.Item(i).GetFilename()) ||
                 HasLineBreakOrNul(message.attachments.Item(i).GetTitle());
    // Nothing has been sent yet, so the dialogue stays in step and the connection can take another
    // message.
    if (unsafe) {
        Refuse("The message was not sent: an address, a name or the subject holds a line break or an angle "
               "bracket");
        return false;
    }

    // The envelope sender is the address alone, without its display name.
    if (!SendCommand(wxString::Format("MAIL FROM:<%s>\r\n", message.from.address))) {
        LogLine("Failed in call to send MAIL command, GetLastError returns: %d\n", socket.socket.LastError());
        return false;
    }
    if (!ReadCommandResponse(250)) {
        LogLine("An unexpected MAIL response was received\n");
        return false;
    }

    // Recipients go To first, then Cc, then Bcc, each list in order. The first reply other than
    // 250 stops the message before DATA.
    for (size_t i = 0; i < message.toRecipients.GetCount(); ++i)
        if (!SendRCPTForRecipient(message.toRecipients.Item(i)))
            return false;
    for (size_t i = 0; i < message.ccRecipients.GetCount(); ++i)
        if (!SendRCPTForRecipient(message.ccRecipients.Item(i)))
            return false;
    for (size_t i = 0; i < message.bccRecipients.GetCount(); ++i)
        if (!SendRCPTForRecipient(message.bccRecipients.Item(i)))
            return false;

    if (!SendCommand("DATA\r\n")) {
        LogLine("Failed in call to send DATA command, GetLastError returns: %d\n", socket.socket.LastError());
        return false;
    }
    // 354 is the server's go-ahead for the message text.
    if (!ReadCommandResponse(354)) {
        LogLine("An unexpected DATA response was received\n");
        return false;
    }

    if (!SendCommand(message.GetHeader())) {
        LogLine("Failed in call to send the header, GetLastError returns: %d\n", socket.socket.LastError());
        return false;
    }
    // Any attachment makes the mail multipart. The separators below use the boundary #BOUNDARY#,
    // which the tests find declared in the header of such a mail.
    const bool mime = message.GetNumberOfAttachments() > 0;
    // The body goes as it is, not quoted-printable: the part says so, and which characters it holds.
    const char* bodyPart = message.BodyIsAscii()
                               ? "\r\n--#BOUNDARY#\r\nContent-Type: text/plain; charset=us-ascii\r\n"
                                 "Content-Transfer-Encoding: 7bit\r\n\r\n"
                               : "\r\n--#BOUNDARY#\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                 "Content-Transfer-Encoding: 8bit\r\n\r\n";
    // Without attachments no part header is sent, and the body follows the mail header directly.
    if (mime && !SendCommand(bodyPart)) {
        LogLine("Failed in call to send the body header, GetLastError returns: %d\n",
                socket.socket.LastError());
        return false;
    }
    // The body as stored: CR LF line ends, dot-stuffed, sent as its UTF-8 bytes.
    if (!SendCommand(message.GetBody())) {
        LogLine("Failed in call to send the body, GetLastError returns: %d\n", socket.socket.LastError());
        return false;
    }
    for (size_t i = 0; i < message.attachments.GetCount(); ++i) {
        const CSMTPAttachment& a = message.attachments.Item(i);
        // Each part is a blank line, the boundary, the type with the filename as name, base64
        // encoding and a disposition with the title as filename, then a blank line. Both names
        // were checked for line breaks above.
        if (!SendCommand(
                wxString::Format("\r\n\r\n--#BOUNDARY#\r\nContent-Type: application/octet-stream; name=%s\r\n"
                                 "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
                                 "filename=%s\r\n\r\n",
                                 a.GetFilename(), a.GetTitle()))) {
            LogLine("Failed in call to send Mime attachment header, GetLastError returns: %d\n",
                    socket.socket.LastError());
            return false;
        }
        // An attachment that was never attached has no buffer and sends only its part header. An
        // encoded text ends in CR LF before the next separator.
        if (a.GetEncodedBuffer() && !socket.Send(a.GetEncodedBuffer(), a.GetEncodedSize())) {
            LogLine("Failed in call to send the attachment, GetLastError returns: %d\n",
                    socket.socket.LastError());
            return false;
        }
    }
    // The closing boundary, with its two trailing dashes, ends the multipart body.
    if (mime && !SendCommand("\r\n--#BOUNDARY#--")) {
        LogLine("Failed in call to send Mime attachment header, GetLastError returns: %d\n",
                socket.socket.LastError());
        return false;
    }
    // SendCommand names this as the end of the message for a time-out box.
    if (!SendCommand("\r\n.\r\n")) {
        LogLine("Failed in call to send end of message indicator, GetLastError returns: %d\n",
                socket.socket.LastError());
        return false;
    }
    if (!ReadCommandResponse(250)) {
        LogLine("An unexpected end of message response was received\n");
        return false;
    }
    return true;
}

bool CSMTPConnection::SendRCPTForRecipient(CSMTPAddress& address)
{
    if (!SendCommand(wxString::Format("RCPT TO:<%s>\r\n", address.address))) {
        LogLine("Failed in call to send RCPT command, GetLastError returns: %d\n", socket.socket.LastError());
        return false;
    }
    // Only 250 passes, so a 251 "will forward" reply also stops the message.
    if (!ReadCommandResponse(250)) {
        LogLine("An unexpected RCPT response was received\n");
        return false;
    }
    return true;
}

bool CSMTPConnection::Disconnect()
{
    bool result = false;
    if (connected) {
        if (linkBroken || !socket.socket.IsConnected()) {
            // Out of step or closed: a QUIT reply could not be told from a late earlier one.
        } else {
            if (!SendCommand("QUIT\r\n"))
                LogLine("Failed in call to send QUIT command, GetLastError returns: %d\n",
                        socket.socket.LastError());
            // True only for a 221 reply.
            result = ReadCommandResponse(221);
            if (!result)
                LogLine("An unexpected QUIT response was received\n");
        }
        // Marked disconnected whatever QUIT brought; the socket is closed below in every case.
        connected = false;
    } else {
        LogLine("Already disconnected from SMTP server, doing nothing\n");
    }
    socket.Close();
    return result;
}

bool CSMTPConnection::ReadCommandResponse(int expectedCode)
{
    // 256 bytes on the stack cover most replies. A longer reply moves to the heap, and
    // ReadResponse leaves that buffer in overflow for this method to free.
    char buffer[256];
    char* overflow = nullptr;
    bool ok = ReadResponse(buffer, sizeof buffer, "\r\n", expectedCode, &overflow, 4096);
    delete[] overflow;
    return ok;
}

bool CSMTPConnection::IsCompleteReply(const char* data, size_t length, const char* terminator)
{
    // For "250-a\r\n250 b\r\n" the last line is "250 b", whose fourth character is a space, so the
    // reply is complete. "250\r\n", shorter than four characters, is complete too.
    size_t t = std::strlen(terminator);
    if (t == 0 || length < t || std::memcmp(data + length - t, terminator, t) != 0)
        return false;
    size_t end = length - t; // the last line is data[start, end)
    size_t start = end;
    // Scans back to the start of the last line: just after the previous LF, or the start of the
    // data.
    while (start > 0 && data[start - 1] != '\n')
        --start;
    return end - start < 4 || data[start + 3] != '-';
}

int CSMTPConnection::ReplyCode(const char* data, size_t length)
{
    int code = 0;
    for (size_t i = 0; i < 3 && i < length; ++i) {
        // Stops at the first non-digit: "25x OK" gives 25 and "abc" gives 0.
        if (data[i] < '0' || data[i] > '9')
            return i == 0 ? 0 : code;
        code = code * 10 + (data[i] - '0');
    }
    return code;
}

wxArrayString CSMTPConnection::EhloKeywords(const wxString& reply)
{
    wxArrayString keywords;
    size_t pos = 0;
    // Each line, split at LF, loses its CR and its first four characters (the code and separator),
    // and its first word is the keyword. "250-AUTH PLAIN LOGIN" gives "AUTH", and the first line
    // gives the server's name. Lines of four characters or fewer give nothing.
    while (pos <= reply.length()) {
        size_t lf = reply.find('\n', pos);
        wxString line = reply.Mid(pos, lf == wxString::npos ? wxString::npos : lf - pos);
        if (line.EndsWith("\r"))
            line.RemoveLast();
        if (line.length() > 4)
            keywords.Add(line.Mid(4).BeforeFirst(' ').Upper());
        if (lf == wxString::npos)
            break;
        pos = lf + 1;
    }
    return keywords;
}

bool CSMTPConnection::ReadResponse(char* buffer, int bufferSize, const char* terminator, int expectedCode,
                                   char** overflowBuffer, int growBy)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole reply, so a server that keeps sending continuation lines
    // cannot stretch the wait. A timeout of zero or less sets the deadline to now, so the first
    // pass reports a time-out.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout > 0 ? timeout : 0);
    // The buffer needs room for at least one byte and the NUL.
    if (bufferSize < 2 || growBy < 1)
        return false;
    readEnd = ReadEnd::Reply;
    char* data = buffer;
    size_t capacity = static_cast<size_t>(bufferSize);
    size_t length = 0;
    data[0] = '\0';

    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            // The partial text is appended, so lastResponse keeps the earlier reply followed by
            // what arrived.
            lastResponse += wxString::From8BitData(data, length);
            linkBroken = true;
            readEnd = ReadEnd::TimedOut;
            // This is the only box ReadResponse shows: a fixed first line, then a cause naming the
            // awaited reply and the wait.
            ShowMessage(MessageWithCause("TIMEOUT READ",
                                         wxString::Format("The SMTP server did not send %s within %s.", awaited,
                                                          WaitText(timeout > 0 ? timeout : 0))),
                        "Sending -----", wxOK | wxICON_ERROR);
            return false;
        }
        // The buffer is full once only the NUL slot is left. From 256 bytes it grows to 4352,
        // 8704, 17408, 34816 and 69632; once 69632, past maxReplySize, is full, the reply is given
        // up.
        if (length + 1 >= capacity) {
            if (capacity >= maxReplySize) {
                lastResponse = wxString::From8BitData(data, length);
                linkBroken = true;
                readEnd = ReadEnd::TooLong;
                LogLine("The SMTP server's reply is too long\n");
                return false;
            }
            // The reply outgrew the buffer: continue in a heap buffer that holds the whole text.
            // It grows by growBy at least, and doubles beyond that, so a long reply is not
            // copied over and over.
            size_t grown = capacity + std::max(static_cast<size_t>(growBy), capacity);
            char* bigger = new char[grown];
            // length + 1 copies the NUL along with the text.
            std::memcpy(bigger, data, length + 1);
            // The caller's stack buffer is never freed; only an earlier heap buffer is.
            if (data != buffer)
                delete[] data;
            data = bigger;
            capacity = grown;
            *overflowBuffer = data;
        }
        // Reads up to the slot kept for the NUL, waiting no longer than the deadline leaves.
        size_t got = socket.socket.Read(data + length, capacity - 1 - length, static_cast<int>(left));
        // A read that returns nothing on a live link is a wait that ended empty, and the loop
        // checks the deadline again.
        if (got == 0 && !socket.socket.IsConnected()) {
            // The server closed the link: no reply will come, so the wait ends now.
            lastResponse += wxString::From8BitData(data, length);
            linkBroken = true;
            readEnd = ReadEnd::Closed;
            LogLine("The SMTP server closed the connection\n");
            return false;
        }
        length += got;
        data[length] = '\0';
        if (got > 0 && IsCompleteReply(data, length, terminator))
            break;
    }

    // The terminator is dropped: "250 OK\r\n" gives lastResponse "250 OK" and lastCode 250. A
    // multi-line reply keeps its inner CR LFs and takes the code of its first line.
    size_t textLength = length - std::strlen(terminator);
    lastResponse = wxString::From8BitData(data, textLength);
    lastCode = ReplyCode(data, textLength);
    // Any other code fails, while lastResponse and lastCode still hold the reply for the caller.
    return lastCode == expectedCode;
}
