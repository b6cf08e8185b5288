#include "zephrin/WXZephrinDoc.h"

#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "core/RouteFile.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"
#include "platform/FileBytes.h"

#include <wx/confbase.h>
#include <wx/filefn.h>

#include <cmath>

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

bool WXZephrinDoc::OnNewDocument()
{
    if (!wxDocument::OnNewDocument())
        return false;
    Modify(false);
    return true;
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

void WXZephrinDoc::Modify(bool modified)
{
    wxDocument::Modify(modified);
    UpdateAllViews();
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
    return VectorRecordOfLabel(recordIndex);
}

WaveData* WXZephrinDoc::ShownScalarRecord()
{
    return ScalarRecordOfLabel(recordIndex);
}

wxString WXZephrinDoc::WorkFilePath() const
{
    // Named for this program: the image viewer unpacks its own files into the same data folder.
    return workingFolder + "wxzephrin-wkfile.grb";
}

void WXZephrinDoc::OpenYotreps(wxString path)
{
    if (wxFileExists(path)) {
        // A report file is a few KB of text; anything but a plain file is refused at once.
        constexpr size_t kMaxReportFileBytes = 16 << 20;
        std::string bytes;
        if (ReadPlainFile(path, bytes, kMaxReportFileBytes) != PlainFileProblem::None)
            return;
        reports.count = 0;
        reports.ParseData(wxString::From8BitData(bytes.data(), bytes.size()));
    }
    showReports = true;
    UpdateAllViews();
}
