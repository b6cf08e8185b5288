/*
 * Test fixtures for the SMTP client. ScriptedServer binds a loopback socket on a free port and
 * serves one connection on its own thread. It sends the greeting, then records each CR LF line and
 * sends whatever the responder returns. After a 354 reply it collects the DATA content up to the
 * lone-dot line and answers 250 itself. Tests read the recorded lines through Received or
 * Commands, which lock against the server thread. ChildProcess spawns a program with its standard
 * output on a pipe and reads it line by line against a deadline.
 */
#pragma once
// Test helpers for the mail client: a scripted SMTP peer on a real loopback socket (a thread of
// the test), and a child process (the aiosmtpd server) whose standard output the test reads.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

struct ScriptedReply {
    std::vector<std::string> chunks; // sent one by one, apart in time, so they arrive as pieces
    bool close = false;              // close the connection after the chunks
    bool silent = false;             // answer nothing
    int gapMs = 20;
};

// Wraps one text as a single-chunk reply that leaves the connection open.
inline ScriptedReply Say(const std::string& text)
{
    ScriptedReply r;
    r.chunks.push_back(text);
    return r;
}

// One connection's worth of SMTP peer. Every line (and the DATA content, whole) it receives is
// recorded; the responder chooses each reply. Listens on 127.0.0.1, or on `address` when given.
class ScriptedServer {
public:
    using Responder = std::function<ScriptedReply(const std::string& line)>;

    // Chooses the reply by a case-sensitive command prefix. EHLO gets a three-line reply
    // advertising AUTH PLAIN and 8BITMIME, QUIT gets 221 and closes, and anything unknown gets
    // 500.
    static ScriptedReply Standard(const std::string& line)
    {
        auto starts = [&](const char* p) {
            return line.compare(0, std::char_traits<char>::length(p), p) == 0;
        };
        if (starts("HELO"))
            return Say("250 test.smtp\r\n");
        if (starts("EHLO"))
            return Say("250-test.smtp\r\n250-AUTH PLAIN\r\n250 8BITMIME\r\n");
        if (starts("AUTH"))
            return Say("235 2.7.0 Authentication successful\r\n");
        if (starts("MAIL") || starts("RCPT"))
            return Say("250 OK\r\n");
        if (starts("DATA"))
            return Say("354 End data with <CR><LF>.<CR><LF>\r\n");
        if (starts("QUIT")) {
            ScriptedReply r = Say("221 Bye\r\n");
            r.close = true;
            return r;
        }
        return Say("500 What?\r\n");
    }

    explicit ScriptedServer(ScriptedReply greeting, Responder responder = Standard,
                            const char* address = "127.0.0.1")
        : greeting(std::move(greeting)), responder(std::move(responder))
    {
        listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address leaves port 0, so bind takes a free port chosen by the system, and
        // getsockname reads it back.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, address, &a.sin_addr);
        bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listenFd, 4);
        socklen_t len = sizeof a;
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // The thread starts last, once the listening socket and port are set, since Run reads
        // listenFd.
        thread = std::thread([this] { Run(); });
    }

    ~ScriptedServer()
    {
        // Run rechecks stop between polls and sleeps of at most 50 ms, so join returns soon unless
        // a multi-chunk reply is still pausing between chunks.
        stop = true;
        thread.join();
        close(listenFd);
    }

    std::vector<std::string> Received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns a copy taken under the lock, because the server thread may still be appending.
        return received;
    }
    // The received lines that start with the prefix.
    std::vector<std::string> Commands(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& s : Received())
            if (s.compare(0, prefix.size(), prefix) == 0)
                out.push_back(s);
        return out;
    }
    bool Accepted() const { return accepted; }

    int port = 0;

