/*
 * Fills a toolbar from the TOOLS table, in table order, with pictures from MyBitmapsFunc.
 * Separator rows add a gap, and their other fields are not read.
 */
#include "corvane/MyToolBarFunc.h"

#include "corvane/CorvaneIds.h"
#include "corvane/MyBitmapsFunc.h"

#include <wx/toolbar.h>

namespace {

struct Tool {
    int id; // 0: a separator
    // The index passed to MyBitmapsFunc.
    int picture;
    wxItemKind kind;
    const char* shortHelp;
    const char* longHelp;
    bool labelled; // the label repeats the long help
};

// Picture numbers follow the satellite palettes: Blue 7, Yellow 8, Green 6 and Red 5 map 'c' to
// blue, yellow, green and red.
const Tool TOOLS[] = {
    {ID_STOP_RECEIVING, 0, wxITEM_NORMAL, "Stop and Save", "Stop receiving the current image and save it.",
     true},
    {ID_TUNING_SCOPE, 1, wxITEM_CHECK, "Tuning Scope",
     "Display or hide the tuning scope while receiving an image", true},
    {ID_ZOOM, 2, wxITEM_CHECK, "Zoom In/Out", "Zoom in or out to change the world map scale", true},
    {0, 0, wxITEM_SEPARATOR, "", "", false},
    {ID_LESS_OUTLINES, 3, wxITEM_NORMAL, "Less Image Outlines", "Show less image outlines over world map",
     true},
    {ID_MORE_OUTLINES, 4, wxITEM_NORMAL, "More Image Outlines", "Show more image outlines over world map",
     true},
    {0, 0, wxITEM_SEPARATOR, "", "", false},
    {ID_BLUE_ACTIVE, 7, wxITEM_CHECK, "NOAA 15", "Select the Blue satellite for reception", true},
    {ID_YELLOW_ACTIVE, 8, wxITEM_CHECK, "NOAA 17", "Select the Yellow satellite for reception", true},
    {ID_GREEN_ACTIVE, 6, wxITEM_CHECK, "NOAA 18", "Select the Green satellite for reception", false},
    {ID_RED_ACTIVE, 5, wxITEM_CHECK, "NOAA 19", "Select the Red satellite for reception", true},
    {0, 0, wxITEM_SEPARATOR, "", "", false},
    {ID_UPDATE_ELEMENTS, 9, wxITEM_NORMAL, "Update Elements",
     "Get new satellite elements to update tracking information", false},
    {wxID_ABOUT, 10, wxITEM_NORMAL, "About", "Display program information, version number and copyright",
     false},
};

} // namespace

void MyToolBarFunc(wxToolBar* toolBar)
{
    toolBar->SetMargins(3, 3);
    for (const Tool& tool : TOOLS) {
        if (tool.kind == wxITEM_SEPARATOR) {
            toolBar->AddSeparator();
            continue;
        }
        // Translated once and used as the long help and, for labelled tools, as the label;
        // unlabelled tools get an empty label.
        const wxString longHelp = _(tool.longHelp);
        // wxNullBitmap gives no separate disabled picture.
        toolBar->AddTool(tool.id, tool.labelled ? longHelp : wxString(), MyBitmapsFunc(tool.picture),
                         wxNullBitmap, tool.kind, _(tool.shortHelp), longHelp);
    }
    // Realize must follow the last AddTool for the tools to show.
    toolBar->Realize();
}
