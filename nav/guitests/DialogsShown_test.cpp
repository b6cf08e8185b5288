// Every dialog of the navigation forms, shown with the texts they are given: each control is drawn
// whole and the toolkit warns of none.
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "nav/AISReport.h"
#include "nav/CogSog.h"
#include "nav/Email.h"
#include "nav/GPSSel.h"
#include "nav/Track.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <functional>
#include <vector>

namespace {

TEST(DialogsShown, EveryControlIsDrawnWhole)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    // Each entry pairs a name with a factory that makes the dialog with the frame as parent and
    // its members set; wide values such as "COM36" and 359.9 give the widest texts to draw.
    const std::vector<guitest::NamedDialog> dialogs = {
        {"port",
         [&] {
             auto* d = new CGPSSel(frame, 1, "Select COM port for GPS");
             d->choice = "COM36";
             d->ip = "gps.example.org";
             d->port = "2947";
             return d;
         }},
        {"course and speed",
         [&] {
             auto* d = new CCogSog(frame, wxID_ANY, "Course and Speed");
             d->course = 359.9;
             d->speed = 12.5;
             return d;
         }},
        {"course and speed, as they open",
         [&] {
             auto* d = new CCogSog(frame, wxID_ANY, "Enter Speed and Course");
             d->course = 270.5;
             d->speed = 0.0;
             return d;
         }},
        {"GRIB request", [&] { return new CEmail(frame, wxID_ANY, "request a GRIB File"); }},
        {"fleet report", [&] { return new CTrack(frame, wxID_ANY, "Request a Fleet Tracking Report"); }},
        {"AIS summary", [&] { return new CAISReport(frame, wxID_ANY, "AIS Summary"); }},
    };
    // An empty string means no control was cut and the toolkit warned of nothing; anything else is
    // the report printed on failure.
    EXPECT_EQ(guitest::LookAtDialogs(dialogs), "");
    // The dialogs are children of the frame and go with it; flushing finishes the delayed
    // deletion.
    frame->Destroy();
    guitest::FlushEvents();
}

} // namespace
