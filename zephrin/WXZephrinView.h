#pragma once
// The chart view: one per chart window. It owns the window (child frame and canvas), the whole
// drawing state of the chart (scale, centre, pens, fonts, the field image with its value grid and
// palette), the display switches, the AIS receiver, and answers the view commands of its window.
// The state is private, grouped by role; the canvas reads the status texts, and test builds reach
// the rest through zephrin/testing/ViewAccess.h.
//
// Files: WXZephrinView.cpp (state, creation, commands, zoom, switches, print handlers,
// projection, title / record chooser / status texts); the drawing bodies
// (OnDraw and the drawing helpers below) live in the drawing files; the pointer handlers in
// WXZephrinView_Mouse.cpp.
#include "kit/ChartPainter.h"
#include "nav/AIS.h"
#include "zephrin/actions/AisUpload.h"
#include "zephrin/chart/ChartPicture.h"
#include "zephrin/chart/ChartProjection.h"
#include "zephrin/chart/CoastLayer.h"
#include "zephrin/chart/FieldColours.h"

#include <wx/docview.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/string.h>

#include <array>
#include <memory>
#include <vector>

class MyCanvas;
class CChartPainter;
class CAISReport;
class CWorldMap;
class CSeaDepth;
class CSeaDepth2;
class WXZephrinDoc;
class wxMemoryDC;
enum class VectorPen;

inline constexpr int kVesselPoints = 4000;

// Entry index of a label table holding count labels; empty outside them (the tables keep the
// labels of earlier opens beyond count).
wxString LabelAt(const wxString* labels, int count, int index);

// The label the record status shows (status field 1), from the document's label tables.
wxString RecordStatusText(bool gribLoaded, const wxString* vectorLabels, int vectorLabelCount,
                          const wxString* bitmapLabels, int bitmapLabelCount, int recordIndex,
                          bool hasScatterometerTime);

// The scale steps of the zoom commands: the new scale, or the old one when the limit refuses.
float ZoomedIn(float scale);
float ZoomedOut(float scale);

class WXZephrinView : public wxView {
    wxDECLARE_DYNAMIC_CLASS(WXZephrinView);

public:
    WXZephrinView();
    ~WXZephrinView() override;

