#include "corvane/XCorvaneDoc.h"

#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneServices.h"
#include "corvane/ElementDownloadDialog.h"
#include "corvane/GPSSel.h"
#include "corvane/UpdateEle.h"
#include "corvane/XCorvaneFrame.h"
#include "kit/PlacedFrame.h"
#include "kit/Report.h"
#include "passes/ElementUpdate.h"
#include "passes/PassReport.h"
#include "passes/picture/PictureFile.h"
#include "corvane/station/Station.h"
#include "platform/Messages.h"
#include "platform/Time.h"

#include <wx/confbase.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <utility>

wxIMPLEMENT_DYNAMIC_CLASS(XCorvaneDoc, wxDocument);

wxBEGIN_EVENT_TABLE(XCorvaneDoc, wxDocument)
    EVT_MENU(ID_TUNING_SCOPE, XCorvaneDoc::OnViewTuningscope)
    EVT_UPDATE_UI(ID_TUNING_SCOPE, XCorvaneDoc::OnUpdateViewTuningscope)
    EVT_MENU(ID_UPDATE_ELEMENTS, XCorvaneDoc::OnSatelliteUpdateelements)
    EVT_UPDATE_UI(ID_UPDATE_ELEMENTS, XCorvaneDoc::OnUpdateSatelliteUpdateelements)
    EVT_MENU(ID_PREDICT_PASSES, XCorvaneDoc::OnSatellitePredictPasses)
    EVT_UPDATE_UI(ID_PREDICT_PASSES, XCorvaneDoc::OnUpdateSatellitePredictpasses)
    EVT_MENU(ID_BLUE_ACTIVE, XCorvaneDoc::OnSatelliteBluenoaa15active)
    EVT_UPDATE_UI(ID_BLUE_ACTIVE, XCorvaneDoc::OnUpdateSatelliteBluenoaa15active)
    EVT_MENU(ID_YELLOW_ACTIVE, XCorvaneDoc::OnSatelliteYellownoaa16active)
    EVT_UPDATE_UI(ID_YELLOW_ACTIVE, XCorvaneDoc::OnUpdateSatelliteYellownoaa16active)
    EVT_MENU(ID_GREEN_ACTIVE, XCorvaneDoc::OnSatelliteGreennoaa14active)
    EVT_UPDATE_UI(ID_GREEN_ACTIVE, XCorvaneDoc::OnUpdateSatelliteGreennoaa14active)
    EVT_MENU(ID_RED_ACTIVE, XCorvaneDoc::OnSatelliteRednoaa19active)
    EVT_UPDATE_UI(ID_RED_ACTIVE, XCorvaneDoc::OnUpdateSatelliteRednoaa19active)
    EVT_MENU(ID_GPS_POSITION, XCorvaneDoc::OnCaptureGpsposition)
    EVT_MENU(ID_GPS_OUTPUT, XCorvaneDoc::OnGPSPort)
wxEND_EVENT_TABLE()

namespace {
constexpr int SCOPE_HEIGHT = 95;

// The tuning scope's frame, kept clear of the main frame where the window manager would place it
// itself.
class ScopeFrame : public PlacedFrame {
public:
    ScopeFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long style,
               const wxString& name)
        : PlacedFrame(parent, title, pos, size, style, name), madeSize(size)
    {
    }

private:
    const wxSize madeSize;

    wxPoint Wanted() const override
    {
        const wxFrame* main = MainFrame();
        if (!main || main == this)
            return GetPosition();
        // While the manager maps the frame its size passes through a few pixels: never smaller
        // than it was made.
        const wxSize size = GetSize();
        const wxSize scope(std::max(size.x, madeSize.x), std::max(size.y, madeSize.y));
        const wxRect frame = main->GetRect();
        // The frame's title, menu bar and toolbar: down to the top of its client area.
        const int top = main->ClientToScreen(main->GetClientAreaOrigin()).y - frame.y;
        return ScopePlace(frame, top, scope, wxDisplay(main).GetClientArea());
    }
};

// How often a running element download's dialog is brought up to date (ms).
constexpr int DOWNLOAD_POLL_MS = 100;
} // namespace

