/*
 * Counts each toolkit assert and prints its file, line, function, condition and message to
 * standard error as UTF-8 once LogToolkitAsserts has installed the handler; ToolkitAssertCount
 * reads the running count.
 */
#include "kit/testing/ToolkitAsserts.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<int> assertCount{0};

void LogAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
               const wxString& msg)
{
    ++assertCount;
    // Each buffer is kept in a named variable so that its bytes stay alive until fprintf has used
    // them.
    const wxScopedCharBuffer f = file.utf8_str();
    const wxScopedCharBuffer fn = func.utf8_str();
    const wxScopedCharBuffer c = cond.utf8_str();
    const wxScopedCharBuffer m = msg.utf8_str();
    std::fprintf(stderr, "toolkit assert at %s:%d in %s(): \"%s\" %s\n", f.data(), line, fn.data(), c.data(),
                 m.data());
}
} // namespace

void LogToolkitAsserts()
{
    wxSetAssertHandler(LogAssert);
}

int ToolkitAssertCount()
{
    return assertCount.load();
}
