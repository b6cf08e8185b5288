#pragma once
// The tracker's toolbar: stop, scope and zoom; outlines; the four satellites; elements and About.
class wxToolBar;

void MyToolBarFunc(wxToolBar* toolBar);
