#include "kit/PlacedFrame.h"

#include <algorithm>

namespace {
// The window manager's moves answered after a Place: it may place the frame more than once while
// it maps it (its frame's borders come in a step of their own).
constexpr int kPlaceTries = 3;
} // namespace

PlacedFrame::PlacedFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
                         long style, const wxString& name)
    : wxFrame(parent, wxID_ANY, title, pos, size, style, name), madeAt(pos)
{
    Bind(wxEVT_MOVE, &PlacedFrame::OnMoved, this);
}

void PlacedFrame::Place()
{
    MoveTo(Wanted());
    tries = kPlaceTries;
}

wxPoint PlacedFrame::Wanted() const
{
    return madeAt;
}

void PlacedFrame::MoveTo(const wxPoint& at)
{
    moving = true;
    Move(at);
    moving = false;
}

void PlacedFrame::OnMoved(wxMoveEvent& event)
{
    event.Skip();
    if (tries <= 0 || moving)
        return;
    const wxPoint want = Wanted();
    if (event.GetPosition() == want || !IsShown()) {
        tries = 0;
        return;
    }
    --tries;
    MoveTo(want);
}

wxPoint ClearOf(const wxRect& wanted, const wxRect& keepClear, const wxRect& area)
{
    wxRect at = wanted;
    // The left edge wins where the window is wider than the area.
    at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - at.width));
    const auto inArea = [&area](const wxRect& r) {
        return r.y >= area.y && r.GetBottom() <= area.GetBottom();
    };
    if (keepClear.IsEmpty() || !at.Intersects(keepClear))
        return at.GetPosition();
    wxRect below = at;
    below.y = keepClear.GetBottom() + 1;
    if (inArea(below))
        return below.GetPosition();
    wxRect above = at;
    above.y = keepClear.y - at.height;
    if (inArea(above))
        return above.GetPosition();
    // No room either side: below, as far as the area goes.
    below.y = std::max(area.y, std::min(below.y, area.GetBottom() + 1 - at.height));
    return below.GetPosition();
}

wxRect BarsOf(const wxFrame* frame)
{
    if (!frame || !frame->IsShown())
        return {};
    const wxRect outer = frame->GetScreenRect();
    const int clientTop = frame->ClientToScreen(wxPoint(0, 0)).y;
    return {outer.x, outer.y, outer.width, std::max(0, clientTop - outer.y)};
}
