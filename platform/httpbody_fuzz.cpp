// Whole HTTP responses as the client takes them (head and body, through a real connection on
// 127.0.0.1): any bytes give an outcome without a crash, and a body taken as good is never longer
// than the cap nor other than its announced length. Redirects are not followed here.
#include "platform/HttpClient.h"

#include <wx/init.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

int listener = -1;
int port = 0;

// Takes one connection, reads the request head, answers with the bytes and closes.
void Answer(const std::string& bytes)
{
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 2000) != 1)
        return;
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd r{fd, POLLIN, 0};
        if (poll(&r, 1, 2000) != 1)
            break;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    close(fd);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer wx;
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 4) != 0)
        std::abort();
    socklen_t length = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::thread server(Answer, std::string(reinterpret_cast<const char*>(data), size));
    HttpOptions options;
    options.timeoutMs = 2000;
    options.totalTimeoutMs = 4000;
    options.maxBody = 4096;
    options.maxRedirects = 0;
    const HttpResponse r =
        HttpGet(wxString::Format("http://127.0.0.1:%d/NORAD/elements/noaa.txt", port), options);
    server.join();
    if (r.outcome == HttpResponse::Outcome::Ok &&
        (r.body.size() > options.maxBody ||
         (r.announcedLength >= 0 && r.body.size() != static_cast<size_t>(r.announcedLength))))
        std::abort();
    return 0;
}
