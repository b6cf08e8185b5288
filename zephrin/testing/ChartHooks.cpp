/*
 * Connects the chart viewer to the program-neutral test hooks through a static observer that hands
 * them the first chart window, a description of its canvas and a poll function. Each poll looks
 * for the request files "upload_rounds" and "tick", applies them and writes the matching ".done"
 * file. Frame and view ticks are appended to ticks.txt. View ticks also raise viewTicksSeen, which
 * RunTicks reads to stop once the chart view has received the requested number.
 */
#include "zephrin/testing/ChartHooks.h"

#include "kit/Ticker.h"
#include "kit/testing/TestHooks.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinChildFrame.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"
#include "zephrin/testing/ViewAccess.h"

#include <wx/filefn.h>
#include <wx/toplevel.h>

namespace {

// Returns the first chart window found among the top-level windows, skipping one already being
// deleted, or nullptr when there is none.
WXZephrinChildFrame* FirstChartWindow()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<WXZephrinChildFrame*>(top); frame && !frame->IsBeingDeleted())
            return frame;
    return nullptr;
}

// Where the chart canvas lies on the screen and its scale, for tests that read screenshots.
void DescribeChart(wxString& out, wxFrame* frame)
{
    for (wxWindow* child : frame->GetChildren())
        if (auto* canvas = dynamic_cast<MyCanvas*>(child)) {
            const wxPoint at = canvas->GetScreenPosition();
            const wxSize size = canvas->GetClientSize();
            out += wxString::Format("canvas screen=%d,%d size=%d,%d scale=%s\n", at.x, at.y, size.x, size.y,
                                    canvas->view ? wxString::FromCDouble(Inside(canvas->view).place.scale, 6)
                                                 : wxString("none"));
            if (WXZephrinDoc* doc = canvas->view ? canvas->view->Doc() : nullptr)
                out += "chart lat=" + wxString::FromCDouble(doc->lat, 6) +
                       " lon=" + wxString::FromCDouble(doc->lon, 6) +
                       " course=" + wxString::FromCDouble(doc->course, 3) +
                       " speed=" + wxString::FromCDouble(doc->speed, 3) + "\n";
        }
}

// Running total of view ticks over all views while the hooks are active; RunTicks measures its
// target from it.
long viewTicksSeen = 0;

// The ticks a chart view has received, kept with the view (its client object) so that a new
// chart counts from zero.
class ViewTickCount : public wxClientData {
public:
    int ticks = 0;
};

int CountViewTick(WXZephrinView& view)
{
    // The view owns its client object; the first call creates it, so a new view's first tick
    // counts 1.
    auto* count = static_cast<ViewTickCount*>(view.GetClientObject());
    if (!count) {
        count = new ViewTickCount;
        view.SetClientObject(count);
    }
    return ++count->ticks;
}

// Runs ticks as the ticker does: update-UI 6001 straight to the main frame. With viewTicks,
// until the chart view has received count ticks (the frame holds some back), within a bound.
void RunTicks(long count, bool viewTicks)
{
    const long target = viewTicksSeen + count;
    // Bounds the loop, e.g. count 5 with viewTicks gives target seen+5 and at most 45 frame ticks,
    // ending early once enough reach the view; without viewTicks exactly count ticks are sent.
    for (long i = 0; i < (viewTicks ? 3 * count + 30 : count); ++i) {
        if (viewTicks && viewTicksSeen >= target)
            break;
        if (WXZephrinFrame* frame = ZephrinProgram::MainFrame()) {
            wxUpdateUIEvent tick(ID_TICK_FRAME);
            tick.SetEventObject(frame);
            // ProcessEvent handles the tick at once, so ViewTicked has already raised
            // viewTicksSeen before the next check.
            frame->GetEventHandler()->ProcessEvent(tick);
        }
    }
}

// Sets the first chart view's upload cycle count from DIR/upload_rounds.
void SetUploadRounds()
{
    long rounds = 0;
    const bool taken = testhooks::TakeNumber("upload_rounds", &rounds);
    // Sets the value on each canvas of the first chart window that has a view, and only when a
    // number was taken.
    if (WXZephrinChildFrame* chart = FirstChartWindow(); chart && taken)
        for (wxWindow* child : chart->GetChildren())
            if (auto* canvas = dynamic_cast<MyCanvas*>(child); canvas && canvas->view)
                Inside(canvas->view).live.uploadRounds = int(rounds);
    // The done file is written even when nothing was set, so a waiting test is still answered.
    testhooks::Done("upload_rounds.done");
}

void Poll()
{
    if (wxFileExists(testhooks::RequestFolder() + "upload_rounds"))
        SetUploadRounds();
    if (long count = 0; wxFileExists(testhooks::RequestFolder() + "tick")) {
        bool view = false;
        if (testhooks::TakeNumber("tick", &count, &view))
            RunTicks(count, view);
        testhooks::Done("tick.done");
    }
}

class ChartHooks : public ZephrinObserver {
public:
    void Starting() override
    {
        testhooks::ProgramHooks hooks;
        hooks.envPrefix = "WXZEPHRIN";
        hooks.commandWindow = []() -> wxFrame* { return FirstChartWindow(); };
        hooks.describeFrame = DescribeChart;
        hooks.poll = Poll;
        testhooks::Start(std::move(hooks));
    }

    void Started() override
    {
        testhooks::Started();
        // The ticker is stopped after start-up, so only RunTicks drives ticks from then on.
        if (testhooks::Active() && testhooks::Setting("MANUAL_TICKS") == "1")
            if (WXZephrinFrame* frame = ZephrinProgram::MainFrame(); frame && frame->ticker)
                frame->ticker->Stop();
    }

    void Stopped() override { testhooks::Stop(); }

    void FrameTicked(const WXZephrinFrame& frame, bool passedToView) override
    {
        if (testhooks::Active())
            testhooks::Append(
                "ticks.txt",
                wxString::Format("frame count=%d passed=%d fix=%d lat=%d%s lon=%d%s", frame.tickCount,
                                 passedToView ? 1 : 0, frame.gps.fixValid ? 1 : 0, frame.gps.latDegrees,
                                 frame.gps.latHemisphere, frame.gps.lonDegrees, frame.gps.lonHemisphere));
    }

    void ViewTicked(const WXZephrinView& view) override
    {
        if (testhooks::Active()) {
            ++viewTicksSeen;
            // The observer sees the view as const; its client object is the hooks' own.
            auto& chart = const_cast<WXZephrinView&>(view);
            const int ticks = CountViewTick(chart);
            testhooks::Append("ticks.txt", wxString::Format("view ticks=%d count=%d", ticks,
                                                            Inside(chart).stepping.tickCount));
        }
    }
};

} // namespace

void RegisterChartTestHooks()
{
    // Static so that the registered observer lives for the whole run.
    static ChartHooks hooks;
    RegisterObserver(&hooks);
}
