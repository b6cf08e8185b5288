// The chart viewer's own dialogs, shown with the texts they are given: each control is drawn whole
// and the toolkit warns of none. (Its forms of nav/ are shown in nav's tests.) Its toolbars'
// record chooser shows each entry whole, and keeps its width; the tools that find no room on a
// narrow window are offered in the overflow menu by name.
#include "kit/Report.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/OverflowMenu.h"
#include "kit/testing/ModalRun.h"
#include "kit/testing/ShownControls.h"
#include "platform/Time.h"
#include "platform/TimeZone_testutil.h"
#include "zephrin/MyToolBarFunc.h"
#include "zephrin/TZDlg.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/actions/GribOpen.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

TEST(DialogsShown, EveryControlIsDrawnWhole)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    const std::vector<guitest::NamedDialog> dialogs = {
        {"time zone, UTC", [&] { return new TZDlg(frame, wxID_ANY, "Time Zone Display"); }},
        {"time zone, west",
         [&] {
             auto* d = new TZDlg(frame, wxID_ANY, "Time Zone Display");
             d->offsetText = TimeZoneOffsetText(-11 * 3600);
             return d;
         }},
        {"time zone, with minutes",
         [&] {
             auto* d = new TZDlg(frame, wxID_ANY, "Time Zone Display");
             d->offsetText = TimeZoneOffsetText(-(12 * 3600 + 45 * 60));
             return d;
         }},
        {"tracking report",
         [&] {
             auto* d = new CReport(frame, wxID_ANY, "Vessel Tracking report", wxPoint(40, 40), wxSize(20, 40),
                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
             d->text = "NIMBRA 48 07.0N 011 31.0E 2026/12/17 06:58\n";
             return d;
         }},
    };
    EXPECT_EQ(guitest::LookAtDialogs(dialogs), "");
    frame->Destroy();
    guitest::FlushEvents();
}

// The chooser of the chart window and of the main frame, filled with a record of each month (the
// sample file's first reads "May-20 00:00"), in a zone whole hours off UTC and in one that is not.
TEST(DialogsShown, RecordChooserShowsEachEntryWhole)
{
    for (const char* zone : {"UTC0", "IST-5:30"})
        for (ToolbarLayout layout : {ToolbarLayout::ChartWindow, ToolbarLayout::MainFrame}) {
            ScopedTimeZone tz(zone);
            auto* frame = new wxFrame(nullptr, wxID_ANY, "chart", wxDefaultPosition, wxSize(1200, 400));
            MyToolBarFunc(frame, layout, true);
            auto* chooser = wxDynamicCast(frame->GetToolBar()->FindControl(ID_GRBCOMBO), wxComboBox);
            ASSERT_NE(chooser, nullptr);
            for (int month = 1; month <= 12; ++month) {
                WaveData record;
                record.validTime = UtcInstant(2024, month, 20);
                chooser->Append(ChooserLabel(record));
            }
            chooser->SetSelection(4);
            frame->Show();
            guitest::SyncWithServer();
            EXPECT_EQ(testhooks::CutToolbarControls(frame), std::vector<int>())
                << zone << (layout == ToolbarLayout::MainFrame ? " main frame" : " chart window") << ": "
                << chooser->GetString(4) << " in " << chooser->GetSize().x << " pixels";
            frame->Destroy();
            guitest::FlushEvents();
        }
}

