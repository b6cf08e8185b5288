#include "corvane/testing/CorvaneHooks.h"

#include "corvane/CorvaneServices.h"
#include "corvane/GPSTest.h"
#include "corvane/MyCanvas.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"
#include "corvane/XCorvaneView.h"
#include "kit/testing/TestHooks.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace {

// The map canvas's place on the screen, its scale and outlines, for tests that read screenshots;
// the station with the receiving state, the route count and the GPS service; the picture lines
// demodulated and the preview rows while a pass is received; the tuning scope's place while it is
// shown; the GPS diagnostics window while it is shown.
void DescribeTracker(wxString& out, wxFrame* frame)
{
    XCorvaneFrame* main = MainFrame();
    MyCanvas* canvas = main && frame == main ? main->canvas : nullptr;
    if (!canvas)
        return;
    XCorvaneView* view = canvas->view;
    const wxPoint at = canvas->GetScreenPosition();
    const wxSize size = canvas->GetClientSize();
    out += wxString::Format("canvas screen=%d,%d size=%d,%d scale=%d outlines=%d\n", at.x, at.y, size.x,
                            size.y, view ? view->map.mapScale : 0, view ? view->map.outlineCount : 0);
    XCorvaneDoc* doc = view ? view->Doc() : nullptr;
    if (!doc)
        return;
    out += "station lat=" + wxString::FromCDouble(doc->stationLat, 6) +
           " lon=" + wxString::FromCDouble(doc->stationLon, 6) +
           " receiving=" + (doc->receiving ? "1" : "0") +
           wxString::Format(" routeCount=%d gpsclients=%zu gpsport=%d\n", doc->routeCount,
                            doc->GpsClientCount(), doc->GpsServerPort());
    if (view->session.capture && view->session.capture->Running())
        out += wxString::Format("capture lines=%d preview=%d\n", view->session.capture->demod.LineNumber(),
                                view->session.capture->demod.PreviewRows());
    if (doc->scopeFrame && doc->scopeFrame->IsShown()) {
        const wxPoint scopeAt = doc->scopeFrame->ClientToScreen(wxPoint(0, 0));
        const wxSize scopeSize = doc->scopeFrame->GetClientSize();
        out += wxString::Format("scope screen=%d,%d size=%d,%d\n", scopeAt.x, scopeAt.y, scopeSize.x,
                                scopeSize.y);
    }
    CGPSTest* window = view->gpsTest;
    if (!window || !window->IsShown())
        return;
    wxString status;
    for (unsigned i = 0; i < window->GetStatus()->GetCount(); ++i)
        status += (i ? "|" : "") + window->GetStatus()->GetString(i);
    out += "gpsdiag rmc=" + testhooks::OneLine(window->GetRmc()->GetValue()) +
           " sat1=" + window->GetId(1)->GetValue() + " status=" + testhooks::OneLine(status) + "\n";
}

// How long the tracker waits for a receiver before it asks whether to stop: the setting
// WXCORVANE_TEST_RECEIVER_WAIT_MS from the start, and the request "receiver-wait" (ms, then
// receiver-wait.done), so that a test says when the question comes.
void SetReceiverWait(long ms)
{
    XCorvaneFrame* main = MainFrame();
    if (XCorvaneView* view = main && main->canvas ? main->canvas->view : nullptr)
        view->session.receiverWatch.waitMs = int(ms);
}

void TakeReceiverWait()
{
    if (long ms = 0; testhooks::TakeNumber("receiver-wait", &ms)) {
        SetReceiverWait(ms);
        testhooks::Done("receiver-wait.done");
    }
}

class CorvaneHooks : public CorvaneObserver {
public:
    void Starting() override
    {
        testhooks::ProgramHooks hooks;
        hooks.envPrefix = "WXCORVANE";
        hooks.commandWindow = []() -> wxFrame* {
            XCorvaneFrame* frame = MainFrame();
            return frame && !frame->IsBeingDeleted() ? frame : nullptr;
        };
        hooks.describeFrame = DescribeTracker;
        hooks.poll = TakeReceiverWait;
        testhooks::Start(std::move(hooks));
    }

    void Started() override
    {
        // Before the first tick: the view is there and the loop has not run yet.
        if (long ms = 0; testhooks::Setting("RECEIVER_WAIT_MS").ToLong(&ms))
            SetReceiverWait(ms);
        testhooks::Started();
    }
    void Stopped() override { testhooks::Stop(); }
};

} // namespace

void RegisterCorvaneTestHooks()
{
    static CorvaneHooks hooks;
    RegisterObserver(&hooks);
}
