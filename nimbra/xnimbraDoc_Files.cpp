// Archive, delete, working folder and units.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/PictureFiles.h"
#include "nimbra/xnimbraFrame.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

namespace {

// Looked up on each call, so a write goes to whatever store SettingsStore returns for the
// program's own settings at that moment.
wxConfigBase* Store()
{
    return SettingsStore(NIMBRA_SETTINGS);
}

// The services' picture folder, or an empty string when there are no services.
wxString PictureFolder()
{
    const NimbraServices* services = Services();
    return services ? services->pictureFolder : wxString();
}

} // namespace

// Refuses with a message when there is no picture. Otherwise the archive folder is made before the
// chooser opens in it, and only the file part of the proposed path is offered as the name. A
// cancelled chooser ends silently; a failed archive shows its reason.
void xnimbraDoc::OnFileSaveAs(wxCommandEvent&)
{
    if (!HasPictureFor("Nothing was archived."))
        return;
    const wxString folder = ArchiveFolder(PictureFolder());
    wxString error;
    if (!MakeArchiveFolder(folder, &error)) {
        ShowMessage(error, "Message");
        return;
    }
    wxFileDialog chooser(MainFrame(), "Archive file", folder,
                         wxFileNameFromPath(ProposedArchivePath(PictureFolder(), GetFilename())), "",
                         wxFD_SAVE);
    if (chooser.ShowModal() != wxID_OK)
        return;
    // The picture file the model was read from is archived to the path the person picked.
    if (!ArchivePicture(model.fileName, chooser.GetPath(), &error))
        ShowMessage(error, "Message");
}

void xnimbraDoc::OnFaxDelete(wxCommandEvent& event)
{
    if (!HasPictureFor("Nothing was deleted."))
        return;
    // Only Yes deletes; No and Cancel both leave the file and the document as they are.
    if (ShowMessage("Confirm Delete?", "Confirm", wxYES_NO | wxCANCEL) != wxYES)
        return;
    wxString error;
    if (!DeletePictureFile(GetFilename(), &error))
        ShowMessage(error, "Message");
    // Reached after any delete attempt, failed or not, so the document closes once the person has
    // confirmed.
    OnClose(event);
}

void xnimbraDoc::OnConfigurationSetdefaultdirectory(wxCommandEvent&)
{
    ChoosePictureFolder([] {
        wxDirDialog chooser(MainFrame(), "Please select folder", "");
        return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
    });
}

// Asks again after each No or Cancel on the confirmation, so the loop ends only on a confirmed
// folder (true) or an empty choice (false). For example, picking /data, answering No, then
// cancelling the folder dialog returns false and stores nothing.
bool xnimbraDoc::ChoosePictureFolder(const std::function<wxString()>& chooseFolder)
{
    for (;;) {
        const wxString chosen = chooseFolder();
        if (chosen.empty())
            return false;
        if (ShowMessage("Confirm ? " + chosen, "Confirm Working Directory", wxYES_NO | wxCANCEL) == wxYES) {
            SetPictureFolder(chosen);
            return true;
        }
    }
}

void xnimbraDoc::SetPictureFolder(const wxString& chosen)
{
    // A slash is appended, so /data is kept as /data/; the same string goes to the document
    // manager, the services and the DefaultDirectory setting.
    const wxString folder = chosen + "/";
    if (wxDocManager* manager = GetDocumentManager())
        manager->SetLastDirectory(folder);
    if (NimbraServices* services = Services())
        services->pictureFolder = folder;
    Store()->Write("DefaultDirectory", folder);
}

void xnimbraDoc::SetUnits(const wxString& units)
{
    // One setting for all pictures: the others read out in the new units from now on too.
    model.units = units;
    if (wxDocManager* manager = GetDocumentManager())
        for (wxDocument* doc : manager->GetDocumentsVector())
            if (auto* picture = wxDynamicCast(doc, xnimbraDoc))
                picture->model.units = units;
    Store()->Write("Units", units);
}

void xnimbraDoc::OnConfigurationUnitsMetrickmcelsius(wxCommandEvent&)
{
    SetUnits("METRIC");
}

void xnimbraDoc::OnUpdateConfigurationUnitsMetrickmcelsius(wxUpdateUIEvent& event)
{
    // Each units item is checked by an exact match on the code SetUnits stored.
    event.Check(model.units == "METRIC");
}

void xnimbraDoc::OnConfigurationUnitsNautical(wxCommandEvent&)
{
    SetUnits("NAUTICAL");
}

void xnimbraDoc::OnUpdateConfigurationUnitsNautical(wxUpdateUIEvent& event)
{
    event.Check(model.units == "NAUTICAL");
}

void xnimbraDoc::OnConfigurationUnitsNauticalus(wxCommandEvent&)
{
    SetUnits("NAUTICALUS");
}

void xnimbraDoc::OnUpdateConfigurationUnitsNauticalus(wxUpdateUIEvent& event)
{
    event.Check(model.units == "NAUTICALUS");
}

void xnimbraDoc::OnConfigurationUnitsMeteorological(wxCommandEvent&)
{
    SetUnits("MET");
}

void xnimbraDoc::OnUpdateConfigurationUnitsMeteorological(wxUpdateUIEvent& event)
{
    event.Check(model.units == "MET");
}

void xnimbraDoc::OnConfigurationUnitsMeterologicalus(wxCommandEvent&)
{
    SetUnits("METUS");
}

void xnimbraDoc::OnUpdateConfigurationUnitsMeterologicalus(wxUpdateUIEvent& event)
{
    event.Check(model.units == "METUS");
}
