#include "zephrin/WXZephrinFrame.h"

#include "kit/RecentFiles.h"
#include "kit/ShortcutsMenu.h"
#include "kit/Ticker.h"
#include "nav/GPSSel.h"
#include "platform/Messages.h"
#include "platform/SerialPort.h"
#include "platform/Time.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/MyToolBarFunc.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"

#include <wx/cshelp.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

wxIMPLEMENT_CLASS(WXZephrinFrame, wxDocParentFrame);

wxBEGIN_EVENT_TABLE(WXZephrinFrame, wxDocParentFrame)
    EVT_MENU(wxID_ABOUT, WXZephrinFrame::OnAbout)
    EVT_RIGHT_UP(WXZephrinFrame::OnRightUp)
    EVT_UPDATE_UI(ID_TICK_FRAME, WXZephrinFrame::OnTimer)
    EVT_UPDATE_UI(ID_GPS, WXZephrinFrame::OnUpGPS)
    EVT_MENU(ID_GPS, WXZephrinFrame::OnGPS)
    EVT_MENU(wxID_HELP_CONTEXT, WXZephrinFrame::OnCHelp)
    EVT_HELP(wxID_ANY, WXZephrinFrame::OnHelp)
wxEND_EVENT_TABLE()

namespace {
constexpr int NORMAL_TICK_MS = 1000;
constexpr int TICKS_PER_DECODE = 15;
constexpr size_t RECEIVE_BUFFER_BYTES = 10000;
constexpr size_t MAX_READ_PER_TICK = 1000;
constexpr int STATUS_GPS_FIELD = 4;

bool IsSerialPort(const wxString& port)
{
    return port != "NONE" && port != "TCP/IP" && port != "Nimbra USB";
}
} // namespace

int ZephrinTickInterval()
{
    return TickIntervalMs(NORMAL_TICK_MS);
}

