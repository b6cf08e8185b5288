// One update handler for a normal menu item and a check tool of the same command: the menu opens
// without a toolkit assert and without a mark on the item, takes what else the handler says, and
// the tool keeps its check.
#include "kit/MenuCheckMarks.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/MenuCheck.h"
#include "kit/testing/ToolkitAsserts.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <string>
#include <vector>

namespace {

constexpr int NORMAL_ID = wxID_HIGHEST + 1; // a normal item, and a check tool
constexpr int CHECK_ID = wxID_HIGHEST + 2;  // a check item

TEST(MenuCheckMarks, AHandlerCheckingANormalItemMarksOnlyTheToolAndTheCheckItem)
{
    KeepCheckMarksOffNormalMenuItems();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "check marks", wxPoint(0, 0), wxSize(300, 200));
    auto* menu = new wxMenu;
    menu->Append(NORMAL_ID, "&Normal", "", wxITEM_NORMAL);
    menu->Append(CHECK_ID, "&Checked", "", wxITEM_CHECK);
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&Menu");
    frame->SetMenuBar(bar);
    wxToolBar* tools = frame->CreateToolBar();
    tools->AddTool(NORMAL_ID, "Normal", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR), "", wxITEM_CHECK);
    tools->Realize();
    frame->Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) {
            event.Check(true);
            event.Enable(false);
            event.SetText("&Renamed");
        },
        NORMAL_ID);
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(true); }, CHECK_ID);
    frame->Show();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->IsShownOnScreen(); }));

    // Opened, and as an accelerator updates it (the menu's own pass, no frame in between).
    EXPECT_EQ(guitest::OpenEveryMenu(frame), std::vector<std::string>{});
    const int asserts = ToolkitAssertCount();
    menu->UpdateUI();
    EXPECT_EQ(ToolkitAssertCount(), asserts);

    wxMenuItem* normal = menu->FindItem(NORMAL_ID);
    EXPECT_FALSE(normal->wxMenuItemBase::IsChecked());
    EXPECT_FALSE(normal->IsEnabled()) << "what else the handler says is taken";
    EXPECT_EQ(normal->GetItemLabel(), "&Renamed");
    EXPECT_TRUE(menu->IsChecked(CHECK_ID));
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(tools->GetToolState(NORMAL_ID)) << "the tool keeps its check";
    frame->Destroy();
    guitest::FlushEvents();
}

} // namespace
