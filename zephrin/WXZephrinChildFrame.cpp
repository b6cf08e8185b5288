#include "zephrin/WXZephrinChildFrame.h"

#include "kit/MaximiseFrame.h"
#include "kit/MenuAccelerators.h"
#include "kit/WindowFit.h"
#include "platform/Time.h"
#include "zephrin/MyBitmapsFunc.h"
#include "zephrin/MyMenuBarFunc.h"
#include "zephrin/MyToolBarFunc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"

#include <wx/docview.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <algorithm>

wxIMPLEMENT_CLASS(WXZephrinChildFrame, MyChildFrame);

namespace {
// Default frame style plus maximised and full repaint on resize.
constexpr long CHART_WINDOW_STYLE = wxDEFAULT_FRAME_STYLE | wxMAXIMIZE | wxFULL_REPAINT_ON_RESIZE;

// The widest speed and course the canvas writes (a ship's, in knots and degrees).
const wxString WIDEST_SPEED = wxString::Format("SOG: %3.1f", 999.9);
const wxString WIDEST_COURSE = wxString::Format("COG: %3.1f", 359.9);

// Fields 1 to 3 as wide as the widest text each shows, measured in the bar's own font: the record
// status (a record's time, matched with the overlay's or not), the speed and the course; the
// read-out takes the rest. Shares of the bar's width cut the record status on a small screen.
void SetChartStatusWidths(wxStatusBar* status)
{
    // The status of a record at a time, its overlay's time the same or not.
    auto recordStatus = [](const wxDateTime& validTime, bool matched) {
        const wxString label = LocalRecordLabel(validTime); // as the chooser labels a record
        const wxString overlay = matched ? label : label + "?";
        return RecordStatusText(true, &label, 1, &overlay, 1, 0, false);
    };
    const wxString noFile = RecordStatusText(false, nullptr, 0, nullptr, 0, 0, false);
    int record = std::max(StatusFieldWidthFor(status, 1, _("Ready")), StatusFieldWidthFor(status, 1, noFile));
    for (bool matched : {true, false})
        record = std::max(record, StatusFieldWidthForTimes(status, 1, [&](const wxDateTime& validTime) {
                              return recordStatus(validTime, matched);
                          }));
    const int widths[] = {-1, record, StatusFieldWidthFor(status, 2, WIDEST_SPEED),
                          StatusFieldWidthFor(status, 3, WIDEST_COURSE)};
    status->SetStatusWidths(4, widths);
}
} // namespace

WXZephrinChildFrame::WXZephrinChildFrame(wxDocument* doc, wxView* view, wxFrame* mainFrame)
    : MyChildFrame(doc, view, mainFrame, "Child Frame", wxPoint(0, 99), wxSize(800, 600), CHART_WINDOW_STYLE)
{
    MaximiseFrame(this);
}

WXZephrinChildFrame::~WXZephrinChildFrame()
{
    if (ZephrinServices* services = Services(); services && services->chartWindowClosed)
        services->chartWindowClosed();
}

wxDocChildFrame* MakeChartWindow(wxDocument* doc, wxView* view, WXZephrinFrame* mainFrame,
                                 wxDocManager* manager, bool aisOn)
{
    auto* frame = new WXZephrinChildFrame(doc, view, mainFrame);
    frame->DragAcceptFiles(true);

    wxMenuBar* bar = MyMenuBarFunc();
    frame->SetMenuBar(bar);
    frame->ListRecentFilesIn(manager, bar->GetMenu(0));
    if (!aisOn)
        delete bar->Remove(AIS_MENU_POSITION);
    AltAcceleratorsBeforeMnemonics(frame);

    wxIcon icon; // the sailing-boat picture stands for the "Zephrin" icon resource
    icon.CopyFromBitmap(MyBitmapsFunc(21));
    frame->SetIcon(icon);

    wxStatusBar* status = frame->CreateStatusBar(4);
    frame->SetStatusText(_("Ready"), 1);
    SetChartStatusWidths(status);

    if (mainFrame && mainFrame->GetToolBar()) {
        wxToolBar* old = mainFrame->GetToolBar();
        mainFrame->SetToolBar(nullptr);
        old->Destroy();
    }
    MyToolBarFunc(frame, ToolbarLayout::ChartWindow, aisOn);
    return frame;
}
