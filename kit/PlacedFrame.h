#pragma once
// A tool window that stands where its program puts it. A window manager may place a frame itself
// when it maps it, whatever place it was given before (Openbox and others put it in a free corner
// of the screen): after each Place, a move elsewhere is answered by putting the frame back, a few
// times at most, until it stands there.
#include <wx/frame.h>
#include <wx/gdicmn.h>

class PlacedFrame : public wxFrame {
public:
    PlacedFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name);

    // Moves the frame to Wanted() and keeps it there against the window manager's next moves.
    void Place();

protected:
    // Where the frame is to stand: by default where it was made.
    virtual wxPoint Wanted() const;

private:
    // The toolkit reports its own move at once: only the window manager's answer counts.
    void MoveTo(const wxPoint& at);
    void OnMoved(wxMoveEvent& event);

    const wxPoint madeAt;
    int tries = 0;
    bool moving = false;
};

// Where a window whose frame is wanted at `wanted` (its outer edge on the screen) stands: where it
// is wanted, pulled sideways into `area`, and, where it would cover `keepClear` (the bars of the
// window it serves, which a window kept on top would leave out of reach), just below it, or just
// above it where below runs out of the area.
wxPoint ClearOf(const wxRect& wanted, const wxRect& keepClear, const wxRect& area);

// A frame's bars on the screen: its title bar, menu bar and toolbar, from its outer edge down to
// its client area, as wide as the frame; empty when it is not shown.
wxRect BarsOf(const wxFrame* frame);
