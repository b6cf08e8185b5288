// The menu bar as the user meets it: every menu's items in order with their labels, help texts
// and kinds, and no key bound to an item but the accelerator its label names.
#include "kit/testing/MenuCheck.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraMenus.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace {

// Four kinds of row. A Sep row always carries id 0 and empty label and help, and a Sub row stands
// for an item that opens a submenu, whose own rows follow it directly.
enum Kind { Normal, Check, Sep, Sub };

// One menu entry, flattened so that the whole menu bar becomes one ordered list that can be
// compared entry by entry with the expected table.
struct Row {
    // For example, the vessel track items carry "&View/&Vessel Track". The path is built from the
    // labels with their "&" kept.
    std::string menu; // menu title, then "/" and the submenu's label for a submenu's items
    int id;
    std::string label;
    std::string help;
    Kind kind;
    // All five fields must match. EXPECT_EQ on two rows needs this operator.
    bool operator==(const Row& o) const
    {
        return menu == o.menu && id == o.id && label == o.label && help == o.help && kind == o.kind;
    }
};

// Lets gtest print a mismatching row in its failure message. The kind prints as its enum value:
// Normal 0, Check 1, Sep 2, Sub 3.
std::ostream& operator<<(std::ostream& out, const Row& r)
{
    return out << r.menu << " " << r.id << " [" << r.label << "] [" << r.help << "] " << int(r.kind);
}

