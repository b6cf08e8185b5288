#include "kit/PlacedFrame.h"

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
