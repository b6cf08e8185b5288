#pragma once
// Maximises a frame. A window manager does that on request; on a bare X server (Xvfb, a kiosk
// session) nobody does, and the frame would keep its restored size: there it is given the work
// area of its display, which is what a person sees of a maximised window on a desktop.
class wxTopLevelWindow;

void MaximiseFrame(wxTopLevelWindow* frame);

// Whether the desktop maximises a window on request (false on an X server without a window
// manager that supports the maximised state).
bool DesktopMaximises();

// Waits until the X server has handled every request sent so far: a window shown before is then
// mapped, or handed to the window manager, before any window another program shows after this.
void SyncDisplay();
