// The chart viewer's own dialogs, shown with the texts they are given: each control is drawn whole
// and the toolkit warns of none. (Its forms of nav/ are shown in nav's tests.)
#include "kit/Report.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "zephrin/TZDlg.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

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

} // namespace
