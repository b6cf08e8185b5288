#include "kit/ReadProgressDialog.h"

#include <wx/app.h>
#include <wx/filename.h>

#include <algorithm>

namespace {
// A read this long (ms) gets the dialog; it is brought up to date at most this often.
constexpr long kShowAfter = 300;
constexpr long kUpdateEvery = 100;
constexpr int kRange = 1000;
} // namespace

ReadProgressDialog::ReadProgressDialog(const wxString& theTitle, const wxString& path)
    : title(theTitle), name(wxFileName(path).GetFullName())
{
}

ReadProgressDialog::~ReadProgressDialog() = default;

ReadProgress ReadProgressDialog::Callback()
{
    return [this](ReadStage stage, uint64_t done, uint64_t total) { return Tell(stage, done, total); };
}

bool ReadProgressDialog::Tell(ReadStage stage, uint64_t done, uint64_t total)
{
    const long now = clock.Time();
    // No window to show it in (a tool or fuzz target without the toolkit's display): the read
    // just goes on. Asked of the console base: there the app is no window app (wxTheApp would
    // cast it to one).
    const wxAppConsole* app = wxAppConsole::GetInstance();
    if (!dialog && (now < kShowAfter || !app || !app->IsGUI()))
        return true;
    if (dialog && now - shownAt < kUpdateEvery)
        return true;
    shownAt = now;
    const wxString message = (stage == ReadStage::Unpacking ? "Unpacking " : "Looking for records in ") + name;
    if (!dialog)
        dialog = std::make_unique<wxProgressDialog>(title, message, kRange, nullptr,
                                                    wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
    if (total == 0)
        return dialog->Pulse(message);
    const int value = static_cast<int>(std::min<uint64_t>(kRange - 1, done * kRange / total));
    return dialog->Update(value, message);
}
