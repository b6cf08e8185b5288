// Every menu of the picture window and of the main frame opened as a person opens it, in the states
// a person reaches: no picture, a placed and an unplaced picture, each layer and mode switched on
// and off. No menu may make the toolkit assert, and no item that is not a check item holds a mark.
#include "kit/MyChildFrame.h"
#include "kit/testing/MenuCheck.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraMenus.h"
#include "PictureWindow_testutil.h"

#include <wx/menu.h>

#include <string>
#include <vector>

namespace {

struct EveryMenuTest : PictureWindowTest {
    void SetUp() override
    {
        PictureWindowTest::SetUp();
        // The picture window and the main frame with the program's menu bar, as the program makes them.
        services.createChildFrame = [this](wxDocument* doc, wxView* view) {
            auto* frame = new MyChildFrame(doc, view, services.mainFrame, "Child Frame", wxPoint(0, 99),
                                           wxSize(800, 600), wxDEFAULT_FRAME_STYLE);
            frame->SetMenuBar(MyMenuBarFunc());
            return frame;
        };
        services.mainFrame->SetMenuBar(MyMenuBarFunc());
    }

    // Opens every menu of the window; the trace names the state.
    static void ExpectEveryMenuOpensCleanly(wxFrame* frame, const std::string& state)
    {
        EXPECT_EQ(guitest::OpenEveryMenu(frame), std::vector<std::string>{}) << state;
    }
};

// The layers and modes a person switches from the menus without a dialog, each run twice: on, off.
// (Tool Box is the application's command, which an in-process window test has not.)
const struct {
    int id;
    const char* name;
} SWITCHES[] = {
    {ID_VIEW_TOOLBAR, "Toolbar"},
    {ID_VIEW_PIXEL_ZOOM, "Pixel Zoom"},
    {ID_VIEW_GRID, "Grid"},
    {ID_VIEW_LAND_OUTLINE, "Land Outline"},
    {ID_VIEW_CONTOURS, "Contours"},
    {ID_VIEW_TRACK_200, "200 Points"},
    {ID_VIEW_TRACK_NONE, "No track"},
    {ID_VIEW_TRACK_2000, "2000 Points"},
    {ID_VIEW_LOW_OVERLAY, "Low Resolution Overlay"},
    {ID_VIEW_HIGH_OVERLAY, "High Resolution Overlay"},
    {ID_IMAGE_ZOOM_IN, "Zoom In"},
    {ID_CHANNEL_GRAPH, "Graph Display"},
    {ID_CHANNEL_TEMPERATURE, "Temperature Enhance"},
    {ID_CHANNEL_SET_REFERENCE, "Set Reference Location"},
    {ID_CHANNEL_WIND_BARBS, "Wind Barbs"},
    {ID_CHANNEL_FIXED_SHAFT, "Fixed Length Grib Shaft"},
    {ID_UNITS_NAUTICAL, "Nautical"},
    {ID_UNITS_METRIC, "Metric"},
};

TEST_F(EveryMenuTest, WithoutAPictureEveryMenuOpensCleanly)
{
    services.mainFrame->Show();
    ExpectEveryMenuOpensCleanly(services.mainFrame, "the main frame");
    auto* doc = wxDynamicCast(manager->CreateDocument("", wxDOC_NEW), xnimbraDoc);
    ASSERT_NE(doc, nullptr);
    guitest::FlushEvents();
    ExpectEveryMenuOpensCleanly(ViewOf(doc)->childFrame, "an empty picture window");
}

TEST_F(EveryMenuTest, WithAPictureEveryMenuOpensCleanlyWithEachLayerAndModeOnAndOff)
{
    const struct {
        const char* name;
        PassPictureLayout layout;
    } pictures[] = {{"placed", PassPictureLayout()}, {"unplaced", NameOnlyLayout()}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        xnimbraDoc* doc = Open(std::string(picture.name) + ".dib", picture.layout);
        ASSERT_NE(doc, nullptr);
        guitest::FlushEvents();
        wxFrame* frame = ViewOf(doc)->childFrame;
        ExpectEveryMenuOpensCleanly(frame, "as opened");
        for (const auto& item : SWITCHES)
            for (const char* step : {"on", "off"}) {
                Command(doc, item.id);
                guitest::FlushEvents();
                ExpectEveryMenuOpensCleanly(frame, std::string(item.name) + " " + step);
            }
        ASSERT_TRUE(manager->CloseDocument(doc, true));
        guitest::FlushEvents();
    }
}

} // namespace
