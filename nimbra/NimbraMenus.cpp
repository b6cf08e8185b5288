/*
 * Builds the image viewer's menu bar from seven drop-down menus and fills its three toolbars; each
 * call makes new objects. Each menu builder returns a new wxMenu, which the bar owns once it is
 * appended. MyMenuBarFunc then runs two bar-wide passes over the finished bar. The toolbar fillers
 * add every tool through one helper that names it and fetches its picture by index from
 * MyBitmapsFunc. Each filler ends with Realize, so a bar is laid out only after all its tools are
 * in place.
 */
#include "nimbra/NimbraMenus.h"

#include "kit/MenuAccelerators.h"
#include "kit/MenuCheckMarks.h"
#include "kit/WindowFit.h"
#include "nimbra/MyBitmapsFunc.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/picture/GribOverlay.h"

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

namespace {

// Short names for the two item kinds used in every Append and Tool below: N is a plain item that
// sends one command, C a check item that carries a ticked state.
constexpr wxItemKind N = wxITEM_NORMAL;
constexpr wxItemKind C = wxITEM_CHECK;

// File commands in separator-divided groups: open and close, archive and delete, map export and
// viewer, old-picture clean-out, then printing and quit. The text after a tab in a label is the
// accelerator that wxWidgets binds to the item.
wxMenu* FileMenu()
{
    auto* m = new wxMenu;
    m->Append(wxID_OPEN, "&Open\tCtrl-O", "Open a File", C);
    m->Append(ID_FILE_CLOSE_PICTURE, "&Close Picture\tCtrl-f4", "Close current picture", N);
    m->Append(ID_FILE_ARCHIVE, "&Archive", "", N);
    m->Append(ID_FILE_DELETE, "&Delete", "Delete current picture", N);
    m->AppendSeparator();
    m->Append(ID_FILE_EXPORT_MAP, "&Export to Map File", "Export to Map file", N);
    m->Append(ID_FILE_LAUNCH_MAP_VIEWER, "&Launch Map Filer Viewer", "", N);
    m->Append(ID_FILE_CLEAN_MAP_FILES, "C&lean Out Old Map Files", "Clean out obsolete map files", N);
    m->AppendSeparator();
    m->Append(ID_FILE_EMPTY_OLD_PICTURES, "E&mpty Out old Satellite Pictures",
              "Clean all Nimbra pictures in working directories", N);
    m->AppendSeparator();
    m->Append(wxID_PRINT, "&Print\tCtrl-P", "Print the chart", N);
    m->Append(wxID_PREVIEW, "P&rint Preview", "Prevew the chart prior to printing", N);
    m->Append(wxID_PRINT_SETUP, "Print &Setup", "Set up printer", N);
    m->Append(wxID_EXIT, "Quit", "Exit the program", N);
    return m;
}

// Display toggles, most of them check items: toolbars, pixel zoom, grid and outlines, the vessel
// track, satellite pass information and the two resolutions of the land overlay.
wxMenu* ViewMenu()
{
    auto* m = new wxMenu;
    m->Append(ID_VIEW_TOOLBAR, "&Toolbar", "Show/Hide Toolbar", C);
    m->Append(ID_VIEW_TOOLBOX, "Tool &Box", "Show/Hide Tool Box", C);
    m->AppendSeparator();
    m->Append(ID_VIEW_PIXEL_ZOOM, "&Pixel Zoom", "Show Pixel Level Zoom Windows", C);
    m->AppendSeparator();
    m->Append(ID_VIEW_GRID, "&Grid", "Show/Hide Lat Lon grid", C);
    m->Append(ID_VIEW_LAND_OUTLINE, "&Land Outline", "Show / Hide land outlines", C);
    m->Append(ID_VIEW_CONTOURS, "&Contours", "Enable /Disable Contour lines", N);
    auto* track = new wxMenu;
    track->Append(ID_VIEW_TRACK_2000, "&2000 Points", "Display last 2000 points recorded track", C);
    track->Append(ID_VIEW_TRACK_200, "2&00 Points", "Display Last 200 points recorded", C);
    track->Append(ID_VIEW_TRACK_NONE, "&None", "Disable Vessel tracking display", C);
    // The three track lengths live in a submenu. The View menu holds only the submenu's own item,
    // and picking a length sends that length's own id.
    m->Append(ID_SUBMENU, "&Vessel Track", track, "");
    m->AppendSeparator();
    m->Append(ID_VIEW_PASS_DETAILS, "&Satellite Pass Details",
              "Display date and time when current image was recieved", N);
    m->Append(ID_VIEW_ELEVATIONS, "Satellite &Elevations", "Show Satellite Elevations on the picture", N);
    m->AppendSeparator();
    m->Append(ID_VIEW_LOW_OVERLAY, "&Low Resolution Overlay", "Show low resolution land outline", C);
    m->Append(ID_VIEW_HIGH_OVERLAY, "&High Resolution Overlay", "Show High resolution land outline", C);
    return m;
}

// Copy and a single-step undo, each bound to the usual Ctrl accelerator.
wxMenu* EditMenu()
{
    auto* m = new wxMenu;
    m->Append(wxID_COPY, "&Copy\tCtrl-C", "Copy to Clipboard", N);
    m->Append(ID_EDIT_UNDO, "&Undo\tCtrl-z", "Undo Last Operation", N);
    return m;
}

// Whole-image commands: flip, zoom steps, undo of all changes, the whole-image enhancements, and
// one-pixel cursor moves in the four directions.
wxMenu* ImageMenu()
{
    auto* m = new wxMenu;
    m->Append(ID_IMAGE_FLIP, "&Flip Vertically", "Rotate image 180 degrees", N);
    m->AppendSeparator();
    m->Append(ID_IMAGE_ZOOM_IN, "&Zoom In", "Zoom in one level on picture", C);
    m->Append(ID_IMAGE_ZOOM_OUT, "Zoom &Out", "Zoom out one level", N);
    m->Append(ID_IMAGE_NORMAL_VIEW, "&Normal View", "Show image at normal magnification", N);
    m->AppendSeparator();
    m->Append(ID_IMAGE_UNDO_ALL, "&Undo All Changes",
              "Undo all enhancements (if any) and return to normal magnification.", N);
    m->AppendSeparator();
    m->Append(ID_IMAGE_HISTEQ, "Global Histogram &Equalization",
              "Expand the tonal range based on the entire image", N);
    m->Append(ID_IMAGE_3D, "&3D Effect", "Create a 3d rendering of the image", N);
    m->Append(ID_IMAGE_SMOOTH, "&Smooth", "Smooth the image.", N);
    m->AppendSeparator();
    m->Append(ID_IMAGE_CURSOR_UP, "Cursor Up", "Move cursor 1 pixel up", N);
    m->Append(ID_IMAGE_CURSOR_DOWN, "Cursor Down", "Move cursor 1 pixel down", N);
    m->Append(ID_IMAGE_CURSOR_LEFT, "Cursor Left", "Move cursor 1 pixel left", N);
    m->Append(ID_OUTLINE_RIGHT, "Cursor Right", "Move cursor 1 pixel right", N);
    return m;
}

// Commands on the land outline's position, the graph display, enhancements of the active channel,
// channel swap, the reference location, depth data and the GRIB wind overlay. The Shift and Alt
// accelerators in the labels give the most used outline and channel commands their own keys.
wxMenu* ChannelMenu()
{
    auto* m = new wxMenu;
    m->Append(ID_OUTLINE_UP, "Move Land Outline &Up\tShift-U", "Move Land outline up", N);
    m->Append(ID_OUTLINE_DOWN, "Move Land Outline &Down\tShift-D", "Move Land outline down", C);
    m->Append(ID_OUTLINE_LEFT, "Move Land Outline &Left\tAlt-l", "Moves the land overlay to the left", N);
    m->Append(ID_OUTLINE_RIGHT, "Move Land Outline &Right\tAlt-r", "Moves the land overlay to the right", N);
    m->Append(ID_OUTLINE_ROLL_LEFT, "Roll Land Outline Left", "Rolls the land overlay to the left", N);
    m->Append(ID_OUTLINE_ROLL_RIGHT, "Roll Land Outline Right", "Rolls the land overlay to the right", N);
    m->AppendSeparator();
    m->Append(ID_CHANNEL_GRAPH, "G&raph Display", "Show Hide Temperature/ Depth Graph map on Mouse drag ", C);
    m->AppendSeparator();
    m->Append(ID_CHANNEL_TEMPERATURE, "&Temperature Enhance", "Enhance colours and temperatures", C);
    m->Append(ID_CHANNEL_WIDE_ENHANCE, "&Wide Band Enhance", "Use colour to enhance a wide tonal range", N);
    m->Append(ID_CHANNEL_NARROW_ENHANCE, "&Narrow Band Enhance\t ",
              "Use colour to enhance a narrow tonal range", N);
    m->Append(ID_CHANNEL_IR_LOW_ENHANCE, "&Low Infrared Enhance",
              "Enhance contrast for lower temperature infrared channel", N);
    m->Append(ID_CHANNEL_IR_HIGH_ENHANCE, "&High Infrared Enhance",
              "Enhance contrast for higher temperature infrared channel", N);
    m->Append(ID_CHANNEL_VISIBLE_ENHANCE, "&Visible Band Enhance", "Enhance contrast for visible light image",
              N);
    m->Append(ID_CHANNEL_BLEND, "&Blend Channels", "Blend information from left and right channels", N);
    m->Append(ID_CHANNEL_HISTEQ, "Channel Histogram &Equalization\tShift-H",
              "Expand the tonal range based on current active channel", N);
    m->AppendSeparator();
    m->Append(ID_CHANNEL_SWAP, "&Swap Channels\tShift-S", "Move right hand channel to active (left) positon",
              N);
    m->Append(ID_CHANNEL_SET_REFERENCE, "Set &Reference Location", "Choose a new reference location", C);
    m->Append(ID_CHANNEL_SET_STATION, "Set S&tation Location", "Set location to latest GPS Position", N);
    m->Append(ID_CHANNEL_RESET_ORIGINAL, "Reset &Original Location\tShift-O",
              "Set location to original position where image was received", N);
    m->AppendSeparator();
    m->Append(ID_CHANNEL_DEPTH_MAP, "&Depth/Elevation Map", "Show Depth and elelevation data", N);
    m->Append(ID_CHANNEL_ELEVATION_BLEND, "E&nhanced Elevation Blend",
              "Blend channels using elevation data to enhance blend", N);
    m->AppendSeparator();
    m->Append(ID_CHANNEL_GRIB_OVERLAY, "&GRIB overlay\tShift-G", "Show/Hide GRIB wind overlay", C);
    m->Append(ID_CHANNEL_WIND_BARBS, "Show/Hide Wind Barbs", "", C);
    m->Append(ID_CHANNEL_FIXED_SHAFT, "Fixed Length Grib Shaft", "Make all the Grib shafts fixed length", C);
    m->Append(ID_CHANNEL_GRIB_COLOURS, "Grib &Colours", "Set the colours of the GRIB Display", N);
    return m;
}

wxMenu* ConfigurationMenu()
{
    // wxMENU_TEAROFF asks for a menu that can be torn off into its own window where the toolkit
    // supports it; on other toolkits the style changes nothing.
    auto* m = new wxMenu(wxMENU_TEAROFF);
    m->Append(ID_CONFIG_WORKING_FOLDER, "&Working Folder",
              "Set the normal folder for storing satellite images", N);
    // The five unit systems are separate check items in one submenu; this code ticks none of them.
    auto* units = new wxMenu;
    units->Append(ID_UNITS_METRIC, "&Metric", "Distance in kilometers, temperature in degrees Celsius", C);
    units->Append(ID_UNITS_NAUTICAL, "&Nautical",
                  "Distance in Nautical miles, temperature in degrees Celsius", C);
    units->Append(ID_UNITS_NAUTICAL_US, "N&autical US",
                  "Historical units of measurment (feet, sea miles , Fahrenheit)", C);
    units->Append(ID_UNITS_MET, "M&eteorological", "Dist kilometers, temp Celsius, Position as Decimal", C);
    units->Append(ID_UNITS_MET_US, "Meterological &US",
                  "Tudor units of measurment (feet, road miles ,Fahrenheit)", C);
    m->Append(ID_SUBMENU, "Measurement Units", units, "");
    return m;
}

wxMenu* HelpMenu()
{
    auto* m = new wxMenu;
    m->Append(wxID_HELP_CONTENTS, "&Index", "Read the help file", N);
    m->AppendSeparator();
    m->Append(wxID_ABOUT, "About", "Display version and copyright information", N);
    return m;
}

} // namespace

