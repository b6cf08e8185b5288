#include "corvane/testing/CorvaneHooks.h"

#include "corvane/CorvaneServices.h"
#include "corvane/MyCanvas.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"
#include "corvane/XCorvaneView.h"
#include "kit/testing/TestHooks.h"

namespace {

// Where the map canvas lies on the screen, its scale and the station it is centred on, for tests
// that read screenshots.
void DescribeMap(wxString& out, wxFrame* frame)
{
    auto* main = dynamic_cast<XCorvaneFrame*>(frame);
    MyCanvas* canvas = main ? main->canvas : nullptr;
    if (!canvas)
        return;
    const wxPoint at = canvas->GetScreenPosition();
    const wxSize size = canvas->GetClientSize();
    XCorvaneView* view = canvas->view;
    out += wxString::Format("canvas screen=%d,%d size=%d,%d scale=%d outlines=%d\n", at.x, at.y, size.x,
                            size.y, view ? view->map.mapScale : 0, view ? view->map.outlineCount : 0);
    if (XCorvaneDoc* doc = view ? view->Doc() : nullptr)
        out += "station lat=" + wxString::FromCDouble(doc->stationLat, 6) +
               " lon=" + wxString::FromCDouble(doc->stationLon, 6) +
               " receiving=" + (doc->receiving ? "1" : "0") +
               " routeCount=" + wxString::Format("%d", doc->routeCount) + "\n";
}

class CorvaneHooks : public CorvaneObserver {
public:
    void Starting() override
    {
        testhooks::ProgramHooks hooks;
        hooks.envPrefix = "WXCORVANE";
        hooks.describeFrame = DescribeMap;
        hooks.commandWindow = []() -> wxFrame* {
            XCorvaneFrame* frame = MainFrame();
            return frame && !frame->IsBeingDeleted() ? frame : nullptr;
        };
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