    // Shows the chart: drawn afresh into the kept picture when something it shows has changed
    // since (MarkChartStale) or the window's size has, else the picture as it is; either way the
    // window gets the picture in one copy. Paper is drawn directly.
    void OnDraw(wxDC* dc) override;
    // Whatever the chart shows has changed: the next OnDraw draws it again.
    void MarkChartStale() { kept.chartStale = true; }
    void OnUpdate(wxView* sender, wxObject* hint = nullptr) override;
    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow = true) override;
    // The framework names a new chart ("unnamed1") right after OnCreate: the chart keeps its own
    // title, and the file handed over for the new chart opens now.
    void OnChangeFilename() override;
    // What the pointer reads where it last was, said in the read-out's status field: what is shown
    // has changed under it (the document's ShownChanged), and it need not move to tell.
    void ReadPointerAgain();

    // Projection: pixel offset from the window centre of a position, and back.
    virtual wxPoint PosToXY(float lat, float lon);
    void PixToPos(wxPoint p, float* lat, float* lon);

    WXZephrinDoc* Doc() const;

    // The coastline the program finished loading after this chart was made: drawn again with it.
    void HandOverCoastline(CWorldMap* map);

    // Steps of the chart pass that keep the window's other texts current (called by OnDraw):
    // the title, the record chooser filled from the label tables, the record status text.
    void RefreshTitleAndChooser();
    void SetRecordStatus();
    // The centre for the drawing: exact below scale 1, else truncated to whole degrees.
    void SetCentre();
    // The whole chart pass onto a context, with the key drawn onto the window when asked.
    virtual void DrawChart(wxDC* dc, bool keyOnWindow);

    // Every vessel point far off any window, so that a click finds only vessels drawn last.
    void ZeroYotHot();

    // Picture mosaic and dropped files (WXZephrinView_Mosaic.cpp).
    void ReadSat(wxCommandEvent& event);
    void OnUpdateReadSat(wxUpdateUIEvent& event);
    // Paints the map files of the data folder into the field image at scale 5.
    void DrawSat();
    // Paints the map files over the field image as it stands (a field just rendered into it
    // stays where no picture lies).
    void PaintMosaicOver();
    void Drop(wxDropFilesEvent& event);

    // Drawing helpers (bodies in the drawing files).
    void DrawPressMap();
    void DrawKey(wxCommandEvent& event);
    // The colour key onto a context with its origin at the top-left corner.
    void DrawKeyOn(wxDC& dc);
    void OnKey(wxCommandEvent& event);
    void OnUpdateKey(wxUpdateUIEvent& event);
    void DrawContours(wxMemoryDC* dc);

    // Pointer handlers the canvas calls, in logical coordinates.
    void OnLButtonDblClk(unsigned int flags, wxPoint point);
    void OnLButtonUp(unsigned int flags, wxPoint point, wxMouseEvent& event);
    void OnMouseMove(unsigned int flags, wxPoint point, wxMouseEvent& event);
    void OnLButtonDown(unsigned int flags, wxPoint point);
    // Index of the next position-report vessel drawn near the point, from proximityStart; -1.
    int Proximity(wxPoint point);

    // Zoom and display switches.
    void OnViewSoundings(wxCommandEvent& event);
    void OnUpdateViewSoundings(wxUpdateUIEvent& event);
    // The preset scales "1x" to "7x": one handler for the commands and one for their check
    // marks, over the run of their ids.
    void OnScaleZoom(wxCommandEvent& event);
    void OnUpdateScaleZoom(wxUpdateUIEvent& event);
    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void OnTrack(wxCommandEvent& event);
    void OnUpdateTrack(wxUpdateUIEvent& event);
    void OnShowCross(wxCommandEvent& event);
    void OnUpdateShowCross(wxUpdateUIEvent& event);
    void OnShowTrack(wxCommandEvent& event);
    void OnUpdateShowTrack(wxUpdateUIEvent& event);
    void OnYotTrack(wxCommandEvent& event);
    void OnUpdateYotTrack(wxUpdateUIEvent& event);
    void OnAnimate(wxCommandEvent& event);
    void OnUpdateAnimate(wxUpdateUIEvent& event);

    // Print commands (the toolkit's own OnPrint stays reachable beside the command handler).
    using wxView::OnPrint;
    void OnPrintSetup(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);

    // The tick passed on by the main frame (update-UI 6002).
    void OnTimer(wxUpdateUIEvent& event);

    // Live GPS and AIS tracking (WXZephrinView_Live.cpp).
    void OnAISEnable(wxCommandEvent& event);
    void OnUpdateAIS(wxUpdateUIEvent& event);
    void OnAISStatus(wxCommandEvent& event);
    void OnUpdateAISStatus(wxUpdateUIEvent& event);
    void OnReadAIS(wxCommandEvent& event);
    void OnClearAIS(wxCommandEvent& event);
    void OnAIS(wxCommandEvent& event);
    void AdvancePosition(int tick);
    void AdvanceAIS(int tick);
    void DrawCross(wxPoint p, wxPen pen);
    void FillAISDlg();
    // The AIS list is on the screen.
    bool AisStatusShown() const;
    // The non-animation part of a tick: AIS input and vectors, then every 15th tick the cycle.
    void LiveTick();

    // Depth and elevation map and 3D profiles (WXZephrinView_Depth.cpp).
    void Render(wxCommandEvent& event);
    void OnUpdateRender(wxUpdateUIEvent& event);
    void OnView3dplot(wxCommandEvent& event);
    void OnUpdateView3dplot(wxUpdateUIEvent& event);
    void OnViewRight3dplot(wxCommandEvent& event);
    void OnUpdateViewRight3dplot(wxUpdateUIEvent& event);
    // The relief view drawn in place of the plotting sheet while a profile is on; ownPosition is
    // the document position projected before the pass moved the centre.
    void DrawDepthProfile(CChartPainter& painter, wxPoint ownPosition);
    // Hourly AIS position upload (WXZephrinView_Upload.cpp).
    void OnAISFTP(wxCommandEvent& event);
    void OnUpdateAISFTP(wxUpdateUIEvent& event);
    void AISFTPUp();

