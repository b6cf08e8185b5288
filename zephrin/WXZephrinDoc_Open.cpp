// Opening GRIB files into the chart document: the open command, the framework's document
// opening, the recent-file list and OpenGrib, which runs the stages of zephrin/actions/GribOpen
// and does the window's part: the chooser, the messages and the layer switches. What an open,
// a failed one or a cancelled one leaves on show is drawn through ShownChanged, which every way
// of opening a file passes through.
#include "zephrin/WXZephrinDoc.h"

#include "kit/ReadProgressDialog.h"
#include "platform/Messages.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"
#include "zephrin/actions/GribOpen.h"

#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filehistory.h>

#include <optional>

bool WXZephrinDoc::OnOpenDocument(const wxString& path)
{
    SetFilename(path, true);
    Modify(false);
    // Drawn once, by the open itself (ShownChanged): the framework's Modify does not draw.
    return OpenGrib(path);
}

void WXZephrinDoc::OnPlotGrib(wxCommandEvent&)
{
    wxWindow* parent = Services() ? Services()->mainFrame : nullptr;
    // A desktop start works in the home folder: the dialog starts where the program's files are,
    // the folder last chosen in it (kept by the document manager, which the program starts at the
    // data folder), else the data folder.
    wxDocManager* manager = GetDocumentManager();
    const wxString folder = manager ? manager->GetLastDirectory() : workingFolder;
    wxFileDialog dialog(parent, "Open a Grib File", folder, "",
                        "Grib files (*.grb;*.bz2) |*.bz2;*.grb|All Files (*.*)|*.*||", wxFD_OPEN,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_CANCEL) {
        // The records stay loaded; nothing shows them, from the chart drawn now on.
        TakeRecordsOffChart();
        ShownChanged();
        return;
    }
    if (manager)
        manager->SetLastDirectory(wxPathOnly(dialog.GetPath()));
    OpenGrib(dialog.GetPath());
}

void WXZephrinDoc::OnMRUFile(wxCommandEvent& event)
{
    wxDocManager* manager = GetDocumentManager();
    wxFileHistory* history = manager ? manager->GetFileHistory() : nullptr;
    const int index = event.GetId() - wxID_FILE1;
    if (!history || index < 0 || static_cast<size_t>(index) >= history->GetCount())
        return;
    const wxString file = history->GetHistoryFile(index);
    if (!file.empty())
        OnOpenDocument(file);
}

void WXZephrinDoc::FindRecordCombo()
{
    wxView* view = GetFirstView();
    wxWindow* frame = view ? view->GetFrame() : nullptr;
    if (!frame && view && view->GetDocChildFrame())
        frame = view->GetDocChildFrame()->GetWindow();
    recordCombo = frame ? wxDynamicCast(frame->FindWindow(ID_GRBCOMBO), wxComboBox) : nullptr;
}

void WXZephrinDoc::AddToFileHistory(const wxString& path)
{
    wxDocManager* manager = GetDocumentManager();
    wxFileHistory* history = manager ? manager->GetFileHistory() : nullptr;
    if (!history)
        return;
    for (size_t i = 0; i < history->GetCount(); ++i)
        if (history->GetHistoryFile(i) == path)
            return;
    manager->AddFileToHistory(path);
}

void WXZephrinDoc::SelectComboEntry(int index)
{
    if (recordCombo && index >= 0 && static_cast<size_t>(index) < recordCombo->GetCount())
        recordCombo->SetSelection(index);
}

GribLoadStart WXZephrinDoc::StartOpen()
{
    if (stackGribs) {
        if (openCount <= 1)
            return GribLoadStart::Append;
        openCount = 0;
        return GribLoadStart::RestartLists;
    }
    openCount = 0;
    return GribLoadStart::Fresh;
}

