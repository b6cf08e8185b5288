#include "platform/CaseBlindFileConfig.h"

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
