#include "platform/SingleInstance.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Longest request taken: a path and then some.
constexpr size_t MaxRequestBytes = 4 * PATH_MAX;
// How long a connected client may take to send its request, and then to confirm it.
constexpr std::chrono::seconds RequestTime(2);
// Ends the file name of a request (no path holds it).
constexpr char RequestEnd = '\0';
// The running instance's answer to a whole request: it will take it once confirmed.
constexpr char WillTake = 'K';
// The second start's confirmation: it still wants the file opened there.
constexpr char StillWanted = 'Y';

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// A folder of ours that nobody else can enter or change.
bool IsPrivateFolder(const std::string& path, bool followLink, wxString* why)
{
    struct stat st;
    if ((followLink ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) {
        *why = wxString::Format("%s: %s", wxString::FromUTF8(path), std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode))
        *why = wxString::Format("%s is not a folder", wxString::FromUTF8(path));
    else if (st.st_uid != geteuid())
        *why = wxString::Format("%s belongs to another user", wxString::FromUTF8(path));
    else if ((st.st_mode & 077) != 0)
        *why = wxString::Format("%s is open to other users", wxString::FromUTF8(path));
    else
        return true;
    return false;
}

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

int Remaining(std::chrono::steady_clock::time_point deadline)
{
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace

wxString PrivateRuntimeFolder(const char* xdgRuntimeDir, const wxString& fallbackBase, wxString* error)
{
    wxString why;
    // The session's own folder, made by the system: a link to it is fine.
    if (xdgRuntimeDir && xdgRuntimeDir[0] == '/' && IsPrivateFolder(xdgRuntimeDir, true, &why))
        return wxString::FromUTF8(xdgRuntimeDir);
    // Anybody can make names in /tmp: ours only if it is a real folder of ours, closed to others.
    const std::string fallback = Utf8(fallbackBase) + "/nimbra-" + std::to_string(geteuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        why = wxString::Format("%s: %s", wxString::FromUTF8(fallback), std::strerror(errno));
    } else if (IsPrivateFolder(fallback, false, &why)) {
        return wxString::FromUTF8(fallback);
    }
    if (error)
        *error = why;
    return {};
}

wxString PrivateRuntimeFolder(wxString* error)
{
    return PrivateRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), "/tmp", error);
}

SingleInstance::SingleInstance(const wxString& name)
{
    folder = PrivateRuntimeFolder(&error);
    if (folder.empty())
        return;
    std::string safe = Utf8(name);
    for (char& c : safe)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
            c = '_';
    const std::string base = Utf8(folder) + "/" + safe;
    lockPath = base + ".lock";
    socketPath = base + ".socket";

    lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        error = wxString::Format("%s: %s", wxString::FromUTF8(lockPath), std::strerror(errno));
        return;
    }
    // The kernel drops the lock when its holder ends, also by a crash.
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            anotherRunning = true;
        else
            error = wxString::Format("%s: %s", wxString::FromUTF8(lockPath), std::strerror(errno));
        close(lockFd);
        lockFd = -1;
    }
}

bool SingleInstance::IsRunning(const wxString& name)
{
    return SingleInstance(name).IsAnotherRunning();
}

wxString TrackerInstanceName()
{
    return wxString::Format("CorvaneClass%lu", (unsigned long)getuid());
}

SingleInstance::~SingleInstance()
{
    while (!connections.empty())
        Drop(0);
    if (listenFd >= 0) {
        close(listenFd);
        unlink(socketPath.c_str()); // still under our lock: nobody else has bound it
    }
    if (lockFd >= 0)
        close(lockFd); // the lock file stays: removing it would let two starts lock two files
}

bool SingleInstance::Listen(OpenRequest callback)
{
    sockaddr_un address;
    if (lockFd < 0 || listenFd >= 0 || !MakeAddress(socketPath, address))
        return false;
    onRequest = std::move(callback);
    unlink(socketPath.c_str()); // left behind by a crashed instance
    listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(socketPath.c_str(), 0600) != 0 || listen(listenFd, 8) != 0) {
        error = wxString::Format("%s: %s", wxString::FromUTF8(socketPath), std::strerror(errno));
        if (listenFd >= 0)
            close(listenFd);
        listenFd = -1;
        unlink(socketPath.c_str());
        return false;
    }
    return true;
}

