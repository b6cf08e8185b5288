#pragma once
// The tracker's only document, made once at start-up and kept until the program ends. It holds
// what the tracker's parts share: the station, the clock correction against GPS time, the
// elements of the four satellites and which of them are tracked, the planned pass, the picture
// of the running pass, the GPS reader and the own-ship route. The rules that need no window live
// in corvane/station.
#include "corvane/gps/GPSx.h"
#include "corvane/gps/GpsOutput.h"
#include "passes/ElementUpdate.h"
#include "passes/Elements.h"
#include "passes/Passes.h"

#include <wx/datetime.h>
#include <wx/docview.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <memory>
#include <vector>

class ElementDownloadDialog;
class wxFrame;

// Where the tuning scope goes: below the main frame, else above it, else to its right, else
// left of it, inside the display (its work area). With no room there it stays on the display,
// clear of the frame's top frameTop pixels (its title, menu bar and toolbar) where it can be,
// and covers as little of the frame as it can.
wxPoint ScopePlace(const wxRect& mainFrame, int frameTop, const wxSize& scope, const wxRect& display);

class XCorvaneDoc : public wxDocument {
    wxDECLARE_DYNAMIC_CLASS(XCorvaneDoc);

public:
    using keps = ::keps;
    using skeddat = ::skeddat;

    static constexpr int ROUTE_POINTS = 2000;

    XCorvaneDoc();
    ~XCorvaneDoc() override;

    bool OnOpenDocument(const wxString& path) override;

    // Seconds to add to a local clock time to get UTC, from one reading of the clock.
    void SetTimezone();
    // The corrected clock: the computer clock (the time service) less timeErr seconds.
    wxDateTime CorrectedNow() const;
    // UTC calendar fields of t (the pass times are stamped without a backlog).
    CalendarTime GMT(const wxDateTime& t) const;

    // The pass report of the next 72 hours from the corrected clock.
    wxString PassReport() const;
    void OnSatellitePredictPasses(wxCommandEvent& event);
    void OnUpdateSatellitePredictpasses(wxUpdateUIEvent& event);
    // Update Elements: its dialog, then the update. A download runs on a thread of its own under
    // a progress dialog with Cancel while the window goes on; the rest of the update follows on
    // the window's thread once it ends. The command is off meanwhile.
    void OnSatelliteUpdateelements(wxCommandEvent& event);
    void OnUpdateSatelliteUpdateelements(wxUpdateUIEvent& event);
    bool ElementDownloadRunning() const { return elementDownload != nullptr; }
    // An element file dropped on the tracker window: true when it was taken (the map is redrawn).
    // It is read at once (a file that cannot be read is told then); while a pass is received its
    // text is kept, and false returned, until the reception ends.
    bool DropElementFile(const wxString& path);
    // The reception has ended (receiving cleared): the element updates kept meanwhile are taken
    // now, in the order they came. Those still kept when the document goes (the program ends
    // during a pass) are taken then.
    void TakeHeldElementUpdates();

    // The satellite switches of slots 0 (Blue) to 3 (Red), stored at once; the map's next paint
    // re-plans.
    void OnSatelliteBluenoaa15active(wxCommandEvent& event);
    void OnUpdateSatelliteBluenoaa15active(wxUpdateUIEvent& event);
    void OnSatelliteYellownoaa16active(wxCommandEvent& event);
    void OnUpdateSatelliteYellownoaa16active(wxUpdateUIEvent& event);
    void OnSatelliteGreennoaa14active(wxCommandEvent& event);
    void OnUpdateSatelliteGreennoaa14active(wxUpdateUIEvent& event);
    void OnSatelliteRednoaa19active(wxCommandEvent& event);
    void OnUpdateSatelliteRednoaa19active(wxUpdateUIEvent& event);
    // The minimum-elevation commands' common step (the view's On0 ... On30).
    void SetMinimumElevation(long degrees);
    // The pass search over the document's elements, switches, station and minimum elevation.
    PassSearch Search() const;

