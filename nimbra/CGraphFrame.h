#pragma once
// The "Graph Map" tool window, at (320, 50) on the screen: the depth and picture-value profile of
// the last line dragged over the picture. It keeps that profile and draws it whenever it is
// painted, so that a profile drawn while the window was being shown or covered is not lost.
#include "kit/PlacedFrame.h"
#include "nimbra/picture/ProfileGraph.h"

#include <functional>
#include <memory>

class wxDC;

class CGraphFrame : public PlacedFrame {
public:
    explicit CGraphFrame(wxWindow* parent);

    // Shows the window where it was made, whatever place the window manager would give it.
    void ShowPlaced();
    // Shows this profile from now on.
    void SetProfile(const ProfileGraph& profile);
    // No profile: the window shows nothing until the next drag.
    void ClearProfile();
    // No profile, and why the last drag gave none.
    void ShowReason(const wxString& why);
    const ProfileGraph* Profile() const { return profile.get(); }
    const wxString& Reason() const { return reason; }

    // Called when the window manager's close box has hidden the window.
    std::function<void()> closed;

    // The graph of a profile: background, grid, title, sea level, colour strip and both curves.
    static void Draw(wxDC& dc, const ProfileGraph& profile);

private:
    void OnPaint(wxPaintEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    std::unique_ptr<ProfileGraph> profile;
    wxString reason;
};
