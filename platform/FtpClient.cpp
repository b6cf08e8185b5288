/*
 * Speaks FTP over one control connection: Connect logs in and sets binary type, then Store opens a
 * passive data connection per file. Replies are read line by line into pending, which can keep
 * bytes that arrived after a reply for the next ReadReply. Every failure goes through Fail into
 * lastError, and losing or breaking off the protocol closes the control connection, so IsConnected
 * tells whether later calls can work. The data connection always goes to the host of the control
 * connection; only the port is taken from the PASV reply.
 */
#include "platform/FtpClient.h"

#include <chrono>
#include <cstring>

namespace {

bool HasLineBreakOrNul(const wxString& s)
{
    // The explicit length 3 keeps the NUL in the set; a plain literal would end at it. A CR or LF
    // in an argument would start a further command.
    return s.find_first_of(wxString("\r\n\0", 3)) != wxString::npos;
}

// The reply code at the start of a line, 0 when the line does not start with three digits.
int LineCode(const std::string& line)
{
    // "227 Entering" gives 227; "22x" or a line shorter than three bytes gives 0.
    if (line.size() < 3)
        return 0;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (line[static_cast<size_t>(i)] < '0' || line[static_cast<size_t>(i)] > '9')
            return 0;
        code = code * 10 + (line[static_cast<size_t>(i)] - '0');
    }
    return code;
}

} // namespace

// Always false, so callers can write return Fail(...).
bool FtpClient::Fail(const wxString& text)
{
    lastError = text;
    return false;
}

bool FtpClient::Connect(const wxString& hostName, int port, const wxString& user, const wxString& password)
{
    // Any earlier session is ended first, with QUIT when it is still connected.
    Close();
    lastError.clear();
    lastReply.clear();
    pending.clear();
    // Checked before any connection is opened, so a bad name sends nothing.
    if (HasLineBreakOrNul(user) || HasLineBreakOrNul(password))
        return Fail("The FTP user name or password holds a line break");
    host = hostName;
    if (!control.Connect(host, port, timeoutMs))
        return Fail("Could not connect to the FTP server " + host + ": " + control.LastErrorText());

    int code = ReadReply();
    // A code of 0 means ReadReply failed and has already set lastError, which is kept.
    if (code / 100 != 2) {
        control.Close();
        return Fail(code ? "The FTP server refused the connection: " + lastReply : lastError);
    }
    if (!Send("USER " + user)) {
        control.Close();
        return false;
    }
    code = ReadReply();
    // A 3xx reply asks for the password; a 2xx reply to USER logs in without PASS.
    if (code / 100 == 3) {
        if (!Send("PASS " + password)) {
            control.Close();
            return false;
        }
        code = ReadReply();
    }
    if (code / 100 != 2) {
        control.Close();
        return Fail(code ? "The FTP login was refused: " + lastReply : lastError);
    }
    // Binary type keeps the bytes unchanged in transit.
    if (!Ask("TYPE I", 2, "binary type")) {
        control.Close();
        return false;
    }
    return true;
}

bool FtpClient::Store(const wxString& remoteName, const std::string& bytes)
{
    lastError.clear();
    if (!control.IsConnected())
        return Fail("Not connected to the FTP server");
    if (remoteName.empty() || HasLineBreakOrNul(remoteName))
        return Fail("The remote file name is empty or holds a line break");
    if (!Ask("PASV", 2, "passive mode"))
        return false;
    // Only the port of the reply is used; the address it names is ignored in favour of host.
    int dataPort = PassivePort(lastReply);
    if (dataPort <= 0)
        return Fail("The FTP server's passive-mode reply names no port: " + lastReply);

    TcpClient data;
    // Passive mode needs the data connection open before STOR is sent.
    if (!data.Connect(host, dataPort, timeoutMs))
        return Fail("Could not open the FTP data connection: " + data.LastErrorText());
    if (!Send("STOR " + remoteName))
        return false;
    int code = ReadReply();
    // STOR must first draw a preliminary 1xx reply such as 150 before the bytes are sent.
    if (code / 100 != 1) {
        data.Close();
        // A refusal may come straight away or after a preliminary reply; either way the file
        // is not stored.
        return Fail(code ? "The FTP server refused " + remoteName + ": " + lastReply : lastError);
    }
    bool sent = data.WriteAll(bytes.data(), bytes.size(), timeoutMs);
    // The write's error text is taken before the data connection is closed.
    wxString sendError = data.LastErrorText();
    data.Close(); // the end of the data connection is the end of the file
    // The final reply is read even after a broken upload so the next ReadReply does not pick up
    // this transfer's answer.
    code = ReadReply();
    if (!sent)
        return Fail("The upload of " + remoteName + " broke off: " + sendError);
    if (code / 100 != 2)
        return Fail(code ? "The FTP server did not keep " + remoteName + ": " + lastReply : lastError);
    return true;
}

