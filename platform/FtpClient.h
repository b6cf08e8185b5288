#pragma once
// A small FTP client (RFC 959) over TcpClient for uploads: login, binary type, passive-mode
// STOR, QUIT. Every wait is bounded by the time-out given at construction. The data connection
// goes to the host of the control connection, whatever address the server's PASV reply names,
// so that a server cannot send our data elsewhere.
#include "platform/TcpClient.h"

#include <wx/string.h>

#include <string>

class FtpClient {
public:
    static constexpr int defaultPort = 21;
    static constexpr int defaultTimeoutMs = 5000;
    // The longest reply accepted; a server that talks on beyond it is given up.
    static constexpr size_t maxReplySize = 64 * 1024;

    explicit FtpClient(int theTimeoutMs = defaultTimeoutMs) : timeoutMs(theTimeoutMs) {}
    ~FtpClient() { Close(); }
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Connects, reads the greeting, logs in and sets the binary type. False, with
    // LastError(), when any step fails; the connection is then closed.
    bool Connect(const wxString& host, int port, const wxString& user, const wxString& password);
    // Stores the bytes under the remote name through one passive data connection. False, with
    // LastError(), when the server refuses or the transfer breaks; the control connection stays
    // usable unless it was lost (IsConnected()).
    bool Store(const wxString& remoteName, const std::string& bytes);
    // Says QUIT (when still connected) and closes.
    void Close();

    bool IsConnected() const { return control.IsConnected(); }
    const wxString& LastError() const { return lastError; }
    // The text of the last reply received.
    const wxString& LastReply() const { return lastReply; }

    // The port named by a "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)" reply; 0 when the reply
    // holds no such address.
    static int PassivePort(const wxString& reply);

private:
    // Sends one command line (without CR LF); refuses arguments with line breaks or NUL.
    bool Send(const wxString& command);
    // Reads one whole reply (all lines of a multi-line reply); its code, 0 on failure.
    int ReadReply();
    // Sends the command and reads the reply; true when its code is one of first digit `expected`.
    bool Ask(const wxString& command, int expectedClass, const wxString& what);
    bool Fail(const wxString& text);

    TcpClient control;
    wxString host;
    int timeoutMs;
    std::string pending; // bytes received after the last reply
    wxString lastReply;
    wxString lastError;
};
