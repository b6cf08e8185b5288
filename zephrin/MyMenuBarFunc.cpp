/*
 * Builds the chart viewer's menu bar from eight helper functions, each returning a newly allocated
 * wxMenu that the bar then owns, in the order they appear. Items with a picture go through
 * AppendWithPicture, which makes the wxMenuItem itself so the bitmap can be attached first.
 * Zooming, the GRIB record steps, speed and course and several others reuse the identifiers of the
 * toolbar and the canvas pop-up, so one handler serves every place a command appears. Two clean-up
 * calls run on the finished bar before it is returned.
 */
#include "zephrin/MyMenuBarFunc.h"

#include "kit/MenuAccelerators.h"
#include "kit/MenuCheckMarks.h"
#include "zephrin/MyBitmapsFunc.h"
#include "zephrin/ZephrinIds.h"

#include <wx/menu.h>

namespace {

void AppendWithPicture(wxMenu* menu, int id, const wxString& label, const wxString& help,
                       unsigned long picture)
{
    // The item is made as a normal item and given its bitmap, looked up by picture number, before
    // Append adds it to the menu.
    auto* item = new wxMenuItem(menu, id, label, help, wxITEM_NORMAL);
    item->SetBitmap(MyBitmapsFunc(picture));
    menu->Append(item);
}

wxMenu* FileMenu()
{
    auto* menu = new wxMenu;
    // New and Open carry the same accelerators, Ctrl-N and Ctrl-O, as in the canvas pop-up, where
    // they are check items instead.
    AppendWithPicture(menu, wxID_NEW, "&New\tCtrl-N", "New chart", 9);
    AppendWithPicture(menu, ID_OPENGRIB, "&Open\tCtrl-O", "Open a Grib File", 5);
    AppendWithPicture(menu, wxID_PRINT, "&Print\tCtrl-P", "Print the chart", 8);
    AppendWithPicture(menu, wxID_PREVIEW, "P&rint Preview", "Prevew the chart prior to printing", 7);
    menu->Append(wxID_PRINT_SETUP, "Print &Setup", "Set up printer", wxITEM_NORMAL);
    menu->AppendSeparator();
    menu->Append(wxID_EXIT, "Quit", "Exit the program", wxITEM_NORMAL);
    return menu;
}

wxMenu* ViewMenu()
{
    auto* menu = new wxMenu;
    menu->Append(ID_RENDER, "&Render bathymetric map\tCtrl-R", "Create a topgraphic and bathymetric map",
                 wxITEM_CHECK);
    menu->Append(ID_SOUNDINGS, "S&oundings", "View depth readings", wxITEM_CHECK);
    menu->Append(ID_LEFT3D, "&Left 3D Plot", "View depth and elevation in 3d", wxITEM_CHECK);
    menu->Append(ID_RIGHT3D, "&Right 3D Plot", "View elevation and depth in 3d from the right.",
                 wxITEM_CHECK);
    menu->Append(ID_MOSAIC, "&Weather Photo Mosaic", "Show adjacent satellite pictures", wxITEM_CHECK);
    menu->Append(ID_TRACK, "Show &Track\tAlt-T", "Show Vessel track recorded by Nimbra tracker",
                 wxITEM_CHECK);
    menu->Append(ID_KEY, "Show key", "Show the values for the bitmap GRIB Display", wxITEM_CHECK);
    menu->Append(ID_USEAIS, "Enable AIS Features", "Enable AIS Ship tracking features.", wxITEM_CHECK);
    // Low, Medium and High are check items, not radio items, so the menu itself does not untick
    // the others when one is chosen.
    auto* resolution = new wxMenu;
    resolution->Append(ID_RESLOW, "Low", "Map resolution at lowest setting", wxITEM_CHECK);
    resolution->Append(ID_RESMED, "Medium", "Standard resolution", wxITEM_CHECK);
    resolution->Append(ID_RESHIGH, "High Resolution", "High definition coastline", wxITEM_CHECK);
    // From here the View menu owns the resolution submenu and deletes it with itself.
    menu->Append(ID_MAPRESOLUTION, "Map Resolution", resolution, "");
    return menu;
}

wxMenu* NavMenu()
{
    auto* menu = new wxMenu;
    // The Nav menu holds this one item.
    AppendWithPicture(menu, ID_POSITION, "&Position", "Display position", 12);
    return menu;
}

wxMenu* PlotMenu()
{
    auto* menu = new wxMenu;
    menu->Append(ID_GPS, "&GPS Fix enable", "Get position from GPS", wxITEM_CHECK);
    menu->Append(ID_COGSOG, "Enter &Speed and Course\tShift-C", "Enter Speed and Course", wxITEM_NORMAL);
    menu->AppendSeparator();
    // Ctrl-+ and Ctrl-- step forward and back through GRIB records; the toolbar's Forward and
    // Backward tools send the same identifiers.
    AppendWithPicture(menu, ID_NEXTGRIB, "&Next Grib Record\tCtrl-+", "Go forward in time", 19);
    AppendWithPicture(menu, ID_PREVGRIB, "&Previous Grib Record\tCtrl--", "Go Back in time", 11);
    menu->Append(ID_ANIMATE, "&Animate", "Step through grib file automatically", wxITEM_CHECK);
    AppendWithPicture(menu, ID_REQUESTGRIB, "&Request Grib File", "Get a GRIB file by EMail", 15);
    menu->Append(ID_STACK, "&Stack Gribs", "Allow Stacking of Vector over bitmaps", wxITEM_CHECK);
    menu->AppendSeparator();
    menu->Append(ID_UTC, "Check &UTC Offset", "See what your computer's time zone is set to", wxITEM_NORMAL);
    menu->Append(ID_VECTOR, "&Vector (Wind/Current)", "Display vector GRIB data e.g. a wind overlay",
                 wxITEM_CHECK);
    menu->Append(ID_BITMAP, "&Bitmap (Presure /temp)", "Display bitmapped GRIB date e.g. a pressure map",
                 wxITEM_CHECK);
    menu->Append(ID_CONTOUR, "&Contours (Pressure /Temp)", "Draw Contour lines", wxITEM_CHECK);
    return menu;
}

wxMenu* AisMenu()
{
    auto* menu = new wxMenu;
    menu->Append(ID_AISENABLE, "Enable AIS Tracking", "Allow real time tracking via COM port", wxITEM_CHECK);
    menu->Append(ID_AISSTATUS, "Show Current AIS status\tShift-A",
                 "Show the current ships being tracked on AIS", wxITEM_CHECK);
    menu->Append(ID_READAIS, "Read a file with AIS Data",
                 "Open a text file containing AIS Data and input to system", wxITEM_NORMAL);
    menu->Append(ID_CLEARAIS, "Clear AIS Data", "Clear all stored AIS Positions", wxITEM_NORMAL);
    menu->Append(ID_AISFTP, "Upload Data to Web", "Upload data to Quilmar public FTP Site every hour",
                 wxITEM_CHECK);
    menu->AppendSeparator();
    menu->Append(ID_REQUESTTRACK, "Request Tracking Summary", "Request a Tracking Report by Email",
                 wxITEM_NORMAL);
    menu->AppendSeparator();
    menu->Append(ID_YOTREPS, "Display Ship &Positions From Tracking file",
                 "Read a ship position file in KVR /Yotreps format", wxITEM_CHECK);
    menu->Append(ID_YOTDIS, "Display Tracking Summary", "Shows current ship status from vessel tracking",
                 wxITEM_NORMAL);
    menu->Append(ID_YOTTRACK, "Display Track History\tAlt-h", "Show a historical vessel track", wxITEM_CHECK);
    menu->Append(ID_SHOWCROSS, "Show position history", "Show a cross on all last postions", wxITEM_CHECK);
    menu->Append(ID_SHOWTRACK, "Show Vessel Tracks", "Show/Hide Vessel tracks", wxITEM_CHECK);
    return menu;
}

wxMenu* ToolsMenu()
{
    auto* menu = new wxMenu;
    menu->Append(ID_DIVIDER, "&Divider", "Measure distances on chart", wxITEM_CHECK);
    menu->Append(ID_PLOTTER, "&Plotter", "Plot course on chart", wxITEM_CHECK);
    menu->Append(ID_POINTER, "P&ointer", "Simple pointing tool", wxITEM_CHECK);
    return menu;
}

wxMenu* ScaleMenu()
{
    auto* menu = new wxMenu;
    menu->Append(ID_ZOOMIN, "Zoom &In\tShift-I", "", wxITEM_NORMAL);
    menu->Append(ID_ZOOMOUT, "Zoom &Out\tShift-O", "", wxITEM_NORMAL);
    menu->AppendSeparator();
    // Seven zoom check items, ID_ZOOM1X to ID_ZOOM1X + 6, labelled "&1x" to "&7x"; the canvas
    // pop-up carries only the first six.
    for (int i = 0; i < 7; ++i)
        menu->Append(ID_ZOOM1X + i, wxString::Format("&%dx", i + 1), wxString::Format("Zoom %d times", i + 1),
                     wxITEM_CHECK);
    return menu;
}

wxMenu* HelpMenu()
{
    auto* menu = new wxMenu;
    // The help index reuses picture 10, the same picture as the toolbar's About tool.
    AppendWithPicture(menu, wxID_HELP_CONTENTS, "&Index", "Read the help file", 10);
    menu->AppendSeparator();
    menu->Append(wxID_ABOUT, "About", "Display version and copyright information", wxITEM_NORMAL);
    return menu;
}

} // namespace

wxMenuBar* MyMenuBarFunc()
{
    // wxMB_DOCKABLE asks for a bar that can be detached where the platform supports it.
    auto* bar = new wxMenuBar(wxMB_DOCKABLE);
    bar->Append(FileMenu(), "&File");
    bar->Append(ViewMenu(), "&View");
    bar->Append(NavMenu(), "&Nav");
    bar->Append(PlotMenu(), "&Plot");
    // The AIS menu is fifth on the bar, at index 4, and is the only title here without a mnemonic.
    bar->Append(AisMenu(), "AIS Functions");
    bar->Append(ToolsMenu(), "&Tools");
    bar->Append(ScaleMenu(), "&Scale");
    bar->Append(HelpMenu(), "&Help");
    // Both clean-ups run only after every menu is appended, so the first one sees the complete
    // bar.
    KeepOnlyLabelledAccelerators(bar);
    KeepCheckMarksOffNormalMenuItems();
    return bar;
}
