#pragma once
// A listening socket on this machine for the network client tests.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

// A listening socket on 127.0.0.1 at a free port chosen by the system; accepts one peer when
// asked and otherwise says nothing.
class Listener {
public:
    // backlog: how many connections the system completes before one is accepted.
    explicit Listener(int backlog = 4)
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, backlog);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener()
    {
        if (peer >= 0)
            close(peer);
        close(fd);
    }
    int Accept()
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1)
            return -1;
        peer = accept(fd, nullptr, nullptr);
        return peer;
    }
    std::string ReadPeer(size_t n)
    {
        std::string s;
        char buf[4096];
        while (s.size() < n) {
            pollfd p{peer, POLLIN, 0};
            if (poll(&p, 1, 5000) != 1)
                break;
            ssize_t r = recv(peer, buf, sizeof buf, 0);
            if (r <= 0)
                break;
            s.append(buf, static_cast<size_t>(r));
        }
        return s;
    }
    void ClosePeer()
    {
        close(peer);
        peer = -1;
    }
    int fd = -1;
    int peer = -1;
    int port = 0;
};

// A port with nothing listening on it.
inline int FreePortWithNoListener()
{
    Listener l; // the port is free again once the listener goes
    return l.port;
}

// A peer on 127.0.0.1 that never reads, with the smallest receive buffer, so that what is sent
// to it backs up at once.
inline int NonReader(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 1;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
