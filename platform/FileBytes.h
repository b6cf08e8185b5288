#pragma once
// Whole files as bytes, for the formats that read or write a file in one go.
#include <wx/string.h>

#include <string>

#include <sys/types.h>

// Reads all of an open descriptor from where it stands (retries on EINTR); false on an error.
bool ReadAll(int fd, std::string& bytes);
// Writes all of the bytes (retries on EINTR and short writes); false on an error.
bool WriteAll(int fd, const void* data, size_t size);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
inline bool ReadWholeFile(const wxString& path, std::string& bytes)
{
    return ReadWholeFile(std::string(path.fn_str()), bytes);
}

// Replaces a file whole: a hidden temporary file beside it, synced, then renamed over it, so a
// reader sees the old file or the new one, never a part. The new file gets `mode`. On failure the
// temporary file is removed, the old file stays, and errno tells why.
bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode = 0644);
inline bool ReplaceFile(const wxString& path, const std::string& bytes, mode_t mode = 0644)
{
    return ReplaceFile(std::string(path.fn_str()), bytes, mode);
}
