// The depth commands of the chart view: the depth and elevation map rendered into the field image,
// the two 3D profile switches, and the relief view the chart pass draws while a profile is on.
// The work itself is done by CDepthMap and CDepthProfile; these are the window's ends of it.
#include "core/DepthLookup.h"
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

// The profile drawn through the chart's painter (which joins the samples of a row into one
// polyline), in the colours of the view's pens.
class PainterProfileSink : public CProfileSink {
public:
    PainterProfileSink(CChartPainter& thePainter, ChartRGB theGreen, ChartRGB theBlue, ChartRGB theBrown, ChartRGB theRed)
        : painter(thePainter), green(theGreen), blue(theBlue), brown(theBrown), red(theRed)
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

// A profile command: this profile toggled and the other one off, or the message without a grid.
void ProfileCommand(WXZephrinView& view, const CDepthLookup& depth, bool& thisProfile, bool& otherProfile)
{
    if (!DepthGridOpenOrSaySo(depth) || !ToggleProfile(depth.IsOpen(), thisProfile, otherProfile))
        return;
    if (WXZephrinDoc* doc = view.Doc())
        doc->ShownChanged();
}

} // namespace

void WXZephrinView::Render(wxCommandEvent&)
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;
    const CDepthLookup depth(data.seaDepth, data.seaDepth2);
    switch (ChooseDepthMapAction(depth.IsOpen(), display.depthMapShown)) {
    case DepthMapAction::NoDatabase: DepthGridOpenOrSaySo(depth); return;
    case DepthMapAction::SwitchOff:
        doc->showBitmap = false;
        display.depthMapShown = false;
        doc->ShownChanged();
        display.showMosaic = false;
        return;
    case DepthMapAction::Render: break;
    }

    display.depthMapShown = true;
    doc->OnDevid(SpareCommandEvent());

    wxBusyCursor busy;
    wxProgressDialog progress(CDepthMap::kProgressTitle, CDepthMap::kProgressMessage,
                              CDepthMap::kProgressMaximum, nullptr, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    place.scale = kFieldImageScale;
    // The map must lie under the chart the next pass draws: its centre at the new scale, not the
    // one the last pass chose at the old scale (exact below scale 1, whole degrees above).
    SetCentre();
    doc->renderImage = false;
    if (!field.image.IsOk())
        field.image.Create(kFieldImageWidth, kFieldImageHeight, false);
    unsigned char* rgb = field.image.GetData();
    std::memset(rgb, 255, size_t(kFieldImageWidth) * kFieldImageHeight * 3);
    CDepthMap::Render(depth, place.centreLat, place.centreLon, rgb,
                      [&progress](int value) { progress.Update(value); });

    doc->showBitmap = true;
    doc->ShownChanged();
}

void WXZephrinView::OnUpdateRender(wxUpdateUIEvent& event)
{
    event.Check(display.depthMapShown);
    event.Enable(!stepping.animating);
}

void WXZephrinView::OnView3dplot(wxCommandEvent&)
{
    ProfileCommand(*this, CDepthLookup(data.seaDepth, data.seaDepth2), display.leftProfile,
                   display.rightProfile);
}

void WXZephrinView::OnUpdateView3dplot(wxUpdateUIEvent& event)
{
    event.Check(display.leftProfile);
    event.Enable(!stepping.animating);
}

void WXZephrinView::OnViewRight3dplot(wxCommandEvent&)
{
    ProfileCommand(*this, CDepthLookup(data.seaDepth, data.seaDepth2), display.rightProfile,
                   display.leftProfile);
}

void WXZephrinView::OnUpdateViewRight3dplot(wxUpdateUIEvent& event)
{
    event.Check(display.rightProfile);
    event.Enable(!stepping.animating);
}

void WXZephrinView::DrawDepthProfile(CChartPainter& painter, wxPoint ownPosition)
{
    const auto side = ShownProfile(display.leftProfile, display.rightProfile);
    if (!side)
        return;
    PainterProfileSink sink(painter, RGBOf(pens.green), RGBOf(pens.blue), RGBOf(pens.brown), RGBOf(pens.red));
    CDepthProfile::Draw(*side, CChartProjection(place.scale, place.centreLat, place.centreLon),
                        CDepthLookup(data.seaDepth, data.seaDepth2), ownPosition, sink);
}
