// Outline alignment and reference position.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/ReferenceStation.h"
#include "platform/Settings.h"

#include <wx/filefn.h>
#include <wx/utils.h>

#include <memory>

namespace {

// The tracker's own store, where it keeps its station; only ever read here.
const char* const TRACKER_SETTINGS = "NIMBRAG";

// A private copy of the tracker's store as it is now on disc (the tracker may have moved its
// station since this program started); it is never written back. Null when there is none.
std::unique_ptr<wxConfigBase> TrackerStoreCopy()
{
    if (!wxFileExists(SettingsFilePath(TRACKER_SETTINGS)))
        return nullptr;
    return OpenSettingsFile(TRACKER_SETTINGS, SettingsFilePath(TRACKER_SETTINGS));
}

} // namespace

void xnimbraDoc::OnNoaaRight(wxCommandEvent&)
{
    model.outlineShift += 1;
    UpdateAllViews();
}

void xnimbraDoc::OnUpdateNoaaRight(wxUpdateUIEvent& event)
{
    event.Enable(model.HasPlace()); // an outline to move
}

void xnimbraDoc::OnNoaaAdd2secondstotime(wxCommandEvent&)
{
    wxBusyCursor busy; // the per-row tables from the orbit again
    model.MoveOutlineInTime(2);
    UpdateAllViews();
}

void xnimbraDoc::OnUpdateNoaaAdd2secondstotime(wxUpdateUIEvent& event)
{
    event.Enable(model.HasPlace()); // an outline to move
}

void xnimbraDoc::OnNoaaSubtract2seconds(wxCommandEvent&)
{
    wxBusyCursor busy; // the per-row tables from the orbit again
    model.MoveOutlineInTime(-2);
    UpdateAllViews();
}

void xnimbraDoc::OnUpdateNoaaSubtract2seconds(wxUpdateUIEvent& event)
{
    event.Enable(model.HasPlace()); // an outline to move
}

void xnimbraDoc::OnNoaaLeft(wxCommandEvent&)
{
    model.outlineShift -= 1;
    UpdateAllViews();
}

void xnimbraDoc::OnUpdateNoaaLeft(wxUpdateUIEvent& event)
{
    event.Enable(model.HasPlace()); // an outline to move
}

void xnimbraDoc::OnNoaaRollLeft(wxCommandEvent&)
{
    model.overlaySlant = static_cast<float>(static_cast<double>(model.overlaySlant) + 0.2);
    UpdateAllViews();
}

void xnimbraDoc::OnUpdateNoaaRollLeft(wxUpdateUIEvent& event)
{
    event.Enable(model.HasPlace()); // an outline to move
}

void xnimbraDoc::OnNoaaRollRight(wxCommandEvent&)
{
    model.overlaySlant = static_cast<float>(static_cast<double>(model.overlaySlant) - 0.2);
    UpdateAllViews();
}

void xnimbraDoc::OnUpdateNoaaRollRight(wxUpdateUIEvent& event)
{
    event.Enable(model.HasPlace()); // an outline to move
}

void xnimbraDoc::OnNoaaResetreferencelocaction(wxCommandEvent&)
{
    // No program writes "Lat" and "Lon" into the shared store; the tracker keeps its station in
    // its own store, which is read when the shared one has none.
    const std::unique_ptr<wxConfigBase> tracker = TrackerStoreCopy();
    ReadReferenceStation(*SettingsStore(NIMBRA_SETTINGS), tracker.get(), &model.referenceLat,
                         &model.referenceLon);
    UpdateAllViews();
}

void xnimbraDoc::OnNoaaResetorigionallocation(wxCommandEvent&)
{
    model.referenceLat = model.pictureStationLat;
    model.referenceLon = model.pictureStationLon;
    UpdateAllViews();
}
