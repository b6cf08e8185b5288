#include "zephrin/WXZephrinChildFrame.h"

#include "kit/MaximiseFrame.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/ZephrinServices.h"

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
