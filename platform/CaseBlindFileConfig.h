#pragma once
// A wxFileConfig whose keys are matched without regard to case, as the settings stores of the
// programs expect ("UTCCHeck" and "utccheck" name one setting). A key keeps the spelling it was
// first written with. Values are plain text: "$HOME" in a value stays "$HOME" (wxFileConfig would
// expand environment variables on reading).
#include <wx/fileconf.h>

#include <memory>
#include <string>

class CaseBlindFileConfig : public wxFileConfig {
public:
    explicit CaseBlindFileConfig(const wxString& appName = wxEmptyString,
                                 const wxString& vendorName = wxEmptyString,
                                 const wxString& localFilename = wxEmptyString,
                                 const wxString& globalFilename = wxEmptyString,
                                 long style = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE,
                                 const wxMBConv& conv = wxConvAuto());
    // A store held in memory only, read from a stream (the write-through store re-reads its file so).
    explicit CaseBlindFileConfig(wxInputStream& in, const wxMBConv& conv = wxConvAuto());

    bool HasEntry(const wxString& key) const override;
    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;

protected:
    bool DoReadString(const wxString& key, wxString* value) const override;
    bool DoReadLong(const wxString& key, long* value) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;

private:
    // The key as stored when an entry of the current group matches it without regard to case,
    // else the key unchanged. Paths (with "/") are passed through.
    wxString StoredKey(const wxString& key) const;
};

// A settings file is a few KB: a larger one is refused, as is anything but a plain file.
constexpr size_t kMaxSettingsFileBytes = 1 << 20;

// Reads a settings file whole without waiting on it. True with its text, empty when there is no
// file; false when it is there but cannot be taken (a pipe, a device, too large, unreadable),
// after a warning in the log that names the file and the cause.
bool ReadSettingsFile(const wxString& path, std::string& text);

// Parses the text of a settings file; what the parser complains of in the log names the file.
std::unique_ptr<CaseBlindFileConfig> ParseSettings(const std::string& text, const wxString& path);
