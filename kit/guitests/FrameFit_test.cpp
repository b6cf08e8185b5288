// What a person meets of a window on this desktop: a maximised frame covers the display's work
// area even where no window manager maximises it (the test display has none), status fields
// given in pixels grow where their widest text would be cut, and only there, and a bar as wide as
// its fields' widest texts need shows each whole.
#include "kit/MaximiseFrame.h"
#include "kit/WindowFit.h"
#include "kit/testing/GuiTest.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <vector>

TEST(MaximiseFrame, CoversTheWorkAreaWithoutAWindowManager)
{
    ASSERT_FALSE(DesktopMaximises()) << "the test display has no window manager";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "maximised", wxPoint(0, 99), wxSize(800, 600));
    MaximiseFrame(frame);
    frame->Show();
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return frame->GetScreenRect() == area; }))
        << "frame at " << frame->GetScreenRect().x << "," << frame->GetScreenRect().y << " size "
        << frame->GetSize().x << "x" << frame->GetSize().y;
    frame->Destroy();
    guitest::FlushEvents();
}

TEST(SetFittingStatusWidths, WidensOnlyFixedFieldsTooNarrowForTheirWidestText)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "status", wxDefaultPosition, wxSize(900, 200));
    wxStatusBar* status = frame->CreateStatusBar(5, wxSTB_SIZEGRIP);
    frame->Show();
    const wxString wide = "Ra 19998Km Az 360";
    struct Field {
        const char* what;
        int width;
        wxString widest;
        bool widened;
    };
    const std::vector<Field> fields = {
        {"variable field, long text", -1, "a long help text of the toolbar", false},
        {"fixed field without a text", 20, "", false},
        {"fixed field wide enough", 300, wide, false},
        {"fixed field too narrow", 10, wide, true},
        {"last field with the size grip", 10, "Y=2399", true},
    };
    std::vector<int> widths;
    std::vector<wxString> widest;
    for (const Field& f : fields) {
        widths.push_back(f.width);
        widest.push_back(f.widest);
    }
    SetFittingStatusWidths(status, widths, widest);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        const int now = status->GetStatusWidth(int(i));
        if (f.widened)
            EXPECT_GT(now, f.width) << f.what;
        else
            EXPECT_EQ(now, f.width) << f.what;
        if (f.width >= 0)
            EXPECT_EQ(StatusFieldShortfall(status, int(i), f.widest), 0) << f.what << " shows its text whole";
    }
    EXPECT_GT(StatusFieldShortfall(status, 1, wide), 0) << "a 20-pixel field cuts the range read-out";
    frame->Destroy();
    guitest::FlushEvents();
}

// The bar keeps the size grip's room out of its fields, and the variable fields share what the
// fixed ones and the grip leave: at the width worked out, each shows its widest text whole.
TEST(StatusBarWidthFor, EachFieldShowsItsWidestTextAtThatWidth)
{
    struct Bar {
        const char* what;
        std::vector<int> widths;
        std::vector<wxString> widest;
    };
    const std::vector<Bar> bars = {
        {"a wide first field",
         {-4, -1, -1, -1},
         {"Pass has ended - - Waiting | 4 pictures kept, not yet saved", "GPS SEEK", "DUR 99:59",
          "-23:59:59"}},
        {"the last field the widest", {-1, -1}, {"Ready", "a long read-out in the field under the grip"}},
        {"a fixed field between", {-1, 120, -2}, {"Sun 12:00", "", "a text twice as wide as the first"}},
    };
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.what);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "status", wxPoint(0, 0), wxSize(300, 200));
        wxStatusBar* status = frame->CreateStatusBar(int(b.widths.size()), wxSTB_DEFAULT_STYLE);
        status->SetStatusWidths(int(b.widths.size()), b.widths.data());
        frame->Show();
        const int width = StatusBarWidthFor(status, b.widest);
        frame->SetClientSize(width, 200);
        EXPECT_TRUE(guitest::RunEventsUntil([&] { return status->GetClientSize().x == width; }))
            << status->GetClientSize().x << " for " << width;
        for (size_t i = 0; i < b.widest.size(); ++i)
            EXPECT_EQ(StatusFieldShortfall(status, int(i), b.widest[i]), 0)
                << "field " << i << " at " << width;
        frame->Destroy();
        guitest::FlushEvents();
    }
}
