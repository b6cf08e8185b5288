// Display switches.
#include "nimbra/xnimbraView.h"

#include "kit/About.h"
#include "nimbra/CBlend.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/WhenDestroyed.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

namespace {

wxConfigBase* Store()
{
    return SettingsStore(NIMBRA_SETTINGS);
}

const char* const kRestartNotice = "Changes will not take effect until Nimbra is restarted";

// A layer drawn from the picture's place shows only where there is a place to draw it from: on a
// picture without one it shows off, and switching it on is refused.
void SwitchLayer(xnimbraDoc& doc, bool& shown, const wxString& refused)
{
    // HasPlaceFor is handed the refusal text; when it returns false, the flag keeps its value and
    // nothing is repainted.
    if (!doc.HasPlaceFor(refused))
        return;
    shown = !shown;
    doc.UpdateAllViews();
}

bool LayerShown(const xnimbraDoc& doc, bool shown)
{
    // The check mark follows what is drawn. A flag left on from an earlier picture still shows
    // unchecked on a picture without a place.
    return shown && doc.model.HasPlace();
}

} // namespace

wxString xnimbraView::StoredOverlaySetting()
{
    // With no stored value, the standard overlay is reported.
    return Store()->Read("Overlay", "STD");
}

wxString xnimbraView::StoredTrackSetting()
{
    // With no stored value, the 2000 track is reported.
    return Store()->Read("Track", "2000");
}

void xnimbraView::OnPictureHappyface(wxCommandEvent&)
{
    // "Meet the programmer": the program's credits.
    CAbout dialog(MainFrame(), wxID_ANY, _("About"));
    dialog.ShowModal();
}

void xnimbraView::OnUpdatePictureHappyface(wxUpdateUIEvent&)
{
}

void xnimbraView::OnViewLandoutline(wxCommandEvent&)
{
    // Without a document, the command does nothing.
    if (xnimbraDoc* doc = Doc())
        SwitchLayer(*doc, doc->model.showLandOutline, "No coastline can be drawn on this picture.");
}

void xnimbraView::OnUpdateViewLandoutline(wxUpdateUIEvent& event)
{
    if (xnimbraDoc* doc = Doc())
        event.Check(LayerShown(*doc, doc->model.showLandOutline));
}

void xnimbraView::OnViewGrid(wxCommandEvent&)
{
    if (xnimbraDoc* doc = Doc())
        SwitchLayer(*doc, doc->model.showGrid, "No grid can be drawn on this picture.");
}

void xnimbraView::OnUpdateViewGrid(wxUpdateUIEvent& event)
{
    if (xnimbraDoc* doc = Doc())
        event.Check(LayerShown(*doc, doc->model.showGrid));
}

void xnimbraView::OnNoaaSetcursorlocation(wxCommandEvent&)
{
    if (xnimbraDoc* doc = Doc()) {
        // The message is shown by HasPlaceFor. The mode and the cursor change only when the
        // picture has a place.
        if (!doc->HasPlaceFor("No reference position can be set on this picture."))
            return;
        // In mode 3, a left-button release hands its point to OnLButtonDblClk, which takes the
        // reference position from the pointer.
        doc->model.mouseMode = 3;
        doc->pictureCursor = wxCursor(wxCURSOR_CROSS);
        // This stays true until a click sets the reference, so the check mark of the entry shows
        // that the command is armed.
        doc->setLocationPending = true;
    }
}

void xnimbraView::OnUpdateNoaaSetcursorlocation(wxUpdateUIEvent& event)
{
    if (xnimbraDoc* doc = Doc())
        event.Check(doc->setLocationPending);
}

void xnimbraView::OnViewLowresolutionoverlay(wxCommandEvent&)
{
    // The choice is written to the store and also kept in overlaySetting. The check marks of the
    // two resolution entries move at once, while the notice tells the user that it applies after a
    // restart.
    Store()->Write("Overlay", "LOW");
    overlaySetting = "LOW";
    ShowMessage(kRestartNotice, "", wxOK | wxICON_INFORMATION);
}

