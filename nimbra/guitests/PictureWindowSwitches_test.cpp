// The switches and the list of the picture windows as the program makes them: the Tool Box
// command shows and hides the tool box, the Toolbar command the picture windows' toolbars, each
// check mark (menu item and tool) saying what is on the screen; and the recent files on every
// picture window's File menu.
#include "kit/MyChildFrame.h"
#include "kit/testing/GuiTest.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/PictureWindow.h"
#include "nimbra/ToolBox.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "PictureWindow_testutil.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/toolbar.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct PictureWindowSwitchesTest : ToolBoxWindowTest {
    PictureWindowSwitchesTest() : ToolBoxWindowTest(601) {}
    wxDocChildFrame* MakeWindow(wxDocument* doc, wxView* view) override
    {
        return MakePictureWindow(doc, view, mainFrame, manager.get());
    }

    static wxFrame* Window(wxDocument* doc)
    {
        return wxDynamicCast(doc->GetFirstView()->GetFrame(), wxFrame);
    }

    // A menu command as the picture window's menu gives it.
    static void Command(wxDocument* doc, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        Window(doc)->ProcessWindowEvent(event);
    }
    // What the picture window's menu shows for a command.
    static wxUpdateUIEvent Update(wxWindow* window, int id)
    {
        wxUpdateUIEvent event(id);
        window->ProcessWindowEvent(event);
        return event;
    }
    // Whether the picture window's toolbar shows the tool pressed, once the toolbar has asked.
    static bool Pressed(wxDocument* doc, int id)
    {
        wxToolBar* tools = Window(doc)->GetToolBar();
        tools->UpdateWindowUI();
        return tools->GetToolState(id);
    }
};

TEST_F(PictureWindowSwitchesTest, ToolBoxCommandShowsAndHidesTheToolBox)
{
    CToolBoxFrame* box = ToolBoxOf(mainFrame);
    ASSERT_NE(box, nullptr);
    wxUpdateUIEvent none = Update(mainFrame, ID_VIEW_TOOLBOX);
    EXPECT_TRUE(none.GetSetEnabled() && !none.GetEnabled()) << "no picture: disabled";

    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(box->IsShown());
    EXPECT_TRUE(Update(Window(doc), ID_VIEW_TOOLBOX).GetEnabled());
    EXPECT_FALSE(Update(Window(doc), ID_VIEW_TOOLBOX).GetChecked());
    EXPECT_FALSE(Pressed(doc, ID_VIEW_TOOLBOX));

    Command(doc, ID_VIEW_TOOLBOX);
    EXPECT_TRUE(box->IsShown());
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return box->IsShownOnScreen(); }));
    EXPECT_TRUE(Update(Window(doc), ID_VIEW_TOOLBOX).GetChecked());
    EXPECT_TRUE(Pressed(doc, ID_VIEW_TOOLBOX));
    ASSERT_NE(ShortStatusBar(), nullptr);
    EXPECT_TRUE(ShortStatusBar()->slider->IsShownOnScreen()) << "the narrow-band slider can be reached";

    // Its tools reach the current picture: the channel swap.
    const wxString left = doc->model.leftChannelName, right = doc->model.rightChannelName;
    ASSERT_NE(left, right);
    box->GetToolBar()->OnLeftClick(ID_CHANNEL_SWAP, false);
    EXPECT_EQ(doc->model.leftChannelName, right);

    Command(doc, ID_VIEW_TOOLBOX);
    EXPECT_FALSE(box->IsShown());
    EXPECT_FALSE(Update(Window(doc), ID_VIEW_TOOLBOX).GetChecked());
    EXPECT_FALSE(Pressed(doc, ID_VIEW_TOOLBOX));

    // Shown again and closed by the window manager: hidden, and the check mark follows.
    Command(doc, ID_VIEW_TOOLBOX);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return box->IsShownOnScreen(); }));
    guitest::SyncWithServer(); // mapped, as a window the window manager closes is
    box->Close(false);
    guitest::FlushEvents();
    EXPECT_EQ(ToolBoxOf(mainFrame), box);
    EXPECT_FALSE(box->IsShown());
    EXPECT_FALSE(Update(Window(doc), ID_VIEW_TOOLBOX).GetChecked());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PictureWindowSwitchesTest, ToolbarCommandShowsAndHidesThePictureWindowsToolbars)
{
    xnimbraDoc* first = Open("first.dib");
    xnimbraDoc* second = Open("second.dib");
    ASSERT_TRUE(first && second);
    for (xnimbraDoc* doc : {first, second}) {
        ASSERT_NE(Window(doc)->GetToolBar(), nullptr);
        EXPECT_TRUE(Window(doc)->GetToolBar()->IsShown());
        EXPECT_TRUE(Update(Window(doc), ID_VIEW_TOOLBAR).GetChecked()) << "a toolbar is on the screen";
    }
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return Window(first)->GetToolBar()->IsShownOnScreen(); }));
    xnimbraView* view = wxDynamicCast(first->GetFirstView(), xnimbraView);
    const int canvasTop = view->canvas->GetScreenPosition().y;

    // Chosen in one window, it acts on every picture window.
    Command(first, ID_VIEW_TOOLBAR);
    for (xnimbraDoc* doc : {first, second}) {
        EXPECT_FALSE(Window(doc)->GetToolBar()->IsShown());
        EXPECT_FALSE(Update(Window(doc), ID_VIEW_TOOLBAR).GetChecked());
    }
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return view->canvas->GetScreenPosition().y < canvasTop; }))
        << "the canvas takes the toolbar's room";
    EXPECT_NE(Window(second)->FindWindow(ID_GRIB_COMBO), nullptr) << "hidden, not destroyed";

    // A picture opened meanwhile follows.
    xnimbraDoc* third = Open("third.dib");
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(Window(third)->GetToolBar()->IsShown());

    Command(third, ID_VIEW_TOOLBAR);
    for (xnimbraDoc* doc : {first, second, third}) {
        EXPECT_TRUE(Window(doc)->GetToolBar()->IsShown());
        EXPECT_TRUE(Update(Window(doc), ID_VIEW_TOOLBAR).GetChecked());
    }
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return view->canvas->GetScreenPosition().y == canvasTop; }));
    EXPECT_EQ(mainFrame->GetToolBar(), nullptr) << "the hidden main frame gets none";
}

