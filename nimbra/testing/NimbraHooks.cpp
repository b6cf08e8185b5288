#include "nimbra/testing/NimbraHooks.h"

#include "kit/MyChildFrame.h"
#include "kit/testing/TestHooks.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"
#include "nimbra/xnimbraView.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/stopwatch.h>
#include <wx/tokenzr.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <functional>

namespace {

xnimbraView* PictureView(wxFrame* frame)
{
    auto* child = dynamic_cast<MyChildFrame*>(frame);
    return child ? dynamic_cast<xnimbraView*>(child->GetView()) : nullptr;
}

// A picture window's state: calibration and registration, the GRIB overlay, and where its canvas
// shows the picture on the screen.
void DescribePicture(wxString& out, wxFrame* frame)
{
    xnimbraView* view = PictureView(frame);
    xnimbraDoc* doc = view ? view->Doc() : nullptr;
    if (!doc)
        return;
    const CPictureModel& m = doc->model;
    const int h = m.pictureHeight;
    out += wxString::Format("picture width=%d height=%d aligned=%d calibrated=%d southbound=%d flipped=%d "
                            "grib=%d records=%d left=%s right=%s\n",
                            m.pictureWidth, h, m.aligned ? 1 : 0, m.thermalCalibrated ? 1 : 0,
                            m.southbound ? 1 : 0, m.flipped ? 1 : 0, m.gribLoaded ? 1 : 0,
                            m.windData.vectorCount, m.leftChannelName, m.rightChannelName);
    if (h > 0)
        out += "track first=" + wxString::FromCDouble(m.lineLatitude[0], 4) + "," +
               wxString::FromCDouble(m.lineLongitude[0], 4) +
               " last=" + wxString::FromCDouble(m.lineLatitude[h - 1], 4) + "," +
               wxString::FromCDouble(m.lineLongitude[h - 1], 4) + "\n";
    if (view->canvas) {
        const wxPoint screen = view->canvas->GetScreenPosition();
        const wxPoint origin = view->canvas->CalcScrolledPosition(wxPoint(0, 0));
        const wxSize size = view->canvas->GetClientSize();
        out += wxString::Format("canvas screen=%d,%d size=%d,%d origin=%d,%d scale=", screen.x, screen.y,
                                size.x, size.y, origin.x, origin.y) +
               wxString::FromCDouble(view->displayWidth / double(CPictureModel::kPictureWidth), 6) + "\n";
    }
}

// A request of lines answered line by line about the picture of the last picture window: the
// request file `name`, the answer in `name`.txt, then `name`.done.
void AnswerLines(const wxString& name, const std::function<wxString(const CPictureModel&, const wxString&)>& answerLine)
{
    wxString text;
    if (!testhooks::TakeRequest(name, &text))
        return;
    wxFrame* frame = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* child = dynamic_cast<MyChildFrame*>(top);
            child && !child->IsBeingDeleted() && PictureView(child))
            frame = child;
    xnimbraView* view = frame ? PictureView(frame) : nullptr;
    wxString answer;
    wxStringTokenizer lines(text, "\n");
    while (view && view->Doc() && lines.HasMoreTokens())
        answer += answerLine(view->Doc()->model, lines.GetNextToken());
    wxFile out(testhooks::RequestFolder() + name + ".txt", wxFile::write);
    out.Write(answer);
    out.Close();
    testhooks::Done(name + ".done");
}

// "locate": lines "LAT LON"; answered in locate.txt by "LAT LON X Y", the left-channel picture
// pixel of the position (0 or less: off the pass), as the overlays place it.
wxString LocateLine(const CPictureModel& model, const wxString& line)
{
    double lat = 0, lon = 0;
    if (!line.BeforeFirst(' ').ToCDouble(&lat) || !line.AfterFirst(' ').ToCDouble(&lon))
        return {};
    PixelPoint left, right;
    model.LatToPix(lat, lon, left, right);
    return line + wxString::Format(" %d %d\n", left.x, left.y);
}

// "pixels": lines "X Y"; answered in pixels.txt by "X Y GREY", the picture's grey there as
// calibration left it (-1 outside the picture).
wxString PixelLine(const CPictureModel& model, const wxString& line)
{
    long x = 0, y = 0;
    if (!line.BeforeFirst(' ').ToLong(&x) || !line.AfterFirst(' ').ToLong(&y))
        return {};
    int grey = -1;
    if (x >= 0 && x < model.pictureWidth && y >= 0 && y < model.pictureHeight)
        grey = model.picture[(static_cast<size_t>(y) * model.pictureWidth + x) * 3];
    return line + wxString::Format(" %d\n", grey);
}

void AnswerRequests()
{
    AnswerLines("locate", LocateLine);
    AnswerLines("pixels", PixelLine);
}

// XNIMBRA_TEST_HOLD_START=NAME: the end of the start-up, past the tracker's start, waits until
// DIR/NAME exists, handling no event and sending the display nothing more meanwhile: a viewer held
// up there on a loaded machine, while the tracker it started shows its first windows.
void HoldStart()
{
    const wxString hold = testhooks::Setting("HOLD_START");
    if (!testhooks::Active() || hold.empty())
        return;
    wxStopWatch watch;
    while (!wxFileExists(testhooks::RequestFolder() + hold) && watch.Time() < 60000)
        wxMilliSleep(10);
}

class NimbraHooks : public NimbraObserver {
public:
    void Starting() override
    {
        testhooks::ProgramHooks hooks;
        hooks.envPrefix = "XNIMBRA";
        // The user works in picture windows (the main frame stays hidden): the first one, else
        // the main frame.
        hooks.commandWindow = []() -> wxFrame* {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* frame = dynamic_cast<MyChildFrame*>(top); frame && !frame->IsBeingDeleted())
                    return frame;
            xnimbraFrame* frame = MainFrame();
            return frame && !frame->IsBeingDeleted() ? frame : nullptr;
        };
        hooks.describeFrame = DescribePicture;
        hooks.poll = AnswerRequests;
        testhooks::Start(std::move(hooks));
    }

    void Started() override
    {
        HoldStart();
        testhooks::Started();
    }
    void Stopped() override { testhooks::Stop(); }
};

} // namespace

void RegisterNimbraTestHooks()
{
    static NimbraHooks hooks;
    RegisterObserver(&hooks);
}
