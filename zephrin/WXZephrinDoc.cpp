#include "zephrin/WXZephrinDoc.h"

#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "core/RouteFile.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"
#include "platform/FileBytes.h"
#include "platform/Messages.h"

#include <wx/confbase.h>
#include <wx/filefn.h>

#include <algorithm>
#include <cmath>
#include <string>

wxIMPLEMENT_DYNAMIC_CLASS(WXZephrinDoc, wxDocument);

wxBEGIN_EVENT_TABLE(WXZephrinDoc, wxDocument)
    EVT_MENU(ID_NEXTGRIB, WXZephrinDoc::OnPlotNextgribrecord)
    EVT_UPDATE_UI(ID_NEXTGRIB, WXZephrinDoc::OnUpdatePlotNextgribrecord)
    EVT_MENU(ID_PREVGRIB, WXZephrinDoc::OnPlotPreviousgibrecord)
    EVT_UPDATE_UI(ID_PREVGRIB, WXZephrinDoc::OnUpdatePlotPreviousgibrecord)
    EVT_MENU(ID_OPENGRIB, WXZephrinDoc::OnPlotGrib)
    EVT_MENU(ID_VECTOR, WXZephrinDoc::OnPlotVector)
    EVT_UPDATE_UI(ID_VECTOR, WXZephrinDoc::OnUpdatePlotVector)
    EVT_MENU(ID_BITMAP, WXZephrinDoc::OnPlotBitmap)
    EVT_UPDATE_UI(ID_BITMAP, WXZephrinDoc::OnUpdatePlotBitmap)
    EVT_MENU(ID_CONTOUR, WXZephrinDoc::OnPlotContour)
    EVT_UPDATE_UI(ID_CONTOUR, WXZephrinDoc::OnUpdatePlotContour)
    EVT_MENU(ID_STACK, WXZephrinDoc::OnStack)
    EVT_UPDATE_UI(ID_STACK, WXZephrinDoc::OnUpdateStack)
    EVT_MENU(ID_POINTER, WXZephrinDoc::OnPtr)
    EVT_UPDATE_UI(ID_POINTER, WXZephrinDoc::OnUpdatePtr)
    EVT_MENU(ID_PLOTTER, WXZephrinDoc::OnPlot)
    EVT_UPDATE_UI(ID_PLOTTER, WXZephrinDoc::OnUpdatePlot)
    EVT_MENU(ID_DIVIDER, WXZephrinDoc::OnDevid)
    EVT_UPDATE_UI(ID_DIVIDER, WXZephrinDoc::OnUpdateDevid)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, WXZephrinDoc::OnMRUFile)
    EVT_COMBOBOX(ID_GRBCOMBO, WXZephrinDoc::OnGribCombo)
    EVT_UPDATE_UI(ID_GRBCOMBO, WXZephrinDoc::OnUpdateGrbcombo)
    EVT_MENU(ID_POSITION, WXZephrinDoc::OnPos)
    EVT_MENU(ID_COGSOG, WXZephrinDoc::OnCOGSOG)
    EVT_MENU(ID_YOTREPS, WXZephrinDoc::OnYotreps)
    EVT_UPDATE_UI(ID_YOTREPS, WXZephrinDoc::OnUpdateYotreps)
    EVT_MENU(ID_YOTDIS, WXZephrinDoc::OnYotdis)
    EVT_UPDATE_UI(ID_YOTDIS, WXZephrinDoc::OnUpdateYotdis)
    EVT_MENU(ID_REQUESTGRIB, WXZephrinDoc::OnPlotRequestgribfile)
    EVT_MENU(ID_REQUESTTRACK, WXZephrinDoc::OnPlotRequestTrack)
wxEND_EVENT_TABLE()

namespace {

// A stored setting as a number; outside [low, high] (or not a number at all) it becomes 0.
double StoredNumber(wxConfigBase* config, const char* key, double low, double high)
{
    double value = 0;
    if (!config || !config->Read(key, &value, 0.0))
        return 0;
    if (!std::isfinite(value) || value < low || value > high)
        return 0;
    return value;
}

} // namespace

WXZephrinDoc::WXZephrinDoc()
    : showKey(false), recordCombo(nullptr), course(0), speed(0), plotCount(0), showTrackHistory(true),
      dividerMode(false), plotterMode(false), pointerMode(true), routeCount(0), lon(0), lat(0), routeLat(),
      routeLon(), showReports(false), thyrFile(false), stackGribs(false), openCount(0), bitmapLabelCount(0),
      vectorAvailable(false), showVectors(false), showBitmap(false), showContours(false), renderImage(false),
      vectorLabelRecord(), bitmapLabelRecord(), vectorLabelCount(0), recordIndex(0), gribLoaded(false)
{
    wxConfigBase* config = ZephrinSettings();
    lat = StoredNumber(config, "LAT", -80, 80);
    lon = StoredNumber(config, "LON", -180, 180);

    // The program's copies; a document made without the program's services (tests) takes the
    // same values from the settings store and the clock.
    if (const ZephrinServices* services = Services()) {
        utcOffset = services->utcOffset;
        workingFolder = services->workingFolder;
    } else {
        utcOffset = wxTimeSpan::Seconds(UtcMinusLocalSeconds(NowInstant()));
        workingFolder = StoredDataFolder(config);
    }

    windData.hasWind = windData.hasCurrent = windData.waveDirectionMode = false;
    windData.isPressureField = windData.isTemperatureField = windData.isCloudField = false;
    windData.isLayerField = windData.isOtherScalarField = windData.hasScatterometerTime = false;
    windData.vectorCount = windData.scalarCount = windData.rainCount = 0;

    speed = StoredNumber(config, "Speed", 0, 200);
    course = StoredNumber(config, "Course", 0, 360);

    ReadRoute();
}