WXZephrinFrame::WXZephrinFrame(wxDocManager* manager, wxFrame* parent, const wxString& title,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxDocParentFrame(manager, parent, wxID_ANY, title, pos, size, style, "myFrame"),
      helpController(wxHF_DEFAULT_STYLE)
{
    wxConfigBase* config = ZephrinSettings();
    comPort = config->Read("Com Port", "NONE");
    gpsHost = config->Read("Com IP", " ");
    gpsPort = config->Read("Com IPPort", "");
    receiveBuffer.assign(RECEIVE_BUFFER_BYTES, 0);
    gpsOn = comPort != "NONE";
    gpsConnected = false;

    SetHelpText(
        _("To review toolbar functions, rest mouse over the toolbar button and read the description on the "
          "bottom Status bar.\nSelect help menu Contents for detailed help"));

    CreateStatusBar(5);
    const int widths[] = {-4, -1, -1, -1, -1};
    GetStatusBar()->SetStatusWidths(5, widths);
    RecreateToolbar();
    SetStatusText(_("Ready"), 1);
    UseShortcutsMenuKeys(this);

    ticker = new Ticker(this, ZephrinTickInterval());
    // A box raised by a tick (a GPS or AIS port that went) must not stop the ticks: they take the
    // port again once it is back, whether or not the box has been answered.
    ticker->messagesAfterTick = true;
    ticker->Start(ZephrinTickInterval());
}

WXZephrinFrame::~WXZephrinFrame()
{
    if (ticker)
        ticker->Stop();
    delete ticker;
    ticker = nullptr;
    gpsLink.Reset();
    if (wxMenuBar* bar = GetMenuBar())
        StopListingRecentFiles(GetDocumentManager(), bar->GetMenu(0));
    if (ZephrinServices* services = Services(); services && services->mainFrame == this)
        services->mainFrame = nullptr;
}

void WXZephrinFrame::RecreateToolbar()
{
    const ZephrinServices* services = Services();
    MyToolBarFunc(this, ToolbarLayout::MainFrame, !services || services->useAis != "FALSE");
}

MyCanvas* WXZephrinFrame::CreateCanvas(WXZephrinView* view, wxFrame* childFrame)
{
    const wxSize size = childFrame->GetClientSize();
    auto* canvas = new MyCanvas(view, childFrame, wxPoint(0, 0), size, 0x2000);
    canvas->SetCursor(wxCursor(wxCURSOR_BULLSEYE));
    canvas->SetBackgroundColour(*wxWHITE);
    return canvas;
}

int WXZephrinFrame::GpsServerPort() const
{
    long port = 0;
    size_t i = 0;
    while (i < gpsPort.length() && gpsPort[i] >= '0' && gpsPort[i] <= '9' && port < 100000) {
        port = port * 10 + (gpsPort[i] - '0');
        ++i;
    }
    return static_cast<int>(port);
}

bool WXZephrinFrame::ConnectGpsServer()
{
    // The connect runs on the link's own thread: the tick only looks how it went.
    wxString toTell;
    const GpsServerLink::State state = gpsLink.Poll(gpsHost.Strip(wxString::both), GpsServerPort(), &toTell);
    if (!toTell.empty())
        ShowMessageWhile(toTell, "Message", wxOK | wxCENTRE, gpsLink.StillTrue());
    return state == GpsServerLink::State::Connected;
}

void WXZephrinFrame::OnTimer(wxUpdateUIEvent&)
{
    ++tickCount;

    // A link that was up and failed is reported once; a server that keeps dropping is not told
    // again until a connection to it has held, and reconnecting is silent.
    if (gpsConnected && gpsLink.socket.Error()) {
        if (gpsLink.Lost())
            ShowMessageWhile("GPS Server Connection lost", "Message", wxOK | wxCENTRE, gpsLink.StillTrue());
        gpsConnected = false;
        gps.fixValid = false;
        SetStatusText("!!gps off!!", STATUS_GPS_FIELD);
    }

    // While the GPS server is away nothing of the GPS is read or decoded, but the view's ticks go
    // on: AIS and the animation do not wait for another instrument.
    if (GpsServerAway()) {
        gpsConnected = ConnectGpsServer();
        if (!gpsConnected)
            gps.fixValid = false;
    }
    const bool serverAway = GpsServerAway();

    if (!serverAway && comPort != "Nimbra USB" && comPort != "NONE") {
        if (comPort != "TCP/IP") {
            gps.ReadGps();
        } else if (gpsLink.socket.IsData()) {
            const size_t count = gpsLink.socket.Read(receiveBuffer.data(), MAX_READ_PER_TICK);
            receiveBuffer[count] = 0;
            gps.receivedText += wxString::From8BitData(receiveBuffer.data());
        }
    }

    bool passed = false;
    if (tickCount < TICKS_PER_DECODE) {
        passed = true;
    } else {
        tickCount = 0;
        if (!serverAway && comPort != "Nimbra USB" && comPort != "NONE")
            gps.DecodeGPS();
        passed = gps.fixValid;
    }
    Observer().FrameTicked(*this, passed);
    if (passed) {
        // Straight to the document manager, which gives it to the current view: the frame's own
        // processing would ask whether a chart window already passed this event on, by its
        // address, and a new event on the stack can share an old one's.
        wxUpdateUIEvent viewTick(ID_TICK_VIEW);
        viewTick.SetEventObject(this);
        if (wxDocManager* manager = GetDocumentManager())
            manager->ProcessEventLocally(viewTick);
    }
}

void WXZephrinFrame::OnUpGPS(wxUpdateUIEvent& event)
{
    event.Check(gpsOn);
}

void WXZephrinFrame::OnGPS(wxCommandEvent&)
{
    wxConfigBase* config = ZephrinSettings();
    if (gpsOn) {
        gpsOn = false;
        if (comPort != "NONE" && comPort != "TCP/IP")
            gps.serialPort->Close();
        if (comPort == "TCP/IP")
            gpsLink.Reset();
        gps.ChoiceChanged();
        comPort = "NONE";
        gpsConnected = false;
        config->Write("Com Port", "NONE");
        return;
    }

    wxString choice = config->Read("Com Port", "NONE");
    wxString host = config->Read("Com IP", "");
    wxString port = config->Read("Com IPPort", "");
    CGPSSel dialog(this, 1, "Select COM port for GPS", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE);
    dialog.choice = choice;
    dialog.ip = host;
    dialog.port = port;
    if (dialog.ShowModal() != wxID_OK)
        return;
    choice = dialog.choice;
    host = dialog.ip;
    port = dialog.port;
    comPort = choice;
    gpsHost = host;
    gpsPort = port;
    gps.serialPort->Close();
    // A port or server chosen anew is tried at once, and a failure told again.
    gps.ChoiceChanged();
    gpsLink.Reset();
    gpsConnected = false;
    config->Write("Com Port", comPort);
    config->Write("Com IP", gpsHost);
    config->Write("Com IPPort", gpsPort);
    // No source: nothing to open, to say or to tick for. GPS is off, and its check mark and tool
    // say so, so that the next click asks for a port again.
    if (comPort == "NONE") {
        gpsOn = false;
        return;
    }

    // A port that does not open now stays chosen and GPS on: the ticks take it once it is there.
    if (IsSerialPort(comPort) && gps.Open() != 0)
        ShowMessageWhile(MessageWithCause("GPS Could not be opened", gps.OpenProblem()), "Message",
                         wxOK | wxCENTRE, gps.StillTrue());
    wxUpdateUIEvent tick(ID_TICK_FRAME);
    tick.SetEventObject(this);
    GetEventHandler()->ProcessEvent(tick);
    gpsOn = true;
}

void WXZephrinFrame::OnAbout(wxCommandEvent&)
{
    ShowMessage(_("About WXZephrin...\n"), _("About WXZephrin"), wxOK | wxICON_INFORMATION, this);
}

void WXZephrinFrame::OnCHelp(wxCommandEvent&)
{
    wxContextHelp contextHelp(this);
}

void WXZephrinFrame::OnHelp(wxHelpEvent& event)
{
    wxHelpProvider* provider = wxHelpProvider::Get();
    if (provider)
        provider->ShowHelpAtPoint(this, event.GetPosition(), event.GetOrigin());
}

void WXZephrinFrame::OnRightUp(wxMouseEvent& event)
{
    ShowContextMenu(event.GetPosition());
}

void WXZephrinFrame::ShowContextMenu(const wxPoint& point)
{
    ShowShortcutsMenu(this, point);
}
