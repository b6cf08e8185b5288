#pragma once
// Keeping the element file up to date: the download from the element service, the update
// command's work after its dialog, element files dropped on the tracker, and the search for the
// newest element file on the user's volumes. Messages go through ShowMessage.
#include "passes/Elements.h"
#include "platform/HttpClient.h"

#include <wx/confbase.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

// The element service's fixed path, its default host and the settings keys.
constexpr const char* ELEMENT_SERVICE_PATH = "/NORAD/elements/noaa.txt";
constexpr const char* DEFAULT_ELEMENT_HOST = "celestrak.org";
// host or host:port (fetched over HTTPS), or http(s)://host[:port]; plain HTTP only when named
constexpr const char* ELEMENT_HOST_KEY = "ELEHOST";
constexpr const char* ELEMENT_DISK_KEY = "ELEDISK";
constexpr const char* ELEMENT_FILE = "weather.txt";
constexpr const char* DOWNLOAD_FILE = "weather.new";
// Downloads are refused above this size, and below this announced length.
constexpr size_t ELEMENT_DOWNLOAD_MAX_BYTES = 1 << 20;
constexpr size_t ELEMENT_DOWNLOAD_MIN_BYTES = 100;

struct ElementService {
    wxString host = DEFAULT_ELEMENT_HOST;
    wxString caFile;       // extra trusted certificates (PEM), besides the system's
    int timeoutMs = 10000; // each wait
    int totalTimeoutMs = 60000; // the whole download
};

// The service as the settings store names it.
ElementService ElementServiceFromSettings(wxConfigBase& config);
// The download address of a host setting (HTTPS unless it names http://); empty when the setting
// cannot be used.
wxString ElementServiceUrl(const wxString& host);

// Downloads the element text into weather.new in the working folder (written whole, then
// renamed into place); whether it holds element sets is the reader's question. False when it
// failed, with the cause (certificate check, time-out, too large, cut short...) in *cause and on
// standard error; *unreachable tells a server that could not be reached at all (the network is
// suspect) from one that answered badly. Shows no message but a failed write of weather.new.
bool InternetUpdate(const wxString& workingFolder, const ElementService& service, wxString* cause = nullptr,
                    bool* unreachable = nullptr);

// The network step of InternetUpdate alone: the service's answer, nothing written. It touches
// nothing but its arguments, so it may run on a thread of its own; cancel (when given) ends it
// within a tenth of a second, and received (when given) follows the bytes received so far.
HttpResponse FetchElements(const ElementService& service, const std::atomic<bool>* cancel = nullptr,
                           std::atomic<size_t>* received = nullptr);
// The rest of InternetUpdate: the answer of FetchElements checked and written to weather.new.
bool SaveDownloadedElements(const wxString& workingFolder, const ElementService& service,
                            const HttpResponse& response, wxString* cause = nullptr,
                            bool* unreachable = nullptr);

// What the update dialog returned.
struct ElementUpdateChoice {
    wxString file; // chosen with Advanced; empty otherwise
    // The chosen file's text once ReadChosenElementFile has read it: the update takes this, so
    // that one held until a pass ends does not need the file any more.
    std::optional<std::string> fileText;
    bool internet = false;
    bool disk = true;
    // Where a disk update looks when the data folder holds no weather.txt; empty: the roots of
    // ElementSearchRoots (home and removable media).
    std::vector<wxString> searchRoots;
};

// Reads the chosen file (choice.file) into choice.fileText now. False after saying why not, with
// the file's path below the message: "Error - elements file not found" for a file that is not
// there or is no plain file, the read failure else.
bool ReadChosenElementFile(ElementUpdateChoice& choice);

// The update command after its dialog closed with Update (or a file chosen): reads the chosen
// source (a disk update: weather.txt of the data folder, or else the newest element file in the
// search roots), checks it, scans it into the slots and, when it is good (no set refused by
// ElementSetFault at `now`) and not older than what was loaded (anything is newer than no
// elements), writes it to weather.txt and says so. A failure puts the former sets back and says
// why. True when the elements were updated.
bool UpdateElements(CElements& elements, const ElementUpdateChoice& choice, const wxString& workingFolder,
                    wxConfigBase& config, const ElementService& service, const wxDateTime& now);

// UpdateElements in its steps, for a caller that runs the download on another thread and keeps
// its window going meanwhile: BeginElementUpdate keeps the chosen source in ELEDISK and says
// whether the update downloads; if so FetchElements runs, else a chosen file is read
// (ReadChosenElementFile); FinishElementUpdate does the rest, given the answer (download, ignored
// without a download; an answer of Outcome::Cancelled changes nothing and says so). UpdateElements
// is these in a row.
bool BeginElementUpdate(const ElementUpdateChoice& choice, wxConfigBase& config);
bool FinishElementUpdate(CElements& elements, const ElementUpdateChoice& choice,
                         const wxString& workingFolder, const ElementService& service, const wxDateTime& now,
                         const HttpResponse& download);

// The state of the update dialog from ELEDISK: disk when "TRUE" (the default), else internet.
ElementUpdateChoice ElementUpdateChoiceFromSettings(wxConfigBase& config);

// An element file dropped on the tracker: scanned without a backup; with two sets or more it
// becomes weather.txt. A file with a refused set changes nothing. Returns the number of sets
// accepted (the caller redraws at 2 or more).
int DropElements(CElements& elements, const wxString& path, const wxString& workingFolder,
                 const wxDateTime& now);
// DropElements in its two steps, for a drop held until a pass ends: the file is read when it is
// dropped (false after saying why not, as DropElements does), and its text taken later.
bool ReadDroppedElementFile(const wxString& path, std::string& text);
int DropElementText(CElements& elements, const std::string& text, const wxString& workingFolder,
                    const wxDateTime& now);

// The top folders of the volumes the user can reach: the data folder, the home folder and the
// mounts under /media/$USER, /run/media/$USER and /mnt.
std::vector<wxString> ElementSearchRoots(const wxString& dataFolder);
// The newest "weather.txt" or "noaa.txt" in the roots (strictly later wins; times after 1970
// only); empty when there is none.
wxString FindMostRecentElements(const std::vector<wxString>& roots);
