#pragma once
// What tests read back to compare with a peer tool or a file the code wrote: the standard output
// of a shell command, and a file's whole text as Latin-1 bytes.
#include "platform/FileBytes.h"

#include <wx/ffile.h>
#include <wx/string.h>

#include <cstdio>
#include <string>

// Runs a shell command (test-made paths only) and returns what it printed; empty when it could
// not be started.
inline std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// A file's text, each byte one character; empty when it cannot be read.
inline wxString FileText(const wxString& path)
{
    wxString text;
    wxFFile f(path, "rb");
    if (f.IsOpened())
        f.ReadAll(&text, wxConvISO8859_1);
    return text;
}

// A file's bytes; empty when it cannot be read.
inline std::string FileContents(const std::string& path)
{
    std::string bytes;
    ReadPlainFile(path, bytes, size_t(1) << 30);
    return bytes;
}
