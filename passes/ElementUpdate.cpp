#include "passes/ElementUpdate.h"

#include "platform/FileBytes.h"
#include "platform/Folders.h"
#include "platform/HttpClient.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const FILE_ERROR = "FILE READ ERROR";
const char* const OPEN_OUTPUT_FAILED = "Error - Could not open output file";
const char* const READ_FAILED = "Fatal Error - Could not read element file";
const char* const CHOSEN_FILE_NOT_FOUND = "Error - elements file not found";
const char* const INVALID_FILE = "Invalid file: Elements were not updated !";
const char* const CORRUPT_FILE = "Error -  Element file is corrupt and has been rejected.";
const char* const DOWNLOAD_CANCELLED =
    "Elements were not updated !\nThe download was cancelled; the elements are as they were.";
const char* const AGE_ADVICE = "\nTo obtain accurate predictions and overlays, ensure satellite elements are "
                               "always less than 25 days old. ";

void FileError(const wxString& text)
{
    ShowMessage(text, FILE_ERROR, wxOK | wxICON_ERROR | wxCENTRE);
}

// The refusals of the last scan, one a line, below the message they explain.
wxString WithRefusals(const char* text, const CElements& elements)
{
    wxString all = text;
    for (const std::string& refusal : elements.refused)
        all += "\n" + wxString::FromUTF8(refusal);
    return all;
}

// A failure of the download's steps: its cause goes to standard error and to the caller.
bool Failed(const wxString& text, wxString* cause)
{
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    if (cause)
        *cause = text;
    return false;
}

// A file that could not be written: the file and the system's reason (errno of the failed write).
wxString WriteFailure(const wxString& path, int error)
{
    return path + ": " + wxString::FromUTF8(std::strerror(error));
}

// The output file could not be written: the message, the file and why below it.
void OutputFileError(const wxString& why)
{
    FileError(MessageWithCause(OPEN_OUTPUT_FAILED, why));
}

// A failed download: its cause goes to standard error and to the caller.
bool DownloadFailed(const wxString& url, const wxString& why, wxString* cause)
{
    return Failed("Download from " + url + " failed: " + why, cause);
}

// Reads an element file to scan; false after telling why not: notFound for a file that is not
// there or is not a file (a pipe, a folder), the read failure else, each with its cause (a missing
// file's only where notFound does not say it is not found: sayMissing), and with namePath the
// file's path before the cause.
bool ReadElementFile(const wxString& path, std::string& text, const wxString& notFound, bool namePath = false,
                     bool sayMissing = false)
{
    wxString whyNot;
    const PlainFileProblem problem = ReadPlainFile(path, text, ELEMENT_DOWNLOAD_MAX_BYTES, &whyNot);
    if (problem == PlainFileProblem::None)
        return true;
    const bool notThere = problem == PlainFileProblem::Missing || problem == PlainFileProblem::Folder ||
                          problem == PlainFileProblem::NotPlain;
    wxString cause = problem == PlainFileProblem::Missing && !sayMissing ? wxString() : whyNot;
    if (namePath)
        cause = cause.empty() ? path : path + ": " + cause;
    FileError(MessageWithCause(notThere ? notFound : wxString(READ_FAILED), cause));
    return false;
}
} // namespace

ElementService ElementServiceFromSettings(wxConfigBase& config)
{
    ElementService s;
    s.host = config.Read(ELEMENT_HOST_KEY, DEFAULT_ELEMENT_HOST);
    return s;
}

wxString ElementServiceUrl(const wxString& hostSetting)
{
    wxString host = hostSetting;
    host.Trim(true).Trim(false);
    if (!host.StartsWith("http://") && !host.StartsWith("https://"))
        host = "https://" + host;
    const wxString url = host + ELEMENT_SERVICE_PATH;
    HttpUrl parsed;
    // The setting names a server only: a path of its own is not used.
    if (!ParseHttpUrl(url, parsed) || parsed.path != ELEMENT_SERVICE_PATH)
        return wxString();
    return url;
}

HttpResponse FetchElements(const ElementService& service, const std::atomic<bool>* cancel,
                           std::atomic<size_t>* received)
{
    HttpResponse response;
    const wxString url = ElementServiceUrl(service.host);
    if (url.empty()) {
        response.outcome = HttpResponse::Outcome::BadAddress;
        return response;
    }
    HttpOptions options;
    options.timeoutMs = service.timeoutMs;
    options.totalTimeoutMs = service.totalTimeoutMs;
    options.caFile = service.caFile;
    options.maxBody = ELEMENT_DOWNLOAD_MAX_BYTES;
    options.cancel = cancel;
    options.received = received;
    return HttpGet(url, options);
}

