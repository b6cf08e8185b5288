// Opening GRIB files into the chart document: the open command, the framework's document
// opening, the recent-file list and OpenGrib itself.
#include "zephrin/WXZephrinDoc.h"

#include "core/BZip.h"
#include "platform/Messages.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"

#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filehistory.h>

#include <cstdlib>

namespace {

bool IsVectorLabelParameter(int p)
{
    return p == 33 || p == 49 || p == 101 || p == 104 || p == 107 || p == 109 || p == 190;
}

bool IsScalarLabelParameter(int p)
{
    switch (p) {
    case 171:
    case 2:
    case 8:
    case 88:
    case 11:
    case 80:
    case 7:
    case 100:
    case 61:
    case 63:
    case 71:
    case 102:
    case 103:
    case 105:
    case 106:
    case 108:
    case 110:
    case 67: return true;
    default: return false;
    }
}

// Longitudes of a grid that crosses the date line are made to run upwards.
void FixDateLine(WaveData& record)
{
    if (record.lon2 > 90 && record.lon1 < -90)
        record.lon2 += 360;
    if (record.lon1 > 90 && record.lon2 < -90)
        record.lon1 -= 360;
}

// The centre of a coordinate pair in whole degrees (truncation toward zero, integer halving).
int CentreOf(double a, double b)
{
    if ((a < 0 && b < 0) || (a > 0 && b > 0)) {
        const double s = a < b ? a : b;
        const double l = a < b ? b : a;
        const int d = static_cast<int>(l - s);
        const int h = d / 2;
        return static_cast<int>(s + h);
    }
    const int h = (std::abs(static_cast<int>(a)) + std::abs(static_cast<int>(b))) / 2;
    return a > 0 ? static_cast<int>(a - h) : static_cast<int>(b - h);
}

} // namespace

bool WXZephrinDoc::OnOpenDocument(const wxString& path)
{
    SetFilename(path, true);
    Modify(false);
    if (!OpenGrib(path))
        return false;
    UpdateAllViews();
    return true;
}