XCorvaneDoc::XCorvaneDoc() : elementDownloadTimer(this)
{
    Bind(wxEVT_TIMER, &XCorvaneDoc::OnElementDownloadTimer, this, elementDownloadTimer.GetId());
    wxConfigBase* config = CorvaneSettings();
    pictureFolder = Services() ? Services()->pictureFolder : WorkingFolder();
    minElevation = config->ReadLong("iElevation", 5);
    output = std::make_unique<GpsOutput>(config);
    output->ReadSettings();
    TakeOutputSettings();

    scopeFrame = new ScopeFrame(
        MainFrame(), _("Tuning Scope"), wxPoint(70, 200), wxSize(pictureWidth / 4, SCOPE_HEIGHT),
        wxCAPTION | wxMINIMIZE_BOX | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR, "Key");

    timeErr = config->ReadLong("TimeErr", 0);
    SetTimezone();
    elementSets.checksumErrors = 0;

    LoadElements();

    // Until the planner has run: a date long past.
    nextAos = LocalInstant({1985, 2, 1, 1, 1, 1, 1});
    nextLos = nextAos;
    if (wxString warning = ElementAgeWarning(elementSets.RateElements(CorrectedNow())); !warning.empty()) {
        if (IsSampleElementFile(WorkingFolder() + "weather.txt", CorvaneShippedFolder() + "weather.txt"))
            warning += "\n" + wxString(ELEMENT_SAMPLE_NOTE);
        wxLogMessage("%s", warning);
    }

    redActive = SatelliteActive(config->Read("Red", "TRUE"), elements[3]);
    blueActive = SatelliteActive(config->Read("Blue", "TRUE"), elements[0]);
    yellowActive = SatelliteActive(config->Read("Yellow", "TRUE"), elements[1]);
    greenActive = SatelliteActive(config->Read("Green", "TRUE"), elements[2]);
    redFreq = config->Read("RedFreq", "3");
    blueFreq = config->Read("BlueFreq", "0");
    yellowFreq = config->Read("YellowFreq", "1");
    greenFreq = config->Read("GreenFreq", "4");

    wxString stationRefused;
    ReadStation(*config, &stationLat, &stationLon, &stationRefused);
    if (!stationRefused.empty())
        ShowMessage(stationRefused, "Message", wxOK);
    bool routeUnreadable = false;
    routeCount =
        LoadRouteFile(WorkingFolder() + "route.txt", routeLat, routeLon, ROUTE_POINTS, &routeUnreadable);
    if (routeUnreadable)
        ShowMessage(_("Memory exception reading route"), "Message", wxOK);

    // A failed start leaves the output silent; the messages say why. A serial port is opened by
    // the first tick.
    if (comPort == "TCP/IP")
        OpenSocket();

    gpsFixFound = false;
    gpsSearchStart = CorrectedNow();
}

void XCorvaneDoc::LoadElements()
{
    // A missing or empty element file skips only the scan: the rest of the document (channels,
    // station, route, clock) is still set up.
    const ElementFileLoad load =
        LoadElementFile(WorkingFolder() + "weather.txt", elementSets, CorrectedNow());
    switch (load.status) {
    case ElementFileStatus::Missing:
        ShowMessage(MessageWithCause(_(ELEMENT_FILE_MISSING), load.whyNot), "Message", wxOK);
        return;
    case ElementFileStatus::Unreadable:
        ShowMessage(_(ELEMENT_FILE_UNREADABLE), "Message", wxOK | wxCENTRE);
        return;
    case ElementFileStatus::Scanned:
        if (load.corrupt) {
            wxString text = _(ELEMENT_FILE_CORRUPT);
            for (const std::string& refusal : elementSets.refused)
                text += "\n" + wxString::FromUTF8(refusal);
            ShowMessage(text, "FILE READ ERROR", wxOK | wxICON_ERROR);
        }
        return;
    }
}

XCorvaneDoc::~XCorvaneDoc()
{
    // A download still running is cancelled and its thread waited for.
    elementDownloadTimer.Stop();
    elementDownload.reset();
    // Updates held for a reception that the program's end cut short are taken now, with their
    // messages, rather than lost: no reception outlives the document (its view, gone first,
    // stopped it and saved its picture).
    receiving = false;
    TakeHeldElementUpdates();
    // Closes the serial port, the listener and every client.
    output.reset();
    if (scopeFrame)
        scopeFrame->Destroy();
}

bool XCorvaneDoc::OnOpenDocument(const wxString&)
{
    redraw = true;
    UpdateAllViews();
    return true;
}

void XCorvaneDoc::SetTimezone()
{
    utcOffset = int(UtcMinusLocalSeconds(NowInstant()));
}