bool SaveDownloadedElements(const wxString& workingFolder, const ElementService& service,
                            const HttpResponse& response, wxString* cause, bool* unreachable)
{
    if (unreachable)
        *unreachable = false;
    const wxString url = ElementServiceUrl(service.host);
    if (url.empty())
        return DownloadFailed("\"" + QuotedForMessage(service.host) + "\"",
                              "not a usable element service address", cause);
    if (response.outcome != HttpResponse::Outcome::Ok) {
        if (unreachable)
            *unreachable = !response.connected;
        return DownloadFailed(url, response.error, cause);
    }
    // A body without an announced length is judged by what arrived.
    const long long length = response.announcedLength >= 0 ? response.announcedLength
                                                           : static_cast<long long>(response.body.size());
    if (length < static_cast<long long>(ELEMENT_DOWNLOAD_MIN_BYTES))
        return DownloadFailed(url, wxString::Format("only %lld bytes, no element sets", length), cause);
    const wxString path = WithTrailingSlash(workingFolder) + DOWNLOAD_FILE;
    if (!ReplaceFile(path, response.body)) {
        const int error = errno;
        const wxString why = WriteFailure(path, error);
        OutputFileError(why);
        return Failed(why, cause);
    }
    return true;
}

bool InternetUpdate(const wxString& workingFolder, const ElementService& service, wxString* cause,
                    bool* unreachable)
{
    return SaveDownloadedElements(workingFolder, service, FetchElements(service), cause, unreachable);
}

ElementUpdateChoice ElementUpdateChoiceFromSettings(wxConfigBase& config)
{
    ElementUpdateChoice choice;
    const bool disk = config.Read(ELEMENT_DISK_KEY, "TRUE") == "TRUE";
    choice.disk = disk;
    choice.internet = !disk;
    return choice;
}

namespace {
// A chosen file is read from disk whatever the boxes said.
bool Downloads(const ElementUpdateChoice& choice)
{
    return choice.file.empty() && choice.internet;
}
} // namespace

bool BeginElementUpdate(const ElementUpdateChoice& choice, wxConfigBase& config)
{
    const bool internet = Downloads(choice);
    config.Write(ELEMENT_DISK_KEY, internet ? "FALSE" : "TRUE");
    return internet;
}

bool ReadChosenElementFile(ElementUpdateChoice& choice)
{
    std::string text;
    choice.fileText.reset();
    if (!ReadElementFile(choice.file, text, CHOSEN_FILE_NOT_FOUND, true))
        return false;
    choice.fileText = std::move(text);
    return true;
}

bool UpdateElements(CElements& elements, const ElementUpdateChoice& choiceIn, const wxString& workingFolder,
                    wxConfigBase& config, const ElementService& service, const wxDateTime& now)
{
    ElementUpdateChoice choice = choiceIn;
    const bool downloads = BeginElementUpdate(choice, config);
    if (!downloads && !choice.file.empty() && !choice.fileText && !ReadChosenElementFile(choice))
        return false;
    const HttpResponse download = downloads ? FetchElements(service) : HttpResponse();
    return FinishElementUpdate(elements, choice, workingFolder, service, now, download);
}

bool FinishElementUpdate(CElements& elements, const ElementUpdateChoice& choiceIn,
                         const wxString& workingFolder, const ElementService& service, const wxDateTime& now,
                         const HttpResponse& download)
{
    const wxString folder = WithTrailingSlash(workingFolder);
    ElementUpdateChoice choice = choiceIn;
    choice.internet = Downloads(choiceIn);
    if (choice.internet && download.outcome == HttpResponse::Outcome::Cancelled) {
        ShowMessage(DOWNLOAD_CANCELLED, "Message", wxOK | wxCENTRE);
        return false;
    }
    elements.Backup();
    elements.checksumErrors = 0;
    const int oldAge = elements.RateElements(now);
    const bool hadElements = elements.AnyLoaded();

    wxString source;
    if (!choice.file.empty()) {
        source = choice.file;
        choice.disk = true;
    } else if (!choice.internet) {
        source = folder + ELEMENT_FILE;
    }
    wxString invalidCause; // what the download's answer was, when it holds no element sets
    if (choice.internet) {
        wxString cause;
        bool unreachable = false;
        if (!SaveDownloadedElements(folder, service, download, &cause, &unreachable)) {
            // One box says it all: the network, then the cause.
            ShowMessage(wxString(unreachable ? "Your Internet connection does not seem to be working\n" : "") +
                            "Elements were not updated !\n" + cause,
                        "Message", wxOK | wxCENTRE);
            return false;
        }
        source = folder + DOWNLOAD_FILE;
        invalidCause = "The answer of " + ElementServiceUrl(service.host) + " holds no NOAA element sets.";
    }

    std::vector<wxString> roots = choice.searchRoots;
    if (choice.file.empty() && !choice.internet) {
        if (roots.empty())
            roots = ElementSearchRoots(wxString());
        struct stat st;
        // The data folder first; without a weather.txt there, the newest element file elsewhere.
        if (::stat(source.fn_str(), &st) != 0) {
            const wxString found = FindMostRecentElements(roots);
            if (!found.empty())
                source = found;
        }
    }
    wxString notFound = CHOSEN_FILE_NOT_FOUND;
    if (choice.file.empty()) {
        notFound = "Error - Weather.txt file not found\nPlease ensure that a file: WEATHER.TXT\nis in the data "
                   "folder " +
                   folder +
                   "\nor that a weather.txt or noaa.txt is in your home folder or the top folder of a "
                   "removable disk,\nand apply update again. Looked in:\n" +
                   folder;
        for (const wxString& root : roots)
            notFound += "\n" + root;
    }
    std::string text;
    if (choice.fileText)
        text = *choice.fileText; // read when it was chosen
    else if (!ReadElementFile(source, text, notFound))
        return false;
    if (!CElements::LooksLikeElements(text)) {
        FileError(invalidCause.empty() ? wxString(INVALID_FILE) : wxString(INVALID_FILE) + "\n" + invalidCause);
        return false;
    }
    elements.refused.clear();
    const int accepted = elements.ScanElements(text, now);
    if (accepted < 2 || elements.checksumErrors > 0 || !elements.refused.empty()) {
        FileError(WithRefusals(CORRUPT_FILE, elements));
        elements.Restore();
        return false;
    }
    const int newAge = elements.RateElements(now);
    // With no elements loaded there is nothing newer to keep.
    if (hadElements && newAge > oldAge) {
        elements.Restore();
        ShowMessage(
            wxString::Format("Old Elements Newer than update file. Elements are still %i days old.", oldAge) +
                AGE_ADVICE,
            "Update Failed", wxOK | wxICON_INFORMATION | wxCENTRE);
        return false;
    }
    // The file first: the user hears of the update only once it is kept.
    if (!ReplaceFile(folder + ELEMENT_FILE, text)) {
        const int error = errno;
        OutputFileError(WriteFailure(folder + ELEMENT_FILE, error));
        elements.Restore();
        return false;
    }
    ShowMessage(
        wxString::Format("Nimbra has updated the satellite elements. Elements are now %i days old.", newAge) +
            AGE_ADVICE,
        "Update Complete", wxOK | wxICON_INFORMATION | wxCENTRE);
    return true;
}

