#include "platform/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadAll(int fd, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

namespace {

// "1 MB", "64 KB" or "1000 bytes": limits are round numbers.
wxString ByteCount(size_t bytes)
{
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return wxString::Format("%zu MB", bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return wxString::Format("%zu KB", bytes >> 10);
    return wxString::Format("%zu bytes", bytes);
}

} // namespace

wxString PlainFileRefusal(PlainFileProblem problem, mode_t type, int error, size_t limit)
{
    switch (problem) {
    case PlainFileProblem::None: return wxString();
    case PlainFileProblem::Missing: return "It does not exist.";
    case PlainFileProblem::Denied: return "You may not read it.";
    case PlainFileProblem::Folder: return "It is a folder, not a file.";
    case PlainFileProblem::NotPlain:
        if (S_ISFIFO(type))
            return "It is a pipe, not a file.";
        if (S_ISCHR(type) || S_ISBLK(type))
            return "It is a device, not a file.";
        if (S_ISSOCK(type))
            return "It is a socket, not a file.";
        return "It is not a plain file.";
    case PlainFileProblem::OpenFailed:
        return wxString::Format("It cannot be opened: %s.", std::strerror(error));
    case PlainFileProblem::TooLarge:
        return limit ? wxString::Format("It is larger than %s, more than such a file may hold.",
                                        ByteCount(limit))
                     : wxString("It is larger than such a file may hold.");
    case PlainFileProblem::ReadFailed:
        return error ? wxString::Format("It cannot be read: %s.", std::strerror(error))
                     : wxString("It cannot be read: there is not enough memory for it.");
    }
    return wxString();
}

PlainFile::PlainFile(const std::string& path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer; O_NOCTTY: a
    // terminal named by mistake never becomes the program's own.
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        error = errno;
        if (error == ENOENT || error == ENOTDIR)
            problem = PlainFileProblem::Missing;
        else if (error == EACCES || error == EPERM)
            problem = PlainFileProblem::Denied;
        else
            problem = PlainFileProblem::OpenFailed;
        return;
    }
    struct stat st {};
    if (::fstat(opened, &st) != 0) {
        error = errno;
        problem = PlainFileProblem::OpenFailed;
    } else if (S_ISDIR(st.st_mode)) {
        problem = PlainFileProblem::Folder;
    } else if (!S_ISREG(st.st_mode)) {
        problem = PlainFileProblem::NotPlain;
        type = st.st_mode & S_IFMT;
    }
    if (problem != PlainFileProblem::None) {
        ::close(opened);
        return;
    }
    // Reads of a regular file never block; the flag goes so that nothing else sees it.
    ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    fd = opened;
    size = st.st_size;
}

PlainFile::~PlainFile()
{
    if (fd >= 0)
        ::close(fd);
}

int PlainFile::Release()
{
    const int released = fd;
    fd = -1;
    return released;
}

FILE* PlainFile::ReleaseStream()
{
    if (fd < 0)
        return nullptr;
    FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        error = errno;
        problem = PlainFileProblem::OpenFailed;
        ::close(fd);
    }
    fd = -1;
    return stream;
}

PlainFileProblem ReadPlainFile(const std::string& path, std::string& bytes, size_t maxBytes, wxString* whyNot)
{
    bytes.clear();
    PlainFile file(path);
    int error = 0;
    const PlainFileProblem problem = [&] {
        if (!file.IsOpen())
            return file.Problem();
        if (static_cast<unsigned long long>(file.Size()) > maxBytes)
            return PlainFileProblem::TooLarge;
        // Up to one byte past the limit, to tell a file that grew beyond it since the open.
        const size_t room = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
        size_t got = 0;
        try {
            bytes.resize(std::min(static_cast<size_t>(file.Size()) + 1, room));
            for (;;) {
                if (got == bytes.size()) {
                    if (got == room)
                        break;
                    bytes.resize(std::min(std::max<size_t>(2 * got, 65536), room));
                }
                const ssize_t n = ::read(file.Descriptor(), &bytes[got], bytes.size() - got);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    error = errno;
                    return PlainFileProblem::ReadFailed;
                }
                if (n == 0)
                    break;
                got += static_cast<size_t>(n);
            }
        } catch (const std::bad_alloc&) {
            return PlainFileProblem::ReadFailed;
        }
        bytes.resize(got);
        return got > maxBytes ? PlainFileProblem::TooLarge : PlainFileProblem::None;
    }();
    if (problem != PlainFileProblem::None)
        bytes.clear();
    if (whyNot)
        *whyNot = file.IsOpen() || problem == PlainFileProblem::None
                      ? PlainFileRefusal(problem, 0, error, maxBytes)
                      : file.WhyNot();
    return problem;
}

namespace {

// Writes the bytes into a new hidden temporary file in folder, synced, with mode; its name in
// temp. NotCreated when the file cannot be made, NotWritten (the file removed) when the bytes do
// not go in; errno tells why.
FileWriteProblem WriteTemporary(const std::string& folder, const std::string& base, const std::string& bytes,
                                mode_t mode, std::string& temp)
{
    temp = folder + "/." + base + kWriteTemporaryMark + "XXXXXX";
    const int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0)
        return FileWriteProblem::NotCreated;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return FileWriteProblem::NotWritten;
    }
    return FileWriteProblem::None;
}

