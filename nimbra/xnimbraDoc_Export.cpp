// Map file export: the picture as a map file for the chart viewer, the chart viewer's start and
// the clean-out of its map files.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/PictureExport.h"
#include "platform/Messages.h"
#include "platform/ProgramLauncher.h"

#include <wx/filefn.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <memory>

namespace {

wxString ChartViewerFolder()
{
    const NimbraServices* services = Services();
    return services ? services->chartViewerFolder : WorkingFolder();
}

} // namespace

void xnimbraDoc::OnFileExporttomapfile(wxCommandEvent&)
{
    wxBusyCursor busy;
    std::unique_ptr<wxProgressDialog> progress;
    const MapExportOutcome outcome = ExportMapFile(model, ChartViewerFolder(), [&progress](int value) {
        // Shown once the file was made; it stays until the command ends.
        if (!progress)
            progress =
                std::make_unique<wxProgressDialog>("Exporting Map Progress", "Saving Map - Please Wait ...",
                                                   100, nullptr, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        if (value <= 100)
            progress->Update(value);
    });
    progress.reset();
    // A written file is named, so that the person knows the export is done and where it went.
    const wxString message = outcome.result == MapExportResult::Written
                                 ? wxString::Format("Map file saved as %s", outcome.path)
                                 : MapExportMessage(outcome.result);
    if (!message.empty())
        ShowMessage(MessageWithCause(message, outcome.why), "Message", wxOK);
}

void xnimbraDoc::OnFileLanchmapfileviewer(wxCommandEvent&)
{
    // The chart viewer kept in its data folder, else the installed one; a failed start is not
    // reported.
    const wxString local = ChartViewerFolder() + "WxZephrin";
    if (wxFileExists(local))
        StartProgram(local, {});
    else
        LaunchChartViewer();
}

void xnimbraDoc::OnFileCleanoutoldmapfiles(wxCommandEvent&)
{
    ShowMessage(CleanOutMessage(CleanOutMapFiles(ChartViewerFolder())), "Message", wxOK);
}
