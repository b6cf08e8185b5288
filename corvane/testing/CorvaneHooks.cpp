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

// The main frame's station and GPS service, and the GPS diagnostics window while it is shown.
void DescribeTracker(wxString& out, wxFrame* frame)
{
    XCorvaneFrame* main = MainFrame();
    XCorvaneView* view = main && frame == main && main->canvas ? main->canvas->view : nullptr;
    XCorvaneDoc* doc = view ? view->Doc() : nullptr;
    if (!doc)
        return;
    out += "station lat=" + wxString::FromCDouble(doc->stationLat, 6) +
           " lon=" + wxString::FromCDouble(doc->stationLon, 6) +
           wxString::Format(" gpsclients=%zu gpsport=%d\n", doc->GpsClientCount(), doc->GpsServerPort());
    CGPSTest* window = view->gpsTest;
    if (!window || !window->IsShown())
        return;
    wxString status;
    for (unsigned i = 0; i < window->GetStatus()->GetCount(); ++i)
        status += (i ? "|" : "") + window->GetStatus()->GetString(i);
    out += "gpsdiag rmc=" + testhooks::OneLine(window->GetRmc()->GetValue()) +
           " sat1=" + window->GetId(1)->GetValue() + " status=" + testhooks::OneLine(status) + "\n";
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
        testhooks::Start(std::move(hooks));
    }

    void Started() override { testhooks::Started(); }
    void Stopped() override { testhooks::Stop(); }
};

} // namespace

void RegisterCorvaneTestHooks()
{
    static CorvaneHooks hooks;
    RegisterObserver(&hooks);
}