wxMenuBar* MyMenuBarFunc()
{
    // wxMB_DOCKABLE lets the bar be detached where the toolkit supports it.
    auto* bar = new wxMenuBar(wxMB_DOCKABLE);
    bar->Append(FileMenu(), "&File");
    bar->Append(ViewMenu(), "&View");
    bar->Append(EditMenu(), "&Edit");
    bar->Append(ImageMenu(), "&Image");
    bar->Append(ChannelMenu(), "&Channel");
    bar->Append(ConfigurationMenu(), "C&onfiguration");
    bar->Append(HelpMenu(), "&Help");
    // Both passes run only after all seven menus are appended, so they see every item of the
    // finished bar. Each call to MyMenuBarFunc runs them again for its new bar.
    KeepOnlyLabelledAccelerators(bar);
    KeepCheckMarksOffNormalMenuItems();
    return bar;
}

namespace {

// One toolbar entry as a literal: the command id, the index MyBitmapsFunc turns into the picture,
// the short help (shown as the tooltip), the long help (shown in the status bar) and the item
// kind.
struct Tool {
    int id;
    unsigned long bitmap;
    const char* shortHelp;
    const char* longHelp;
    wxItemKind kind;
};

// Every tool carries its name as its label (the short help, else the long help): the bar shows
// pictures only, but a tool that finds no room on a narrow window is offered in the overflow menu
// by its label.
void AddTool(wxToolBar* bar, const Tool& t, const wxString& label = "")
{
    // A label passed in wins. Otherwise the tool takes its short help, or its long help when the
    // short help is empty. For example, the ID_HAPPY_FACE tool has an empty short help, so it is
    // named "Meet the programmer".
    const wxString name = label.empty() ? wxString(*t.shortHelp ? t.shortHelp : t.longHelp) : label;
    // wxNullBitmap as the disabled picture leaves wxWidgets to derive the greyed look from the
    // normal picture.
    bar->AddTool(t.id, name, MyBitmapsFunc(t.bitmap), wxNullBitmap, t.kind, t.shortHelp, t.longHelp);
}

} // namespace

