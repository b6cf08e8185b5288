#pragma once
// Endpoints named in settings as "host" or "host:port" (the FTP upload host; any TCP peer).
#include <wx/string.h>

// The host and port of an endpoint "host" or "host:port", blanks around it ignored; port keeps
// its value when the endpoint names none. False for an empty host, or a port that is not a
// number from 1 to 65535 of at most five digits.
bool SplitHostPort(const wxString& endpoint, wxString* host, int* port);
