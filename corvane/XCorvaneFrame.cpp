#include "corvane/XCorvaneFrame.h"

#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneServices.h"
#include "corvane/MyCanvas.h"
#include "corvane/MyToolBarFunc.h"
#include "corvane/receive/PictureKeeper.h"
#include "kit/ModalLoops.h"
#include "kit/ShortcutsMenu.h"
#include "kit/Ticker.h"
#include "kit/WindowFit.h"
#include "platform/Messages.h"

#include <wx/confbase.h>
#include <wx/cshelp.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

wxIMPLEMENT_CLASS(XCorvaneFrame, wxDocParentFrame);

wxBEGIN_EVENT_TABLE(XCorvaneFrame, wxDocParentFrame)
    EVT_RIGHT_UP(XCorvaneFrame::OnRightUp)
    EVT_UPDATE_UI(ID_TICK_FRAME, XCorvaneFrame::OnTimer)
    EVT_MOVE(XCorvaneFrame::OnMove)
    EVT_SIZE(XCorvaneFrame::OnSize)
    EVT_HELP_RANGE(-1, 99999, XCorvaneFrame::OnHelp)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(CorvaneDocManager, wxDocManager)
    EVT_MENU(wxID_NEW, CorvaneDocManager::OnNewOrOpen)
    EVT_MENU(wxID_OPEN, CorvaneDocManager::OnNewOrOpen)
    EVT_UPDATE_UI(wxID_NEW, CorvaneDocManager::OnUpdateNewOrOpen)
    EVT_UPDATE_UI(wxID_OPEN, CorvaneDocManager::OnUpdateNewOrOpen)
wxEND_EVENT_TABLE()

void CorvaneDocManager::OnNewOrOpen(wxCommandEvent&)
{
}

void CorvaneDocManager::OnUpdateNewOrOpen(wxUpdateUIEvent& event)
{
    event.Enable(false);
}

XCorvaneFrame::XCorvaneFrame(wxDocManager* manager, wxFrame* parent, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style)
    : wxDocParentFrame(manager, parent, wxID_ANY, title, pos, size, style, "XCorvnaeFrame")
{
    SetHelpText(
        _("To review toolbar functions, rest mouse over the toolbar button and read the description on "
          "the bottom Status bar.\nSelect help menu Contents for detailed help"));
    wxStatusBar* status = CreateStatusBar(4, wxSTB_DEFAULT_STYLE, 0, "status_line");
    const int widths[] = {-4, -1, -1, -1};
    status->SetStatusWidths(4, widths);
    RecreateToolbar();

    ticker = new Ticker(this, START_INTERVAL_MS);
    // Unattended for days: a box nobody answers must not hold up the passes.
    ticker->messagesAfterTick = true;
    ticker->Start(FIRST_TICK_MS, wxTIMER_CONTINUOUS);

    // The base frame binds Quit itself, and bound handlers come before the table: bind ours
    // later, so that it runs first and asks before anything closes.
    Bind(wxEVT_MENU, &XCorvaneFrame::OnClose, this, wxID_EXIT);

    SetStatusText(_("Double click on map to set position"), 0);
    SetStatusText(_("GPS SEEK"), 1);
    UseShortcutsMenuKeys(this);
}

XCorvaneFrame::~XCorvaneFrame()
{
    delete ticker;
    ticker = nullptr;
    if (Services() && Services()->mainFrame == this)
        Services()->mainFrame = nullptr;
}

void XCorvaneFrame::RecreateToolbar()
{
    if (wxToolBar* old = GetToolBar()) {
        SetToolBar(nullptr);
        delete old;
    }
    wxToolBar* tools = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL, wxID_ANY, "toolbar");
    tools->SetToolBitmapSize(wxSize(25, 25));
    MyToolBarFunc(tools);
}

void XCorvaneFrame::WidenForFirstStart()
{
    // The widest texts of the fields: the demodulator's progress while a pass is received, blanks
    // and all, followed by the note of the most pictures ever kept; the clock, the pass's duration
    // and the time left.
    WidenToShowControls(this,
                        {WithKeptPicturesNote("Read: 39690000 Processed 39690000, sync 999.9 EL:90.0       ",
                                              PictureKeeper::MAX_KEPT),
                         "GPS SEEK", "DUR 99:59", "-23:59:59"});
}

MyCanvas* XCorvaneFrame::CreateCanvas(XCorvaneView* view, wxFrame* parent)
{
    const wxSize size = parent->GetClientSize();
    auto* made = new MyCanvas(view, parent, wxPoint(0, 0), size, 0);
    made->SetCursor(wxCursor(wxCURSOR_BULLSEYE));
    made->SetBackgroundColour(*wxWHITE);
    return made;
}

void XCorvaneFrame::ShowContextMenu(const wxPoint& point)
{
    ShowShortcutsMenu(this, point);
}

void XCorvaneFrame::OnTimer(wxUpdateUIEvent&)
{
    wxUpdateUIEvent tick(ID_TICK_VIEW);
    tick.SetEventObject(this);
    GetEventHandler()->ProcessEvent(tick);
    Observer().FrameTicked(*this);
}

void XCorvaneFrame::OnClose(wxCommandEvent&)
{
    CorvaneServices* services = Services();
    if (services && !services->acceptQuit)
        return;
    const int answer = ShowMessage(_("Do you really want to stop receiving satellite pictures?"),
                                   _("Confirm"), wxYES_NO | wxCANCEL);
    if (answer == wxYES) {
        if (services)
            services->acceptQuit = false;
        if (ticker) {
            ticker->interval = STOPPED_INTERVAL_MS;
            ticker->Stop();
        }
        // A message that waited behind the question (a port lost meanwhile) would hold the end
        // until answered: it is told on standard error instead.
        WaitingMessagesToStandardError();
        // Quit may be chosen inside a box's loop (a timer's work, a held box): the frame, the box's
        // parent, goes only once that loop has returned.
        RunWhenNoModalLoop([frame = wxWeakRef<XCorvaneFrame>(this)] {
            if (WindowStays(frame))
                frame->Close(false);
        });
    } else if (services) {
        services->stopRequested = false;
    }
}

void XCorvaneFrame::OnMove(wxMoveEvent&)
{
    const wxPoint at = GetPosition();
    CorvaneSettings()->Write("PTX", long(at.x));
    CorvaneSettings()->Write("PTY", long(at.y));
}

void XCorvaneFrame::OnSize(wxSizeEvent& event)
{
    const wxSize size = event.GetSize();
    CorvaneSettings()->Write("CX", long(size.x));
    CorvaneSettings()->Write("CY", long(size.y));
    event.Skip();
}

void XCorvaneFrame::OnRightUp(wxMouseEvent& event)
{
    ShowContextMenu(event.GetPosition());
}

void XCorvaneFrame::OnHelp(wxHelpEvent&)
{
    if (wxHelpProvider* provider = wxHelpProvider::Get())
        provider->ShowHelp(this);
}
