#pragma once
// The hourly AIS position upload: a position-report text named by the vessel identifier
// ("FTPID"), an identifier file and the web map's marker file "tovirel.xml", built from the own
// position and the ships heard in the last hour, and stored on the upload server by FTP. The
// chart view calls CAisUpload::Upload when the user agrees and then once an hour.
#include "nav/AIS.h"
#include "platform/FtpClient.h"
#include "platform/Time.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <string>

class wxConfigBase;
class wxWindow;

// Settings of the upload server (store "RIRAV1"); none has a default. The password lives in
// the credential store under its key. The host setting is an endpoint: a host name or IPv4
// address, optionally followed by ":port" for a server off the standard FTP port.
extern const char* const AisUploadHostKey;     // "FTPHOST"
extern const char* const AisUploadUserKey;     // "FTPUSER"
extern const char* const AisUploadPasswordKey; // "FTPPASS"
extern const char* const AisUploadMarkerFile;  // "tovirel.xml"

// Ships last heard longer ago than this are left out (whole minutes).
constexpr int AisUploadMaxAgeMinutes = 60;

struct AisUploadFiles {
    wxString reportName;     // the identifier
    wxString identifierName; // the identifier and ".id"
    std::string report;      // the bytes of each file
    std::string identifier;
    std::string markers;
};

// The three files of one upload. now is the local time of the upload; ships points at the
// CAIS::MaxShips records of the ship table.
AisUploadFiles BuildAisUploadFiles(const wxString& id, double lat, double lon, const CAIS::AISLog* ships,
                                   const wxDateTime& now);

// "FTPID" of the settings; while it still reads "NONE" a new identifier is made from the
// time (year, Julian day number, hour, minute, ".trk") and stored.
wxString AisUploadIdentifier(wxConfigBase& settings, const wxDateTime& now);

// True for a remote file name of letters, digits, '.', '_' and '-' (not starting with '.'), at
// most 64 characters: nothing a server could take as a path or a command.
bool IsSafeUploadName(const wxString& name);

// OnAISFTP: switches the upload off, or, after the user agreed in the "Confirm" box, on, and
// then runs uploadNow once. Writes "FTPACTIVE" and returns the new state of the switch.
bool SwitchAisUpload(bool ftpActive, wxWindow* parent, const std::function<void()>& uploadNow);

// One upload after another, remembering whether a failure has been reported: a server that
// stays away is reported once, not every hour, until an upload gets through again.
class CAisUpload {
public:
    // AISFTPUp: builds the files and stores them, each on its own; a refused file is skipped.
    // Returns the number of files stored, or -1 when nothing could be uploaded (no connection,
    // no usable identifier), after "Couldn't connect" or the reason in the toolkit's log. port is
    // the server's port unless the host setting names another.
    int Upload(double lat, double lon, const CAIS::AISLog* ships, const wxDateTime& now = NowInstant(),
               int port = FtpClient::defaultPort);

    int timeoutMs = FtpClient::defaultTimeoutMs;

private:
    void ReportLoss(const wxString& text);
    bool lossReported = false;
};
