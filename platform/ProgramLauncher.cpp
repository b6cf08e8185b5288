#include "platform/ProgramLauncher.h"

#include "platform/Folders.h"

#include <wx/arrstr.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

void SetError(wxString* error, const wxString& text)
{
    if (error)
        *error = text;
}

// Runs in the forked child, where only async-signal-safe calls are allowed: starts the program in a
// grandchild and ends at once, so the caller reaps this child right away and the program, whose
// parent is then init, is reaped by init when it ends. An exec failure goes back through the pipe.
[[noreturn]] void StartDetached(const char* path, char* const argv[], int report)
{
    const pid_t program = _Fork(); // fork() may run other libraries' handlers: not safe here
    if (program == 0) {
        // What we set for ourselves is not the program's: signals back to default and unblocked,
        // and no descriptor of ours (lock files, sockets, the display) leaks into it.
        struct sigaction dfl;
        std::memset(&dfl, 0, sizeof dfl);
        dfl.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig)
            sigaction(sig, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        execve(path, argv, environ);
    }
    const int failure = errno; // of execve, or of the fork
    if (program <= 0) {
        while (write(report, &failure, sizeof failure) < 0 && errno == EINTR) {
        }
    }
    _exit(program < 0 ? 1 : 0);
}

} // namespace

std::vector<wxString> ProgramSearchFolders()
{
    std::vector<wxString> folders;
    if (wxString own = ExecutableFolder(); !own.empty())
        folders.push_back(own);
    folders.push_back(wxString::FromUTF8(NIMBRA_INSTALL_BINDIR));
    const char* path = std::getenv("PATH");
    const wxString list = wxString::FromUTF8(path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (const wxString& folder : wxSplit(list, ':', '\0'))
        if (folder.StartsWith("/")) // an empty or relative entry would search the current folder
            folders.push_back(folder);
    return folders;
}

wxString FindProgram(const wxString& name, const std::vector<wxString>& folders)
{
    if (name.empty())
        return {};
    if (name.Contains("/"))
        return IsExecutableFile(std::string(name.utf8_str())) ? name : wxString();
    for (const wxString& folder : folders) {
        const wxString candidate = (folder.EndsWith("/") ? folder : folder + "/") + name;
        if (IsExecutableFile(std::string(candidate.utf8_str())))
            return candidate;
    }
    return {};
}

wxString FindProgram(const wxString& name)
{
    return FindProgram(name, ProgramSearchFolders());
}

bool StartProgram(const wxString& name, const std::vector<wxString>& arguments, wxString* error)
{
    const wxString program = FindProgram(name);
    if (program.empty()) {
        SetError(error, wxString::Format("The program %s was not found.", name));
        return false;
    }
    // Everything the child needs is made before the fork: it must not allocate.
    std::vector<std::string> words;
    words.emplace_back(program.utf8_str());
    for (const wxString& argument : arguments)
        words.emplace_back(argument.utf8_str());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        SetError(error, wxString::Format("Cannot start %s: %s", program, std::strerror(errno)));
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        StartDetached(words[0].c_str(), argv.data(), report[1]);
    }
    const int forkError = errno;
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        SetError(error, wxString::Format("Cannot start %s: %s", program, std::strerror(forkError)));
        return false;
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without a word once the program runs (exec closed its end).
    int failure = 0;
    ssize_t n;
    while ((n = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (n == ssize_t(sizeof failure)) {
        SetError(error, wxString::Format("Cannot start %s: %s", program, std::strerror(failure)));
        return false;
    }
    return true;
}
