#include "kit/GuiMessages.h"

#include "platform/Messages.h"

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<int> assertCount{0};

void LogAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
               const wxString& msg)
{
    ++assertCount;
    const wxScopedCharBuffer f = file.utf8_str();
    const wxScopedCharBuffer fn = func.utf8_str();
    const wxScopedCharBuffer c = cond.utf8_str();
    const wxScopedCharBuffer m = msg.utf8_str();
    std::fprintf(stderr, "toolkit assert at %s:%d in %s(): \"%s\" %s\n", f.data(), line, fn.data(), c.data(),
                 m.data());
}
} // namespace

void InstallGuiMessageHandler(MessageBoxFunction showBox)
{
    if (!showBox)
        showBox = [](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
            return wxMessageBox(text, caption, style, parent);
        };
    SetMessageHandler([showBox](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
        if (wxIsMainThread())
            return showBox(text, caption, style, parent);
        const wxScopedCharBuffer c = caption.utf8_str();
        const wxScopedCharBuffer t = text.utf8_str();
        std::fprintf(stderr, "%s: %s\n", c.data(), t.data());
        if (IsQuestion(style))
            return AnswerWithoutAsking(style); // ShowMessage keeps these from here
        if (wxTheApp)
            wxTheApp->CallAfter([showBox, text, caption, style] { showBox(text, caption, style, nullptr); });
        return wxOK;
    });
}

void LogToolkitAsserts()
{
    wxSetAssertHandler(LogAssert);
}

bool LogToolkitAssertsUnderTest()
{
    wxString value;
    if (!wxGetEnv("NIMBRA_LOG_ASSERTS", &value) || value.empty())
        return false;
    LogToolkitAsserts();
    return true;
}

int ToolkitAssertCount()
{
    return assertCount.load();
}