void xnimbraView::OnUpdateViewLowresolutionoverlay(wxUpdateUIEvent& event)
{
    // Only the exact string "LOW" checks this entry; any other stored value leaves it unchecked.
    event.Check(overlaySetting == "LOW");
}

void xnimbraView::OnViewStandardresolution(wxCommandEvent&)
{
    Store()->Write("Overlay", "STD");
    overlaySetting = "STD";
    ShowMessage(kRestartNotice, "", wxOK | wxICON_INFORMATION);
}

void xnimbraView::OnUpdateViewStandardresolution(wxUpdateUIEvent& event)
{
    event.Check(overlaySetting == "STD");
}

void xnimbraView::OnViewSatelliteelevations(wxCommandEvent&)
{
    if (xnimbraDoc* doc = Doc()) {
        // The flag lives in the model, so every view of the document draws or hides the elevations
        // together.
        doc->model.showElevations = !doc->model.showElevations;
        doc->UpdateAllViews();
    }
}

void xnimbraView::OnUpdateViewSatelliteelevations(wxUpdateUIEvent&)
{
    // The menu keeps the entry's check mark itself.
}

void xnimbraView::ActivateBlend()
{
    // Only one blend dialog is made per view; later commands reuse it.
    if (blendDialog)
        return;
    blendDialog = new CBlend(MainFrame());
    // The weak reference becomes null if the dialog is destroyed some other way, and the callback
    // then does nothing instead of destroying it twice.
    WhenDestroyed(this, [dialog = wxWeakRef<CBlend>(blendDialog)] {
        if (dialog)
            dialog->Destroy();
    });
}

void xnimbraView::OnNoaaBlend(wxCommandEvent& event)
{
    ActivateBlend();
    // ActivateBlend has run first, so blendDialog is set. The document is handed over on each
    // command, before the dialog is shown and applied.
    blendDialog->doc = Doc();
    blendDialog->Show();
    // The menu's command event is passed on, so the blend is applied as soon as the dialog opens.
    blendDialog->OnApply(event);
}

namespace {

void SetTrack(xnimbraView& view, const char* setting)
{
    // The view keeps the setting for the check marks, and the store keeps it for
    // StoredTrackSetting. Each of the three entries compares against the exact strings "2000",
    // "200" and "NONE".
    view.trackSetting = setting;
    Store()->Write("Track", setting);
    if (xnimbraDoc* doc = view.Doc())
        doc->UpdateAllViews();
}

} // namespace

void xnimbraView::OnViewVesseltrack2000nm(wxCommandEvent&)
{
    SetTrack(*this, "2000");
}

void xnimbraView::OnUpdateViewVesseltrack2000nm(wxUpdateUIEvent& event)
{
    event.Check(trackSetting == "2000");
}

void xnimbraView::OnViewVesseltrack200nm(wxCommandEvent&)
{
    SetTrack(*this, "200");
}

void xnimbraView::OnUpdateViewVesseltrack200nm(wxUpdateUIEvent& event)
{
    event.Check(trackSetting == "200");
}

void xnimbraView::OnViewVesseltrackNone(wxCommandEvent&)
{
    SetTrack(*this, "NONE");
}

void xnimbraView::OnUpdateViewVesseltrackNone(wxUpdateUIEvent& event)
{
    event.Check(trackSetting == "NONE");
}

void xnimbraView::OnChannelGribshaftfixed(wxCommandEvent&)
{
    // The setting is kept only in the view and is not written to the store. DrawWindArrows reads
    // it as the style's fixed length.
    fixedArrowLength = !fixedArrowLength;
    if (xnimbraDoc* doc = Doc())
        doc->UpdateAllViews();
}

void xnimbraView::OnUpdateChannelGribshaftfixed(wxUpdateUIEvent& event)
{
    event.Check(fixedArrowLength);
}
