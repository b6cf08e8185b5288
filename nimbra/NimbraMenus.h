#pragma once
// The image viewer's menu bar and toolbars: every picture window and the hidden main frame carry
// a menu bar of their own, with the same contents; the toolbar fillers fill a toolbar that the
// caller has just made (tool margins 2 x 2) and lay it out.
class wxMenuBar;
class wxToolBar;

wxMenuBar* MyMenuBarFunc();

// The Open tool and a separator: the main frame's toolbar while no picture is current.
void MyFirstToolBarFunc(wxToolBar* toolBar);
// The picture toolbar, with its GRIB record combo box (10125).
void MyToolBarFunc(wxToolBar* toolBar);
// The tool-box set: zoom, channel, enhancement and reference tools.
void MyToolBoxFunc(wxToolBar* toolBar);