wxDateTime XCorvaneDoc::CorrectedNow() const
{
    return CorrectedClock(NowInstant(), timeErr);
}

CalendarTime XCorvaneDoc::GMT(const wxDateTime& t) const
{
    return ::GMT(t, 0);
}

namespace {
int Overlap(const wxRect& a, const wxRect& b)
{
    const int w = std::min(a.GetRight(), b.GetRight()) + 1 - std::max(a.x, b.x);
    const int h = std::min(a.GetBottom(), b.GetBottom()) + 1 - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}
} // namespace

wxPoint ScopePlace(const wxRect& mainFrame, int frameTop, const wxSize& scope, const wxRect& display)
{
    // Only the part of the frame on the display can be covered.
    const wxRect main = mainFrame.Intersect(display);
    const int left = display.x, top = display.y;
    const int right = std::max(left, display.GetRight() + 1 - scope.x);
    const int bottom = std::max(top, display.GetBottom() + 1 - scope.y);
    const auto onX = [&](int x) { return std::clamp(x, left, right); };
    const auto onY = [&](int y) { return std::clamp(y, top, bottom); };
    const wxPoint clear[] = {{onX(main.x), main.GetBottom() + 1},
                             {onX(main.x), main.y - scope.y},
                             {main.GetRight() + 1, onY(main.y)},
                             {main.x - scope.x, onY(main.y)}};
    for (const wxPoint& at : clear)
        if (display.Contains(wxRect(at, scope)))
            return at;
    // No room: on the display, over the frame's menu bar and toolbar only when nothing else is
    // left, and over as little of the rest as can be.
    const wxRect bars(mainFrame.x, mainFrame.y, mainFrame.width, std::max(frameTop, 0));
    const int xs[] = {onX(main.x), onX(main.GetRight() + 1), onX(main.x - scope.x), left, right};
    const int ys[] = {onY(main.GetBottom() + 1), onY(mainFrame.y + frameTop), onY(main.y - scope.y), top,
                      bottom};
    wxPoint best = {xs[0], ys[0]};
    std::pair<int, int> least = {INT_MAX, INT_MAX};
    for (const int y : ys)
        for (const int x : xs) {
            const wxRect at(x, y, scope.x, scope.y);
            const std::pair<int, int> covered = {Overlap(at, bars), Overlap(at, main)};
            if (covered < least) {
                least = covered;
                best = at.GetPosition();
            }
        }
    return best;
}

void XCorvaneDoc::ShowScope()
{
    if (!scopeFrame)
        return;
    if (auto* scope = dynamic_cast<ScopeFrame*>(scopeFrame))
        scope->Place();
    scopeFrame->Show();
}

void XCorvaneDoc::OnViewTuningscope(wxCommandEvent&)
{
    if (showScope) {
        showScope = false;
        if (scopeFrame)
            scopeFrame->Hide();
    } else if (receiving) {
        showScope = true;
        ShowScope();
    }
}

void XCorvaneDoc::OnUpdateViewTuningscope(wxUpdateUIEvent& event)
{
    event.Check(showScope);
    event.Enable(receiving);
}

PassSearch XCorvaneDoc::Search() const
{
    PassSearch search;
    search.elements = elements;
    search.active[0] = blueActive;
    search.active[1] = yellowActive;
    search.active[2] = greenActive;
    search.active[3] = redActive;
    search.minElevation = minElevation;
    search.stationLat = stationLat;
    search.stationLon = stationLon;
    return search;
}

wxString XCorvaneDoc::PassReport() const
{
    const wxDateTime now = CorrectedNow();
    return PassReportText(stationLat, stationLon, elementSets.RateElements(now), now,
                          PredictPasses(Search(), now));
}

bool& XCorvaneDoc::ActiveFlag(int slot)
{
    bool* flags[CElements::SLOTS] = {&blueActive, &yellowActive, &greenActive, &redActive};
    return *flags[slot];
}

void XCorvaneDoc::ToggleSlot(int slot)
{
    bool& active = ActiveFlag(slot);
    active = ToggleSatellite(active, slot, elements[slot], *CorvaneSettings());
    redraw = true;
    UpdateAllViews();
}

void XCorvaneDoc::SetMinimumElevation(long degrees)
{
    SetMinElevation(minElevation, degrees, *CorvaneSettings());
    redraw = true;
    UpdateAllViews();
}

