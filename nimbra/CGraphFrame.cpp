/*
 * A stay-on-top tool window that keeps either one copied profile or a text saying why there is
 * none, and draws whichever it holds on every paint. Each setter replaces one with the other and
 * asks for a repaint. The close box only hides the window and calls the closed callback, while a
 * close that cannot be vetoed destroys the window.
 */
#include "nimbra/CGraphFrame.h"

#include <wx/dcclient.h>
#include <wx/pen.h>

namespace {
const long kGraphStyle = wxCAPTION | wxSTAY_ON_TOP | wxMINIMIZE_BOX | wxFRAME_NO_TASKBAR;
} // namespace

CGraphFrame::CGraphFrame(wxWindow* parent)
    : PlacedFrame(parent, "Graph Map - Click on Channel Menu - Graph Display to Dismiss", wxPoint(320, 50),
                  wxSize(610, 280), kGraphStyle, "Graph Map")
{
    Bind(wxEVT_PAINT, &CGraphFrame::OnPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &CGraphFrame::OnCloseWindow, this);
}

void CGraphFrame::ShowPlaced()
{
    // Place runs only while the window is hidden, so a window that is already shown is not moved
    // again.
    if (!IsShown())
        Place();
    Show();
}

void CGraphFrame::SetProfile(const ProfileGraph& shown)
{
    profile = std::make_unique<ProfileGraph>(shown);
    reason.clear();
    // Refresh(false) skips erasing the background, since Draw covers the area with its own white
    // rectangle.
    Refresh(false);
}

void CGraphFrame::ClearProfile()
{
    profile.reset();
    reason.clear();
    Refresh();
}

void CGraphFrame::ShowReason(const wxString& why)
{
    profile.reset();
    reason = why;
    Refresh();
}

void CGraphFrame::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (profile) {
        Draw(dc, *profile);
    } else if (!reason.empty()) {
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(reason, 4, 4);
    }
}

void CGraphFrame::OnCloseWindow(wxCloseEvent& event)
{
    // Window managers offer a close box whatever the style: it ends graph mode as the menu
    // command does, and the window stays its document's, hidden.
    if (!event.CanVeto()) {
        Destroy();
        return;
    }
    Hide();
    if (closed)
        closed();
}

void CGraphFrame::Draw(wxDC& dc, const ProfileGraph& g)
{
    const wxPen paleGreen(wxColour(153, 249, 170), 1, wxPENSTYLE_SOLID);
    const wxPen green(wxColour(0, 128, 0), 1, wxPENSTYLE_SOLID);
    const wxPen blue(wxColour(0, 0, 255), 1, wxPENSTYLE_SOLID);
    const wxPen brown(wxColour(174, 87, 0), 1, wxPENSTYLE_SOLID);

    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // All coordinates are fixed pixels sized for the 610 by 280 frame: grid lines every 10 pixels,
    // sea level at row 135.
    dc.DrawRectangle(0, 0, 640, 262);

    dc.SetPen(paleGreen);
    for (int y = 0; y <= 290; y += 10)
        dc.DrawLine(0, y, 620, y);
    for (int x = 0; x <= 610; x += 10)
        dc.DrawLine(x, 0, x, 300);

    dc.DrawText(g.title, 4, 4);
    dc.DrawText("Sea Level", 4, 130);
    dc.SetPen(green);
    dc.DrawLine(0, 135, 620, 135);

    // One pixel column per sample: sample k paints rows 20 to 39 at x = k in its picture colour.
    for (int k = 0; k < ProfileGraph::kSamples; ++k) {
        const PictureColour& c = g.strip[k];
        dc.SetPen(wxPen(wxColour(c.red, c.green, c.blue), 1, wxPENSTYLE_SOLID));
        for (int row = 20; row < 40; ++row)
            dc.DrawPoint(k, row);
    }

    dc.SetPen(blue);
    // Both curves join neighbouring samples. The loop starts at k = 1 so that k - 1 stays in
    // range; ValueRow and DepthRow give each sample's row.
    for (int k = 1; k < ProfileGraph::kSamples; ++k)
        dc.DrawLine(k - 1, g.ValueRow(k - 1), k, g.ValueRow(k));

    dc.DrawText(g.depthLabel, 4, 220);
    dc.SetPen(brown);
    for (int k = 1; k < ProfileGraph::kSamples; ++k)
        dc.DrawLine(k - 1, g.DepthRow(k - 1), k, g.DepthRow(k));
}
