// Every dialog of the image viewer, shown with the texts its command gives it: each control is
// drawn whole and the toolkit warns of none. The picture toolbar's record chooser shows each entry
// whole.
#include "PictureWindow_testutil.h"

#include "kit/About.h"
#include "kit/testing/ModalRun.h"
#include "kit/testing/ShownControls.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraMenus.h"
#include "nimbra/picture/GribOverlay.h"
#include "platform/Time.h"
#include "platform/TimeZone_testutil.h"
#include "nimbra/CArrowColor.h"
#include "nimbra/CBlend.h"
#include "nimbra/CHose.h"
#include "nimbra/CPassStat.h"
#include "nimbra/CSeed.h"

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include <functional>
#include <vector>

namespace {

using DialogsShownTest = PictureWindowTest;

TEST_F(DialogsShownTest, EveryControlIsDrawnWhole)
{
    const DialogLayout aboutBefore = CAbout::SetLayout(&About);
    wxWindow* frame = services.mainFrame;
    const std::vector<guitest::NamedDialog> dialogs = {
        {"pass details",
         [&] {
             auto* d = new CPassStat(frame, wxID_ANY, "Satellite Pass Status");
             d->startTimeText = "2026/12/17 06:58:04";
             d->endTimeText = "2026/12/17 07:18:24";
             d->vehicleText = "METEOR-M2 3";
             d->slantText = "-12.500000";
             return d;
         }},
        {"delete old files",
         [&] {
             auto* d = new CHose(frame, wxID_ANY, "Delete old files");
             d->typedText = "30";
             return d;
         }},
        {"arrow colours", [&] { return new CArrowColor(frame, -1, "Wind/Sea Advanced Palette Editor"); }},
        {"palette editor",
         [&] {
             auto* d = new CSeed(frame);
             d->tempText = "-103.5 F";
             return d;
         }},
        {"channel blend", [&] { return new CBlend(frame); }},
        {"about", [&] { return new CAbout(frame, wxID_ANY, "About"); }},
    };
    EXPECT_EQ(guitest::LookAtDialogs(dialogs), "");
    CAbout::SetLayout(aboutBefore);
}

// Filled with a record of each month (the sample file's first reads "May-21 12:00"), in a zone
// whole hours off UTC and in one that is not.
TEST(DialogsShown, RecordChooserShowsEachEntryWhole)
{
    for (const char* zone : {"UTC0", "IST-5:30"}) {
        ScopedTimeZone tz(zone);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "picture", wxDefaultPosition, wxSize(1200, 400));
        MyToolBarFunc(frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT));
        auto* chooser = wxDynamicCast(frame->GetToolBar()->FindControl(ID_GRIB_COMBO), wxComboBox);
        ASSERT_NE(chooser, nullptr);
        for (int month = 1; month <= 12; ++month)
            chooser->Append(GribEntryLabel(UtcInstant(2024, month, 21, 12)));
        chooser->SetSelection(4);
        frame->Show();
        guitest::SyncWithServer();
        EXPECT_EQ(testhooks::CutToolbarControls(frame), std::vector<int>())
            << zone << ": " << chooser->GetString(4) << " in " << chooser->GetSize().x << " pixels";
        frame->Destroy();
        guitest::FlushEvents();
    }
}

} // namespace