bool ReadDroppedElementFile(const wxString& path, std::string& text)
{
    // The file named, as the dropper may not know which one failed, and why, missing included.
    return ReadElementFile(path, text, READ_FAILED, true, true);
}

int DropElementText(CElements& elements, const std::string& text, const wxString& workingFolder,
                    const wxDateTime& now)
{
    if (!CElements::LooksLikeElements(text)) {
        FileError(INVALID_FILE);
        return 0;
    }
    // A file that plants an impossible or future set is refused whole, as a drop has no backup.
    CElements scan = elements;
    scan.refused.clear();
    const int accepted = scan.ScanElements(text, now);
    if (!scan.refused.empty()) {
        FileError(WithRefusals(CORRUPT_FILE, scan));
        return 0;
    }
    elements = scan;
    if (accepted < 2) {
        FileError(CORRUPT_FILE);
        return accepted;
    }
    if (!ReplaceFile(WithTrailingSlash(workingFolder) + ELEMENT_FILE, text)) {
        const int error = errno;
        OutputFileError(WriteFailure(WithTrailingSlash(workingFolder) + ELEMENT_FILE, error));
        return accepted;
    }
    ShowMessage(
        wxString::Format("Nimbra has updated %i of the satellite elements. Elements are now %i days old.",
                         accepted, elements.RateElements(now)) +
            AGE_ADVICE,
        "Update Complete", wxOK | wxICON_INFORMATION | wxCENTRE);
    return accepted;
}

int DropElements(CElements& elements, const wxString& path, const wxString& workingFolder,
                 const wxDateTime& now)
{
    std::string text;
    if (!ReadDroppedElementFile(path, text))
        return 0;
    return DropElementText(elements, text, workingFolder, now);
}

namespace {
// The folders directly inside a folder (the mounted volumes of /media/$USER and the like).
void AddSubfolders(const std::string& parent, std::vector<wxString>& roots)
{
    DIR* dir = ::opendir(parent.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (::stat((parent + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        roots.push_back(wxString::FromUTF8(parent + "/" + n + "/"));
}
} // namespace

std::vector<wxString> ElementSearchRoots(const wxString& dataFolder)
{
    std::vector<wxString> roots;
    if (!dataFolder.empty())
        roots.push_back(WithTrailingSlash(dataFolder));
    if (const char* home = std::getenv("HOME"))
        roots.push_back(WithTrailingSlash(wxString::FromUTF8(home)));
    const char* user = std::getenv("USER");
    if (user && *user && std::string(user).find('/') == std::string::npos) {
        AddSubfolders(std::string("/media/") + user, roots);
        AddSubfolders(std::string("/run/media/") + user, roots);
    }
    roots.push_back("/mnt/");
    AddSubfolders("/mnt", roots);
    return roots;
}

wxString FindMostRecentElements(const std::vector<wxString>& roots)
{
    wxString found;
    time_t newest = 0; // only times after 1 January 1970 count
    for (const char* name : {"weather.txt", "noaa.txt"})
        for (const wxString& root : roots) {
            const wxString path = WithTrailingSlash(root) + name;
            struct stat st;
            if (::stat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            if (st.st_mtime > newest) {
                newest = st.st_mtime;
                found = path;
            }
        }
    return found;
}
