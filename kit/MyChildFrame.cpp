#include "kit/MyChildFrame.h"

#include "kit/RecentFiles.h"

wxIMPLEMENT_CLASS(MyChildFrame, wxDocChildFrame);

MyChildFrame::MyChildFrame(wxDocument* doc, wxView* view, wxFrame* mainFrame, const wxString& title,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxDocChildFrame(doc, view, mainFrame, wxID_ANY, title, pos, size, style, "frame")
{
#ifdef __WXGTK__
    // Shown at once, not held back until the window manager tells the frame's borders: meanwhile
    // the toolkit keeps the window realized 2 pixels wide, and a box raised while the document is
    // read (a picture's calibration notice) runs a loop that shows and lays the window out at that
    // width, its toolbar too (GTK criticals). The programs' document windows are maximised: the
    // borders do not change their size.
    m_deferShow = false;
#endif
}

MyChildFrame::~MyChildFrame()
{
    // Before the frame's menu bar goes with the base class.
    StopListingRecentFiles(historyManager, historyMenu);
}

void MyChildFrame::ListRecentFilesIn(wxDocManager* manager, wxMenu* menu)
{
    StopListingRecentFiles(historyManager, historyMenu);
    historyManager = manager;
    historyMenu = menu;
    ListRecentFiles(manager, menu);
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
