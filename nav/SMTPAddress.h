#pragma once
// A mail address with its display name.
#include <wx/string.h>

class CSMTPAddress {
public:
    // Empty name and address (a sender or Reply-To that was never set writes nothing).
    CSMTPAddress();
    explicit CSMTPAddress(const wxString& address);
    CSMTPAddress(const wxString& displayName, const wxString& address);
    CSMTPAddress(const CSMTPAddress& other);
    CSMTPAddress& operator=(const CSMTPAddress& other);
    virtual ~CSMTPAddress();

    // The address alone when there is no name, else "name <address>".
    wxString GetRegularFormat() const;

    wxString name;    // display name; may be empty
    wxString address; // local part, at sign, domain
};
