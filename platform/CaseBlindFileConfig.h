#pragma once
// A wxFileConfig whose keys are matched without regard to case, as the settings stores of the
// programs expect ("UTCCHeck" and "utccheck" name one setting). A key keeps the spelling it was
// first written with. Values are plain text: "$HOME" in a value stays "$HOME" (wxFileConfig would
// expand environment variables on reading).
#include <wx/fileconf.h>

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