    void OnViewTuningscope(wxCommandEvent& event);
    void OnUpdateViewTuningscope(wxUpdateUIEvent& event);

    // The GPS output (NMEA "$GPRMC" to TCP clients or a serial port). The server is started by
    // the constructor and the serial port opened there too, so the tick only calls UpdateGPS.
    // UpdateGPS is the tick's call: it accepts waiting clients and moves queued output, then
    // acts when the reader holds a new valid fix (sentence, clock error, station, pos.txt).
    void UpdateGPS();
    // The start-up's open of the GPS output; a port that does not open is told, with its cause.
    bool ComOpen();
    bool OpenSocket();
    void OnCaptureGpsposition(wxCommandEvent& event);
    void OnGPSPort(wxCommandEvent& event);
    // Clients connected to the NMEA server, and the port it listens on (0 when it does not).
    size_t GpsClientCount() const;

    // The picture of a pass: the serial number the next file takes (used up at once, counting
    // down from "SerialNo"), and the outcome of its save (a picture not written is reported and
    // not counted as saved; one saved elsewhere than the picture folder is reported too).
    int TakePictureSerial();
    void PictureSaveDone(bool saved, const wxString& message);
    int GpsServerPort() const;

    char serialDevice[32] = {};
    int gpsUpdateCount = 10001;
    int routeCount = 0;
    wxDateTime gpsSearchStart;
    wxTimeSpan timeToFix;
    float routeLat[ROUTE_POINTS] = {};
    float routeLon[ROUTE_POINTS] = {};
    bool redraw = true;
    int pictureLines = 0;
    long minElevation = 5;
    wxString redFreq, blueFreq, yellowFreq, greenFreq;
    int pictureWidth = 1800;
    int maxLines = 2400;
    bool showScope = true;
    wxFrame* scopeFrame = nullptr;
    // Shows the scope clear of the main frame.
    void ShowScope();
    bool receiving = false;
    bool passPlanned = true;
    int passSat = 0;
    wxDateTime nextAos, nextLos;
    wxString pictureFolder;
    CGPSx gps;
    wxString passText;
    bool yellowActive = false, blueActive = false, redActive = false, greenActive = false;
    bool pictureSaved = false;
    int utcOffset = 0;
    bool gpsFixFound = false;
    long timeErr = 0;
    // The four element slots (elements) and the copy taken before an update (elementsBackup).
    CElements elementSets;
    keps* const elements = elementSets.elements;
    keps* const elementsBackup = elementSets.elementsBackup;
    double stationLat = 0, stationLon = 0;
    // Copies of the output's settings, kept in step with it.
    wxString tcpPort;
    wxString comPort;

private:
    bool& ActiveFlag(int slot);
    void ToggleSlot(int slot);

    // Copies the output's settings into comPort, tcpPort and serialDevice.
    void TakeOutputSettings();

    std::unique_ptr<GpsOutput> output;

    // Reads weather.txt into the slots, with the messages of a missing, empty or corrupt file.
    void LoadElements();

    // The update after its download, if any (download: the answer, or none for a disk update).
    void FinishUpdate(const ElementUpdateChoice& choice, const ElementService& service,
                      const HttpResponse& download);
    // FinishUpdate now, or once the reception under way has ended.
    void UpdateOrHold(const ElementUpdateChoice& choice, const ElementService& service,
                      const HttpResponse& download);
    void OnElementDownloadTimer(wxTimerEvent& event);
    // The text of a dropped element file taken (read when it was dropped): true when the map was
    // redrawn.
    bool TakeDroppedElements(const std::string& text);
    // The download running, with its dialog; the choice and service of its update.
    std::unique_ptr<ElementDownloadDialog> elementDownload;
    wxTimer elementDownloadTimer;
    ElementUpdateChoice updateChoice;
    ElementService updateService;
    // Element updates that came while a pass was received (a download that finished, a file
    // chosen or dropped, a disk update): the slots (passSat among them) and weather.txt stay those
    // of the pass until it ends, or the program does.
    std::vector<std::function<void()>> heldElementUpdates;

    wxDECLARE_EVENT_TABLE();
};
