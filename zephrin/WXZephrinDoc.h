#pragma once
// The chart document: everything a chart window shows. The GRIB field store with its time labels
// and shown record, the layer switches, course and speed, the current position (also the chart
// centre), the plotted divider and plotter lines, the tracker's route, the vessel position reports
// and the chosen mouse tool. The view and its drawing read these members directly; the document's
// command handlers change them. It never writes a file and is never marked modified.
#include "core/Pos.h"
#include "core/WindComponent.h"
#include "nav/reports/Yotreps.h"

#include <wx/datetime.h>
#include <wx/docview.h>
#include <wx/string.h>

class wxComboBox;
struct DecodeOutcome;
struct RecordLabels;

class WXZephrinDoc : public wxDocument {
    wxDECLARE_DYNAMIC_CLASS(WXZephrinDoc);

public:
    static constexpr int kMaxPlotPoints = 4000;
    static constexpr int kMaxRoutePoints = 4000;
    static constexpr int kMaxLabels = 300;

    WXZephrinDoc();
    ~WXZephrinDoc() override;

    bool OnSaveDocument(const wxString& path) override;
    bool OnOpenDocument(const wxString& path) override;
    bool IsModified() const override;

    // Opens a GRIB file (plain, or bzip2 by its name) into the field store, replacing the loaded
    // records or, with the Stack Gribs switch, adding to them. True when records were decoded.
    // Either way the chart is drawn again (ShownChanged), whichever way the file came.
    bool OpenGrib(wxString path);

    // Every change of what is loaded or shown (an open, a failed one, the open dialog cancelled, a
    // record stepped or chosen, a layer or view switch, the scale, course and speed, the position,
    // the reports, the AIS targets) ends here: the views mark the chart for drawing and draw it
    // again, its record status, chooser and key with it, and the pointer's read-out says what the
    // pointer reads now, so that no way in has to remember to. The one road: nothing else redraws
    // the chart for a change (the framework's Modify does not).
    void ShownChanged();

    // Opening GRIB files.
    void OnPlotGrib(wxCommandEvent& event);
    void OnMRUFile(wxCommandEvent& event);

    // Record stepping, layer switches, stack switch and mouse tools.
    void OnPlotNextgribrecord(wxCommandEvent& event);
    void OnUpdatePlotNextgribrecord(wxUpdateUIEvent& event);
    void OnPlotPreviousgibrecord(wxCommandEvent& event);
    void OnUpdatePlotPreviousgibrecord(wxUpdateUIEvent& event);
    void OnGribCombo(wxCommandEvent& event);
    void OnUpdateGrbcombo(wxUpdateUIEvent& event);
    void OnPlotVector(wxCommandEvent& event);
    void OnUpdatePlotVector(wxUpdateUIEvent& event);
    void OnPlotBitmap(wxCommandEvent& event);
    void OnUpdatePlotBitmap(wxUpdateUIEvent& event);
    void OnPlotContour(wxCommandEvent& event);
    void OnUpdatePlotContour(wxUpdateUIEvent& event);
    void OnStack(wxCommandEvent& event);
    void OnUpdateStack(wxUpdateUIEvent& event);
    void OnPtr(wxCommandEvent& event);
    void OnUpdatePtr(wxUpdateUIEvent& event);
    void OnPlot(wxCommandEvent& event);
    void OnUpdatePlot(wxUpdateUIEvent& event);
    void OnDevid(wxCommandEvent& event);
    void OnUpdateDevid(wxUpdateUIEvent& event);

    // Loads a track file of vessel position reports into reports and shows them.
    void OpenYotreps(wxString path);

    // Course, position and vessel reports; mail requests.
    void OnPos(wxCommandEvent& event);
    void OnCOGSOG(wxCommandEvent& event);
    // What the course dialog does on OK: the limited values go into the document and the
    // "Speed" and "Course" settings, and the views redraw.
    void EnterCourseAndSpeed(double newCourse, double newSpeed);
    void OnYotreps(wxCommandEvent& event);
    void OnUpdateYotreps(wxUpdateUIEvent& event);
    void OnYotdis(wxCommandEvent& event);
    void OnUpdateYotdis(wxUpdateUIEvent& event);
    void OnPlotRequestgribfile(wxCommandEvent& event);
    void OnPlotRequestTrack(wxCommandEvent& event);

    // A scalar field kind (pressure, temperature, cloud, layer, other) is loaded.
    bool ScalarKindLoaded() const;
    // A vector kind (wind, current, wave direction) is loaded.
    bool VectorKindLoaded() const;
    // The record of the vector / scalar label at recordIndex, or null when that label or the
    // record it names is not there (the label tables outlive the records they were built for) or
    // no GRIB data is on show (the pointer's read-out gives no value of records nothing shows).
    WaveData* ShownVectorRecord();
    WaveData* ShownScalarRecord();
    // Same for any label index.
    WaveData* VectorRecordOfLabel(int label);
    WaveData* ScalarRecordOfLabel(int label);
    // The file a bzip2 GRIB file is unpacked into: in the data folder, named for this program.
    wxString WorkFilePath() const;
    // Reads the route file into routeLat / routeLon (the constructor does this).
    void ReadRoute();

    bool showKey;
    wxString smtpHost;
    wxComboBox* recordCombo;
    double course;
    double speed;
    CPos plotPoints[kMaxPlotPoints];
    int plotCount;
    bool showTrackHistory;
    bool dividerMode;
    bool plotterMode;
    bool pointerMode;
    int routeCount;
    double lon;
    double lat;
    float routeLat[kMaxRoutePoints];
    float routeLon[kMaxRoutePoints];
    CYotreps reports;
    bool showReports;
    bool thyrFile;
    bool stackGribs;
    wxString gribPath;
    int openCount;
    int bitmapLabelCount;
    bool vectorAvailable;
    bool showVectors;
    bool showBitmap;
    bool showContours;
    bool renderImage;
    int vectorLabelRecord[kMaxLabels];
    int bitmapLabelRecord[kMaxLabels];
    wxString vectorLabels[kMaxLabels];
    wxString bitmapLabels[kMaxLabels];
    int vectorLabelCount;
    int recordIndex;
    bool gribLoaded;
    wxTimeSpan utcOffset;
    wxString workingFolder;
    CWindComponent windData;

private:
    void FindRecordCombo();
    void AddToFileHistory(const wxString& path);
    void SelectComboEntry(int index);
    // Before an open: a replacing open starts the store fresh (the chooser and the field switch
    // are reset once it has decoded records, so that a failed one leaves them alone); a stacked
    // open adds to the loaded records, unless the open before it already joined a vector and a
    // scalar file. Says how the store starts.
    GribLoadStart StartOpen();
    // The stages of OpenGrib. The file read into the store, behind a progress dialog for a long read.
    DecodeOutcome DecodeFile(const wxString& path, GribLoadStart start);
    // What a failed open leaves: the chart as it was (a failed stacked open) or one without
    // records, drawn again before the failure is told. Returns false.
    bool OpenFailed(const DecodeOutcome& decoded, const wxString& previousPath);
    // No GRIB data on show: the GRIB commands off, and no layer or key of the records, which may
    // stay loaded (the open dialog cancelled).
    void TakeRecordsOffChart();
    // A stacked file joined to the loaded one; the stack switch goes off.
    void JoinStack();
    // The layers of the loaded kinds on, at the first record.
    void SwitchLayersOn();
    // The label tables and the chooser entries of an open.
    void TakeLabels(const RecordLabels& labels);
    void ChooseTool(bool* tool);
    void RenderFirstView();

    wxDECLARE_EVENT_TABLE();
};