void SingleInstance::Drop(size_t index)
{
    close(connections[index].fd);
    connections.erase(connections.begin() + long(index));
}

void SingleInstance::Poll()
{
    if (listenFd < 0)
        return;
    for (;;) {
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            break;
        // The folder keeps other users out; the peer's identity makes sure.
        ucred peer;
        socklen_t size = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
            close(fd);
            continue;
        }
        connections.push_back({fd, {}, std::chrono::steady_clock::now() + RequestTime});
    }

    std::vector<wxString> requests;
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < connections.size();) {
        Connection& c = connections[i];
        char buffer[4096];
        ssize_t n;
        while ((n = recv(c.fd, buffer, sizeof buffer, 0)) > 0 && c.data.size() <= MaxRequestBytes + 1)
            c.data.append(buffer, size_t(n));
        // The sender has closed (or the link failed): a request not yet confirmed was given up.
        const bool gone = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
        const size_t end = c.data.find(RequestEnd);
        wxString file;
        if (end == std::string::npos) {
            if (c.data.size() > MaxRequestBytes || gone || now > c.deadline)
                Drop(i);
            else
                ++i;
            continue;
        }
        if (!c.offered) {
            if (end > MaxRequestBytes || gone || !ReadHandOverRequest(c.data.substr(0, end), &file) ||
                !SendAll(c.fd, std::string(1, WillTake))) {
                Drop(i);
                continue;
            }
            c.offered = true;
            c.deadline = now + RequestTime;
            ++i;
            continue;
        }
        // Acted on only when confirmed: the sender may have given up and opened the file itself.
        if (c.data.size() > end + 1) {
            if (c.data[end + 1] == StillWanted && ReadHandOverRequest(c.data.substr(0, end), &file))
                requests.push_back(file);
            Drop(i);
            continue;
        }
        if (gone || now > c.deadline)
            Drop(i);
        else
            ++i;
    }
    // Last, with the connections settled: a callback that shows a modal dialog runs an event loop
    // that polls again.
    const OpenRequest callback = onRequest;
    if (callback)
        for (const wxString& file : requests)
            callback(file);
}

bool ReadHandOverRequest(const std::string& bytes, wxString* file)
{
    *file = wxString::FromUTF8(bytes.data(), bytes.size());
    return bytes.empty() || !file->empty();
}

bool SingleInstance::HandOver(const wxString& file, std::chrono::milliseconds timeout)
{
    sockaddr_un address;
    if (folder.empty() || !MakeAddress(socketPath, address))
        return false;
    std::string request = Utf8(file);
    if (!request.empty() && request[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            request = std::string(cwd) + "/" + request;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int fd = -1;
    // The running instance may still be on its way to listening.
    while (fd < 0) {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            break;
        close(fd);
        fd = -1;
        if (Remaining(deadline) == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    bool taken = SendAll(fd, request + RequestEnd);
    if (taken) {
        pollfd waiting{fd, POLLIN, 0};
        char answer = 0;
        int ready;
        while ((ready = poll(&waiting, 1, Remaining(deadline))) < 0 && errno == EINTR) {
        }
        taken = ready == 1 && recv(fd, &answer, 1, 0) == 1 && answer == WillTake &&
                SendAll(fd, std::string(1, StillWanted));
    }
    // Closing unconfirmed withdraws the request.
    close(fd);
    return taken;
}

SecondStart HandOverOrOpenHere(SingleInstance& instance, const wxString& file, const char* program,
                               const char* what, const char* left)
{
    if (instance.HandOver(file))
        return SecondStart::HandedOver;
    if (file.empty()) {
        std::fprintf(stderr, "%s: the running %s did not answer.\n", program, what);
        return SecondStart::NotTaken;
    }
    // The file is not lost: this start opens it, beside the one that does not answer.
    std::fprintf(stderr, "%s: the running %s did not answer; this one opens the file and leaves %s to it.\n",
                 program, what, left);
    return SecondStart::OpensHere;
}
