#pragma once
// A settings store that two running programs change at the same time ("NIMBRA": the tracker and
// the image viewer). Every change goes to the file at once: under an advisory lock the file is read
// again, the one key changed, a temporary file written and renamed over it, so neither program
// erases what the other wrote. Reads come from memory (the file as of the last change or opening).
// Keys are matched without regard to case and values are never expanded, like the other stores.
#include "platform/CaseBlindFileConfig.h"

#include <functional>
#include <memory>

// A store held in memory (a CaseBlindFileConfig read from its file) behind the settings interface:
// reads, enumeration and, unless a store overrides them, changes go to the copy in memory.
class SettingsInMemory : public wxConfigBase {
public:
    SettingsInMemory(const wxString& appName, const wxString& path);

    const wxString& FilePath() const { return path; }

    void SetPath(const wxString& strPath) override;
    const wxString& GetPath() const override;
    bool GetFirstGroup(wxString& str, long& lIndex) const override;
    bool GetNextGroup(wxString& str, long& lIndex) const override;
    bool GetFirstEntry(wxString& str, long& lIndex) const override;
    bool GetNextEntry(wxString& str, long& lIndex) const override;
    size_t GetNumberOfEntries(bool bRecursive = false) const override;
    size_t GetNumberOfGroups(bool bRecursive = false) const override;
    bool HasGroup(const wxString& strName) const override;
    bool HasEntry(const wxString& strName) const override;

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool bDeleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;

protected:
    bool DoReadString(const wxString& key, wxString* pStr) const override;
    bool DoReadLong(const wxString& key, long* pl) const override;
    bool DoReadBinary(const wxString& key, wxMemoryBuffer* buf) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf) override;

    wxString path;
    std::unique_ptr<CaseBlindFileConfig> memory;
};

class SharedFileConfig : public SettingsInMemory {
public:
    // Opens the store kept in that file (which need not exist yet).
    SharedFileConfig(const wxString& appName, const wxString& path);
    ~SharedFileConfig() override;

    // Nothing waits: every change was written when it was made.
    bool Flush(bool bCurrentOnly = false) override;

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool bDeleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;
    // Empties the store (the file stays, empty).
    bool DeleteAll() override;

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf) override;

private:
    using Change = std::function<bool(wxConfigBase&)>;
    // Reads the file under the lock, applies the change, writes the file and keeps the result in
    // memory. On a failure the change is kept in memory only and false is returned.
    bool WriteThrough(const Change& change);
    // Logs a failure once until a change reaches the file again.
    void ReportFailure(const wxString& text);

    bool failureReported = false;
};
