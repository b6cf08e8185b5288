// Every menu of the chart window opened as a person opens it, with no forecast, with a forecast and
// while it animates, and with each chart layer and mode switched on and off: no menu makes the
// toolkit assert, and no item that is not a check item holds a mark.
#include "core/GribWriter_testutil.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/MenuCheck.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "kit/Ticker.h"
#include "platform/testing/MessageRecorder.h"
#include "zephrin/guitests/ChartMainFrame_testutil.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinChildFrame.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>
#include <wx/docview.h>

#include <string>
#include <vector>

namespace {

class ChartEveryMenu : public ::testing::Test, protected ChartMainFrameParts {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.Path().empty());
        folder = wxString(temp.Path());
        store->Write("WD", folder + "/");
        store->Write("LAT", 40);
        store->Write("LON", -35);
        forecast = folder + "/forecast.grb";
        ASSERT_TRUE(gribtest::WriteGribFile(std::string(forecast.utf8_str()),
                                            gribtest::WindAndPressureRecords({0, 6})));
        services.workingFolder = folder + "/";
        MakeMainFrame();
    }
    void TearDown() override { CloseMainFrame(); }

    // A chart window on a new chart, of the file given or of none.
    wxFrame* OpenChart(const wxString& file)
    {
        services.fileToOpen = file;
        auto* doc = wxDynamicCast(manager.CreateDocument("", wxDOC_NEW), WXZephrinDoc);
        if (!doc)
            return nullptr;
        view = wxDynamicCast(doc->GetFirstView(), WXZephrinView);
        guitest::FlushEvents();
        return view ? Inside(view).childFrame : nullptr;
    }
    void Command(wxFrame* frame, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
        guitest::FlushEvents();
    }

    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    TestTempDir temp;
    wxString folder, forecast;
    WXZephrinView* view = nullptr;
};

// The chart's layers and modes that its menus switch without a dialog, each run twice: on, off.
const struct {
    int id;
    const char* name;
} SWITCHES[] = {
    {ID_VECTOR, "Vector"},
    {ID_BITMAP, "Bitmap"},
    {ID_CONTOUR, "Contours"},
    {ID_STACK, "Stack Gribs"},
    {ID_KEY, "Show key"},
    {ID_TRACK, "Show Track"},
    {ID_DIVIDER, "Divider"},
    {ID_PLOTTER, "Plotter"},
    {ID_POINTER, "Pointer"},
    {ID_ZOOM2X, "2x"},
    {ID_SHOWCROSS, "Show position history"},
    {ID_SHOWTRACK, "Show Vessel Tracks"},
};

TEST_F(ChartEveryMenu, EveryMenuOpensCleanlyWithoutAForecastWithOneAndAnimating)
{
    const struct {
        const char* name;
        bool withForecast;
        bool animating;
    } states[] = {{"no forecast", false, false}, {"a forecast", true, false}, {"animating", true, true}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        wxFrame* frame = OpenChart(state.withForecast ? forecast : wxString());
        ASSERT_NE(frame, nullptr);
        if (state.animating) {
            Command(frame, ID_ANIMATE);
            ASSERT_TRUE(Inside(view).stepping.animating);
        }
        EXPECT_EQ(guitest::OpenEveryMenu(frame), std::vector<std::string>{}) << "as opened";
        for (const auto& item : SWITCHES)
            for (const char* step : {"on", "off"}) {
                Command(frame, item.id);
                EXPECT_EQ(guitest::OpenEveryMenu(frame), std::vector<std::string>{})
                    << item.name << " " << step;
            }
        manager.CloseDocuments(true);
        guitest::FlushEvents();
    }
}

} // namespace
