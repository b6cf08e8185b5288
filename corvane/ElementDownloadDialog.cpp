#include "corvane/ElementDownloadDialog.h"

#include "kit/ModalLoops.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
wxString Received(size_t bytes)
{
    return wxString::Format("%zu bytes received", bytes);
}
} // namespace

ElementDownloadWindow::ElementDownloadWindow(wxWindow* parent, const wxString& source)
    : wxDialog(parent, wxID_ANY, "Update Elements", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "element_download")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Downloading the satellite elements from\n" + source), 0,
                wxALL, 10);
    received = new wxStaticText(this, wxID_ANY, Received(0));
    column->Add(received, 0, wxLEFT | wxRIGHT, 10);
    gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(300, -1));
    column->Add(gauge, 0, wxEXPAND | wxALL, 10);
    cancel = new wxButton(this, wxID_CANCEL, "&Cancel");
    column->Add(cancel, 0, wxALIGN_CENTER | wxBOTTOM, 10);
    SetSizerAndFit(column);
    Bind(wxEVT_BUTTON, &ElementDownloadWindow::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &ElementDownloadWindow::OnClose, this);
    CentreOnParent();
}

void ElementDownloadWindow::ShowReceived(size_t bytes)
{
    received->SetLabel(Received(bytes));
    gauge->Pulse();
}

void ElementDownloadWindow::OnCancel(wxCommandEvent&)
{
    // The owner sees it at its next poll; the dialog goes once the download has ended.
    cancelPressed = true;
    cancel->Disable();
}

void ElementDownloadWindow::OnClose(wxCloseEvent& event)
{
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    event.Veto();
    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
    OnCancel(press);
}

ElementDownloadDialog::ElementDownloadDialog(wxWindow* parent, const ElementService& service)
{
    wxString source = ElementServiceUrl(service.host);
    if (source.empty())
        source = service.host;
    job.Start(service);
    window = new ElementDownloadWindow(parent, source);
    window->Show();
}

ElementDownloadDialog::~ElementDownloadDialog()
{
    CloseWindow();
    // The job's own end cancels the download and waits for its thread.
}

void ElementDownloadDialog::CloseWindow()
{
    if (ElementDownloadWindow* shown = window.get()) {
        window = nullptr;
        shown->Destroy();
    }
}

bool ElementDownloadDialog::Poll()
{
    if (job.Done()) {
        // Polled from a timer, which may fire inside a box that took this window for its parent:
        // the window goes once no modal loop is up.
        if (ElementDownloadWindow* shown = window.get()) {
            window = nullptr;
            shown->Hide();
            RunWhenNoModalLoop([gone = wxWeakRef<ElementDownloadWindow>(shown)] {
                if (gone)
                    gone->Destroy();
            });
        }
        return true;
    }
    if (window) {
        if (window->CancelPressed())
            job.Cancel();
        window->ShowReceived(job.BytesReceived());
    }
    return false;
}
