#pragma once
// The print commands of a view that prints its canvas as one page (print setup, print, print
// preview). Every program's view calls these from its handlers with its canvas, the program's
// shared print settings and the parent windows; changed settings are stored back into them.
#include "kit/PrintableCanvas.h"

#include <wx/cmndata.h>
#include <wx/print.h>

class wxPreviewFrame;

// Settings made before the toolkit started its printing (a program's member built with its
// application object) carry the native part of the toolkit's fallback printing, which the GTK
// printer takes for its own and crashes on. Returns settings with the native part of the printing
// now in use and the same portable values; settings that have it already are returned as they are.
wxPrintData WithCurrentNativePart(const wxPrintData& settings);

// The toolkit's print dialog, modal over parent; its settings are kept however it was closed.
void PrintSetupCommand(wxPrintData& printData, wxWindow* parent);

// Prints the canvas after the print dialog. On success the printer's settings are kept; an error
// or a cancelled job is reported and leaves the settings as they were.
void PrintCommand(PrintableCanvas* canvas, wxPrintData& printData, wxWindow* parent);

// What PrintCommand does once the printer has finished: printed tells whether it succeeded and
// error is the printer's last error.
void FinishPrintCommand(bool printed, wxPrinterError error, const wxPrintData& used, wxPrintData& printData);

// Opens a preview frame of the canvas (title as the program names it) and returns it, or shows
// why none could be made and returns null. The frame opens at 600 by 650, widened where its
// buttons need more, within the display's work area. The preview frame is closed when the canvas goes.
// The preview never changes printData.
wxPreviewFrame* PrintPreviewCommand(PrintableCanvas* canvas, const wxPrintData& printData,
                                    wxWindow* frameParent, const wxString& title);
