#include "platform/CaseBlindFileConfig.h"

#include "platform/Messages.h"

#include "platform/FileBytes.h"
#include "platform/HeldLog.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <utility>
#include <vector>

CaseBlindFileConfig::CaseBlindFileConfig(const wxString& appName, const wxString& vendorName,
                                         const wxString& localFilename, const wxString& globalFilename,
                                         long style, const wxMBConv& conv)
    : wxFileConfig(appName, vendorName, localFilename, globalFilename, style, conv)
{
    SetExpandEnvVars(false);
}

CaseBlindFileConfig::CaseBlindFileConfig(wxInputStream& in, const wxMBConv& conv) : wxFileConfig(in, conv)
{
    SetExpandEnvVars(false);
}

wxString CaseBlindFileConfig::StoredKey(const wxString& key) const
{
    if (key.Contains("/") || wxFileConfig::HasEntry(key))
        return key;
    auto* self = const_cast<CaseBlindFileConfig*>(this); // enumeration keeps a cursor only
    wxString name;
    long cookie = 0;
    for (bool more = self->GetFirstEntry(name, cookie); more; more = self->GetNextEntry(name, cookie))
        if (name.IsSameAs(key, false))
            return name;
    return key;
}

bool CaseBlindFileConfig::HasEntry(const wxString& key) const
{
    return wxFileConfig::HasEntry(StoredKey(key));
}

bool CaseBlindFileConfig::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    return wxFileConfig::DeleteEntry(StoredKey(key), deleteGroupIfEmpty);
}

bool CaseBlindFileConfig::DoReadString(const wxString& key, wxString* value) const
{
    return wxFileConfig::DoReadString(StoredKey(key), value);
}

bool CaseBlindFileConfig::DoReadLong(const wxString& key, long* value) const
{
    return wxFileConfig::DoReadLong(StoredKey(key), value);
}

bool CaseBlindFileConfig::DoWriteString(const wxString& key, const wxString& value)
{
    return wxFileConfig::DoWriteString(StoredKey(key), value);
}

bool CaseBlindFileConfig::DoWriteLong(const wxString& key, long value)
{
    return wxFileConfig::DoWriteLong(StoredKey(key), value);
}

bool ReadSettingsFile(const wxString& path, std::string& text)
{
    wxString whyNot;
    const PlainFileProblem problem = ReadPlainFile(path, text, kMaxSettingsFileBytes, &whyNot);
    if (problem == PlainFileProblem::None || problem == PlainFileProblem::Missing)
        return true;
    wxLogWarning("The settings file %s is not read: %s\nThe program starts on its defaults and leaves the "
                 "file as it is.",
                 path, whyNot);
    return false;
}

namespace {

// A complaint of the toolkit's parser with the texts of the file it quotes whole, however long
// (the rest of a line, a key, a group), cut as a message quotes them. Its forms: "file '', line
// N: ... '<text>' <words>" with one text, and "entry '<key>' appears more than once in group
// '<group>'".
wxString QuotesCut(const wxString& complaint)
{
    static const wxString FILE_PREFIX = "file ''", ENTRY = "entry '",
                          TWICE = "' appears more than once in group '";
    const size_t close = complaint.rfind('\'');
    if (complaint.StartsWith(ENTRY)) {
        const size_t twice = complaint.rfind(TWICE);
        if (twice == wxString::npos || twice < ENTRY.length() || close < twice + TWICE.length())
            return complaint;
        const size_t group = twice + TWICE.length();
        return ENTRY + QuotedForMessage(complaint.substr(ENTRY.length(), twice - ENTRY.length())) + TWICE +
               QuotedForMessage(complaint.substr(group, close - group)) + complaint.substr(close);
    }
    if (!complaint.StartsWith(FILE_PREFIX))
        return complaint;
    const size_t open = complaint.find('\'', FILE_PREFIX.length());
    if (open == wxString::npos || close <= open)
        return complaint;
    return complaint.substr(0, open + 1) + QuotedForMessage(complaint.substr(open + 1, close - open - 1)) +
           complaint.substr(close);
}

} // namespace

std::unique_ptr<CaseBlindFileConfig> ParseSettings(const std::string& text, const wxString& path)
{
    std::unique_ptr<CaseBlindFileConfig> store;
    std::vector<std::pair<wxLogLevel, wxString>> complaints;
    // A line with no key ("=value") trips an assertion of the toolkit's parser: it is made a
    // comment, which the parser passes over, and reported like the parser's own complaints.
    std::string parsed = text;
    size_t lineNumber = 1;
    for (size_t at = 0; at < parsed.size(); ++lineNumber) {
        const size_t end = std::min(parsed.find('\n', at), parsed.size());
        const size_t first = parsed.find_first_not_of(" \t", at);
        if (first < end && parsed[first] == '=') {
            parsed[first] = '#';
            complaints.emplace_back(
                wxLOG_Error, wxString::Format("file '%s', line %zu: a setting without a name is ignored.",
                                              path, lineNumber));
        }
        at = end + 1;
    }
    {
        // Parsed from memory, the toolkit's complaints name the file '' (and come once a line).
        HeldLog held;
        wxMemoryInputStream in(parsed.data(), parsed.size());
        store = std::make_unique<CaseBlindFileConfig>(in);
        complaints.insert(complaints.end(), held.records.begin(), held.records.end());
    }
    constexpr size_t kShown = 3;
    for (size_t i = 0; i < complaints.size() && i < kShown; ++i) {
        wxString complaint = QuotesCut(complaints[i].second);
        complaint.Replace("file ''", "file '" + path + "'"); // whole
        wxLogGeneric(complaints[i].first, "%s", complaint);
    }
    if (complaints.size() > kShown)
        wxLogWarning("The settings file %s: %zu more lines were not understood.", path,
                     complaints.size() - kShown);
    return store;
}
