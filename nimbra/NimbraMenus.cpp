#include "nimbra/NimbraMenus.h"

#include "nimbra/NimbraIds.h"

#include <wx/menu.h>

wxMenuBar* MyMenuBarFunc()
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(wxID_OPEN, _("&Open...\tCtrl-O"), _("Open Document"));
    file->Append(ID_FILE_CLOSE_PICTURE, _("&Close"), _("Close the picture"));
    file->AppendSeparator();
    file->Append(wxID_EXIT, _("E&xit"), _("Quit the program"));
    bar->Append(file, _("&File"));
    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, _("&About"), _("About the program"));
    bar->Append(help, _("&Help"));
    return bar;
}
