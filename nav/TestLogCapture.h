/*
 * Two capture helpers for tests, each active from construction to destruction. TestLogCapture
 * makes itself the toolkit's active log target, keeps the text of every message it receives, and
 * gives the previous target back when destroyed. TestStderrCapture points file descriptor 2 at an
 * unnamed temporary file, reads that file back from its start on each query, and on destruction
 * restores the real standard error and copies the captured text onto it. Lifetimes of captures of
 * the same kind must nest, so that each destructor puts back a target or descriptor that still
 * exists.
 */
#pragma once
// Test helper: records the messages of the toolkit's log while it lives.
#include <wx/log.h>

#include <vector>

class TestLogCapture : public wxLog {
public:
    // SetActiveTarget returns the target it replaces; keeping it lets the destructor put it back.
    TestLogCapture() { previous = wxLog::SetActiveTarget(this); }
    ~TestLogCapture() override { wxLog::SetActiveTarget(previous); }
    bool Contains(const wxString& text) const
    {
        for (const wxString& l : lines)
            if (l.Contains(text))
                return true;
        return false;
    }
    wxString All() const
    {
        wxString s;
        for (const wxString& l : lines)
            s += l + "|";
        return s;
    }
    std::vector<wxString> lines;

protected:
    // The level and record info are dropped, so Contains and All match text at every level alike.
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override
    {
        lines.push_back(msg);
    }

private:
    wxLog* previous = nullptr;
};

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Test helper: records what is written to standard error (the programs' own log) while it lives,
// and passes it on to the real standard error at the end.
class TestStderrCapture {
public:
    TestStderrCapture()
    {
        // Text already buffered by stdio is flushed first so that it goes to the real standard
        // error, not into the capture.
        std::fflush(stderr);
        char name[] = "/tmp/stderr-capture-XXXXXX";
        file = mkstemp(name);
        // If mkstemp fails, nothing is redirected: the destructor returns at once and Text reads
        // nothing, so queries see empty text.
        if (file >= 0) {
            // Unlinking at once leaves the file reachable only through the descriptor, and it is
            // gone once that is closed.
            unlink(name);
            saved = dup(STDERR_FILENO);
            dup2(file, STDERR_FILENO);
        }
    }
    ~TestStderrCapture()
    {
        if (file < 0)
            return;
        std::fflush(stderr);
        // The real standard error is restored before the replay below, so the captured text
        // reaches it and not the file again.
        dup2(saved, STDERR_FILENO);
        close(saved);
        const std::string text = Text();
        if (!text.empty() && write(STDERR_FILENO, text.data(), text.size()) < 0) {
        }
        close(file);
    }
    TestStderrCapture(const TestStderrCapture&) = delete;
    TestStderrCapture& operator=(const TestStderrCapture&) = delete;

    bool Contains(const wxString& text) const { return All().Contains(text); }
    wxString All() const { return wxString::FromUTF8(Text()); }
    // The lines written so far, each with its line end.
    std::vector<wxString> Lines() const
    {
        std::vector<wxString> lines;
        const wxString all = All();
        size_t start = 0;
        while (start < all.length()) {
            size_t end = all.find('\n', start);
            // A line keeps its "\n", and a last line without one is kept as is: "a\nb" gives "a\n"
            // and "b".
            end = end == wxString::npos ? all.length() : end + 1;
            lines.push_back(all.Mid(start, end - start));
            start = end;
        }
        return lines;
    }

private:
    std::string Text() const
    {
        // Output still buffered in stdio is flushed into the file before it is read.
        std::fflush(stderr);
        std::string text;
        char buf[4096];
        for (off_t at = 0;;) {
            // pread reads at an explicit offset and leaves the shared file position alone, so
            // writes to standard error keep appending after a query.
            const ssize_t n = pread(file, buf, sizeof buf, at);
            if (n <= 0)
                break;
            text.append(buf, size_t(n));
            at += n;
        }
        return text;
    }
    int file = -1;
    int saved = -1;
};