private:
    // The canvas is the window half of the view: it paints through OnDraw, shows the status
    // texts below and switches printing on and off around a print.
    friend class MyCanvas;
    // Test builds only (zephrin/testing/ViewAccess.h): the state below for the tests and hooks.
    friend struct WXZephrinViewTestAccess;

    // Scale and centre of the chart (the centre is chosen by each chart pass).
    struct Place {
        float scale = 5;
        float centreLat = 0;
        float centreLon = 0;
    };
    // What the chart shows beside the document's own switches.
    struct Display {
        bool showVesselTracks = true;
        bool showPositionHistory = false;
        bool showRoute = false;
        bool showSoundings = false;
        bool showMosaic = false;
        bool depthMapShown = false;
        bool leftProfile = false;
        bool rightProfile = false;
    };
    // The animation through the record times, and the ticks since the last 15-tick cycle.
    struct Stepping {
        bool animating = false;
        int tickCount = 0;
    };
    // The pointer tools: a drag (ignored for the first move after a paint), the value under the
    // pointer, and where the position-report vessels were drawn for a click to find.
    struct Pointer {
        wxPoint dragStart{0, 0};
        bool dragging = false;
        bool redrawn = true;
        // Where the pointer last moved on the canvas (logical), once it has.
        wxPoint at{0, 0};
        bool moved = false;
        int proximityStart = 0;
        wxString valueText;
        std::array<wxPoint, kVesselPoints> vesselPoints{};
    };
    // Live AIS tracking, the own dead-reckoned position and the hourly upload.
    struct Live {
        CAIS ais;
        bool aisActive = false;
        // Owned by the main frame, its parent. Its check mark is whether it is shown, however it
        // was hidden (the command, its close box).
        CAISReport* aisReport = nullptr;
        float drLat = 0;
        float drLon = 0;
        bool ftpActive = false;
        int uploadRounds = 0;
        // Remembers between uploads whether a server that stays away has been reported.
        CAisUpload aisUpload;
    };
    // The field image at scale 5 around the centre, its value grid [x][y] and palette.
    struct Field {
        wxImage image;
        // kFieldImageWidth columns of kFieldImageHeight values, column after column.
        std::vector<double> values;
        CFieldColours colours;
        // The image holds the contour lines of its field (drawn once after each rendering).
        bool contoursInImage = false;
        // The picture mosaic is to be painted into the image by the next chart pass.
        bool mosaicDirty = false;
        // The mosaic was painted: the tick asks for no redraw until the chart pass has drawn it.
        bool busyDrawing = false;
        // Where the contour lines are drawn into the image.
        CChartPicture contourPicture;
        // The value grid as the headless renderer and tracer take it.
        double (*Columns())[kFieldImageHeight];
    };
    // What a chart pass keeps for the next one.
    struct Kept {
        // The chart as last drawn, in memory, and whether what it shows has changed since.
        CChartPicture picture;
        bool chartStale = true;
        // The coastline kept between charts of the same projection and size.
        CCoastLayer coastLayer;
    };
    struct Pens {
        wxPen darkGreen{wxColour(0, 50, 0), 1, wxPENSTYLE_SOLID};
        wxPen blue{wxColour(0, 0, 255), 1, wxPENSTYLE_SOLID};
        wxPen red{wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID};
        wxPen magenta{wxColour(255, 0, 255), 1, wxPENSTYLE_SOLID};
        wxPen brown{wxColour(174, 87, 0), 1, wxPENSTYLE_SOLID};
        wxPen green{wxColour(0, 128, 0), 1, wxPENSTYLE_SOLID};
    };
    struct Fonts {
        wxFont normal;
        wxFont small;
        wxFont label;
    };
    // The program's shared map and depth files (none in tests that do not set them).
    struct DataFiles {
        CWorldMap* worldMap = nullptr;
        CSeaDepth* seaDepth = nullptr;
        CSeaDepth2* seaDepth2 = nullptr;
    };

    // Sets the scale and redraws.
    void SetScale(float value);
    // What this chart shows has changed (a view switch, the scale): drawn again through the
    // document's ShownChanged, as every change of what is shown is.
    void ShownChanged();
    // The file handed over for a new chart (command line, desktop), opened once; true if one was.
    bool OpenHandedOverFile();
    // The read-out (position, depth, and the value of the records on show) of a canvas point, on
    // the chart centred at centreLat / centreLon.
    void ReadPointer(wxPoint point, float centreLat, float centreLon);
    // A pen's colour for the headless painters.
    static ChartRGB RGBOf(const wxPen& pen);
    // The pen of a dead-reckoning vector.
    const wxPen& VectorPenOf(VectorPen pen) const;

    // The window and what its canvas shows in the status bar.
    wxFrame* childFrame = nullptr;
    MyCanvas* canvas = nullptr;
    bool printing = false;
    wxString readout;
    wxString recordLabel;
    wxString cogText;
    wxString sogText;

    Place place;
    Display display;
    Stepping stepping;
    Pointer pointer;
    Live live;
    Field field;
    Kept kept;
    Pens pens;
    Fonts fonts;
    DataFiles data;

    wxDECLARE_EVENT_TABLE();
};