void FtpClient::Close()
{
    if (control.IsConnected()) {
        if (Send("QUIT"))
            ReadReply();
        control.Close();
    }
    // Leftover bytes of a closed session must not be read as the next session's reply.
    pending.clear();
}

int FtpClient::PassivePort(const wxString& reply)
{
    // Six numbers of 0 to 255 separated by commas follow the code, mostly in parentheses; the
    // last two give the port.
    wxString text = reply.length() > 3 ? reply.Mid(3) : wxString();
    // Scans for a run of six comma-separated numbers; "(127,0,0,1,200,10)" gives 200 * 256 + 10 =
    // 51210. Dropping the first three characters keeps the reply code itself from being read as a
    // number.
    size_t i = 0;
    while (i < text.length()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        long numbers[6];
        int found = 0;
        while (found < 6 && i < text.length() && text[i] >= '0' && text[i] <= '9') {
            long value = 0;
            // Stops as soon as the value passes 255, so "300" ends at 300 and the whole reply
            // gives 0.
            while (i < text.length() && text[i] >= '0' && text[i] <= '9' && value <= 255)
                value = value * 10 + (text[i++] - '0');
            if (value > 255)
                return 0;
            numbers[found++] = value;
            // A run cut short, such as "1,2,3)", leaves the inner loop and the outer loop scans on
            // from that point.
            if (found < 6 && i < text.length() && text[i] == ',')
                ++i;
            else
                break;
        }
        if (found == 6) {
            int port = static_cast<int>(numbers[4] * 256 + numbers[5]);
            // Numbers 0 and 0 give port 0, which is reported as no port.
            return port > 0 ? port : 0;
        }
    }
    return 0;
}

bool FtpClient::Send(const wxString& command)
{
    if (HasLineBreakOrNul(command))
        return Fail("An FTP command may not hold a line break");
    wxScopedCharBuffer utf8 = command.utf8_str();
    std::string line(utf8.data(), utf8.length());
    line += "\r\n";
    // A failed write closes the control connection, so IsConnected turns false.
    if (!control.WriteAll(line.data(), line.size(), timeoutMs)) {
        Fail("The FTP connection was lost: " + control.LastErrorText());
        control.Close();
        return false;
    }
    return true;
}

int FtpClient::ReadReply()
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole reply, however many reads it takes.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string reply;
    int code = 0;
    for (;;) {
        // Take whole lines out of what has arrived.
        size_t lf;
        // The CR stays in the line; LineCode looks only at the first three bytes.
        while ((lf = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, lf + 1);
            pending.erase(0, lf + 1);
            reply += line;
            int lineCode = LineCode(line);
            if (code == 0) {
                if (lineCode == 0) {
                    lastReply = wxString::From8BitData(reply.data(), reply.size());
                    Fail("The FTP server's reply makes no sense: " + lastReply);
                    control.Close();
                    return 0;
                }
                code = lineCode;
                // A line whose fourth byte is not "-" is a whole reply, e.g. "220 Ready\r\n".
                if (line.size() < 4 || line[3] != '-') {
                    lastReply = wxString::From8BitData(reply.data(), reply.size()).Trim();
                    return code;
                }
            } else if (lineCode == code && line.size() >= 4 && line[3] == ' ') {
                lastReply = wxString::From8BitData(reply.data(), reply.size()).Trim();
                return code;
            }
        }
        // Checked after complete lines are taken out, so the limit counts the reply so far and the
        // unread bytes.
        if (reply.size() + pending.size() > maxReplySize) {
            Fail("The FTP server's reply is too long");
            control.Close();
            return 0;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            Fail("The FTP server did not answer in time");
            control.Close();
            return 0;
        }
        char buffer[4096];
        // Each read waits no longer than what is left of the deadline.
        size_t got = control.Read(buffer, sizeof buffer, static_cast<int>(left));
        // Zero bytes on a live connection only means the wait ran out; the loop then checks the
        // deadline.
        if (got == 0 && !control.IsConnected()) {
            Fail("The FTP server closed the connection");
            return 0;
        }
        pending.append(buffer, got);
    }
}

bool FtpClient::Ask(const wxString& command, int expectedClass, const wxString& what)
{
    if (!Send(command))
        return false;
    int code = ReadReply();
    if (code == 0)
        return false;
    // The first digit decides, e.g. 227 is class 2.
    if (code / 100 != expectedClass)
        return Fail("The FTP server refused the " + what + ": " + lastReply);
    return true;
}
