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
#include "passes/PassReport.h"
#include "platform/Time.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <functional>
#include <vector>

namespace {

// The GPS diagnostics as a receiver's GPS fills them: eight satellites in view, the rest marked.
CGPSTest* DiagnosticsWithAFix(wxWindow* parent)
{
    // The monitor is filled directly on the new dialog; GpsMonitor::kRows sets how many rows there
    // are, and the loop covers each of them.
    auto* d = new CGPSTest(parent);
    GpsMonitor& m = d->monitor;
    for (int n = 0; n < GpsMonitor::kRows; ++n) {
        const bool inView = n < 8;
        // Rows 0 to 7 get numbers that grow with the row: row 0 gives id "03", azimuth "210",
        // elevation "10" and signal "30", and row 7 gives "31", "329", "73" and "37". Rows from
        // the ninth on get "XXXX" in id and signal and "00" in both angles.
        m.satId[n] = inView ? wxString::Format("%02d", 3 + 4 * n) : wxString("XXXX");
        m.satAz[n] = inView ? wxString::Format("%03d", 210 + 17 * n) : wxString("00");
        m.satEl[n] = inView ? wxString::Format("%02d", 10 + 9 * n) : wxString("00");
        m.satSn[n] = inView ? wxString::Format("%02d", 30 + n) : wxString("XXXX");
    }
    m.rmcText = "$GPRMC,065804.000,A,4807.0380,N,01131.0020,E,000.0,000.0,171226,002.1,E,A*08";
    // The raw text is the RMC sentence followed by a second sentence, each ending in CR LF, so the
    // raw view is shown with more than one line.
    m.rawText = m.rmcText + "\r\n$GPGSV,2,1,08,03,10,210,30,07,19,227,31,11,28,244,32,15,37,261,33*76\r\n";
    return d;
}

// The self test's report as the receiver diagnostics write it.
const char* const kHardwareReport =
    "Quilmar/Nimbra System Diagnostics Serial Number 0000104217\r\n"
    "Test performed: 2026/12/17 06:58:04\r\n"
    "==========================================\r\n\r\nTimings\r\n"
    "Ch1 (137.5) 318.75ms, Ch2 (137.62) 312.50ms, Ch3 (137.1) 306.25ms, Ch4 (137.9125) 300.00ms\r\n"
    "Voltages: \r\nCh1 (137.5) 0.00V, Ch2 (137.62) 3.96V, Ch3 (137.1) 1.19V, Ch4 (137.9125) 2.58V\r\n"
    "BUS VOLTAGE: 4.982V 254.000 (a/d counts) USB Voltage equals or exceeds USB Specs.\r\n"
    "Min SatElevation = 10 Degrees  Element Age = 3 Days\r\n"
    "Satellites Used= NOAA 15 (Blue) CH=1 NOAA 18 (Yellow) CH=2 NOAA 19 (Red) CH=4\r\n";

// The pass predictions of two passes, written as the tracker writes them.
wxString PassPredictions()
{
    // Both passes start default-made and get only their times, peak elevation and slot; their
    // order in the vector is the order given to PassReportText.
    std::vector<PredictedPass> passes(2);
    passes[0].pass.aos = UtcInstant(2026, 12, 17, 7, 18, 24);
    passes[0].pass.los = UtcInstant(2026, 12, 17, 7, 33, 2);
    passes[0].pass.maxElevation = 54.2;
    passes[0].slot = 3;
    passes[1].pass.aos = UtcInstant(2026, 12, 17, 18, 59, 7);
    passes[1].pass.los = UtcInstant(2026, 12, 17, 19, 12, 48);
    passes[1].pass.maxElevation = 21.7;
    passes[1].slot = 1;
    return PassReportText(48.117, -111.517, 3, UtcInstant(2026, 12, 17, 6, 58, 4), passes);
}

// A report as the tracker shows it.
CReport* ReportOf(wxWindow* parent, const wxString& title, const wxString& text)
{
    // The position and the small starting size are fixed, so every run shows the report the same
    // way; the style gives a captioned, resizable window with a close box.
    auto* d = new CReport(parent, wxID_ANY, title, wxPoint(40, 40), wxSize(20, 40),
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    // The text is set on the member after construction, before LookAtDialogs shows the dialog.
    d->text = text;
    return d;
}

TEST(DialogsShown, EveryControlIsDrawnWhole)
{
    // Each SetLayout call returns the layout it replaces. Both are kept and put back at the end,
    // so later tests get the layouts they would have had without this one.
    const DialogLayout aboutBefore = CAbout::SetLayout(&About);
    const CReport::Layout reportBefore = CReport::SetLayout({&Report, ID_REPORT_TEXT, ID_REPORT_PRINT});
    // Every dialog below gets this frame as its parent; the frame itself is never shown.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    // Each entry pairs a name with a lambda that builds the dialog. The lambdas capture frame by
    // reference, so they can only be called while frame lives, that is, before the Destroy call
    // below.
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
        {"GPS diagnostics, a fix", [&] { return DiagnosticsWithAFix(frame); }},
        {"update elements", [&] { return new CUpdateEle(frame, wxID_ANY, "Update Elements"); }},
        {"frequencies", [&] { return new CFrequencySel(frame, wxID_ANY, "Set Satellite Frequencies"); }},
        {"about", [&] { return new CAbout(frame, wxID_ANY, "About"); }},
        {"pass predictions",
         [&] {
             return ReportOf(frame, "Satellite Pass Predictions",
                             "NOAA 19  Thursday, December 17, 2026 07:18:24  Max elevation 54\n");
         }},
        {"pass predictions, two passes",
         [&] { return ReportOf(frame, "Satellite Pass Predictions", PassPredictions()); }},
        {"hardware diagnostics",
         [&] { return ReportOf(frame, "Nimbra Hardware Diagnostics", kHardwareReport); }},
        {"element download",
         [&] { return new ElementDownloadWindow(frame, "https://celestrak.org/weather.txt"); }},
    };
    // An empty text is expected, so any text LookAtDialogs returns is printed in the failure
    // message.
    EXPECT_EQ(guitest::LookAtDialogs(dialogs), "");
    // Destroy on a top-level window only schedules its deletion. FlushEvents runs the pending
    // events so the frame and its children are gone before the layouts are restored.
    frame->Destroy();
    guitest::FlushEvents();
    CAbout::SetLayout(aboutBefore);
    CReport::SetLayout(reportBefore);
}

} // namespace