// Sends the same wxID_OPEN command as the first tool on MyToolBarFunc's bar, so the caller can
// swap between the two bars without rebinding the command.
void MyFirstToolBarFunc(wxToolBar* bar)
{
    bar->SetMargins(2, 2);
    AddTool(bar, {wxID_OPEN, 0, "Open Satellite image", "Open Satellite image", N});
    bar->AddSeparator();
    // Realize must follow the last tool or separator; tools added after it are not laid out until
    // Realize is called again.
    bar->Realize();
}

// Tools grouped as in the menus: file and map commands, undo/copy/print, the tool box toggle, grid
// and land-outline moves, the GRIB record stepping around its combo box, and About. C tools
// toggle; N tools send one command per click.
void MyToolBarFunc(wxToolBar* bar)
{
    bar->SetMargins(2, 2);
    AddTool(bar, {wxID_OPEN, 0, "Open Satellite image", "Open a satellite image", N});
    AddTool(bar, {ID_FILE_ARCHIVE, 1, "Archive", "Save the current image in the archive folder", N});
    bar->AddSeparator();
    AddTool(bar, {ID_FILE_EXPORT_MAP, 2, "Export as map file", "Export to Map for Zephrin display", N});
    AddTool(bar, {ID_FILE_LAUNCH_MAP_VIEWER, 3, "Launch Zephrin", "Launch Zephrin map file viewer", N});
    AddTool(bar, {ID_FILE_CLEAN_MAP_FILES, 4, "Delete all map files", "Delete All map files", N});
    bar->AddSeparator();
    AddTool(bar, {ID_EDIT_UNDO, 27, "Undo", "Undo Last Operation", N});
    AddTool(bar, {wxID_COPY, 5, "Copy", "Copy to Clipboard", N});
    AddTool(bar, {wxID_PRINT, 6, "Print", "Print the picture", N});
    bar->AddSeparator();
    AddTool(bar, {ID_VIEW_TOOLBOX, 7, "Toolbox", "Show/Hide toolbox", C});
    bar->AddSeparator();
    AddTool(bar, {ID_VIEW_GRID, 8, "Grid", "Show/Hide Lat Lon grid", C});
    AddTool(bar, {ID_VIEW_LAND_OUTLINE, 9, "Land outline", "Show / Hide land outlines", C});
    AddTool(bar, {ID_VIEW_CONTOURS, 36, "Contour", "Enable /Disable Contour lines", C});
    AddTool(bar, {ID_OUTLINE_LEFT, 31, "Move Land Left", "Move land outline to the left", N});
    AddTool(bar,
            {ID_OUTLINE_ROLL_LEFT, 35, "Roll Land Outline Left", "Rolls the land overlay to the left", N});
    AddTool(bar, {ID_OUTLINE_UP, 10, "Land Up", "Move Land outline up", N});
    AddTool(bar, {ID_OUTLINE_DOWN, 11, "Land Down", "Move Land outline down", N});
    AddTool(bar,
            {ID_OUTLINE_ROLL_RIGHT, 34, "Roll Land Outline Right", "Rolls the land overlay to the Right", N});
    // The explicit label equals the short help, so the tool gets the same name it would get
    // without it.
    AddTool(bar, {ID_OUTLINE_RIGHT, 32, "Move Land Right", "Move Land outline to the right", N},
            "Move Land Right");
    bar->AddSeparator();
    AddTool(bar, {ID_CHANNEL_GRIB_OVERLAY, 12, "GRIB", "Show/Hide GRIB Wind overlay", C});
    AddTool(bar, {ID_GRIB_PRIOR, 29, "Prior Grib Record", "Go back one timeslice on Grib View", N});
    // Filled by the document with the times of the loaded GRIB records.
    auto* combo = new wxComboBox(bar, ID_GRIB_COMBO, "", wxDefaultPosition, wxSize(120, -1), 0, nullptr,
                                 wxCB_DROPDOWN | wxCB_READONLY);
    // The combo box is a child of the bar (created with bar as parent) and becomes one of its
    // items only through AddControl. Until then it takes no part in the bar's layout.
    bar->AddControl(combo);
    // Runs after the combo box is on the bar and before Realize, so any size change it makes is in
    // place before the bar is laid out.
    WidenChooserForTimes(combo, &GribEntryLabel);
    AddTool(bar, {ID_GRIB_NEXT, 28, "Next Grib Record", "Go forward one time slice on Grib View", N});
    bar->AddSeparator();
    AddTool(bar, {wxID_ABOUT, 13, "Help About", "Display version and copyright information", N});
    bar->Realize();
}

