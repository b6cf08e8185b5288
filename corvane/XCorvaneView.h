#pragma once
// The tracker's only view. It takes the main frame's canvas when it is created and gives it back
// when it closes. Each paint re-plans the next pass. Its tick carries out what the tracker's
// heartbeat (corvane/receive/Heartbeat) decides on the receive session (corvane/receive/
// ReceiveSession), which holds the receiver link, the capture, the command file and the route:
// the view hands it the document and the settings, shows its messages and draws. It draws the
// world map centred on the station (corvane/map) and answers the map's commands.
#include "core/WorldMap.h"
#include "corvane/map/TrackerMap.h"
#include "corvane/receive/ReceiveSession.h"
#include "passes/Passes.h"

#include <memory>

#include <wx/docview.h>
#include <wx/image.h>
#include <wx/weakref.h>

class CGPSTest;
class MyCanvas;
class XCorvaneDoc;

// The line under the "receiver not detected" question: where the help book tells how to try the
// tracker without a receiver.
inline const char* const RECEIVER_NOT_DETECTED_HELP =
    "To try the tracker without a receiver, see \"Trying the tracker without a receiver\" in Help > Index.";

class XCorvaneView : public wxView {
    wxDECLARE_DYNAMIC_CLASS(XCorvaneView);

public:
    XCorvaneView() { ConnectDiagnostics(); }
    ~XCorvaneView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    // The main frame keeps its own title; it is not the document's window.
    void OnChangeFilename() override {}

    // Map commands: zoom, more or fewer picture outlines.
    void OnViewLargescale(wxCommandEvent& event);
    void OnUpdateLargescale(wxUpdateUIEvent& event);
    void OnIncrease(wxCommandEvent& event);
    void OnDecrease(wxCommandEvent& event);
    void OnUpdateIncrease(wxUpdateUIEvent& event);
    void OnUpdateDecrease(wxUpdateUIEvent& event);

    // Receiver commands while a pass is received: loudspeaker, and by the event's id the A/D
    // multiplexer (OnMuxA, OnMuxB, OnMuxBoth) and the channel (OnCH1 ... OnCH4).
    void OnMute(wxCommandEvent& event);
    void OnUpdateMute(wxUpdateUIEvent& event);
    void OnReceiverCommand(wxCommandEvent& event);
    // All seven: enabled while receiving.
    void OnUpdateReceiverCommand(wxUpdateUIEvent& event);

    // The station from a double click on the map.
    void OnLButtonUp(int flags, const wxPoint& point);
    void OnLButtonDown(int flags, const wxPoint& point);
    void OnLButtonDblClk(int flags, const wxPoint& point);
    void OnMouseMove(int flags, const wxPoint& point);

    // Element files dropped on the tracker window (the first is taken).
    void Drop(wxDropFilesEvent& event);

    // Plans the next pass into the document (nothing while receiving); the event is not used.
    void ActivateTimer(wxCommandEvent& event);

    // The minimum-elevation commands by the event's id (On0 ... On30 and OnUpdate0 ...
    // OnUpdate30); the map's next paint re-plans.
    void OnElevation(wxCommandEvent& event);
    void OnUpdateElevation(wxUpdateUIEvent& event);

    // Capture menu: frequency dialog, diagnostic mode, self test and the GPS diagnostics window.
    void OnSetFreq(wxCommandEvent& event);
    void OnDiagmode(wxCommandEvent& event);
    void OnUpdateDiagmode(wxUpdateUIEvent& event);
    void OnAdvancedDiagRoutine(wxCommandEvent& event);
    void OnGpsdiag(wxCommandEvent& event);
    void OnUpdateGpsdiag(wxUpdateUIEvent& event);

    XCorvaneDoc* Doc() const;

    // The heartbeat (update-UI 6002 from the frame's ticker); the event is not used.
    void OnTimer(wxUpdateUIEvent& event);
    // The command file "mail" in the picture folder, on every idle tick.
    void CheckMail();
    // Capture start at acquisition of signal and stop at loss of signal (also from the menu). A
    // stop from the menu or the toolbar within the planned pass leaves that pass out of the plans;
    // a start from the menu plans it again.
    void OnFaxReceivefax(wxCommandEvent& event);
    void OnFaxStop(wxCommandEvent& event);
    void OnUpdateFaxReceivefax(wxUpdateUIEvent& event);
    void OnUpdateFaxStop(wxUpdateUIEvent& event);
    // The icons' step of the tick: drawn on the canvas as it stands, where they stood erased.
    void RefreshIcons(XCorvaneDoc& doc);

    // The receiver link, the capture, the heartbeat, the command file, the route and the
    // diagnostics.
    ReceiveSession session;

    MyCanvas* canvas = nullptr;
    // The world map: its state (scale, outlines, pass tracks, icons) and the coastline.
    CTrackerMap map;
    CWorldMap worldMap;
    wxImage satIcon[CElements::SLOTS];
    wxString mapMessage;
    // The loudspeaker is muted (the play-out does nothing yet).
    bool mute = true;
    bool viewAlive = true;
    // The schedule of the last planning run.
    CPassPlanner planner;
    // The modeless GPS diagnostics window (null once its parent frame has gone).
    wxWeakRef<CGPSTest> gpsTest;
    // Shown by its command; the heartbeat feeds it only then.
    bool gpsDiagShown = false;

private:
    void ConnectDiagnostics();
    // A receiving tick in diagnostic mode: status, scope, one diagnostics step and the self test.
    void DiagnosticsTick(XCorvaneDoc& doc);
    void DrawScopeBlock(int scopeX);
    // A receiving tick otherwise: the status, then one demodulator step drawn as it goes.
    void DemodulatorTick(XCorvaneDoc& doc, const wxDateTime& now, bool stopAtLos);
    void LoadMap();
    TrackerMapInput MapInput(const XCorvaneDoc& doc, int width, int height);
    void ChangeMap();
    wxImage preview;
    void SetElevation(long degrees);
    TickState State(const XCorvaneDoc& doc, const wxDateTime& now) const;
    void Probe(XCorvaneDoc& doc, const wxDateTime& now);
    // No link to the receiver: asks whether to stop the program, and on Yes closes it.
    void OfferToStop();
    // Asks OfferToStop's question once no receiver has answered the link within its wait.
    void AskWithoutReceiver();
    // The satellite items of the menu bar and toolbar name the sets the slots hold.
    void ShowSlotNames(const XCorvaneDoc& doc);
    // The idle part of a tick; false when the tick ends there.
    bool IdleTick(XCorvaneDoc& doc, const wxDateTime& now);
    // A batch of GPS text to the reader, the fix state and the diagnostics window.
    void ReadGpsBatch(XCorvaneDoc& doc, const wxString& batch, const wxDateTime& now);
    // The station (moved by a GPS fix or by hand) lies farther from the one the map's pass
    // outlines were worked out for than the map can show: they are worked out anew at once.
    void FollowStation(XCorvaneDoc& doc);
    void ShowStatus(XCorvaneDoc& doc, const TickState& state);
    // The status bar's first field: its own text (the frame's first, the capture's progress, the
    // pass's end), followed while the keeper holds pictures not yet written by how many.
    void SetFirstStatus(const wxString& text);
    // Brings the first field's note up to date, unless a menu's or tool's help shows there.
    void ShowKeptPictures();
    wxString firstStatus;
    void SetTickInterval(int ms);

    wxDECLARE_EVENT_TABLE();
};
