/*
 * Builds the toolbar for a frame, replacing any toolbar it already had, with picture-only tools
 * whose order fixes where the GRIB record chooser goes. Tools are added and the bar realised, then
 * the AIS tool is optionally removed and the chooser inserted at RecordChooserPosition, so that
 * function has to follow any change in tool order. A second Realize lays out the result after the
 * chooser has been widened for its labels.
 */
#include "zephrin/MyToolBarFunc.h"

#include "kit/WindowFit.h"
#include "zephrin/MyBitmapsFunc.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/actions/GribOpen.h"

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

namespace {

// Means the tool has no separate disabled picture, so Tool passes wxNullBitmap for it.
constexpr int NO_PICTURE = -1;

// The label is the tool's name (its short help): the bar shows pictures only, but a tool that finds
// no room on a narrow window is offered in the overflow menu by its label.
void Tool(wxToolBar* bar, int id, const wxString& shortHelp, const wxString& longHelp, wxItemKind kind,
          unsigned long picture, int disabled = NO_PICTURE)
{
    bar->AddTool(id, shortHelp, MyBitmapsFunc(picture),
                 disabled == NO_PICTURE ? wxNullBitmap : MyBitmapsFunc(disabled), kind, shortHelp, longHelp);
}

} // namespace

int RecordChooserPosition(bool useAis)
{
    // Counting tools and separators from 0, "Email Grib" sits at 21, so the chooser goes at 22;
    // without AIS the tool at 9 is deleted first, which moves "Email Grib" to 20 and the chooser
    // to 21.
    return useAis ? 22 : 21;
}

wxToolBar* MyToolBarFunc(wxFrame* frame, ToolbarLayout layout, bool useAis)
{
    const bool mainFrame = layout == ToolbarLayout::MainFrame;
    // The old bar is detached from the frame before it is destroyed, so the frame never points at
    // a deleted bar.
    if (wxToolBar* old = frame->GetToolBar()) {
        frame->SetToolBar(nullptr);
        old->Destroy();
    }
    wxToolBar* bar = frame->CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
    // Made as a child of the new bar but inserted only after the tools are in place; 120 pixels
    // wide on the main frame, 140 on a chart window.
    auto* chooser = new wxComboBox(bar, ID_GRBCOMBO, "", wxPoint(0, 0), wxSize(mainFrame ? 120 : 140, 20), 0,
                                   nullptr, wxCB_DROPDOWN);
    bar->SetMargins(2, 2);

    Tool(bar, wxID_NEW, "New Document", "Open a new blank plotting sheet", wxITEM_NORMAL, 9);
    Tool(bar, ID_OPENGRIB, "Open a Grib file", "Open a GRIB file via the file open dialog.", wxITEM_NORMAL,
         5);
    Tool(bar, ID_KEY, "Map Key", "Show the values for the bitmap GRIB Display", wxITEM_CHECK, 0);
    bar->AddSeparator();
    Tool(bar, ID_DIVIDER, "Distance", "Measure distances", wxITEM_CHECK, 1);
    Tool(bar, ID_PLOTTER, "Plot", "Plot a course", wxITEM_CHECK, 16);
    Tool(bar, ID_POINTER, "Pointer", "Simple pointer tool", wxITEM_CHECK, 13);
    bar->AddSeparator();
    Tool(bar, ID_GPS, "GPS Mode", "Read positon from GPS", wxITEM_CHECK, 18);
    Tool(bar, ID_AISENABLE, "Enable AIS Tracking", "Allow real time tracking via COM port", wxITEM_CHECK, 24);
    bar->AddSeparator();
    Tool(bar, ID_RENDER, "Bathymetric Map", "Create a topgraphic and bathymetric map", wxITEM_CHECK, 23);
    Tool(bar, ID_LEFT3D, "Left 3D", "View 3d from the left", wxITEM_CHECK, 6);
    Tool(bar, ID_MOSAIC, "Mosaic", "Join several satellite images together", wxITEM_CHECK, 3);
    Tool(bar, ID_RIGHT3D, "Right 3d", "View 3d from the right", wxITEM_CHECK, 14);
    bar->AddSeparator();
    Tool(bar, ID_VECTOR, "Vector data", "Display vector GRIB data e.g. a wind overlay", wxITEM_CHECK, 2, 29);
    if (mainFrame) {
        Tool(bar, ID_CONTOUR, "Draw Contour lines", "Draw Contour lines", wxITEM_CHECK, 37, 38);
        Tool(bar, ID_BITMAP, "Bitmap data", "Display bitmapped GRIB date e.g. a pressure map", wxITEM_CHECK,
             20, 30);
    } else {
        Tool(bar, ID_BITMAP, "Bitmap data", "Display bitmapped GRIB date e.g. a pressure map", wxITEM_CHECK,
             20, 30);
        Tool(bar, ID_CONTOUR, "Enhance contours", "Use a colour mask that enhances the contours.",
             wxITEM_CHECK, 27, 33);
    }
    Tool(bar, ID_STACK, "Stack layers", "Allow Stacking of Vector over bitmaps", wxITEM_CHECK, 22, 31);
    bar->AddSeparator();
    Tool(bar, ID_REQUESTGRIB, "Email Grib", "Get a Grib file by EMail", wxITEM_NORMAL, 15);
    Tool(bar, ID_PREVGRIB, "Backward", "Go Backward in time", wxITEM_NORMAL, 11, 36);
    Tool(bar, ID_NEXTGRIB, "Forward", "Go Forward in time", wxITEM_NORMAL, 19, 35);
    Tool(bar, ID_ANIMATE, "Animate Grib", "Step through grib file automatically", wxITEM_CHECK, 28, 34);
    Tool(bar, ID_ZOOMIN, "Zoom In", "Zoom In", wxITEM_NORMAL, 25);
    Tool(bar, ID_ZOOMOUT, "Zoom Out", "Zoom Out", wxITEM_NORMAL, 26);
    bar->AddSeparator();
    Tool(bar, wxID_PRINT, "Print", "Print the chart", wxITEM_NORMAL, 8);
    Tool(bar, wxID_ABOUT, "About", "Display version and copyright information.", wxITEM_NORMAL, 10);
    bar->Realize();
    if (mainFrame)
        bar->SetToolBitmapSize(wxSize(24, 24));

    // The AIS tool is always added and then deleted rather than skipped, so every position before
    // it is the same in both cases.
    if (!useAis)
        bar->DeleteTool(ID_AISENABLE);
    bar->InsertControl(RecordChooserPosition(useAis), chooser);
    // Each sample time is turned into the text a record with only that valid time would show.
    WidenChooserForTimes(chooser, [](const wxDateTime& validTime) {
        WaveData record;
        record.validTime = validTime;
        return ChooserLabel(record);
    });
    bar->Realize();
    return bar;
}
