/*
 * Holds a mail address and an optional display name. It renders them as the bare address when the
 * name is empty, otherwise as the name followed by the bracketed address.
 */
#include "nav/SMTPAddress.h"

CSMTPAddress::CSMTPAddress() = default;

CSMTPAddress::CSMTPAddress(const wxString& address_) : address(address_)
{
}

CSMTPAddress::CSMTPAddress(const wxString& displayName, const wxString& address_)
    : name(displayName), address(address_)
{
}

CSMTPAddress::CSMTPAddress(const CSMTPAddress& other) = default;

CSMTPAddress& CSMTPAddress::operator=(const CSMTPAddress& other) = default;

CSMTPAddress::~CSMTPAddress() = default;

wxString CSMTPAddress::GetRegularFormat() const
{
    if (name.empty())
        return address;
    return wxString::Format("%s <%s>", name, address);
}
