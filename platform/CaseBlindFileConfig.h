#pragma once
// A wxFileConfig whose keys are matched without regard to case, as the settings stores of the
// programs expect ("UTCCHeck" and "utccheck" name one setting). A key keeps the spelling it was
// first written with.
#include <wx/fileconf.h>

class CaseBlindFileConfig : public wxFileConfig {
public:
    using wxFileConfig::wxFileConfig;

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
