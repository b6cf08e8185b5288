// Every dialog of the tracker, shown with the texts it is given: each control is drawn whole and
// the toolkit warns of none.
#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneLayouts.h"
#include "corvane/ElementDownloadDialog.h"
#include "corvane/FrequencySel.h"
#include "corvane/GPSSel.h"
#include "corvane/GPSTest.h"
#include "corvane/Position.h"
#include "corvane/UpdateEle.h"
#include "kit/About.h"
#include "kit/Report.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <functional>
#include <vector>

namespace {

TEST(DialogsShown, EveryControlIsDrawnWhole)
{
    const DialogLayout aboutBefore = CAbout::SetLayout(&About);
    const CReport::Layout reportBefore = CReport::SetLayout({&Report, ID_REPORT_TEXT, ID_REPORT_PRINT});
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    const std::vector<guitest::NamedDialog> dialogs = {
        {"position",
         [&] {
             auto* d = new CPosition(frame, wxID_ANY, "SetPosition Manually");
             d->latDeg = 48;
             d->latMin = 7.038f;
             d->lonDeg = 111;
             d->lonMin = 31.002f;
             d->lonHemi = 'W';
             return d;
         }},
        {"GPS output",
         [&] {
             auto* d = new CGPSSel(frame, wxID_ANY, "GPS Output");
             d->port = "10110";
             return d;
         }},
        {"GPS diagnostics", [&] { return new CGPSTest(frame); }},
        {"update elements", [&] { return new CUpdateEle(frame, wxID_ANY, "Update Elements"); }},
        {"frequencies", [&] { return new CFrequencySel(frame, wxID_ANY, "Set Satellite Frequencies"); }},
        {"about", [&] { return new CAbout(frame, wxID_ANY, "About"); }},
        {"pass predictions",
         [&] {
             auto* d = new CReport(frame, wxID_ANY, "Satellite Pass Predictions", wxPoint(40, 40),
                                   wxSize(20, 40), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
             d->text = "NOAA 19  Thursday, December 17, 2026 07:18:24  Max elevation 54\n";
             return d;
         }},
        {"element download",
         [&] { return new ElementDownloadWindow(frame, "https://celestrak.org/weather.txt"); }},
    };
    EXPECT_EQ(guitest::LookAtDialogs(dialogs), "");
    frame->Destroy();
    guitest::FlushEvents();
    CAbout::SetLayout(aboutBefore);
    CReport::SetLayout(reportBefore);
}

} // namespace
