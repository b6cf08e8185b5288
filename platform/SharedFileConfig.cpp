/*
 * Keeps a settings store in memory behind the wxConfigBase interface and, for the shared kind,
 * sends each change straight to its file. SettingsInMemory hands reads, enumeration and path
 * changes to a CaseBlindFileConfig parsed at construction. SharedFileConfig wraps each changing
 * call in a Change and gives it to WriteThrough. WriteThrough locks the real file, parses it
 * afresh, applies the change there and writes the result over the file; only then does the fresh
 * copy become the one reads see. A failed write still applies the change to the old copy and logs
 * one warning until a write succeeds again.
 */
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
    // If the path is not a link, or the link cannot be resolved (one that points nowhere, for
    // example), the name is used as given.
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
    // Each turn opens the name anew and ends only when the lock is held on the very file the name
    // now points to. A waiter that slept through another program's rename therefore tries again on
    // the new file. After 1000 such turns it gives up with EAGAIN.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // O_NONBLOCK: a device or pipe in its place must not hold the open (it is refused after).
        int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        // Blocking mode is restored once the open has succeeded, so the reads that follow wait for
        // their data as usual.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        int locked;
        do
            locked = flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        // The same device and inode on the descriptor and on the name means no rename came between
        // the open and the lock. If stat of the name fails because it was removed meanwhile, the
        // turn is retried too.
        struct stat held, named;
        if (locked == 0 && fstat(fd, &held) == 0 && stat(file.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        // close may overwrite errno, and a lock that failed must report its own cause.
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

} // namespace

SettingsInMemory::SettingsInMemory(const wxString& appName, const wxString& filePath)
    : wxConfigBase(appName), path(filePath)
{
    // Values holding a dollar sign are kept as written and are never expanded from the
    // environment.
    SetExpandEnvVars(false);
}

SharedFileConfig::SharedFileConfig(const wxString& appName, const wxString& filePath)
    : SettingsInMemory(appName, filePath)
{
    std::string text;
    // A file refused here has been reported: its writes failing for the same cause are not again.
    failureReported = !ReadSettingsFile(path, text); // follows a link, as RealFile does
    memory = ParseSettings(text, path);
}

SharedFileConfig::~SharedFileConfig() = default;

bool SharedFileConfig::WriteThrough(const Change& change)
{
    // The link is resolved on every change, so the rename replaces the file it names and the link
    // itself stays (the test with a link checks both).
    const std::string file = RealFile(path);
    int fd = OpenLocked(file);
    std::string text;
    struct stat st {};
    wxString why;
    // Each check records its cause in why, and the first one to fail decides; st stays zeroed if
    // fstat was not reached.
    if (fd < 0 || fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = PlainFileRefusal(PlainFileProblem::NotPlain, st.st_mode & S_IFMT);
    else if (static_cast<unsigned long long>(st.st_size) > kMaxSettingsFileBytes)
        why = PlainFileRefusal(PlainFileProblem::TooLarge, 0, 0, kMaxSettingsFileBytes);
    else if (!ReadAll(fd, text))
        why = std::strerror(errno);
    if (!why.empty()) {
        if (fd >= 0)
            close(fd);
        // The change still reaches the copy in memory, so this run reads what was written, but
        // false tells the caller the file has not got it.
        change(*memory);
        ReportFailure(wxString::Format("Cannot change the settings file %s: %s", path, why));
        return false;
    }
    std::unique_ptr<CaseBlindFileConfig> fresh;
    {
        wxLogNull quiet; // its complaints were logged when the store was opened
        fresh = ParseSettings(text, path);
    }
    // Relative keys must resolve against the group the caller last chose with SetPath, and that
    // group lives in the copy being replaced.
    fresh->SetPath(memory->GetPath());
    if (!change(*fresh)) { // e.g. no such key to delete: the file stays as it is
        close(fd);
        // The freshly read file becomes the copy, so reads pick up what the other program wrote
        // even though nothing is written.
        memory = std::move(fresh);
        return false;
    }
    wxMemoryOutputStream out;
    bool written = fresh->Save(out);
    if (written) {
        std::string newText(size_t(out.GetLength()), '\0');
        out.CopyTo(newText.data(), newText.size());
        // The permission bits of the file just read are passed on, so a file set to 0640 stays
        // 0640 after the replace.
        written = ReplaceFile(file, newText, st.st_mode & 07777);
    }
    // Kept because close may change errno, and the cause of a failed Save or ReplaceFile is
    // reported after the close.
    const int saved = errno;
    close(fd); // releases the lock, after the rename
    if (!written) {
        // As above, the change is kept in memory only; by now the lock is already released.
        change(*memory);
        ReportFailure(wxString::Format("Cannot write the settings file %s: %s", path, std::strerror(saved)));
        return false;
    }
    // A change reached the file, so the next failure is logged again.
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

// The SettingsInMemory members from here on each hand the call to memory, so they rely on memory
// having been set, as the SharedFileConfig constructor does.
void SettingsInMemory::SetPath(const wxString& strPath)
{
    memory->SetPath(strPath);
}

const wxString& SettingsInMemory::GetPath() const
{
    return memory->GetPath();
}

bool SettingsInMemory::GetFirstGroup(wxString& str, long& lIndex) const
{
    return memory->GetFirstGroup(str, lIndex);
}

bool SettingsInMemory::GetNextGroup(wxString& str, long& lIndex) const
{
    return memory->GetNextGroup(str, lIndex);
}

bool SettingsInMemory::GetFirstEntry(wxString& str, long& lIndex) const
{
    return memory->GetFirstEntry(str, lIndex);
}

bool SettingsInMemory::GetNextEntry(wxString& str, long& lIndex) const
{
    return memory->GetNextEntry(str, lIndex);
}

size_t SettingsInMemory::GetNumberOfEntries(bool bRecursive) const
{
    return memory->GetNumberOfEntries(bRecursive);
}

size_t SettingsInMemory::GetNumberOfGroups(bool bRecursive) const
{
    return memory->GetNumberOfGroups(bRecursive);
}

bool SettingsInMemory::HasGroup(const wxString& strName) const
{
    return memory->HasGroup(strName);
}

bool SettingsInMemory::HasEntry(const wxString& strName) const
{
    return memory->HasEntry(strName);
}

// Returns true whatever its argument, since WriteThrough has already written or reported each
// change.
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
        // Groups and entries are removed from the root, and the caller's group path is put back
        // afterwards.
        const wxString here = c.GetPath();
        c.SetPath("/");
        wxString name;
        long cookie = 0;
        // GetFirstGroup is asked again after each deletion, so the loop ends when the root has no
        // group left. A deletion that fails returns false, and the file is left unwritten.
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

// Reads are answered from the copy in memory only, never from the file.
bool SettingsInMemory::DoReadString(const wxString& key, wxString* pStr) const
{
    return memory->Read(key, pStr);
}

bool SettingsInMemory::DoReadLong(const wxString& key, long* pl) const
{
    return memory->Read(key, pl);
}

bool SettingsInMemory::DoReadBinary(const wxString& key, wxMemoryBuffer* buf) const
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

// These changes touch only the copy; SharedFileConfig overrides them to write through to the file.
bool SettingsInMemory::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return memory->RenameEntry(oldName, newName);
}

bool SettingsInMemory::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return memory->RenameGroup(oldName, newName);
}

bool SettingsInMemory::DeleteEntry(const wxString& key, bool bDeleteGroupIfEmpty)
{
    return memory->DeleteEntry(key, bDeleteGroupIfEmpty);
}

bool SettingsInMemory::DeleteGroup(const wxString& key)
{
    return memory->DeleteGroup(key);
}

bool SettingsInMemory::DoWriteString(const wxString& key, const wxString& value)
{
    return memory->Write(key, value);
}

bool SettingsInMemory::DoWriteLong(const wxString& key, long value)
{
    return memory->Write(key, value);
}

bool SettingsInMemory::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf)
{
    return memory->Write(key, buf);
}
