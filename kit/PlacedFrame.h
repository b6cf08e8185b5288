#pragma once
// A tool window that stands where its program puts it. A window manager may place a frame itself
// when it maps it, whatever place it was given before (Openbox and others put it in a free corner
// of the screen): after each Place, a move elsewhere is answered by putting the frame back, a few
// times at most, until it stands there.
#include <wx/frame.h>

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
