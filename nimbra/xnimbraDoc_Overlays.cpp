// Contours, depth and elevation, GRIB wind overlay.
#include "nimbra/xnimbraDoc.h"

#include "core/DepthLookup.h"
#include "kit/ReadProgressDialog.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/DepthMap.h"
#include "nimbra/picture/GribOverlay.h"
#include "nimbra/xnimbraFrame.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"

#include <wx/ctrlsub.h>
#include <wx/filedlg.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

namespace {

CDepthLookup Depths()
{
    const NimbraServices* services = Services();
    return services ? CDepthLookup(services->seaDepth, services->seaDepth2) : CDepthLookup(nullptr, nullptr);
}

// Runs a left-channel repaint under a busy cursor and the progress dialog.
template <class Paint>
void WithProgress(Paint paint)
{
    wxBusyCursor busy;
    wxProgressDialog dialog("Depth / Elevation Map Progress", "Rendering Map - Please Wait ...", 100, nullptr,
                            wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    paint([&dialog](int value) { dialog.Update(value); });
}

using DepthPainting = bool (*)(CPictureModel&, const CDepthLookup&, const DepthProgress&);

// A depth command's repaint of the left channel: false, after a message, when the picture has no
// place or no depth grid is open (the map would be 0 m everywhere, shown as if it were the
// terrain), and then nothing has changed.
bool PaintLeftChannel(xnimbraDoc& doc, const wxString& refused, DepthPainting paint)
{
    if (!doc.HasPlaceFor(refused))
        return false;
    const CDepthLookup depths = Depths();
    if (!DepthGridOpenOrSaySo(depths))
        return false;
    bool painted = false;
    WithProgress([&](const DepthProgress& progress) { painted = paint(doc.model, depths, progress); });
    return painted;
}

} // namespace

void xnimbraDoc::OnViewContour(wxCommandEvent&)
{
    if (model.showContours) {
        model.showContours = false;
        UpdateAllViews();
        return;
    }
    // Switching contours on always paints the map and traces them anew. They are switched on
    // after the undo copy is taken, so that Undo takes them away with the map.
    if (!PaintLeftChannel(*this, "No contours were drawn.", MakeDepthMap))
        return;
    model.showContours = true;
    UpdateAllViews();
}

void xnimbraDoc::OnUpdateViewContour(wxUpdateUIEvent& event)
{
    // The toolbar's Contour tool is a check tool, the View menu's item a normal one.
    if (event.IsCheckable())
        event.Check(model.showContours);
}

void xnimbraDoc::OnChannelDepthelevationmap(wxCommandEvent&)
{
    if (PaintLeftChannel(*this, "No depth map was drawn.", MakeDepthMap))
        UpdateAllViews();
}

void xnimbraDoc::OnUpdateChannelDepthelevationmap(wxUpdateUIEvent& event)
{
    event.Enable(model.thermalCalibrated);
}

void xnimbraDoc::OnChannelDepthelevationclouds(wxCommandEvent&)
{
    if (PaintLeftChannel(*this, "No elevation blend was drawn.", MakeElevationBlend))
        UpdateAllViews();
}

void xnimbraDoc::OnUpdateChannelDepthelevationclouds(wxUpdateUIEvent& event)
{
    event.Enable(model.thermalCalibrated);
}

void xnimbraDoc::OpenGrib(const wxString& path)
{
    if (!HasPlaceFor("No GRIB overlay was opened."))
        return;
    gribCombo = nullptr;
    if (auto* view = wxDynamicCast(GetFirstView(), xnimbraView); view && view->childFrame)
        gribCombo = dynamic_cast<wxItemContainer*>(wxWindow::FindWindowById(ID_GRIB_COMBO, view->childFrame));

    wxBusyCursor busy; // unpacking and decoding the file (a message shows the normal pointer)
    GribOpenResult result;
    {
        ReadProgressDialog progress("Opening a Grib File", path);
        result = OpenGribOverlay(model, path, WorkingFolder() + "xnimbra-wkfile.grb", progress.Callback());
    }
    if (!result.notice.empty())
        ShowMessage(result.notice, "Message", wxOK | wxCENTRE);
    if (!result.loaded) {
        // The overlay on show, if any, stays.
        if (!result.cancelled)
            ShowMessage(result.problem, "Message", wxOK | wxCENTRE | wxICON_ERROR);
        return;
    }
    if (!result.warning.empty())
        ShowMessage(result.warning, "Message", wxOK | wxICON_WARNING);
    if (gribCombo) {
        gribCombo->Clear();
        for (const wxString& label : model.gribEntryLabels)
            gribCombo->Append(label);
        if (model.gribEntry >= 0)
            gribCombo->SetSelection(model.gribEntry);
    }
    if (!result.current)
        ShowMessage("Warning - GribFile not current for this picture.", "Message", wxOK | wxCENTRE);
    UpdateAllViews();
}

void xnimbraDoc::OnGribDrop(wxUpdateUIEvent&)
{
    if (const NimbraServices* services = Services())
        OpenGrib(services->droppedGribPath);
}

void xnimbraDoc::OnChannelGriboverlay(wxCommandEvent&)
{
    if (model.gribLoaded) {
        if (gribCombo)
            gribCombo->Clear();
        model.gribLoaded = false;
        UpdateAllViews();
        return;
    }
    if (!HasPlaceFor("No GRIB overlay was opened."))
        return;
    const NimbraServices* services = Services();
    wxFileDialog dialog(MainFrame(), "Please select GRIB file",
                        services ? services->pictureFolder : wxString(), wxString(),
                        "Grib files (*.grb;*.bz2) |*.bz2;*.grb|All Files (*.*)|*.*||", wxFD_OPEN);
    if (dialog.ShowModal() != wxID_OK)
        return;
    OpenGrib(dialog.GetPath());
}

void xnimbraDoc::OnUpdateChannelGriboverlay(wxUpdateUIEvent& event)
{
    event.Check(model.gribLoaded);
}

void xnimbraDoc::OnChannelGribwindb(wxCommandEvent&)
{
    model.showWindBarbs = !model.showWindBarbs;
    UpdateAllViews();
}

void xnimbraDoc::OnUpdateChannelGribwindb(wxUpdateUIEvent& event)
{
    event.Check(model.showWindBarbs);
}

namespace {

// Steps the shown entry; at either end of the list the selection stays.
void StepEntry(xnimbraDoc& doc, int delta)
{
    CPictureModel& model = doc.model;
    int entry = model.gribEntry;
    if (doc.gribCombo && doc.gribCombo->GetSelection() != wxNOT_FOUND)
        entry = doc.gribCombo->GetSelection();
    if (!SelectGribEntry(model, entry + delta))
        SelectGribEntry(model, entry);
    if (doc.gribCombo && model.gribEntry >= 0 &&
        model.gribEntry < static_cast<int>(doc.gribCombo->GetCount()))
        doc.gribCombo->SetSelection(model.gribEntry);
    doc.UpdateAllViews();
}

} // namespace

void xnimbraDoc::OnGrbminus(wxCommandEvent&)
{
    StepEntry(*this, -1);
}

void xnimbraDoc::OnUpdateGrbminus(wxUpdateUIEvent& event)
{
    event.Enable(model.gribLoaded);
}

void xnimbraDoc::OnGribCombo(wxCommandEvent& event)
{
    SelectGribEntry(model, event.GetSelection());
    UpdateAllViews();
}

void xnimbraDoc::OnUpdateGrbcombo(wxUpdateUIEvent& event)
{
    event.Enable(model.gribLoaded);
}

void xnimbraDoc::OnGrbplus(wxCommandEvent&)
{
    StepEntry(*this, 1);
}

void xnimbraDoc::OnUpdateGrbplus(wxUpdateUIEvent& event)
{
    event.Enable(model.gribLoaded);
}