// The chooser is measured once, before the toolbar is first shown: neither the first showing, nor
// the chooser coming out of the toolbar's overflow as a narrow window is widened, nor its list
// opened and closed, moves a tool.
TEST(DialogsShown, RecordChooserKeepsItsWidthAndTheToolsTheirPlaces)
{
    for (ToolbarLayout layout : {ToolbarLayout::ChartWindow, ToolbarLayout::MainFrame})
        for (int firstWidth : {1200, 400}) {
            SCOPED_TRACE(wxString::Format("%s, first %d pixels wide",
                                          layout == ToolbarLayout::MainFrame ? "main frame" : "chart window",
                                          firstWidth));
            auto* frame = new wxFrame(nullptr, wxID_ANY, "chart", wxDefaultPosition, wxSize(firstWidth, 400));
            MyToolBarFunc(frame, layout, true);
            auto* chooser = wxDynamicCast(frame->GetToolBar()->FindControl(ID_GRBCOMBO), wxComboBox);
            ASSERT_NE(chooser, nullptr);
            const int measured = chooser->GetSize().x;
            for (int month = 1; month <= 12; ++month) {
                WaveData record;
                record.validTime = UtcInstant(2024, month, 28, 23, 45);
                chooser->Append(ChooserLabel(record));
            }
            chooser->SetSelection(4);
            bool opened = false, closed = false;
            chooser->Bind(wxEVT_COMBOBOX_DROPDOWN, [&](wxCommandEvent&) { opened = true; });
            chooser->Bind(wxEVT_COMBOBOX_CLOSEUP, [&](wxCommandEvent&) { closed = true; });
            frame->Show();
            guitest::SyncWithServer();
            frame->SetSize(1200, 400);
            EXPECT_TRUE(guitest::RunEventsUntil([&] { return testhooks::ToolsInOverflow(frame).empty(); }));
            guitest::SyncWithServer();
            EXPECT_EQ(chooser->GetSize().x, measured) << "widened once shown";
            const std::vector<int> places = testhooks::ToolPlaces(frame);
            ASSERT_FALSE(places.empty());

            // The list opened by a click on the chooser's arrow, closed by Escape.
            wxUIActionSimulator person;
            const wxRect at = chooser->GetScreenRect();
            person.MouseMove(at.GetRight() - at.GetHeight() / 2, at.GetTop() + at.GetHeight() / 2);
            guitest::SyncWithServer();
            person.MouseClick();
            EXPECT_TRUE(guitest::RunEventsUntil([&] { return opened; }));
            person.Char(WXK_ESCAPE);
            EXPECT_TRUE(guitest::RunEventsUntil([&] { return closed; }));
            guitest::SyncWithServer();
            EXPECT_EQ(chooser->GetSize().x, measured) << "widened by its list";
            EXPECT_EQ(testhooks::ToolPlaces(frame), places) << "a tool moved";
            EXPECT_EQ(testhooks::CutToolbarControls(frame), std::vector<int>());
            frame->Destroy();
            guitest::FlushEvents();
        }
}

// A window too narrow for the toolbar (the chart window on a screen 1024 pixels wide loses its last
// tools, Zoom In to About) offers the tools that find no room in the overflow menu, each by its
// name, the short help of its tool tip: no row is empty.
TEST(DialogsShown, ToolsInTheOverflowMenuCarryTheirNames)
{
    for (ToolbarLayout layout : {ToolbarLayout::ChartWindow, ToolbarLayout::MainFrame})
        for (int width : {1024, 500}) {
            SCOPED_TRACE(wxString::Format("%s, %d pixels wide",
                                          layout == ToolbarLayout::MainFrame ? "main frame" : "chart window",
                                          width));
            auto* frame = new wxFrame(nullptr, wxID_ANY, "chart", wxPoint(0, 0), wxSize(width, 400));
            MyToolBarFunc(frame, layout, true);
            frame->Show();
            guitest::SyncWithServer();
            // At 500 pixels the toolbar cannot hold its tools; at 1024 it may, with the desktop's fonts.
            for (const auto& [position, tool] : guitest::ToolsInOverflowMenu(frame, width > 500 ? 0 : 1)) {
                EXPECT_EQ(testhooks::OverflowMenuText(frame, position), tool->GetShortHelp())
                    << "tool " << tool->GetId() << " at " << position;
            }
            frame->Destroy();
            guitest::FlushEvents();
        }
}

} // namespace
