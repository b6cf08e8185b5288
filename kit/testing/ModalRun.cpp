/*
 * Runs test steps against dialogs. RunModal calls a step inside a dialog's modal loop, with a
 * timer that ends a loop left running. LookAtDialog waits until the dialog has been painted twice,
 * then gathers unseen controls and the toolkit warnings captured from standard error. The input
 * helpers send real pointer and key events, syncing with the server after each.
 */
#include "kit/testing/ModalRun.h"

#include "kit/testing/GuiTest.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/arrstr.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include <memory>

namespace guitest {

namespace {
// Standard error goes into a file while it lives, and is written on to the real one at its end.
class StandardErrorCopy {
public:
    // The flush sends anything still buffered to the real stream before descriptor 2 is
    // redirected. If tmpfile fails, nothing is redirected and Written returns empty.
    StandardErrorCopy() : file(std::tmpfile())
    {
        std::fflush(stderr);
        if (file)
            dup2(fileno(file), 2);
    }
    ~StandardErrorCopy()
    {
        // The text is read while descriptor 2 still points at the file. Then the real descriptor
        // is restored and the text is written to it, so nothing captured is lost.
        const std::string text = Written();
        if (file) {
            dup2(saved, 2);
            std::fclose(file);
        }
        close(saved);
        std::fputs(text.c_str(), stderr);
    }
    StandardErrorCopy(const StandardErrorCopy&) = delete;
    StandardErrorCopy& operator=(const StandardErrorCopy&) = delete;
    std::string Written()
    {
        std::string text;
        if (!file)
            return text;
        // The flush makes stdio's buffered output reach the file before it is read from the start.
        std::fflush(stderr);
        std::rewind(file);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        return text;
    }

private:
    // This member is declared before file, so the real descriptor 2 is duplicated before the
    // constructor body redirects it.
    const int saved = dup(2);
    std::FILE* file;
};
} // namespace

int RunModal(wxDialog& dialog, const std::function<void()>& whileShown, int timeoutMs)
{
    wxTimer watchdog;
    // Only a loop that is still running is ended; EndModal makes ShowModal return TimedOut.
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (dialog.IsModal())
            dialog.EndModal(TimedOut);
    });
    watchdog.StartOnce(timeoutMs);
    // Run only inside the loop: a call left over would act on the test's later state.
    auto ran = std::make_shared<bool>(false), over = std::make_shared<bool>(false);
    // The call copies whileShown and shares the flags, because it may still be queued when
    // RunModal returns; over then makes it do nothing.
    dialog.CallAfter([whileShown, ran, over] {
        if (*over)
            return;
        *ran = true;
        whileShown();
    });
    const int result = dialog.ShowModal();
    *over = true;
    watchdog.Stop();
    // A loop that ended before the call ran is reported as NotShown, whatever ShowModal returned.
    return *ran ? result : NotShown;
}

std::string LookAtDialog(wxDialog& dialog)
{
    wxString seen;
    std::string written;
    {
        StandardErrorCopy standardError;
        PaintCount paints(&dialog);
        dialog.Show();
        // Drawn once, then once more after the server has taken the size it settled on (a
        // dialog grows as it is shown): the toolkit has laid out every control at that size.
        bool drawn = RunEventsUntil([&] { return paints.count > 0; });
        SyncWithServer();
        // Refresh forces a second paint after the sync; drawn stays false if either wait fails.
        drawn = drawn && paints.WaitForNext([&] { dialog.Refresh(); });
        if (!drawn)
            seen += "not drawn\n";
        SyncWithServer();
        for (const wxString& line : UnseenControls(&dialog))
            seen += line + "\n";
        dialog.Hide();
        SyncWithServer();
        // This is read inside the block, before the copy's destructor restores standard error and
        // echoes the text.
        written = standardError.Written();
    }
    for (const wxString& line : wxSplit(wxString::FromUTF8(written), '\n'))
        if (line.Contains("WARNING **") || line.Contains("CRITICAL **"))
            seen += line + "\n";
    return seen.utf8_string();
}

std::string LookAtDialogs(const std::vector<NamedDialog>& dialogs)
{
    std::string seen;
    for (const NamedDialog& dialog : dialogs) {
        wxDialog* shown = dialog.make();
        for (const wxString& line : wxSplit(wxString::FromUTF8(LookAtDialog(*shown)), '\n'))
            if (!line.empty())
                seen += std::string(dialog.name) + ": " + line.utf8_string() + "\n";
        // Destroy defers deletion, and flushing events lets it finish before the next dialog is
        // made.
        shown->Destroy();
        FlushEvents();
    }
    return seen;
}

std::vector<Child> Children(wxWindow* dialog)
{
    std::vector<Child> children;
    for (wxWindow* w : dialog->GetChildren()) {
        std::string kind = "other";
        wxString text = w->GetLabel();
        if (dynamic_cast<wxButton*>(w))
            kind = "button";
        else if (dynamic_cast<wxStaticText*>(w))
            kind = "text";
        else if (dynamic_cast<wxStaticBox*>(w))
            kind = "box";
        else if (dynamic_cast<wxStaticLine*>(w))
            kind = "line";
        else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
            kind = "choice";
            // A choice's text is its first entry, or empty when it has none.
            text = choice->IsEmpty() ? wxString() : choice->GetString(0);
        } else if (auto* field = dynamic_cast<wxTextCtrl*>(w)) {
            kind = "field";
            text = field->GetValue();
        } else if (dynamic_cast<wxListCtrl*>(w))
            kind = "list";
        children.push_back({w->GetId(), kind, text});
    }
    return children;
}

void ClickAt(wxWindow* window)
{
    wxUIActionSimulator sim;
    const wxRect r = window->GetScreenRect();
    // This is the middle of the window on screen: a rectangle at 100,50 of 80 by 20 gives 140,60.
    sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
    SyncWithServer();
    sim.MouseClick();
    SyncWithServer();
}

void Type(const wxString& text)
{
    wxUIActionSimulator sim;
    sim.Text(text.utf8_str());
    SyncWithServer();
}

void PressReturn()
{
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    SyncWithServer();
}

void PressEscapeOver(wxWindow* window)
{
    wxUIActionSimulator sim;
    const wxRect r = window->GetScreenRect();
    sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
    SyncWithServer();
    sim.Char(WXK_ESCAPE);
    SyncWithServer();
}

bool ShowsTypedText(wxWindow* field)
{
    // Looked up in the toolkit already loaded, so the tests need no GTK headers.
    using GetVisibility = int (*)(void*);
    static const auto getVisibility =
        reinterpret_cast<GetVisibility>(dlsym(RTLD_DEFAULT, "gtk_entry_get_visibility"));
    // Without the symbol or a native handle, the field is taken to show what is typed.
    if (!getVisibility || !field->GetHandle())
        return true;
    return getVisibility(field->GetHandle()) != 0;
}

} // namespace guitest