private:
    bool Send(int fd, const ScriptedReply& r)
    {
        for (size_t i = 0; i < r.chunks.size(); ++i) {
            if (i)
                std::this_thread::sleep_for(std::chrono::milliseconds(r.gapMs));
            send(fd, r.chunks[i].data(), r.chunks[i].size(), MSG_NOSIGNAL);
        }
        // Send errors are not reported; the result is false only when the reply asks to close,
        // which ends serving.
        return !r.close;
    }

    void Record(const std::string& s)
    {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back(s);
    }

    void Run()
    {
        int fd = -1;
        // Waits for a client in 50 ms polls so a stop is noticed even when nobody connects. Only
        // one connection is ever accepted.
        while (!stop && fd < 0) {
            pollfd p{listenFd, POLLIN, 0};
            if (poll(&p, 1, 50) == 1)
                fd = accept(listenFd, nullptr, nullptr);
        }
        if (fd < 0)
            return;
        accepted = true;
        // A silent greeting sends nothing but keeps the connection open, as for a server that
        // never greets.
        bool open = greeting.silent || Send(fd, greeting);
        std::string buffer;
        bool inData = false;
        while (open && !stop) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) != 1)
                continue;
            char chunk[4096];
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            // When the peer closes or errors, the loop ends with open still true, so the wait
            // below holds the socket until the destructor.
            if (n <= 0)
                break;
            // TCP may split or merge writes, so bytes gather in buffer and are cut at CR LF.
            // Several commands arriving in one read are answered in turn.
            buffer.append(chunk, static_cast<size_t>(n));
            for (;;) {
                if (inData) {
                    // The whole content, terminator included, becomes one recorded entry:
                    // "Hi\r\n.\r\n" is found at 2 and recorded as 7 bytes. The responder is not
                    // consulted for it.
                    size_t end = buffer.find("\r\n.\r\n");
                    if (end == std::string::npos)
                        break;
                    Record(buffer.substr(0, end + 5));
                    buffer.erase(0, end + 5);
                    inData = false;
                    open = Send(fd, Say("250 OK queued\r\n"));
                    continue;
                }
                size_t lf = buffer.find("\r\n");
                if (lf == std::string::npos)
                    break;
                // Each recorded line keeps its CR LF.
                std::string line = buffer.substr(0, lf + 2);
                buffer.erase(0, lf + 2);
                Record(line);
                ScriptedReply r = responder(line);
                if (!r.silent) {
                    // Any reply whose first chunk starts with 354 enters DATA mode, whatever
                    // command led to it.
                    if (!r.chunks.empty() && r.chunks[0].compare(0, 3, "354") == 0)
                        inData = true;
                    open = Send(fd, r);
                }
                if (!open)
                    break;
            }
        }
        // Hold a silent connection open until the test is done with it.
        while (open && !stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        close(fd);
    }

    ScriptedReply greeting;
    Responder responder;
    int listenFd = -1;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> accepted{false};
    std::mutex mutex;
    std::vector<std::string> received;
};

// A child process with its standard output on a pipe; ended by its id when the object goes.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv)
    {
        int fds[2];
        // If the pipe cannot be made, the object has no process and out stays -1.
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end. The dup2 copy does not keep
        // close-on-exec, while both original ends close at exec.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // posix_spawn takes args[0] as a path without a PATH search. On failure pid is -1, so
        // nothing is killed or waited for later.
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its write end so that read sees end of file once the child exits.
        close(fds[1]);
        out = fds[0];
    }
    ~ChildProcess()
    {
        // A no-op when the process already ended through Kill or never started.
        Kill(SIGTERM);
        if (out >= 0)
            close(out);
    }
    // Ends the process by its id and waits for it.
    void Kill(int signal)
    {
        if (pid > 0) {
            kill(pid, signal);
            int status;
            // waitpid reaps the child so no zombie remains, and resetting pid makes a second Kill
            // do nothing.
            waitpid(pid, &status, 0);
            pid = -1;
        }
    }
    // The next line of output, waiting at most timeoutMs; empty on time-out or end.
    std::string ReadLine(int timeoutMs = 10000)
    {
        // The deadline is fixed once, so the whole call waits at most timeoutMs however many
        // partial reads it needs.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            size_t lf = pending.find('\n');
            if (lf != std::string::npos) {
                std::string line = pending.substr(0, lf);
                // Text after the newline stays in pending for the next call, and the returned line
                // has no '\n'.
                pending.erase(0, lf + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            pollfd p{out, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1)
                return std::string();
            char buf[4096];
            ssize_t n = read(out, buf, sizeof buf);
            // End of file or a read error also gives an empty string, the same as a time-out.
            if (n <= 0)
                return std::string();
            pending.append(buf, static_cast<size_t>(n));
        }
    }
    pid_t pid = -1;

private:
    int out = -1;
    std::string pending;
};
