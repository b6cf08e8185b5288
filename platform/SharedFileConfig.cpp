#include "platform/SharedFileConfig.h"

#include "platform/FileBytes.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file itself, also when the store's name is a symbolic link (a rename would replace the link).
std::string RealFile(const wxString& path)
{
    std::string file(path.utf8_str());
    struct stat st;
    if (lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(file.c_str(), resolved))
            return resolved;
    }
    return file;
}

// Opens and locks the file. A writer renames a new file over the old one, so a lock won on a file
// that has meanwhile been replaced locks nothing: then the new file is locked instead.
int OpenLocked(const std::string& file)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        int locked;
        do
            locked = flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        struct stat held, named;
        if (locked == 0 && fstat(fd, &held) == 0 && stat(file.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        const int saved = errno;
        close(fd);
        if (locked != 0) {
            errno = saved;
            return -1;
        }
    }
    errno = EAGAIN;
    return -1;
}

std::unique_ptr<CaseBlindFileConfig> Parse(const std::string& text)
{
    wxMemoryInputStream in(text.data(), text.size());
    return std::make_unique<CaseBlindFileConfig>(in);
}

} // namespace

SharedFileConfig::SharedFileConfig(const wxString& appName, const wxString& filePath)
    : wxConfigBase(appName), path(filePath)
{
    SetExpandEnvVars(false);
    std::string text;
    int fd = open(RealFile(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (!ReadAll(fd, text))
            text.clear();
        close(fd);
    }
    memory = Parse(text);
}

SharedFileConfig::~SharedFileConfig() = default;

bool SharedFileConfig::WriteThrough(const Change& change)
{
    const std::string file = RealFile(path);
    int fd = OpenLocked(file);
    std::string text;
    struct stat st;
    if (fd < 0 || !ReadAll(fd, text) || fstat(fd, &st) != 0) {
        const int saved = errno;
        if (fd >= 0)
            close(fd);
        change(*memory);
        ReportFailure(wxString::Format("Cannot change the settings file %s: %s", path, std::strerror(saved)));
        return false;
    }
    std::unique_ptr<CaseBlindFileConfig> fresh = Parse(text);
    fresh->SetPath(memory->GetPath());
    if (!change(*fresh)) { // e.g. no such key to delete: the file stays as it is
        close(fd);
        memory = std::move(fresh);
        return false;
    }
    wxMemoryOutputStream out;
    bool written = fresh->Save(out);
    if (written) {
        std::string newText(size_t(out.GetLength()), '\0');
        out.CopyTo(newText.data(), newText.size());
        written = ReplaceFile(file, newText, st.st_mode & 07777);
    }
    const int saved = errno;
    close(fd); // releases the lock, after the rename
    if (!written) {
        change(*memory);
        ReportFailure(wxString::Format("Cannot write the settings file %s: %s", path, std::strerror(saved)));
        return false;
    }
    failureReported = false;
    memory = std::move(fresh);
    return true;
}

void SharedFileConfig::ReportFailure(const wxString& text)
{
    if (!failureReported)
        wxLogWarning("%s", text);
    failureReported = true;
}

void SharedFileConfig::SetPath(const wxString& strPath)
{
    memory->SetPath(strPath);
}

const wxString& SharedFileConfig::GetPath() const
{
    return memory->GetPath();
}

bool SharedFileConfig::GetFirstGroup(wxString& str, long& lIndex) const
{
    return memory->GetFirstGroup(str, lIndex);
}

bool SharedFileConfig::GetNextGroup(wxString& str, long& lIndex) const
{
    return memory->GetNextGroup(str, lIndex);
}

bool SharedFileConfig::GetFirstEntry(wxString& str, long& lIndex) const
{
    return memory->GetFirstEntry(str, lIndex);
}

bool SharedFileConfig::GetNextEntry(wxString& str, long& lIndex) const
{
    return memory->GetNextEntry(str, lIndex);
}

size_t SharedFileConfig::GetNumberOfEntries(bool bRecursive) const
{
    return memory->GetNumberOfEntries(bRecursive);
}

size_t SharedFileConfig::GetNumberOfGroups(bool bRecursive) const
{
    return memory->GetNumberOfGroups(bRecursive);
}

bool SharedFileConfig::HasGroup(const wxString& strName) const
{
    return memory->HasGroup(strName);
}

bool SharedFileConfig::HasEntry(const wxString& strName) const
{
    return memory->HasEntry(strName);
}

bool SharedFileConfig::Flush(bool)
{
    return true;
}

bool SharedFileConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return WriteThrough([&](wxConfigBase& c) { return c.RenameEntry(oldName, newName); });
}

bool SharedFileConfig::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return WriteThrough([&](wxConfigBase& c) { return c.RenameGroup(oldName, newName); });
}

bool SharedFileConfig::DeleteEntry(const wxString& key, bool bDeleteGroupIfEmpty)
{
    return WriteThrough([&](wxConfigBase& c) { return c.DeleteEntry(key, bDeleteGroupIfEmpty); });
}

bool SharedFileConfig::DeleteGroup(const wxString& key)
{
    return WriteThrough([&](wxConfigBase& c) { return c.DeleteGroup(key); });
}

bool SharedFileConfig::DeleteAll()
{
    // wxFileConfig::DeleteAll would remove a file it does not have; empty the copy instead.
    return WriteThrough([](wxConfigBase& c) {
        const wxString here = c.GetPath();
        c.SetPath("/");
        wxString name;
        long cookie = 0;
        while (c.GetFirstGroup(name, cookie))
            if (!c.DeleteGroup(name))
                return false;
        while (c.GetFirstEntry(name, cookie))
            if (!c.DeleteEntry(name))
                return false;
        c.SetPath(here);
        return true;
    });
}

bool SharedFileConfig::DoReadString(const wxString& key, wxString* pStr) const
{
    return memory->Read(key, pStr);
}

bool SharedFileConfig::DoReadLong(const wxString& key, long* pl) const
{
    return memory->Read(key, pl);
}

bool SharedFileConfig::DoReadBinary(const wxString& key, wxMemoryBuffer* buf) const
{
    return memory->Read(key, buf);
}

bool SharedFileConfig::DoWriteString(const wxString& key, const wxString& value)
{
    return WriteThrough([&](wxConfigBase& c) { return c.Write(key, value); });
}

bool SharedFileConfig::DoWriteLong(const wxString& key, long value)
{
    return WriteThrough([&](wxConfigBase& c) { return c.Write(key, value); });
}

bool SharedFileConfig::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf)
{
    return WriteThrough([&](wxConfigBase& c) { return c.Write(key, buf); });
}