// Expected rows in exactly the order Collect yields them: menus in menu-bar order, items in menu
// order, and each submenu's items right after its Sub row. Labels keep their "&" mnemonic and,
// after a tab, the accelerator text, since GetItemLabel returns both.
const std::vector<Row> MENUS = {
    {"&File", wxID_OPEN, "&Open\tCtrl-O", "Open a File", Check},
    {"&File", ID_FILE_CLOSE_PICTURE, "&Close Picture\tCtrl-f4", "Close current picture", Normal},
    {"&File", ID_FILE_ARCHIVE, "&Archive", "", Normal},
    {"&File", ID_FILE_DELETE, "&Delete", "Delete current picture", Normal},
    {"&File", 0, "", "", Sep},
    {"&File", ID_FILE_EXPORT_MAP, "&Export to Map File", "Export to Map file", Normal},
    {"&File", ID_FILE_LAUNCH_MAP_VIEWER, "&Launch Map Filer Viewer", "", Normal},
    {"&File", ID_FILE_CLEAN_MAP_FILES, "C&lean Out Old Map Files", "Clean out obsolete map files", Normal},
    {"&File", 0, "", "", Sep},
    {"&File", ID_FILE_EMPTY_OLD_PICTURES, "E&mpty Out old Satellite Pictures",
     "Clean all Nimbra pictures in working directories", Normal},
    {"&File", 0, "", "", Sep},
    {"&File", wxID_PRINT, "&Print\tCtrl-P", "Print the chart", Normal},
    {"&File", wxID_PREVIEW, "P&rint Preview", "Prevew the chart prior to printing", Normal},
    {"&File", wxID_PRINT_SETUP, "Print &Setup", "Set up printer", Normal},
    {"&File", wxID_EXIT, "Quit", "Exit the program", Normal},
    {"&View", ID_VIEW_TOOLBAR, "&Toolbar", "Show/Hide Toolbar", Check},
    {"&View", ID_VIEW_TOOLBOX, "Tool &Box", "Show/Hide Tool Box", Check},
    {"&View", 0, "", "", Sep},
    {"&View", ID_VIEW_PIXEL_ZOOM, "&Pixel Zoom", "Show Pixel Level Zoom Windows", Check},
    {"&View", 0, "", "", Sep},
    {"&View", ID_VIEW_GRID, "&Grid", "Show/Hide Lat Lon grid", Check},
    {"&View", ID_VIEW_LAND_OUTLINE, "&Land Outline", "Show / Hide land outlines", Check},
    {"&View", ID_VIEW_CONTOURS, "&Contours", "Enable /Disable Contour lines", Normal},
    {"&View", ID_SUBMENU, "&Vessel Track", "", Sub},
    {"&View/&Vessel Track", ID_VIEW_TRACK_2000, "&2000 Points", "Display last 2000 points recorded track",
     Check},
    {"&View/&Vessel Track", ID_VIEW_TRACK_200, "2&00 Points", "Display Last 200 points recorded", Check},
    {"&View/&Vessel Track", ID_VIEW_TRACK_NONE, "&None", "Disable Vessel tracking display", Check},
    {"&View", 0, "", "", Sep},
    {"&View", ID_VIEW_PASS_DETAILS, "&Satellite Pass Details",
     "Display date and time when current image was recieved", Normal},
    {"&View", ID_VIEW_ELEVATIONS, "Satellite &Elevations", "Show Satellite Elevations on the picture",
     Normal},
    {"&View", 0, "", "", Sep},
    {"&View", ID_VIEW_LOW_OVERLAY, "&Low Resolution Overlay", "Show low resolution land outline", Check},
    {"&View", ID_VIEW_HIGH_OVERLAY, "&High Resolution Overlay", "Show High resolution land outline", Check},
    {"&Edit", wxID_COPY, "&Copy\tCtrl-C", "Copy to Clipboard", Normal},
    {"&Edit", ID_EDIT_UNDO, "&Undo\tCtrl-z", "Undo Last Operation", Normal},
    {"&Image", ID_IMAGE_FLIP, "&Flip Vertically", "Rotate image 180 degrees", Normal},
    {"&Image", 0, "", "", Sep},
    {"&Image", ID_IMAGE_ZOOM_IN, "&Zoom In", "Zoom in one level on picture", Check},
    {"&Image", ID_IMAGE_ZOOM_OUT, "Zoom &Out", "Zoom out one level", Normal},
    {"&Image", ID_IMAGE_NORMAL_VIEW, "&Normal View", "Show image at normal magnification", Normal},
    {"&Image", 0, "", "", Sep},
    {"&Image", ID_IMAGE_UNDO_ALL, "&Undo All Changes",
     "Undo all enhancements (if any) and return to normal magnification.", Normal},
    {"&Image", 0, "", "", Sep},
    {"&Image", ID_IMAGE_HISTEQ, "Global Histogram &Equalization",
     "Expand the tonal range based on the entire image", Normal},
    {"&Image", ID_IMAGE_3D, "&3D Effect", "Create a 3d rendering of the image", Normal},
    {"&Image", ID_IMAGE_SMOOTH, "&Smooth", "Smooth the image.", Normal},
    {"&Image", 0, "", "", Sep},
    {"&Image", ID_IMAGE_CURSOR_UP, "Cursor Up", "Move cursor 1 pixel up", Normal},
    {"&Image", ID_IMAGE_CURSOR_DOWN, "Cursor Down", "Move cursor 1 pixel down", Normal},
    {"&Image", ID_IMAGE_CURSOR_LEFT, "Cursor Left", "Move cursor 1 pixel left", Normal},
    {"&Image", ID_OUTLINE_RIGHT, "Cursor Right", "Move cursor 1 pixel right", Normal},
    {"&Channel", ID_OUTLINE_UP, "Move Land Outline &Up\tShift-U", "Move Land outline up", Normal},
    {"&Channel", ID_OUTLINE_DOWN, "Move Land Outline &Down\tShift-D", "Move Land outline down", Check},
    {"&Channel", ID_OUTLINE_LEFT, "Move Land Outline &Left\tAlt-l", "Moves the land overlay to the left",
     Normal},
    {"&Channel", ID_OUTLINE_RIGHT, "Move Land Outline &Right\tAlt-r", "Moves the land overlay to the right",
     Normal},
    {"&Channel", ID_OUTLINE_ROLL_LEFT, "Roll Land Outline Left", "Rolls the land overlay to the left",
     Normal},
    {"&Channel", ID_OUTLINE_ROLL_RIGHT, "Roll Land Outline Right", "Rolls the land overlay to the right",
     Normal},
    {"&Channel", 0, "", "", Sep},
    {"&Channel", ID_CHANNEL_GRAPH, "G&raph Display", "Show Hide Temperature/ Depth Graph map on Mouse drag ",
     Check},
    {"&Channel", 0, "", "", Sep},
    {"&Channel", ID_CHANNEL_TEMPERATURE, "&Temperature Enhance", "Enhance colours and temperatures", Check},
    {"&Channel", ID_CHANNEL_WIDE_ENHANCE, "&Wide Band Enhance", "Use colour to enhance a wide tonal range",
     Normal},
    // Made with a tab and a blank after the name, which the toolkit drops: no accelerator.
    {"&Channel", ID_CHANNEL_NARROW_ENHANCE, "&Narrow Band Enhance",
     "Use colour to enhance a narrow tonal range", Normal},
    {"&Channel", ID_CHANNEL_IR_LOW_ENHANCE, "&Low Infrared Enhance",
     "Enhance contrast for lower temperature infrared channel", Normal},
    {"&Channel", ID_CHANNEL_IR_HIGH_ENHANCE, "&High Infrared Enhance",
     "Enhance contrast for higher temperature infrared channel", Normal},
    {"&Channel", ID_CHANNEL_VISIBLE_ENHANCE, "&Visible Band Enhance",
     "Enhance contrast for visible light image", Normal},
    {"&Channel", ID_CHANNEL_BLEND, "&Blend Channels", "Blend information from left and right channels",
     Normal},
    {"&Channel", ID_CHANNEL_HISTEQ, "Channel Histogram &Equalization\tShift-H",
     "Expand the tonal range based on current active channel", Normal},
    {"&Channel", 0, "", "", Sep},
    {"&Channel", ID_CHANNEL_SWAP, "&Swap Channels\tShift-S",
     "Move right hand channel to active (left) positon", Normal},
    {"&Channel", ID_CHANNEL_SET_REFERENCE, "Set &Reference Location", "Choose a new reference location",
     Check},
    {"&Channel", ID_CHANNEL_SET_STATION, "Set S&tation Location", "Set location to latest GPS Position",
     Normal},
    {"&Channel", ID_CHANNEL_RESET_ORIGINAL, "Reset &Original Location\tShift-O",
     "Set location to original position where image was received", Normal},
    {"&Channel", 0, "", "", Sep},
    {"&Channel", ID_CHANNEL_DEPTH_MAP, "&Depth/Elevation Map", "Show Depth and elelevation data", Normal},
    {"&Channel", ID_CHANNEL_ELEVATION_BLEND, "E&nhanced Elevation Blend",
     "Blend channels using elevation data to enhance blend", Normal},
    {"&Channel", 0, "", "", Sep},
    {"&Channel", ID_CHANNEL_GRIB_OVERLAY, "&GRIB overlay\tShift-G", "Show/Hide GRIB wind overlay", Check},
    {"&Channel", ID_CHANNEL_WIND_BARBS, "Show/Hide Wind Barbs", "", Check},
    {"&Channel", ID_CHANNEL_FIXED_SHAFT, "Fixed Length Grib Shaft", "Make all the Grib shafts fixed length",
     Check},
    {"&Channel", ID_CHANNEL_GRIB_COLOURS, "Grib &Colours", "Set the colours of the GRIB Display", Normal},
    {"C&onfiguration", ID_CONFIG_WORKING_FOLDER, "&Working Folder",
     "Set the normal folder for storing satellite images", Normal},
    {"C&onfiguration", ID_SUBMENU, "Measurement Units", "", Sub},
    {"C&onfiguration/Measurement Units", ID_UNITS_METRIC, "&Metric",
     "Distance in kilometers, temperature in degrees Celsius", Check},
    {"C&onfiguration/Measurement Units", ID_UNITS_NAUTICAL, "&Nautical",
     "Distance in Nautical miles, temperature in degrees Celsius", Check},
    {"C&onfiguration/Measurement Units", ID_UNITS_NAUTICAL_US, "N&autical US",
     "Historical units of measurment (feet, sea miles , Fahrenheit)", Check},
    {"C&onfiguration/Measurement Units", ID_UNITS_MET, "M&eteorological",
     "Dist kilometers, temp Celsius, Position as Decimal", Check},
    {"C&onfiguration/Measurement Units", ID_UNITS_MET_US, "Meterological &US",
     "Tudor units of measurment (feet, road miles ,Fahrenheit)", Check},
    {"&Help", wxID_HELP_CONTENTS, "&Index", "Read the help file", Normal},
    {"&Help", 0, "", "", Sep},
    {"&Help", wxID_ABOUT, "About", "Display version and copyright information", Normal},
};

