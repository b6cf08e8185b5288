/*
 * Wraps a TcpClient for the mail dialogue: Connect and Close pass straight through, the Send
 * overloads write raw bytes or UTF-8 text within the default time-out, and Receive reads what has
 * arrived.
 */
#include "nav/SMTPSocket.h"

CSMTPSocket::CSMTPSocket() = default;

CSMTPSocket::~CSMTPSocket()
{
    Close();
}

bool CSMTPSocket::Connect(const wxString& host, int port, int timeoutMs)
{
    return socket.Connect(host, port, timeoutMs);
}

bool CSMTPSocket::Send(const char* bytes, int length)
{
    // A negative length is refused before it is cast to size_t.
    if (length < 0)
        return false;
    return socket.WriteAll(bytes, static_cast<size_t>(length), defaultTimeout);
}

bool CSMTPSocket::Send(const wxString& text)
{
    // The length comes from the UTF-8 buffer, so a multibyte character sends all its bytes.
    wxScopedCharBuffer utf8 = text.utf8_str();
    return socket.WriteAll(utf8.data(), utf8.length(), defaultTimeout);
}

int CSMTPSocket::Receive(char* buffer, int size)
{
    if (size <= 0)
        return 0;
    return static_cast<int>(socket.Read(buffer, static_cast<size_t>(size)));
}

void CSMTPSocket::Close()
{
    // Closed also after a failed operation: a connection left open then would never be freed.
    socket.Close();
}
