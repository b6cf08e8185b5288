// Arrow colours and the GRIB wind arrows over the picture.
#include "nimbra/xnimbraView.h"

#include "kit/DcPainter.h"
#include "nimbra/CArrowColor.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/WindArrows.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"
#include "platform/Settings.h"

#include <wx/config.h>
#include <wx/pen.h>

namespace {

ChartRGB PenColour(const wxPen* pen, ChartRGB fallback)
{
    // A missing pen, or one that is not valid, leaves the stored colour in place.
    if (!pen || !pen->IsOk())
        return fallback;
    const wxColour c = pen->GetColour();
    return ChartRGB{c.Red(), c.Green(), c.Blue()};
}

// The colours of the store as the view reads them (its own default for "GendGreen" is 0); only
// the low 8 bits of a value count.
void StoredArrowColours(WindArrowStyle& style)
{
    // These colours come from the shared settings store, not the program's own store.
    wxConfigBase* config = SettingsStore(SharedSettingsName);
    auto byte = [config](const char* key, long fallback) {
        // A stored value of 300 gives 300 & 0xFF = 44, so out-of-range values wrap instead of
        // saturating.
        return static_cast<unsigned char>(config->ReadLong(key, fallback) & 0xFF);
    };
    style.low = ChartRGB{byte("GstartRed", 0), byte("GstartGreen", 0), byte("GstartBlue", 255)};
    style.mid = ChartRGB{byte("GmidRed", 255), byte("GmidGreen", 255), byte("GmidBlue", 0)};
    style.high = ChartRGB{byte("GendRed", 250), byte("GendGreen", 0), byte("GendBlue", 0)};
}

wxPen* NewArrowPen(int red, int green, int blue)
{
    // The components are masked to one byte the same way as the stored colours.
    return new wxPen(wxColour(red & 0xFF, green & 0xFF, blue & 0xFF), 1, wxPENSTYLE_SOLID);
}

} // namespace

void xnimbraView::OnChannelGribcolors(wxCommandEvent&)
{
    CArrowColor editor(MainFrame(), -1, "Wind/Sea Advanced Palette Editor", wxDefaultPosition, wxDefaultSize,
                       wxDEFAULT_DIALOG_STYLE);
    // The editor's result is not checked; the pens are rebuilt whether it was accepted or
    // cancelled.
    editor.ShowModal();
    // However the editor was closed its members follow its sliders.
    delete arrowLowPen;
    delete arrowMidPen;
    delete arrowHighPen;
    arrowLowPen = NewArrowPen(editor.startRed, editor.startGreen, editor.startBlue);
    arrowMidPen = NewArrowPen(editor.midRed, editor.midGreen, editor.midBlue);
    arrowHighPen = NewArrowPen(editor.endRed, editor.endGreen, editor.endBlue);
    if (wxDocument* doc = GetDocument())
        doc->UpdateAllViews();
}

void xnimbraView::DrawWindArrows(wxDC& dc)
{
    xnimbraDoc* doc = Doc();
    // Arrows are drawn only when a GRIB file is loaded and the picture has at least one row.
    if (!doc || !doc->model.gribLoaded || doc->model.pictureHeight < 1)
        return;
    WindArrowStyle style;
    StoredArrowColours(style);
    // The pens from the editor take precedence over the stored colours.
    style.low = PenColour(arrowLowPen, style.low);
    style.mid = PenColour(arrowMidPen, style.mid);
    style.high = PenColour(arrowHighPen, style.high);
    style.fixedLength = fixedArrowLength;
    // The scale is the displayed width over the full picture width: a view at half the picture
    // width gives 0.5.
    style.scale = displayWidth / static_cast<double>(CPictureModel::kPictureWidth);
    // A display width of 0 would give a scale of 0; 1.0 draws the arrows at picture size instead.
    if (style.scale == 0)
        style.scale = 1.0;
    CDcPainter painter(dc);
    DrawWindOverlay(painter, doc->model, style);
}
