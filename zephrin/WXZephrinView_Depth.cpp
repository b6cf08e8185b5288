// The depth commands of the chart view: the depth and elevation map rendered into the field image,
// the two 3D profile switches, and the relief view the chart pass draws while a profile is on.
// The work itself is done by CDepthMap and CDepthProfile; these are the window's ends of it.
#include "platform/Messages.h"
#include "kit/ChartPainter.h"
#include "zephrin/chart/DepthMap.h"
#include "zephrin/chart/DepthProfile.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinServices.h"

#include <wx/progdlg.h>
#include <wx/utils.h>

#include <cstring>

namespace {

ChartRGB Colour(const wxPen* pen, ChartRGB fallback)
{
    if (!pen || !pen->IsOk())
        return fallback;
    const wxColour c = pen->GetColour();
    return ChartRGB{c.Red(), c.Green(), c.Blue()};
}

// The profile drawn through the chart's painter (which joins the samples of a row into one
// polyline), with the view's pens.
class PainterProfileSink : public CProfileSink {
public:
    PainterProfileSink(CChartPainter& painter, const WXZephrinView& view)
        : painter(painter), green(Colour(view.greenPen, ChartPens::kGreen)),
          blue(Colour(view.bluePen, ChartPens::kBlue)), brown(Colour(view.brownPen, ChartPens::kBrown)),
          red(Colour(view.redPen, ChartPens::kRed))
    {
    }

    void SetPen(ProfilePen pen) override
    {
        switch (pen) {
        case ProfilePen::Green: painter.SetPen(green); break;
        case ProfilePen::Blue: painter.SetPen(blue); break;
        case ProfilePen::Brown: painter.SetPen(brown); break;
        case ProfilePen::Red: painter.SetPen(red); break;
        }
    }
    void DrawLine(int x1, int y1, int x2, int y2) override { painter.DrawLine(x1, y1, x2, y2); }
    void DrawRectangle(int x, int y, int width, int height) override
    {
        painter.DrawRectangle(x, y, width, height);
    }
    void DrawText(const wxString& text, int x, int y) override { painter.DrawText(text, x, y); }

private:
    CChartPainter& painter;
    ChartRGB green, blue, brown, red;
};

wxCommandEvent& SpareCommandEvent()
{
    static wxCommandEvent spare;
    return spare;
}

void ShowNoDepthData()
{
    ShowMessage(DepthDataMissingMessage(), "Message", wxOK | wxCENTRE);
}

// A profile command: this profile toggled and the other one off, or the message without a grid.
void ProfileCommand(WXZephrinView& view, bool& thisProfile, bool& otherProfile)
{
    if (!ToggleProfile(CDepthLookup(view.seaDepth, view.seaDepth2).IsOpen(), thisProfile, otherProfile)) {
        ShowNoDepthData();
        return;
    }
    if (view.GetDocument())
        view.GetDocument()->UpdateAllViews();
}

} // namespace

void WXZephrinView::Render(wxCommandEvent&)
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;
    const CDepthLookup depth(seaDepth, seaDepth2);
    switch (ChooseDepthMapAction(depth.IsOpen(), depthMapShown)) {
    case DepthMapAction::NoDatabase: ShowNoDepthData(); return;
    case DepthMapAction::SwitchOff:
        doc->showBitmap = false;
        depthMapShown = false;
        doc->UpdateAllViews();
        showMosaic = false;
        return;
    case DepthMapAction::Render: break;
    }

    depthMapShown = true;
    doc->OnDevid(SpareCommandEvent());

    wxBusyCursor busy;
    wxProgressDialog progress(CDepthMap::kProgressTitle, CDepthMap::kProgressMessage,
                              CDepthMap::kProgressMaximum, nullptr, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    scale = kFieldImageScale;
    // The map must lie under the chart the next pass draws: its centre at the new scale, not the
    // one the last pass chose at the old scale (exact below scale 1, whole degrees above).
    SetCentre();
    doc->renderImage = false;
    if (!fieldImage.IsOk())
        fieldImage.Create(kFieldImageWidth, kFieldImageHeight, false);
    unsigned char* rgb = fieldImage.GetData();
    std::memset(rgb, 255, size_t(kFieldImageWidth) * kFieldImageHeight * 3);
    CDepthMap::Render(depth, centreLat, centreLon, rgb, [&progress](int value) { progress.Update(value); });

    doc->showBitmap = true;
    doc->UpdateAllViews();
}

void WXZephrinView::OnUpdateRender(wxUpdateUIEvent& event)
{
    event.Check(depthMapShown);
    event.Enable(!animating);
}

void WXZephrinView::OnView3dplot(wxCommandEvent&)
{
    ProfileCommand(*this, leftProfile, rightProfile);
}

void WXZephrinView::OnUpdateView3dplot(wxUpdateUIEvent& event)
{
    event.Check(leftProfile);
    event.Enable(!animating);
}

void WXZephrinView::OnViewRight3dplot(wxCommandEvent&)
{
    ProfileCommand(*this, rightProfile, leftProfile);
}

void WXZephrinView::OnUpdateViewRight3dplot(wxUpdateUIEvent& event)
{
    event.Check(rightProfile);
    event.Enable(!animating);
}

void WXZephrinView::DrawDepthProfile(CChartPainter& painter, wxPoint ownPosition)
{
    const auto side = ShownProfile(leftProfile, rightProfile);
    if (!side)
        return;
    PainterProfileSink sink(painter, *this);
    CDepthProfile::Draw(*side, CChartProjection(scale, centreLat, centreLon),
                        CDepthLookup(seaDepth, seaDepth2), ownPosition, sink);
}