void SplitPath(const std::string& path, std::string& folder, std::string& base)
{
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Read and write for all, less the file-creation mask (read from the process's status: asking
// umask() would change it for a moment under other threads).
mode_t NewFileMode()
{
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

FileWriteProblem Failed(FileWriteProblem problem, wxString* whyNot, const wxString& why)
{
    if (whyNot)
        *whyNot = why;
    return problem;
}

// The failure of WriteTemporary or of putting the file in place, in words, from errno.
FileWriteProblem FailedWithErrno(FileWriteProblem problem, wxString* whyNot, const char* what)
{
    return Failed(problem, whyNot, wxString::Format("%s: %s.", what, std::strerror(errno)));
}

const char* const kNoTemporary = "No file can be made in its folder";
const char* const kNotWritten = "It cannot be written";

// An existing target that is not a plain file, in words; empty when it may be written.
wxString RefusedTarget(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return PlainFileRefusal(PlainFileProblem::Folder);
    if (!S_ISREG(st.st_mode))
        return PlainFileRefusal(PlainFileProblem::NotPlain, st.st_mode & S_IFMT);
    return wxString();
}

// Renames the written temporary over the target; on failure the temporary goes and errno stays
// the rename's.
bool PutInPlace(const std::string& temp, const std::string& target)
{
    if (std::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return false;
}

} // namespace

bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode)
{
    std::string folder, base, temp;
    SplitPath(path, folder, base);
    return WriteTemporary(folder, base, bytes, mode, temp) == FileWriteProblem::None &&
           PutInPlace(temp, path);
}

FileWriteProblem WriteWholeFile(const std::string& path, const std::string& bytes, wxString* whyNot)
{
    if (whyNot)
        whyNot->clear();
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // The file the link names is the one saved over; the link stays.
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    mode_t mode = 0;
    if (::stat(target.c_str(), &st) == 0) {
        if (const wxString refused = RefusedTarget(st); !refused.empty())
            return Failed(FileWriteProblem::NotCreated, whyNot, refused);
        mode = st.st_mode & 07777;
    } else {
        mode = NewFileMode();
    }
    std::string folder, base, temp;
    SplitPath(target, folder, base);
    const FileWriteProblem written = WriteTemporary(folder, base, bytes, mode, temp);
    if (written != FileWriteProblem::None)
        return FailedWithErrno(written, whyNot,
                               written == FileWriteProblem::NotCreated ? kNoTemporary : kNotWritten);
    if (!PutInPlace(temp, target))
        return FailedWithErrno(FileWriteProblem::NotWritten, whyNot, "It cannot be put in place");
    return FileWriteProblem::None;
}

FileWriteProblem WriteNewFile(const std::string& path, const std::string& bytes, wxString* whyNot)
{
    if (whyNot)
        whyNot->clear();
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return Failed(FileWriteProblem::Taken, whyNot, "Another file has its name.");
    std::string folder, base, temp;
    SplitPath(path, folder, base);
    const FileWriteProblem written = WriteTemporary(folder, base, bytes, NewFileMode(), temp);
    if (written != FileWriteProblem::None)
        return FailedWithErrno(written, whyNot,
                               written == FileWriteProblem::NotCreated ? kNoTemporary : kNotWritten);
    // A hard link takes the name only while it is free, and the file is whole when it does.
    int linked = ::link(temp.c_str(), path.c_str());
    int error = linked == 0 ? 0 : errno;
    if (linked != 0 && error != EEXIST) {
        // A file system without hard links (a FAT memory stick): hold the name with an empty file
        // made only if it is free, then rename the whole one over it.
        const int held = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        error = held < 0 ? errno : 0;
        if (held >= 0) {
            ::close(held);
            linked = std::rename(temp.c_str(), path.c_str());
            error = linked == 0 ? 0 : errno;
            if (linked != 0)
                ::unlink(path.c_str());
        }
    }
    ::unlink(temp.c_str()); // after a link, the name stays with the file
    errno = error;
    if (error == EEXIST)
        return Failed(FileWriteProblem::Taken, whyNot, "Another file has its name.");
    if (error != 0)
        return FailedWithErrno(FileWriteProblem::NotWritten, whyNot, "It cannot be put in place");
    return FileWriteProblem::None;
}

namespace {

constexpr size_t kTemporaryRandomChars = 6; // what mkostemp puts in place of its XXXXXX

// Whether the name ends with the six letters or digits of mkostemp (always ASCII, whatever the
// locale).
bool EndsWithRandom(const std::string& name)
{
    if (name.size() < kTemporaryRandomChars)
        return false;
    for (size_t i = name.size() - kTemporaryRandomChars; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// The name of the file a temporary was to become: name is "." + target + tail + six letters or
// digits, with a target of at least one character; empty otherwise.
std::string TemporaryTarget(const std::string& name, const std::string& tail)
{
    if (name.size() < 2 + tail.size() + kTemporaryRandomChars || name[0] != '.' || !EndsWithRandom(name))
        return std::string();
    const size_t at = name.size() - kTemporaryRandomChars - tail.size();
    if (name.compare(at, tail.size(), tail) != 0)
        return std::string();
    return name.substr(1, at - 1);
}

bool IsWriteLeftoverName(const std::string& name, const std::function<bool(const std::string&)>& onlyFor)
{
    const std::string target = TemporaryTarget(name, kWriteTemporaryMark);
    return !target.empty() && (!onlyFor || onlyFor(target));
}

} // namespace

int RemoveWriteLeftovers(const std::string& folder,
                         const std::function<bool(const std::string&)>& onlyFor)
{
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return 0;
    const time_t now = std::time(nullptr);
    const uid_t me = ::geteuid();
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!IsWriteLeftoverName(name, onlyFor))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != me || now - st.st_mtime < kWriteLeftoverAgeSeconds)
            continue;
        if (::unlinkat(::dirfd(d), name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(d);
    return removed;
}
