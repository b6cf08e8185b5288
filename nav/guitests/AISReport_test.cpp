// The AIS ship list in a real window: its list control, filled, shown and hidden as the chart
// view does.
#include "kit/testing/ModalRun.h"

#include "kit/testing/GuiTest.h"
#include "nav/AISReport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

namespace {

TEST(AISReport, ListControlFilledShownAndHidden)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    auto* report = new CAISReport(frame, wxID_ANY, "AIS Summary", wxDefaultPosition, wxDefaultSize,
                                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    EXPECT_EQ(report->GetName(), "dialog");
    EXPECT_EQ(report->GetTitle(), "AIS Summary");
    EXPECT_EQ(report->GetParent(), frame);
    EXPECT_FALSE(report->IsShown());
    // The list member starts null; the test finds the control through GetListctrl and stores it
    // below.
    EXPECT_EQ(report->listCtrl, nullptr);

    const std::vector<guitest::Child> children = guitest::Children(report);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].id, 10017);
    EXPECT_EQ(children[0].kind, "list");
    wxListCtrl* list = report->GetListctrl();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetName(), "listCtrl");
    EXPECT_TRUE(list->InReportView());
    EXPECT_TRUE(list->HasFlag(wxSUNKEN_BORDER));
    // The list has a fixed size of 780 by 80, whatever the dialog's size.
    EXPECT_EQ(list->GetSize(), wxSize(780, 80));

    // The test stores the found control in the member, as the chart view does, before filling it.
    report->listCtrl = list;
    list->InsertColumn(0, "MMSI");
    list->InsertColumn(1, "Name");
    list->InsertItem(0, "244123456");
    list->SetItem(0, 1, "NIMBRA");
    // Both transfers leave the list untouched: its one row and that row's text remain.
    EXPECT_TRUE(report->TransferDataToWindow());
    EXPECT_TRUE(report->TransferDataFromWindow());
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 1), "NIMBRA");

    report->Show(true);
    report->Update();
    // Show alone may not put the window on screen at once, so events run until it is there.
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return report->IsShownOnScreen(); }));
    report->Show(false);
    EXPECT_FALSE(report->IsShown());
    // Shown again, it keeps what it held.
    report->Show(true);
    EXPECT_EQ(report->GetListctrl()->GetItemCount(), 1);
    report->Show(false);

    // The report is a child of the frame and goes with it; flushing events completes the delayed
    // deletion before the next test.
    frame->Destroy(); // takes the list window with it
    guitest::FlushEvents();
}

} // namespace