// The recent-file entries of a picture window's File menu, in order.
std::vector<wxString> RecentEntries(wxDocument* doc)
{
    std::vector<wxString> entries;
    for (wxMenuItem* item :
         wxDynamicCast(doc->GetFirstView()->GetFrame(), wxFrame)->GetMenuBar()->GetMenu(0)->GetMenuItems())
        if (item->GetId() >= wxID_FILE1 && item->GetId() <= wxID_FILE9)
            entries.push_back(item->GetItemLabelText());
    return entries;
}

struct RecentChoice {
    void OnMenu(wxCommandEvent& event) { id = event.GetId(); }
    int id = 0;
};

// The files opened are listed at once on the File menu of every picture window, newest first; a
// window that closed is no longer written to; an entry chosen in a picture window reaches the
// application (which opens it, as the window test of the program shows).
TEST_F(PictureWindowSwitchesTest, RecentFilesAreOnEveryPictureWindowsFileMenu)
{
    manager->AddFileToHistory((root / "older.dib").string()); // from the settings of the last run
    xnimbraDoc* first = Open("first.dib");
    ASSERT_NE(first, nullptr);
    xnimbraDoc* second = Open("second.dib");
    ASSERT_NE(second, nullptr);
    for (wxDocument* doc : {static_cast<wxDocument*>(first), static_cast<wxDocument*>(second)}) {
        const std::vector<wxString> entries = RecentEntries(doc);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_TRUE(entries[0].EndsWith("second.dib")) << entries[0];
        EXPECT_TRUE(entries[1].EndsWith("first.dib")) << entries[1];
        EXPECT_TRUE(entries[2].EndsWith("older.dib")) << entries[2];
    }

    ASSERT_TRUE(manager->CloseDocument(first, true));
    guitest::FlushEvents();
    xnimbraDoc* third = Open("third.dib");
    ASSERT_NE(third, nullptr);
    for (wxDocument* doc : {static_cast<wxDocument*>(second), static_cast<wxDocument*>(third)}) {
        const std::vector<wxString> entries = RecentEntries(doc);
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_TRUE(entries[0].EndsWith("third.dib")) << entries[0];
    }

    // An entry chosen in a picture window reaches the application, which opens it.
    RecentChoice choice;
    wxTheApp->Bind(wxEVT_MENU, &RecentChoice::OnMenu, &choice, wxID_FILE1, wxID_FILE9);
    Command(second, wxID_FILE2);
    wxTheApp->Unbind(wxEVT_MENU, &RecentChoice::OnMenu, &choice, wxID_FILE1, wxID_FILE9);
    EXPECT_EQ(choice.id, wxID_FILE2);
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
