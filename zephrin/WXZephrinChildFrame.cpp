#include "zephrin/WXZephrinChildFrame.h"

#include "zephrin/WXZephrinFrame.h"
#include "zephrin/ZephrinServices.h"

wxIMPLEMENT_CLASS(WXZephrinChildFrame, wxDocChildFrame);

namespace {
// Default frame style plus maximised and full repaint on resize.
constexpr long CHART_WINDOW_STYLE = wxDEFAULT_FRAME_STYLE | wxMAXIMIZE | wxFULL_REPAINT_ON_RESIZE;
}

WXZephrinChildFrame::WXZephrinChildFrame(wxDocument* doc, wxView* view, wxFrame* mainFrame)
    : wxDocChildFrame(doc, view, mainFrame, wxID_ANY, "Child Frame", wxPoint(0, 99), wxSize(800, 600),
                      CHART_WINDOW_STYLE, "frame")
{
}

WXZephrinChildFrame::~WXZephrinChildFrame()
{
    if (ZephrinServices* services = Services(); services && services->chartWindowClosed)
        services->chartWindowClosed();
}

bool WXZephrinChildFrame::TryBefore(wxEvent& event)
{
    wxView* view = GetView();
    wxDocument* doc = GetDocument();
    if (view && doc && doc->GetDocumentManager() && doc->GetDocumentManager()->GetCurrentView() != view)
        view->Activate(true);
    return wxDocChildFrame::TryBefore(event);
}

bool WXZephrinChildFrame::TryAfter(wxEvent& event)
{
    // Menu, tool and update events go on to the main frame (which does not ask the document
    // manager a second time), then, through the base class, to the application.
    if (event.IsCommandEvent() && event.GetEventType() != wxEVT_NULL) {
        WXZephrinFrame* main = Services() ? Services()->mainFrame : nullptr;
        if (main && !main->IsBeingDeleted() && main->ProcessWindowEventLocally(event))
            return true;
    }
    return wxDocChildFrame::TryAfter(event);
}
