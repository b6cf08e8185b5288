// Every dialog of the image viewer, shown with the texts its command gives it: each control is
// drawn whole and the toolkit warns of none.
#include "PictureWindow_testutil.h"

#include "kit/About.h"
#include "kit/testing/ModalRun.h"
#include "nimbra/CArrowColor.h"
#include "nimbra/CBlend.h"
#include "nimbra/CHose.h"
#include "nimbra/CPassStat.h"
#include "nimbra/CSeed.h"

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

} // namespace
