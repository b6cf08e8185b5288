// The chart view's picture mosaic (the image viewer's map files painted under the chart) and
// the files dropped on the chart window.
#include "zephrin/actions/DroppedFiles.h"
#include "zephrin/chart/MapMosaic.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinServices.h"

#include <wx/utils.h>

namespace {

// The data folder the image viewer exports into: the program's, or the document's copy of it
// when the view runs without the program's services (tests).
wxString MapFolder(const WXZephrinDoc* doc)
{
    if (const ZephrinServices* services = Services())
        return services->workingFolder;
    return doc ? doc->workingFolder : wxString();
}

// How long a drop holds the window before the file is opened.
constexpr unsigned long kDropWaitMs = 3000;

} // namespace

void WXZephrinView::ReadSat(wxCommandEvent&)
{
    if (display.showMosaic) {
        display.showMosaic = false;
    } else {
        display.showMosaic = true;
        field.mosaicDirty = true;
    }
    ShownChanged();
}

void WXZephrinView::OnUpdateReadSat(wxUpdateUIEvent& event)
{
    event.Check(display.showMosaic);
    event.Enable(!stepping.animating);
}

void WXZephrinView::DrawSat()
{
    wxBusyCursor busy;
    field.mosaicDirty = false;
    field.contoursInImage = false;
    MarkChartStale();
    // The map files are placed at the field image's own scale, and the chart stays there.
    place.scale = 5;
    if (!field.image.IsOk())
        field.image.Create(kFieldImageWidth, kFieldImageHeight, false);
    const CMapMosaic::Result result =
        CMapMosaic::Draw(MapFolder(Doc()), place.centreLat, place.centreLon, field.image.GetData());
    // The tick asks for no redraw while this is set; the chart pass clears it after its
    // field-image step.
    if (result.filesFound > 0)
        field.busyDrawing = true;
}

void WXZephrinView::PaintMosaicOver()
{
    field.mosaicDirty = false;
    field.contoursInImage = false;
    MarkChartStale();
    if (field.image.IsOk())
        CMapMosaic::Paint(MapFolder(Doc()), place.centreLat, place.centreLon, field.image.GetData());
}

void WXZephrinView::Drop(wxDropFilesEvent& event)
{
    wxMilliSleep(kDropWaitMs);
    const std::optional<wxString> path = FileOfDrop(event.GetNumberOfFiles(), event.GetFiles());
    WXZephrinDoc* doc = Doc();
    if (!path || !doc)
        return;
    // Drawn as the open leaves the chart, whether it opens or not (ShownChanged).
    if (KindOfChartFile(*path) == ChartFileKind::Track)
        doc->OpenYotreps(*path);
    else
        doc->OpenGrib(*path);
}
