#pragma once
// A small TCP server over poll(2) that sends the same bytes to every connected client, driven
// from the caller's own tick: nothing here waits and no thread is started.
//
// - Poll() accepts pending connections while a client slot is free (further ones wait in the
//   listen backlog), reads and drops what clients send, frees the slot of a client that has
//   gone and moves queued output on.
// - SendAll() queues the bytes for every client and writes what each one takes now.
// - A client is let go, and its slot freed, when bytes sent to it stay unacknowledged for the
//   stall limit (the system's send queue for it, SIOCOUTQ, holds bytes and none of them is
//   acknowledged meanwhile: a peer whose receive buffer is full), when it has taken nothing of
//   its queued output for the stall limit, when its queue would grow beyond the queue limit, or
//   when it has sent more than the input limit (the output is one way: a peer that talks is no
//   reader). So stalled clients never hold up the caller.
// - While every slot is taken and a connection waits, the client that has taken nothing for
//   longest (its socket buffer full) gives its slot up at once, so that stalled peers keep an
//   honest newcomer out for no longer than it takes to fill their buffers. Clients that take what
//   they are sent keep their slots; the newcomer then waits for one to leave.
// - Writes use MSG_NOSIGNAL: a vanished client gives an error, never SIGPIPE.
#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

class TcpServer {
public:
    static constexpr std::chrono::milliseconds kStallLimit{30000};
    static constexpr size_t kInputLimit = 4096; // bytes a client may send

    explicit TcpServer(size_t maxClients = 10, size_t queueLimit = 64 * 1024,
                       std::chrono::milliseconds stallLimit = kStallLimit, size_t inputLimit = kInputLimit);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Listens on the port (0: one the system chooses), on every local IPv4 address or on
    // 127.0.0.1 only. A listener still open is replaced; connected clients stay. False, with
    // ErrorText() set, when the port cannot be had.
    bool Listen(int port, bool loopbackOnly = false);
    bool IsListening() const { return listener >= 0; }
    // The port listened on (the one chosen when 0 was asked), or 0.
    int Port() const { return port; }

    // Closes the listener; clients stay.
    void CloseListener();
    // Closes the listener and every client.
    void Close();

    // Accepts, reads and drops client input, frees the slots of clients that went, flushes.
    void Poll();
    // Queues the bytes for every connected client and writes what each takes now.
    void SendAll(const char* data, size_t size);
    void SendAll(const std::string& bytes) { SendAll(bytes.data(), bytes.size()); }

    size_t ClientCount() const;
    size_t MaxClients() const { return maxClients; }
    // Clients disconnected because they stalled (queue overflowed, or nothing taken for the stall
    // limit) or talked past the input limit, since construction.
    size_t DroppedStalled() const { return droppedStalled; }
    size_t DroppedTalkers() const { return droppedTalkers; }
    // The listening socket (-1 when none), for a caller that watches it for connections.
    int ListenerDescriptor() const { return listener; }
    bool HasFreeSlot() const { return ClientCount() < maxClients; }
    wxString ErrorText() const { return errorText; }

private:
    using Clock = std::chrono::steady_clock;
    struct Client {
        int fd = -1;
        std::string queue;
        Clock::time_point waitingSince; // last progress while output is queued
        size_t received = 0;
        unsigned long long written = 0; // bytes handed to the system for this client
        unsigned long long acknowledged = 0;
        bool unacknowledged = false;           // the system holds bytes the peer has not acknowledged
        Clock::time_point unacknowledgedSince; // since then no byte was acknowledged
    };
    // Reads how far the peer has acknowledged what it was sent.
    void WatchAcknowledged(Client& c);
    void Accept();
    void Flush(Client& c);
    void Drop(Client& c);
    // Every slot taken and a connection waiting: lets the client go that has taken nothing for
    // longest, if any has output waiting.
    void MakeRoomForNewcomer();
    // Lets the client go when it has taken nothing for the stall limit; true when it went.
    bool DropIfStalled(Client& c);

    size_t maxClients;
    size_t queueLimit;
    std::chrono::milliseconds stallLimit;
    size_t inputLimit;
    int listener = -1;
    int port = 0;
    std::vector<Client> clients;
    size_t droppedStalled = 0;
    size_t droppedTalkers = 0;
    wxString errorText;
};
