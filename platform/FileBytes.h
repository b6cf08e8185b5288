#pragma once
// Whole files as bytes, for the formats that read or write a file in one go, and plain files
// opened safely.
#include <wx/string.h>

#include <cstdio>
#include <functional>
#include <string>

#include <sys/types.h>

// Reads all of an open descriptor from where it stands (retries on EINTR); false on an error.
bool ReadAll(int fd, std::string& bytes);
// Writes all of the bytes (retries on EINTR and short writes); false on an error.
bool WriteAll(int fd, const void* data, size_t size);

// Why a plain file could not be opened or read.
enum class PlainFileProblem {
    None,
    Missing,    // no such file, or a part of the path is not a folder
    Denied,     // no permission to read it
    Folder,     // a folder, not a file
    NotPlain,   // a pipe, device or socket
    OpenFailed, // any other reason the open failed; Error() tells which
    TooLarge,   // more bytes than the reader takes
    ReadFailed, // opened, but reading failed or there was no memory for the bytes
};

// Why a file was refused, as the second line of a message under the program's own text: one
// sentence such as "It is a pipe, not a file." (empty for None). type is the file type of a
// NotPlain file (S_IFIFO, ...), error the errno of an OpenFailed or ReadFailed one, limit the byte
// limit a TooLarge one passed.
wxString PlainFileRefusal(PlainFileProblem problem, mode_t type = 0, int error = 0, size_t limit = 0);

// The one way to open a file from outside the program (a file named by the user, a settings store,
// a file another program writes): every reader opens through PlainFile or ReadPlainFile.
// A plain file opened for reading. The open never waits (a FIFO without a writer would hold it)
// and anything but a regular file is refused, so a pipe, device or socket chosen by mistake never
// holds a program. The descriptor reads blocking, is closed on exec, and is closed with the object
// unless released.
class PlainFile {
public:
    explicit PlainFile(const std::string& path);
    explicit PlainFile(const wxString& path) : PlainFile(std::string(path.fn_str())) {}
    ~PlainFile();
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;

    bool IsOpen() const { return fd >= 0; }
    int Descriptor() const { return fd; }
    // The size at the open, in bytes.
    off_t Size() const { return size; }
    PlainFileProblem Problem() const { return problem; }
    // The errno of a failed open or stream (0 otherwise).
    int Error() const { return error; }
    // Why the file was refused, in words (PlainFileRefusal); empty when it is open.
    wxString WhyNot() const { return PlainFileRefusal(problem, type, error); }

    // The descriptor, now the caller's to close; -1 when there is none.
    int Release();
    // The file as a "rb" stream, now the caller's to close; null when there is none or the
    // stream cannot be made (Problem() is then OpenFailed).
    FILE* ReleaseStream();

private:
    int fd = -1;
    off_t size = 0;
    PlainFileProblem problem = PlainFileProblem::None;
    int error = 0;
    mode_t type = 0; // of a file refused as NotPlain
};

// Reads a whole plain file of at most maxBytes bytes into bytes (empty on any problem). A file
// larger than that is refused without reading it whole. whyNot, when given, gets the refusal in
// words (PlainFileRefusal), empty on success.
PlainFileProblem ReadPlainFile(const std::string& path, std::string& bytes, size_t maxBytes,
                               wxString* whyNot = nullptr);
inline PlainFileProblem ReadPlainFile(const wxString& path, std::string& bytes, size_t maxBytes,
                                      wxString* whyNot = nullptr)
{
    return ReadPlainFile(std::string(path.fn_str()), bytes, maxBytes, whyNot);
}

// Replaces a file whole: a hidden temporary file beside it, synced, then renamed over it, so a
// reader sees the old file or the new one, never a part. The new file gets `mode`. On failure the
// temporary file is removed, the old file stays, and errno tells why.
bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode = 0644);
inline bool ReplaceFile(const wxString& path, const std::string& bytes, mode_t mode = 0644)
{
    return ReplaceFile(std::string(path.fn_str()), bytes, mode);
}

// The temporary file of a whole-file write is named "." + name + kWriteTemporaryMark + six
// letters or digits, beside the file it becomes; the mark tells a write of these programs that
// a kill cut short from anybody else's file.
inline const char* const kWriteTemporaryMark = ".nimbra-";
// A temporary this young may be a write still running in another of the programs sharing the
// folder: it is left alone (a write changes its file every moment, a picture takes well under a
// second).
constexpr int kWriteLeftoverAgeSeconds = 10 * 60;

// Removes from folder the temporary files that writes killed before their end left behind: names
// with kWriteTemporaryMark, where onlyFor is given only those of a file name it accepts (a folder
// shared with other programs' files, such as the home folder); only plain files of this user,
// unchanged for kWriteLeftoverAgeSeconds. An unmarked name is never taken: it could be anybody's.
// Returns how many it removed.
int RemoveWriteLeftovers(const std::string& folder,
                         const std::function<bool(const std::string&)>& onlyFor = nullptr);
inline int RemoveWriteLeftovers(const wxString& folder,
                                const std::function<bool(const std::string&)>& onlyFor = nullptr)
{
    return RemoveWriteLeftovers(std::string(folder.fn_str()), onlyFor);
}

// How a whole-file write ended.
enum class FileWriteProblem {
    None,
    NotCreated, // the target is a folder, pipe or device, or no file can be made in its folder
    NotWritten, // the bytes could not be written or put in place (a full disk, a size limit)
    Taken,      // WriteNewFile: another file has the name
};

// The one writer of whole files a person saves or a program keeps (pictures, palettes, blends,
// map files, reports): the bytes go to a temporary file beside the target that is renamed over
// it (ReplaceFile), so a failure or a kill leaves the old file whole, or no file. A target that
// exists and is not a plain file (a folder, pipe or device) is refused, not replaced; through a
// symbolic link the file it names is replaced. An existing file keeps its permissions; a new one
// gets read and write for all, less the file-creation mask. whyNot gets the failure as one
// sentence ("It is a pipe, not a file.", "It cannot be written: File too large."), empty on
// success.
FileWriteProblem WriteWholeFile(const std::string& path, const std::string& bytes, wxString* whyNot = nullptr);
inline FileWriteProblem WriteWholeFile(const wxString& path, const std::string& bytes, wxString* whyNot = nullptr)
{
    return WriteWholeFile(std::string(path.fn_str()), bytes, whyNot);
}

// As WriteWholeFile, but never replaces anything: the complete file appears under its name only
// if no other file has it (Taken otherwise, and nothing is left behind). Two writers racing for
// one name never both succeed.
FileWriteProblem WriteNewFile(const std::string& path, const std::string& bytes, wxString* whyNot = nullptr);
