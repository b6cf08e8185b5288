#include "kit/PrintCommands.h"

#include "kit/MyPrintout.h"
#include "platform/Messages.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/printdlg.h>
#include <wx/statusbr.h>

#include <memory>

namespace {

// The size a preview frame is made with; the page shows in it at the preview's first zoom.
const wxSize kPreviewSize(600, 650);

// The size a preview frame opens at, once initialised: kPreviewSize, or where its control bar
// needs more, as wide as that shows every button whole; within the work area of its display.
wxSize PreviewFrameSize(wxPreviewFrame* frame)
{
    // The title bar, borders and status bar around the client area, where the control bar lies.
    const wxSize around = frame->GetSize() - frame->GetClientSize();
    wxSize size = kPreviewSize;
    if (wxWindow* buttons = frame->GetControlBar())
        size.IncTo(buttons->GetBestSize() + around);
    const int display = wxDisplay::GetFromWindow(frame);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    size.DecTo(area.GetSize());
    return size;
}

// The preview's status bar, which the preview writes its page number into as it renders the
// page. Under a window manager the first page renders while the frame is still laid out a few
// pixels wide, waiting for the manager's borders: a field then has no area, and the toolkit asked
// to repaint it passes its negative size on to the drawing library (a "*** BUG ***" on standard
// error). Such a field is not repainted: the bar draws its text when it gets its size.
class PreviewStatusBar : public wxStatusBar {
public:
    PreviewStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
        : wxStatusBar(parent, id, style, name)
    {
    }

protected:
    void DoUpdateStatusText(int field) override
    {
        wxRect rect;
        if (GetFieldRect(field, rect) && !rect.IsEmpty())
            wxStatusBar::DoUpdateStatusText(field);
    }
};

class PreviewFrame : public wxPreviewFrame {
public:
    using wxPreviewFrame::wxPreviewFrame;

protected:
    wxStatusBar* OnCreateStatusBar(int fields, long style, wxWindowID id, const wxString& name) override
    {
        auto* bar = new PreviewStatusBar(this, id, style, name);
        bar->SetFieldsCount(fields);
        return bar;
    }
};

} // namespace

wxPrintData WithCurrentNativePart(const wxPrintData& settings)
{
    wxPrintData fresh;
    if (settings.GetNativeData()->GetClassInfo() == fresh.GetNativeData()->GetClassInfo())
        return settings;
    fresh.SetPrinterName(settings.GetPrinterName());
    fresh.SetColour(settings.GetColour());
    fresh.SetNoCopies(settings.GetNoCopies());
    fresh.SetCollate(settings.GetCollate());
    fresh.SetOrientation(settings.GetOrientation());
    fresh.SetOrientationReversed(settings.IsOrientationReversed());
    fresh.SetPaperId(settings.GetPaperId());
    fresh.SetPaperSize(settings.GetPaperSize());
    fresh.SetDuplex(settings.GetDuplex());
    fresh.SetQuality(settings.GetQuality());
    fresh.SetBin(settings.GetBin());
    fresh.SetPrintMode(settings.GetPrintMode());
    fresh.SetFilename(settings.GetFilename());
    return fresh;
}

void PrintSetupCommand(wxPrintData& printData, wxWindow* parent)
{
    wxPrintDialogData data(WithCurrentNativePart(printData));
    wxPrintDialog dialog(parent, &data);
    dialog.ShowModal();
    printData = dialog.GetPrintDialogData().GetPrintData();
}

void FinishPrintCommand(bool printed, wxPrinterError error, const wxPrintData& used, wxPrintData& printData)
{
    if (printed) {
        printData = used;
        return;
    }
    if (error == wxPRINTER_ERROR)
        ShowMessage("There was a problem printing.\nPerhaps your current printer is not set correctly?",
                    "Printing", wxOK);
    else if (error == wxPRINTER_CANCELLED)
        ShowMessage("You canceled printing", "Printing", wxOK);
}

void PrintCommand(PrintableCanvas* canvas, wxPrintData& printData, wxWindow* parent)
{
    wxPrintDialogData data(WithCurrentNativePart(printData));
    wxPrinter printer(&data);
    MyPrintout printout("Printout", canvas);
    const bool printed = printer.Print(parent, &printout, true);
    FinishPrintCommand(printed, wxPrinter::GetLastError(), printer.GetPrintDialogData().GetPrintData(),
                       printData);
}

wxPreviewFrame* PrintPreviewCommand(PrintableCanvas* canvas, const wxPrintData& printData,
                                    wxWindow* frameParent, const wxString& title)
{
    wxPrintDialogData data(WithCurrentNativePart(printData));
    // The preview owns both printouts: one for the display, one for printing from the preview.
    auto* preview =
        new wxPrintPreview(new MyPrintout("Printout", canvas), new MyPrintout("Printout", canvas), &data);
    if (canvas)
        canvas->SetPrinting(true);
    wxPreviewFrame* frame = nullptr;
    if (preview->IsOk()) {
        frame = new PreviewFrame(preview, frameParent, title, wxPoint(100, 100), kPreviewSize,
                                 wxDEFAULT_FRAME_STYLE, "frame");
        frame->Centre(wxBOTH);
        frame->Initialize();
        // Initialize fits the frame to its controls, and the page's canvas asks for no room: the
        // frame would be as wide as its buttons and no page high.
        const wxSize opening = PreviewFrameSize(frame);
        // A frame whose window-manager borders the toolkit does not know yet (the first of its
        // kind, or one opened after another preview closed) is mapped at its minimum size, its
        // buttons squashed and no page shown: it opens with its opening size as its minimum and
        // takes back the least size its buttons need once its page has been drawn.
        const wxSize least = frame->GetMinSize();
        frame->SetMinSize(opening);
        frame->SetSize(opening);
        frame->Centre(wxBOTH);
        if (wxPreviewCanvas* page = preview->GetCanvas()) {
            auto restored = std::make_shared<bool>(false);
            page->Bind(wxEVT_PAINT, [frame, least, restored](wxPaintEvent& event) {
                event.Skip();
                if (!*restored) {
                    *restored = true;
                    frame->CallAfter([frame, least] { frame->SetMinSize(least); });
                }
            });
        }
        frame->Show();
        if (canvas)
            canvas->AddPreview(frame);
    } else {
        delete preview;
        ShowMessage("There was a problem previewing.\nPerhaps your current printer is not set correctly?",
                    "Previewing", wxOK);
    }
    if (canvas)
        canvas->SetPrinting(false);
    return frame;
}