// Tool-box tools. Pixel Zoom, Zoom In, Set Reference Location and Graph Map are check tools; the
// rest send one command per click.
void MyToolBoxFunc(wxToolBar* bar)
{
    bar->SetMargins(2, 2);
    AddTool(bar, {ID_VIEW_PIXEL_ZOOM, 26, "Pixel Zoom", "Show Pixel Level Zoom Windows", C});
    AddTool(bar,
            {ID_CHANNEL_SWAP, 15, "Swap Channel", "Move right hand channel to active (left) positon", N});
    AddTool(bar, {ID_CHANNEL_TEMPERATURE, 16, "Temperature Enhance", "Enhance colours and temperatures", N});
    AddTool(bar, {ID_CHANNEL_HISTEQ, 17, "Channel Histogram Equalization",
                  "Expand the tonal range of active channel", N});
    AddTool(bar,
            {ID_CHANNEL_BLEND, 18, "Blend Channels", "Blend information from left and right channels", N});
    AddTool(bar, {ID_IMAGE_UNDO_ALL, 19, "Undo All Changes", "Undo all enhancements", N});
    AddTool(bar, {ID_IMAGE_3D, 20, "3D Effect", "Create a 3D rendering of the image", N});
    AddTool(bar, {ID_IMAGE_ZOOM_IN, 21, "Zoom In", "Double-click on picture to zoom in on", C});
    AddTool(bar, {ID_IMAGE_ZOOM_OUT, 22, "Zoom Out", "Zoom out from picture", N});
    AddTool(bar,
            {ID_CHANNEL_SET_REFERENCE, 23, "Set Reference Location", "Choose a new reference location", C});
    AddTool(bar, {ID_CHANNEL_GRAPH, 30, "Graph Map", "Show Hide Graph map on Mouse drag ", C});
    AddTool(bar, {ID_HAPPY_FACE, 25, "", "Meet the programmer", N});
    bar->Realize();
}
