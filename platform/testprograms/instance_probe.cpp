// Test program: one start of a single-instance program.
//   platform_instance_probe LOG NAME [FILE]
// The first instance appends "ready" and then "open:FILE" for every request to LOG (records ended
// by NUL bytes) until LOG.quit exists. A second start hands FILE over: exit 0 when taken, 3 if not.
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {
void Append(const std::string& log, const std::string& record)
{
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string data = record + '\0';
    if (write(fd, data.data(), data.size()) != ssize_t(data.size())) {
    }
    close(fd);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string log = argv[1];
    SingleInstance instance(wxString::FromUTF8(argv[2]));
    if (instance.IsAnotherRunning())
        return instance.HandOver(argc > 3 ? wxString::FromUTF8(argv[3]) : wxString()) ? 0 : 3;
    if (!instance.Listen([&](const wxString& file) { Append(log, "open:" + std::string(file.utf8_str())); }))
        return 4;
    Append(log, "ready");
    const std::string quit = log + ".quit";
    for (int i = 0; i < 3000; ++i) {
        struct stat st;
        if (stat(quit.c_str(), &st) == 0)
            return 0;
        instance.Poll();
        usleep(10000);
    }
    return 5;
}
