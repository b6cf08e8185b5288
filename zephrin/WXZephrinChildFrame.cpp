#include "zephrin/WXZephrinChildFrame.h"

#include "kit/MaximiseFrame.h"
#include "kit/MenuAccelerators.h"
#include "zephrin/MyBitmapsFunc.h"
#include "zephrin/MyMenuBarFunc.h"
#include "zephrin/MyToolBarFunc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"

#include <wx/docview.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

wxIMPLEMENT_CLASS(WXZephrinChildFrame, MyChildFrame);

namespace {
// Default frame style plus maximised and full repaint on resize.
constexpr long CHART_WINDOW_STYLE = wxDEFAULT_FRAME_STYLE | wxMAXIMIZE | wxFULL_REPAINT_ON_RESIZE;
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
    const int widths[] = {-3, -1, -1, -1};
    status->SetStatusWidths(4, widths);

    if (mainFrame && mainFrame->GetToolBar()) {
        wxToolBar* old = mainFrame->GetToolBar();
        mainFrame->SetToolBar(nullptr);
        old->Destroy();
    }
    MyToolBarFunc(frame, ToolbarLayout::ChartWindow, aisOn);
    return frame;
}
