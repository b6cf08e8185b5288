/*
 * Splits a settings endpoint into host and optional port. The port's digits are checked one by
 * one, so a sign, blank or trailing letter fails.
 */
#include "platform/HostPort.h"

bool SplitHostPort(const wxString& endpoint, wxString* host, int* port)
{
    wxString name = endpoint;
    name.Trim(true).Trim(false);
    int number = *port;
    int colon = name.Find(':', true);
    if (colon != wxNOT_FOUND) {
        wxString digits = name.Mid(colon + 1);
        name = name.Left(colon);
        // More than five digits fails before the loop, so number stays at most 99999 and cannot
        // overflow.
        if (digits.empty() || digits.length() > 5)
            return false;
        number = 0;
        for (wxUniChar c : digits) {
            if (c < '0' || c > '9')
                return false;
            number = number * 10 + static_cast<int>(c.GetValue() - '0');
        }
        if (number < 1 || number > 65535)
            return false;
    }
    if (name.empty())
        return false;
    *host = name;
    *port = number;
    return true;
}
