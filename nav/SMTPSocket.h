#pragma once
// The TCP client of the mail dialogue and of the GPS and AIS server links. Every wait is
// bounded: the connect by its time-out, reads and writes as TcpClient gives them.
#include "platform/TcpClient.h"

#include <wx/string.h>

class CSMTPSocket {
public:
    static constexpr int defaultTimeout = 5000; // ms, for the connect and for each write

    CSMTPSocket();
    ~CSMTPSocket();
    CSMTPSocket(const CSMTPSocket&) = delete;
    CSMTPSocket& operator=(const CSMTPSocket&) = delete;

    // Resolves the IPv4 host name and connects within timeoutMs; an open connection is closed
    // first. False when the host is unknown or does not answer; no message.
    bool Connect(const wxString& host, int port, int timeoutMs = defaultTimeout);
    // Writes the first length bytes; false when the write fails.
    bool Send(const char* bytes, int length);
    // Writes the text as UTF-8, every byte of it.
    bool Send(const wxString& text);
    // Reads what is waiting, up to size bytes, without blocking; the number read.
    int Receive(char* buffer, int size);
    void Close();

    bool Create() { return true; }
    bool IsReadible(bool&) { return true; }

    TcpClient socket; // the GPS and AIS links use its own operations directly
};