// Depth-first walk that appends one row per item of the menu and, recursively, of its submenus.
// The order of the rows therefore matches the order a user reads the menus in.
void Collect(wxMenu* menu, const std::string& path, std::vector<Row>& rows)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        // A separator is recorded with id 0 and no text, whatever id the toolkit gave it, so the
        // table needs no separator ids.
        if (item->IsSeparator()) {
            rows.push_back({path, 0, "", "", Sep});
            continue;
        }
        // The submenu test comes first, so an item with a submenu is Sub. Otherwise IsCheckable
        // decides, and in wxWidgets that is true for radio items as well as check items, so both
        // show as Check.
        const Kind kind = item->GetSubMenu() ? Sub : item->IsCheckable() ? Check : Normal;
        // The item's own row goes in before its submenu's rows, which is what puts a Sub row
        // directly above its items.
        rows.push_back(
            {path, item->GetId(), item->GetItemLabel().ToStdString(), item->GetHelp().ToStdString(), kind});
        // The child path is the parent path, a slash and the label as stored. For example, "&View"
        // and "&Vessel Track" give "&View/&Vessel Track".
        if (item->GetSubMenu())
            Collect(item->GetSubMenu(), path + "/" + item->GetItemLabel().ToStdString(), rows);
    }
}

// Builds the menu bar the program uses, flattens it and checks it against MENUS. It then checks
// the tear-off style of one menu and that no key is bound beyond the accelerators the labels name.
TEST(NimbraMenus, SevenMenusWithTheirItemsAndOnlyTheAcceleratorsTheLabelsName)
{
    // The bar is attached to a frame so it is set up as it is in use. After SetMenuBar the frame
    // owns the bar, and destroying the frame deletes it.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "menus");
    wxMenuBar* bar = MyMenuBarFunc();
    frame->SetMenuBar(bar);
    std::vector<Row> rows;
    // Menus are visited by index. GetMenuLabel keeps the "&", so titles match the table's "&File"
    // and the rest.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        Collect(bar->GetMenu(i), bar->GetMenuLabel(i).ToStdString(), rows);
    // A size mismatch stops the test here, so the loop below never indexes past either list. Each
    // mismatching entry is then reported with its index rather than one bulk failure.
    ASSERT_EQ(rows.size(), MENUS.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], MENUS[i]) << "entry " << i;
    // In bar order File, View, Edit, Image, Channel, Configuration, Help, index 5 is
    // "C&onfiguration". Masking with wxMENU_TEAROFF checks just that style bit.
    EXPECT_EQ(bar->GetMenu(5)->GetStyle() & wxMENU_TEAROFF, wxMENU_TEAROFF) << "Configuration tears off";
    // Quit, Print Preview, Help Index ... carry no key of the desktop's own.
    EXPECT_EQ(guitest::AcceleratorsNotInLabels(bar), std::vector<std::string>{});
    // Destroy, not delete: wxWidgets removes top-level windows once pending events are handled,
    // and the menu bar goes with the frame.
    frame->Destroy();
}

} // namespace