void WXZephrinDoc::OnPlotGrib(wxCommandEvent&)
{
    wxWindow* parent = Services() ? Services()->mainFrame : nullptr;
    wxFileDialog dialog(parent, "Open a Grib File", "", "",
                        "Grib files (*.grb;*.bz2) |*.bz2;*.grb|All Files (*.*)|*.*||", wxFD_OPEN,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_CANCEL) {
        gribLoaded = false;
        return;
    }
    if (OpenGrib(dialog.GetPath()))
        UpdateAllViews();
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

bool WXZephrinDoc::OpenGrib(wxString path)
{
    FindRecordCombo();
    AddToFileHistory(path);
    ++openCount;

    CWindComponent& store = windData;
    if (stackGribs) {
        if (openCount > 1)
            openCount = store.vectorCount = store.scalarCount = store.rainCount = 0;
    } else {
        if (recordCombo)
            recordCombo->Clear();
        store.hasWind = store.hasCurrent = store.waveDirectionMode = false;
        store.isPressureField = store.isTemperatureField = store.isCloudField = false;
        store.isLayerField = store.isOtherScalarField = store.hasScatterometerTime = false;
        store.loadScalars = true;
        showBitmap = false;
        openCount = store.vectorCount = store.scalarCount = store.rainCount = 0;
    }

    const wxString previousPath = gribPath;
    gribPath = path;

    // A failed open must not leave the earlier chart on show under the new name: with records
    // still counted the name goes back, without any the GRIB layers go off.
    auto failed = [&]() {
        if (store.vectorCount > 0 || store.scalarCount > 0) {
            gribPath = previousPath;
        } else {
            gribLoaded = false;
            vectorLabelCount = bitmapLabelCount = recordIndex = 0;
        }
        return false;
    };

    wxString fileToRead = path;
    wxString upper = path.Upper();
    upper.Trim(true).Trim(false);
    const bool compressed = upper.Right(3) == "BZ2";
    if (compressed) {
        CBZip unpacker;
        // The work file may still hold an earlier file; an unpack that fails must not open it.
        if (!unpacker.Decompress(path, WorkFilePath())) {
            wxRemoveFile(WorkFilePath());
            ShowMessage("Could not unpack the compressed file\n" + path + " " + unpacker.problem, "Bad Data",
                        wxOK | wxICON_ERROR);
            return failed();
        }
        fileToRead = WorkFilePath();
    }

    const bool opened = store.OpenFile(fileToRead);
    // The open file stays readable without its name: the unpacked copy (up to the size limit)
    // does not stay behind in the data folder.
    if (compressed)
        wxRemoveFile(WorkFilePath());
    if (!opened) {
        ShowMessage(path + " " + store.problem, "Bad Data", wxOK | wxICON_ERROR);
        return failed();
    }
    // When stacking onto loaded records the store answers for them too: only records of this
    // file make the open a success.
    const int vectorsBefore = store.vectorCount;
    const int scalarsBefore = store.scalarCount;
    if (!store.UnpackWaveData() ||
        (store.vectorCount == vectorsBefore && store.scalarCount == scalarsBefore)) {
        store.CloseFile();
        wxString message = "Could not find valid GRIB data in file";
        if (!store.problem.empty())
            message += "\n" + path + " " + store.problem;
        ShowMessage(message, "Bad Data", wxOK | wxICON_ERROR);
        return failed();
    }
    if (store.endedEarly && !store.problem.empty())
        ShowMessage(wxString::Format("%s %s\nOnly the %d record%s before it %s read.", path, store.problem,
                                     store.recordsRead, store.recordsRead == 1 ? "" : "s",
                                     store.recordsRead == 1 ? "was" : "were"),
                    "Message", wxOK | wxICON_WARNING);

    store.vectorRecords.Sort(grib_sort);
    store.scalarRecords.Sort(grib_sort);
    store.rainRecords.Sort(grib_sort);

    thyrFile = path.Lower().Contains("thyr");
    recordIndex = vectorLabelCount = bitmapLabelCount = 0;
    gribLoaded = true;

    if (stackGribs) {
        if (store.vectorCount > 0 && store.scalarCount > 0) {
            if (store.vectorCount / 2 != store.scalarCount) {
                if (recordCombo)
                    recordCombo->Clear();
                ShowMessage("Warning - Stacked Gribs have different number of records\n Some data will not "
                            "be displayed",
                            "Message", wxOK | wxCENTRE);
                if (store.vectorCount / 2 > store.scalarCount)
                    store.vectorCount = 2 * store.scalarCount;
                else
                    store.scalarCount = store.vectorCount / 2;
            }
        } else {
            openCount = 0;
        }
        stackGribs = false;
    }

    const int vectors = std::min<int>(store.vectorCount, static_cast<int>(store.vectorRecords.size()));
    for (int j = 0; j < vectors && j < kMaxLabels; ++j) {
        const WaveData& record = store.vectorRecords[j];
        if (!IsVectorLabelParameter(static_cast<int>(record.parameter)))
            continue;
        const wxString label = RecordLabel(record);
        if (recordCombo && recordCombo->GetCount() <= static_cast<unsigned>(j))
            recordCombo->Append(label);
        vectorLabels[vectorLabelCount] = label;
        vectorLabelRecord[vectorLabelCount] = j;
        ++vectorLabelCount;
    }
    const int scalars = std::min<int>(store.scalarCount, static_cast<int>(store.scalarRecords.size()));
    for (int j = 0; j < scalars && j < kMaxLabels; ++j) {
        const WaveData& record = store.scalarRecords[j];
        const int parameter = static_cast<int>(record.parameter);
        if (!IsScalarLabelParameter(parameter))
            continue;
        const wxString label = RecordLabel(record);
        bitmapLabels[bitmapLabelCount] = label;
        bitmapLabelRecord[bitmapLabelCount] = j;
        if (parameter != 171 && recordCombo && recordCombo->GetCount() <= static_cast<unsigned>(j))
            recordCombo->Append(label);
        ++bitmapLabelCount;
    }

    store.CloseFile();

    if (ScalarKindLoaded())
        renderImage = showBitmap = showContours = showKey = true;
    SelectComboEntry(0);
    vectorAvailable = showVectors = VectorKindLoaded();

    // The kind flags can outlast the records of their kind (stacking keeps them), so every
    // record 0 used here is checked to be there.
    const bool haveVector = store.vectorCount > 0 && store.vectorRecords.size() > 0;
    const bool haveScalar = store.scalarCount > 0 && store.scalarRecords.size() > 0;
    if (showVectors && haveVector)
        FixDateLine(store.vectorRecords[0]);
    if (showBitmap && haveScalar)
        FixDateLine(store.scalarRecords[0]);

    // A file of only scatterometer times (171) has no vector record to centre on: its scalar
    // record 0 serves.
    const WaveData* centre = nullptr;
    if (showBitmap && haveScalar)
        centre = &store.scalarRecords[0];
    else if (haveVector)
        centre = &store.vectorRecords[0];
    else if (haveScalar)
        centre = &store.scalarRecords[0];
    if (centre) {
        lat = CentreOf(centre->lat1, centre->lat2);
        lon = CentreOf(centre->lon1, centre->lon2);
    }
    return true;
}