WXZephrinDoc::~WXZephrinDoc() = default;

void WXZephrinDoc::ReadRoute()
{
    for (int i = 0; i < kMaxRoutePoints; ++i)
        routeLat[i] = routeLon[i] = 0;
    routeCount = CRouteFile::Read(routeLat, routeLon, kMaxRoutePoints);
}

bool WXZephrinDoc::OnSaveDocument(const wxString&)
{
    Modify(false);
    return true;
}

bool WXZephrinDoc::IsModified() const
{
    return wxDocument::IsModified();
}

bool WXZephrinDoc::ScalarKindLoaded() const
{
    return windData.isPressureField || windData.isTemperatureField || windData.isOtherScalarField ||
           windData.isCloudField || windData.isLayerField;
}

bool WXZephrinDoc::VectorKindLoaded() const
{
    return windData.hasWind || windData.hasCurrent || windData.waveDirectionMode;
}

WaveData* WXZephrinDoc::VectorRecordOfLabel(int label)
{
    if (label < 0 || label >= vectorLabelCount || label >= kMaxLabels)
        return nullptr;
    const int index = vectorLabelRecord[label];
    if (index < 0 || index >= windData.vectorCount ||
        static_cast<size_t>(index) >= windData.vectorRecords.size())
        return nullptr;
    return &windData.vectorRecords[index];
}

WaveData* WXZephrinDoc::ScalarRecordOfLabel(int label)
{
    if (label < 0 || label >= bitmapLabelCount || label >= kMaxLabels)
        return nullptr;
    const int index = bitmapLabelRecord[label];
    if (index < 0 || index >= windData.scalarCount ||
        static_cast<size_t>(index) >= windData.scalarRecords.size())
        return nullptr;
    return &windData.scalarRecords[index];
}

WaveData* WXZephrinDoc::ShownVectorRecord()
{
    return gribLoaded ? VectorRecordOfLabel(recordIndex) : nullptr;
}

WaveData* WXZephrinDoc::ShownScalarRecord()
{
    return gribLoaded ? ScalarRecordOfLabel(recordIndex) : nullptr;
}

void WXZephrinDoc::ShownChanged()
{
    UpdateAllViews();
    for (wxView* view : GetViewsVector())
        if (auto* chart = dynamic_cast<WXZephrinView*>(view))
            chart->ReadPointerAgain();
    Observer().ShownChanged(*this);
}

wxString WXZephrinDoc::WorkFilePath() const
{
    // Named for this program: the image viewer unpacks its own files into the same data folder.
    return workingFolder + "wxzephrin-wkfile.grb";
}

namespace {

// The part of a track file the report table can use: the lines up to the row titles' line of
// dashes and as many lines after it as the table has rows (and a few to spare), each cut to
// kMaxTrackLineBytes. The table reads the same rows from it as from the whole file, while a
// file of megabytes (a long table, or one endless line) costs no more than the table holds.
std::string TrackTableText(const std::string& bytes)
{
    constexpr size_t kMaxTrackLineBytes = 4096;
    // Where the table's reader looks for the dashes: past the first line of a plain report.
    size_t from = 0;
    if (bytes.compare(0, 7, "YOTREPS") == 0) {
        const size_t lf = bytes.find('\n');
        from = lf == std::string::npos ? bytes.size() : lf + 2;
    }
    const size_t dashes = from < bytes.size() ? bytes.find("\n--", from) : std::string::npos;
    const size_t headLines =
        dashes == std::string::npos ? 0 : size_t(std::count(bytes.begin(), bytes.begin() + dashes, '\n')) + 1;
    const size_t keptLines = headLines + size_t(CYotreps::maxRows) + 5;
    std::string kept;
    size_t pos = 0;
    for (size_t n = 0; n < keptLines && pos < bytes.size(); ++n) {
        const size_t lf = bytes.find('\n', pos);
        const size_t end = lf == std::string::npos ? bytes.size() : lf;
        kept.append(bytes, pos, std::min(end - pos, kMaxTrackLineBytes));
        if (lf == std::string::npos)
            break;
        kept += '\n';
        pos = lf + 1;
    }
    return kept;
}

} // namespace

void WXZephrinDoc::OpenYotreps(wxString path)
{
    // A report file is a few KB of text; anything but a plain file is refused at once.
    constexpr size_t kMaxReportFileBytes = 16 << 20;
    std::string bytes;
    wxString whyNot;
    const PlainFileProblem problem = ReadPlainFile(path, bytes, kMaxReportFileBytes, &whyNot);
    if (problem != PlainFileProblem::None && problem != PlainFileProblem::Missing) {
        // Nothing changes, but the person learns which file was refused and why.
        ShowMessage(MessageWithCause(wxString::Format("Could not read the track file %s", path), whyNot),
                    "Message", wxOK | wxICON_ERROR);
        return;
    }
    if (problem == PlainFileProblem::None) {
        reports.count = 0;
        const std::string table = TrackTableText(bytes);
        std::string().swap(bytes);
        reports.ParseData(wxString::From8BitData(table.data(), table.size()));
    }
    // A file that is not there shows the table as it was.
    showReports = true;
    ShownChanged();
}
