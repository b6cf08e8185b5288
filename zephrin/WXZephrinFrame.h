#pragma once
// The chart viewer's main frame: kept hidden, it owns the once-a-second ticker, the GPS receiver
// and the GPS server link, the HTML help, makes every chart's canvas and answers About, GPS on/off
// and help. Commands from the chart windows reach its table after their view and document.
#include "nav/Gpsi.h"
#include "nav/GpsServerLink.h"

#include <wx/docview.h>
#include "kit/HelpController.h"

#include <vector>

class MyCanvas;
class Ticker;
class WXZephrinView;

class WXZephrinFrame : public wxDocParentFrame {
    wxDECLARE_CLASS(WXZephrinFrame);

public:
    WXZephrinFrame(wxDocManager* manager, wxFrame* parent, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style);
    ~WXZephrinFrame() override;

    MyCanvas* CreateCanvas(WXZephrinView* view, wxFrame* childFrame);
    wxHtmlHelpController& GetAdvancedHtmlHelpController() { return helpController; }
    void RecreateToolbar();

    void OnAbout(wxCommandEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnTimer(wxUpdateUIEvent& event);
    void OnUpGPS(wxUpdateUIEvent& event);
    void OnGPS(wxCommandEvent& event);
    void OnCHelp(wxCommandEvent& event);
    void OnHelp(wxHelpEvent& event);
    void ShowContextMenu(const wxPoint& point);
    // GPS from a server that is not connected (not there, or not yet reached): nothing of the GPS
    // is read, decoded or taken into a chart meanwhile.
    bool GpsServerAway() const { return comPort == "TCP/IP" && !gpsConnected; }

    bool gpsConnected = false;
    wxString comPort;
    bool gpsOn = false;
    int tickCount = 0;
    CGpsi gps;
    Ticker* ticker = nullptr;
    wxString gpsHost;
    wxString gpsPort;
    // The GPS server's link; its connect runs on a thread of its own.
    GpsServerLink gpsLink;
    std::vector<char> receiveBuffer;
    HelpController helpController; // laid out before it shows

private:
    // Starts or follows the connect to the GPS server without waiting; true once it is up. Says
    // once that the server cannot be reached.
    bool ConnectGpsServer();
    // The port of the GPS server: the decimal digits at the start of gpsPort, 0 if none.
    int GpsServerPort() const;

    wxDECLARE_EVENT_TABLE();
};

// Milliseconds between the end of one tick and the next: 1000, or the time service's shorter test
// interval (see TickIntervalMs) to keep window tests quick.
int ZephrinTickInterval();