void XCorvaneDoc::OnSatelliteBluenoaa15active(wxCommandEvent&)
{
    ToggleSlot(0);
}
void XCorvaneDoc::OnSatelliteYellownoaa16active(wxCommandEvent&)
{
    ToggleSlot(1);
}
void XCorvaneDoc::OnSatelliteGreennoaa14active(wxCommandEvent&)
{
    ToggleSlot(2);
}
void XCorvaneDoc::OnSatelliteRednoaa19active(wxCommandEvent&)
{
    ToggleSlot(3);
}

void XCorvaneDoc::OnUpdateSatelliteBluenoaa15active(wxUpdateUIEvent& event)
{
    event.Check(blueActive);
    event.Enable(!receiving);
}
void XCorvaneDoc::OnUpdateSatelliteYellownoaa16active(wxUpdateUIEvent& event)
{
    event.Check(yellowActive);
    event.Enable(!receiving);
}
void XCorvaneDoc::OnUpdateSatelliteGreennoaa14active(wxUpdateUIEvent& event)
{
    event.Check(greenActive);
    event.Enable(!receiving);
}
void XCorvaneDoc::OnUpdateSatelliteRednoaa19active(wxUpdateUIEvent& event)
{
    event.Check(redActive);
    event.Enable(!receiving);
}

