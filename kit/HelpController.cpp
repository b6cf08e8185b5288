#include "kit/HelpController.h"

#include <wx/html/helpfrm.h>
#include <wx/bookctrl.h>

namespace {
// Pixels a side of the client area the toolkit reports for a frame shown before the window
// manager has told it its frame extents (a pixel or two); the real size follows at once.
constexpr int UNSETTLED_CLIENT_SIDE = 8;

// Gives the pages of every notebook in window the notebook's page area (at least their best size)
// and lays them out.
void LayOutPages(wxWindow* window)
{
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) {
        const wxSize area = book->GetSize() - book->CalcSizeFromPage(wxSize(0, 0));
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            wxSize size = area;
            size.IncTo(page->GetBestSize());
            page->SetSize(size);
            page->Layout();
        }
    }
    for (wxWindow* child : window->GetChildren())
        LayOutPages(child);
}
} // namespace

void LayOutBeforeShow(wxTopLevelWindow* window)
{
    window->SendSizeEvent(); // the frame's size reaches its toolbar, splitter and notebook
    LayOutPages(window);     // a notebook's pages get no size of their own until GTK shows them
    // Laid out in an unsettled client area, the help window would squeeze its toolbar to nothing.
    window->Bind(wxEVT_SIZE, [window](wxSizeEvent& event) {
        const wxSize client = window->GetClientSize();
        if (client.x >= UNSETTLED_CLIENT_SIDE && client.y >= UNSETTLED_CLIENT_SIDE)
            event.Skip();
    });
}

wxHtmlHelpFrame* HelpController::CreateHelpFrame(wxHtmlHelpData* data)
{
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    LayOutBeforeShow(frame);
    return frame;
}
