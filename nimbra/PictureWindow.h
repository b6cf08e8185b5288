#pragma once
// A picture window: the window kit's document window with the viewer's menu bar (the recent files
// at the end of its File menu), icon, eleven status fields, files dropped on it handed to the
// main frame, and the picture toolbar followed by the tool-box set, shown or hidden as the main
// frame's Toolbar switch says.
class wxDocChildFrame;
class wxDocManager;
class wxDocument;
class wxFrame;
class wxView;
class xnimbraFrame;

wxDocChildFrame* MakePictureWindow(wxDocument* doc, wxView* view, xnimbraFrame* mainFrame,
                                   wxDocManager* manager);

// A new toolbar for a picture window: the picture toolbar followed by the tool-box set.
void RecreatePictureToolbar(wxFrame* frame);

// Shows or hides a picture window's toolbar; the window gives its room to the canvas or takes it.
void ShowPictureToolbar(wxFrame* frame, bool shown);