void XCorvaneDoc::OnSatellitePredictPasses(wxCommandEvent&)
{
    CReport report(MainFrame(), wxID_ANY, _("Satellite Pass Predictions"), wxPoint(40, 40), wxSize(20, 40),
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    report.text = PassReport();
    report.ShowModal();
}

void XCorvaneDoc::OnUpdateSatellitePredictpasses(wxUpdateUIEvent& event)
{
    event.Enable(!receiving);
}

void XCorvaneDoc::OnSatelliteUpdateelements(wxCommandEvent&)
{
    if (elementDownload)
        return;
    wxConfigBase* config = CorvaneSettings();
    CUpdateEle dialog(MainFrame(), wxID_ANY, _("Update Elements"));
    const ElementUpdateChoice stored = ElementUpdateChoiceFromSettings(*config);
    dialog.disk = stored.disk;
    dialog.internet = stored.internet;
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    updateChoice = ElementUpdateChoice();
    updateChoice.file = dialog.file;
    updateChoice.disk = dialog.disk;
    updateChoice.internet = dialog.internet;
    updateService = ElementServiceFromSettings(*config);
    if (BeginElementUpdate(updateChoice, *config)) {
        elementDownload = std::make_unique<ElementDownloadDialog>(MainFrame(), updateService);
        elementDownloadTimer.Start(DOWNLOAD_POLL_MS);
        return;
    }
    // A chosen file is read now: an update held until the pass ends must not need it then.
    if (!updateChoice.file.empty()) {
        wxBusyCursor busy;
        if (!ReadChosenElementFile(updateChoice))
            return;
    }
    // A pass may have begun while the dialog was open.
    UpdateOrHold(updateChoice, updateService, HttpResponse());
}

void XCorvaneDoc::OnElementDownloadTimer(wxTimerEvent&)
{
    if (!elementDownload || !elementDownload->Poll())
        return;
    elementDownloadTimer.Stop();
    const HttpResponse answer = elementDownload->Result();
    elementDownload.reset();
    // A cancel changes nothing and is answered at once.
    if (answer.outcome == HttpResponse::Outcome::Cancelled)
        FinishUpdate(updateChoice, updateService, answer);
    else
        UpdateOrHold(updateChoice, updateService, answer);
}

void XCorvaneDoc::UpdateOrHold(const ElementUpdateChoice& choice, const ElementService& service,
                               const HttpResponse& download)
{
    if (receiving)
        heldElementUpdates.push_back(
            [this, choice, service, download] { FinishUpdate(choice, service, download); });
    else
        FinishUpdate(choice, service, download);
}

void XCorvaneDoc::TakeHeldElementUpdates()
{
    if (receiving)
        return;
    std::vector<std::function<void()>> held;
    held.swap(heldElementUpdates);
    for (const std::function<void()>& update : held)
        update();
}

void XCorvaneDoc::FinishUpdate(const ElementUpdateChoice& choice, const ElementService& service,
                               const HttpResponse& download)
{
    wxConfigBase* config = CorvaneSettings();
    bool wasEmpty[CElements::SLOTS];
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        wasEmpty[slot] = elements[slot].IsEmpty();
    // Reading and scanning a large file takes a moment; its messages show the normal pointer.
    wxBusyCursor busy;
    if (!FinishElementUpdate(elementSets, choice, WorkingFolder(), service, CorrectedNow(), download))
        return;
    // A satellite that was off only for want of elements is tracked as its setting says, as at a
    // start with these elements, and the map shows it at once (an update taken as the program
    // ends may find the store gone: nothing is tracked any more).
    bool newlyTracked = false;
    for (int slot = 0; config && slot < CElements::SLOTS; ++slot)
        if (wasEmpty[slot] && !elements[slot].IsEmpty()) {
            ActiveFlag(slot) = SatelliteActive(config->Read(SatelliteKey(slot), "TRUE"), elements[slot]);
            newlyTracked = newlyTracked || ActiveFlag(slot);
        }
    if (newlyTracked) {
        redraw = true;
        UpdateAllViews();
    }
}

void XCorvaneDoc::OnUpdateSatelliteUpdateelements(wxUpdateUIEvent& event)
{
    event.Enable(!receiving && !elementDownload);
}

bool XCorvaneDoc::DropElementFile(const wxString& path)
{
    // Read now: a drop held until the pass ends must not need the file then.
    std::string text;
    if (!ReadDroppedElementFile(path, text))
        return false;
    if (receiving) {
        heldElementUpdates.push_back([this, text] { TakeDroppedElements(text); });
        return false;
    }
    return TakeDroppedElements(text);
}

bool XCorvaneDoc::TakeDroppedElements(const std::string& text)
{
    if (DropElementText(elementSets, text, WorkingFolder(), CorrectedNow()) < 2)
        return false;
    redraw = true;
    UpdateAllViews();
    return true;
}

void XCorvaneDoc::TakeOutputSettings()
{
    comPort = output->comPort;
    tcpPort = output->tcpPort;
    const std::string device = output->serialDevice.ToStdString();
    const size_t n = std::min(device.size(), sizeof serialDevice - 1);
    std::copy_n(device.begin(), n, serialDevice);
    serialDevice[n] = '\0';
}

bool XCorvaneDoc::ComOpen()
{
    const bool opened = output->ComOpen();
    TakeOutputSettings();
    // The stored port stays chosen: the output takes it by itself once it is there.
    if (!opened)
        output->TellOpenFailure();
    return opened;
}

bool XCorvaneDoc::OpenSocket()
{
    return output->OpenSocket();
}

size_t XCorvaneDoc::GpsClientCount() const
{
    return output->Server().ClientCount();
}

int XCorvaneDoc::GpsServerPort() const
{
    return output->Server().IsListening() ? output->Server().Port() : 0;
}

void XCorvaneDoc::UpdateGPS()
{
    output->Poll();
    GpsStation station;
    station.timeErr = timeErr;
    station.stationLat = stationLat;
    station.stationLon = stationLon;
    station.gpsUpdateCount = gpsUpdateCount;
    if (!output->Update(gps, station, pictureFolder, NowInstant()))
        return;
    SetTimezone();
    timeErr = station.timeErr;
    stationLat = station.stationLat;
    stationLon = station.stationLon;
    gpsUpdateCount = station.gpsUpdateCount;
    if (station.redraw) {
        redraw = true;
        UpdateAllViews();
    }
}

void XCorvaneDoc::OnCaptureGpsposition(wxCommandEvent&)
{
    UpdateGPS();
}

void XCorvaneDoc::OnGPSPort(wxCommandEvent&)
{
    CGPSSel dialog(MainFrame(), 1, _("Select COM port for GPS"));
    dialog.choice = output->DialogChoice();
    dialog.port = output->DialogPort();
    const bool agreed = dialog.ShowModal() == wxID_OK;
    output->ApplyDialog(agreed, dialog.choice, dialog.port, gps);
    TakeOutputSettings();
}

int XCorvaneDoc::TakePictureSerial()
{
    wxConfigBase* config = CorvaneSettings();
    const int serial = picture::NextPictureSerial(config->Read("SerialNo", "99999"));
    config->Write("SerialNo", wxString::Format("%i", serial));
    config->Flush();
    return serial;
}

void XCorvaneDoc::PictureSaveDone(bool saved, const wxString& message)
{
    pictureSaved = saved;
    // Also a picture saved, but not in the picture folder: the message says where.
    if (!message.empty())
        ShowMessage(message, "Message", wxOK);
}
