#pragma once
// The tracker's layouts of the kit's About and report dialogs, registered at start-up
// (RegisterCorvaneLayouts) so that CAbout and CReport show the tracker's own contents.
class wxSizer;
class wxWindow;

wxSizer* About(wxWindow* parent, bool callFit, bool setSizer);
// Button row (empty static text 10058, "&Print" 10059, "OK") over the 400 by 300 editable
// multi-line text control 10060.
wxSizer* Report(wxWindow* parent, bool callFit, bool setSizer);

void RegisterCorvaneLayouts();
