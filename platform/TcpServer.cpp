#include "platform/TcpServer.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

TcpServer::TcpServer(size_t theMaxClients, size_t theQueueLimit, std::chrono::milliseconds theStallLimit,
                     size_t theInputLimit)
    : maxClients(theMaxClients), queueLimit(theQueueLimit), stallLimit(theStallLimit), inputLimit(theInputLimit),
      clients(theMaxClients)
{
}

TcpServer::~TcpServer()
{
    Close();
}

bool TcpServer::Listen(int wantPort, bool loopbackOnly)
{
    CloseListener();
    errorText.clear();
    if (wantPort < 0 || wantPort > 65535) {
        errorText = "invalid port";
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        errorText = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    // A server switched off and on again must get its port back at once.
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(wantPort));
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0) {
        errorText = wxString::FromUTF8(std::strerror(errno));
        close(fd);
        return false;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    listener = fd;
    port = ntohs(a.sin_port);
    return true;
}

void TcpServer::CloseListener()
{
    if (listener >= 0)
        close(listener);
    listener = -1;
    port = 0;
}

void TcpServer::Close()
{
    CloseListener();
    for (Client& c : clients)
        Drop(c);
}

size_t TcpServer::ClientCount() const
{
    size_t n = 0;
    for (const Client& c : clients)
        n += c.fd >= 0;
    return n;
}

void TcpServer::Drop(Client& c)
{
    if (c.fd >= 0)
        close(c.fd);
    c.fd = -1;
    c.queue.clear();
    c.received = 0;
    c.written = 0;
    c.acknowledged = 0;
    c.unacknowledged = false;
}

void TcpServer::WatchAcknowledged(Client& c)
{
    int held = 0;
    if (c.fd < 0 || ioctl(c.fd, SIOCOUTQ, &held) != 0 || held <= 0) {
        c.unacknowledged = false;
        return;
    }
    // What the system no longer holds, the peer has acknowledged.
    const unsigned long long acknowledged = c.written - std::min<unsigned long long>(c.written, held);
    if (!c.unacknowledged || acknowledged > c.acknowledged)
        c.unacknowledgedSince = Clock::now();
    c.unacknowledged = true;
    c.acknowledged = acknowledged;
}

bool TcpServer::DropIfStalled(Client& c)
{
    if (c.fd < 0)
        return false;
    WatchAcknowledged(c);
    const Clock::time_point now = Clock::now();
    const bool queueStuck = !c.queue.empty() && now - c.waitingSince >= stallLimit;
    const bool unacknowledgedTooLong = c.unacknowledged && now - c.unacknowledgedSince >= stallLimit;
    if (!queueStuck && !unacknowledgedTooLong)
        return false;
    Drop(c);
    ++droppedStalled;
    return true;
}

void TcpServer::Accept()
{
    if (listener < 0)
        return;
    for (Client& c : clients) {
        if (c.fd >= 0)
            continue;
        const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return; // none pending (or a transient failure: tried again next poll)
        // A small send buffer: a peer that stops reading shows as stalled soon, not after
        // hours of sentences have filled a large one.
        const int sendBuffer = 4096;
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        c.fd = fd;
        c.queue.clear();
        c.received = 0;
        c.written = 0;
        c.acknowledged = 0;
        c.unacknowledged = false;
    }
    // All slots taken: further connections wait in the backlog until one is freed.
}

void TcpServer::Poll()
{
    for (Client& c : clients) {
        if (c.fd < 0)
            continue;
        // Input is not used; reading it is how a closed or reset peer shows.
        // A client that talks without end gets 64 KB read a poll, no more.
        char buf[1024];
        for (;;) {
            const ssize_t r = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
            if (r > 0) {
                c.received += static_cast<size_t>(r);
                if (c.received <= inputLimit)
                    continue;
                Drop(c); // a reader has nothing to say
                ++droppedTalkers;
                break;
            }
            if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                Drop(c);
            break;
        }
        if (c.fd >= 0)
            Flush(c);
        DropIfStalled(c);
    }
    MakeRoomForNewcomer();
    Accept();
}

void TcpServer::MakeRoomForNewcomer()
{
    if (listener < 0 || ClientCount() < maxClients)
        return;
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
        return;
    Client* longest = nullptr;
    for (Client& c : clients)
        if (c.fd >= 0 && !c.queue.empty() && (!longest || c.waitingSince < longest->waitingSince))
            longest = &c;
    if (!longest)
        return; // every client takes what it is sent: the newcomer waits for a slot
    Drop(*longest);
    ++droppedStalled;
}

void TcpServer::Flush(Client& c)
{
    while (c.fd >= 0 && !c.queue.empty()) {
        const ssize_t w = send(c.fd, c.queue.data(), c.queue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            c.queue.erase(0, static_cast<size_t>(w));
            c.written += static_cast<unsigned long long>(w);
            c.waitingSince = Clock::now();
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        Drop(c);
    }
}

void TcpServer::SendAll(const char* data, size_t size)
{
    for (Client& c : clients) {
        if (c.fd < 0)
            continue;
        if (c.queue.size() + size > queueLimit) {
            // A client that takes nothing for this long is stalled: let it go.
            Drop(c);
            ++droppedStalled;
            continue;
        }
        if (c.queue.empty())
            c.waitingSince = Clock::now();
        c.queue.append(data, size);
        Flush(c);
        DropIfStalled(c);
    }
    MakeRoomForNewcomer();
    Accept();
}