void WXZephrinDoc::TakeLabels(const RecordLabels& labels)
{
    for (const LabelledRecord& labelled : labels.vectors) {
        vectorLabels[vectorLabelCount] = labelled.label;
        vectorLabelRecord[vectorLabelCount] = labelled.record;
        ++vectorLabelCount;
    }
    for (const LabelledRecord& labelled : labels.scalars) {
        bitmapLabels[bitmapLabelCount] = labelled.label;
        bitmapLabelRecord[bitmapLabelCount] = labelled.record;
        ++bitmapLabelCount;
    }
    if (recordCombo)
        for (const wxString& entry : labels.chooserEntries)
            recordCombo->Append(entry);
}

bool WXZephrinDoc::OpenGrib(wxString path)
{
    FindRecordCombo();
    AddToFileHistory(path);
    ++openCount;
    const GribLoadStart start = StartOpen();
    const wxString previousPath = gribPath;
    gribPath = path;

    const DecodeOutcome decoded = DecodeFile(path, start);
    if (!decoded.decoded)
        return OpenFailed(decoded, previousPath);
    if (!decoded.notice.empty())
        ShowMessage(decoded.notice, "Message", wxOK | wxCENTRE);
    // A replacing open takes the earlier entries and field switch away once it has records of its own.
    if (start == GribLoadStart::Fresh) {
        if (recordCombo)
            recordCombo->Clear();
        showBitmap = false;
    }
    if (!decoded.warning.empty())
        ShowMessage(decoded.warning, "Message", wxOK | wxICON_WARNING);

    SortByValidTime(windData);
    thyrFile = path.Lower().Contains("thyr");
    recordIndex = vectorLabelCount = bitmapLabelCount = 0;
    gribLoaded = true;
    if (stackGribs)
        JoinStack();
    TakeLabels(LabelRecords(windData, kMaxLabels, recordCombo ? recordCombo->GetCount() : 0));
    SwitchLayersOn();
    if (const std::optional<ChartCentre> centre = CentreOnRecords(windData, showVectors, showBitmap)) {
        lat = centre->lat;
        lon = centre->lon;
    }
    ShownChanged();
    return true;
}

DecodeOutcome WXZephrinDoc::DecodeFile(const wxString& path, GribLoadStart start)
{
    ReadProgressDialog progress("Opening a Grib File", path);
    return OpenIntoStore(windData, path, WorkFilePath(), start, progress.Callback());
}

bool WXZephrinDoc::OpenFailed(const DecodeOutcome& decoded, const wxString& previousPath)
{
    // A failed open must not leave the earlier chart on show under the new name: with records
    // still counted the chart stays as it was and the name goes back; without any the GRIB layers
    // and the key go off, so that the window shows no field of records that are gone and a file
    // opened next starts as in a new chart.
    if (windData.vectorCount > 0 || windData.scalarCount > 0) {
        gribPath = previousPath;
    } else {
        TakeRecordsOffChart();
        vectorLabelCount = bitmapLabelCount = recordIndex = 0;
        vectorAvailable = false;
        if (recordCombo)
            recordCombo->Clear();
    }
    // Drawn again before the boxes: a box's own event loop paints the window, which then shows
    // what is left, not the records that went.
    ShownChanged();
    if (!decoded.notice.empty())
        ShowMessage(decoded.notice, "Message", wxOK | wxCENTRE);
    if (!decoded.cancelled && !decoded.error.empty())
        ShowMessage(decoded.error, "Bad Data", wxOK | wxICON_ERROR);
    return false;
}

void WXZephrinDoc::TakeRecordsOffChart()
{
    gribLoaded = false;
    showVectors = showBitmap = showContours = showKey = false;
}

void WXZephrinDoc::JoinStack()
{
    const StackJoin join = JoinStackedFiles(windData);
    if (join == StackJoin::Trimmed) {
        if (recordCombo)
            recordCombo->Clear();
        ShowMessage("Warning - Stacked Gribs have different number of records\n Some data will not "
                    "be displayed",
                    "Message", wxOK | wxCENTRE);
    } else if (join == StackJoin::OneKind) {
        openCount = 0;
    }
    stackGribs = false;
}

void WXZephrinDoc::SwitchLayersOn()
{
    if (ScalarKindLoaded())
        renderImage = showBitmap = showContours = showKey = true;
    SelectComboEntry(0);
    vectorAvailable = showVectors = VectorKindLoaded();
}
