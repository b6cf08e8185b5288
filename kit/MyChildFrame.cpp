#include "kit/MyChildFrame.h"

wxIMPLEMENT_CLASS(MyChildFrame, wxDocChildFrame);

MyChildFrame::MyChildFrame(wxDocument* doc, wxView* view, wxFrame* mainFrame, const wxString& title,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxDocChildFrame(doc, view, mainFrame, wxID_ANY, title, pos, size, style, "frame")
{
}

bool MyChildFrame::TryBefore(wxEvent& event)
{
    wxView* view = GetView();
    wxDocument* doc = GetDocument();
    if (view && doc && doc->GetDocumentManager() && doc->GetDocumentManager()->GetCurrentView() != view)
        view->Activate(true);
    return wxDocChildFrame::TryBefore(event);
}

bool MyChildFrame::TryAfter(wxEvent& event)
{
    // Menu, tool and update events go on to the main frame (which does not ask the document
    // manager a second time), then, through the base class, to the application.
    if (event.IsCommandEvent() && event.GetEventType() != wxEVT_NULL) {
        wxWindow* main = GetParent();
        if (main && !main->IsBeingDeleted() && main->ProcessWindowEventLocally(event))
            return true;
    }
    return wxDocChildFrame::TryAfter(event);
}
