// Documents and views reach the running program only through the services it installs: the
// data folder, UTC offset, databases and the file to open, and no window without a main frame.
#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"
#include "core/WorldMap.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinServices.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>

namespace {

class ChartServices : public ::testing::Test {
protected:
    void TearDown() override { InstallServices(before); }

    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    ZephrinServices* before = InstallServices(nullptr);
};

TEST_F(ChartServices, DocumentAndViewTakeWhatTheProgramInstalled)
{
    CWorldMap map;
    CSeaDepth depth;
    CSeaDepth2 depth2;
    ZephrinServices services;
    services.workingFolder = "/chart/data/";
    services.utcOffset = wxTimeSpan::Hours(-10);
    services.worldMap = &map;
    services.seaDepth = &depth;
    services.seaDepth2 = &depth2;
    services.fileToOpen = "/nonexistent/chart.grb";
    InstallServices(&services);
    EXPECT_EQ(ZephrinSettings(), &*store);

    auto* doc = new WXZephrinDoc;
    auto* view = new WXZephrinView;
    view->SetDocument(doc);
    EXPECT_EQ(doc->workingFolder, "/chart/data/");
    EXPECT_EQ(doc->utcOffset, wxTimeSpan::Hours(-10));
    EXPECT_EQ(Inside(view).data.worldMap, &map);
    EXPECT_EQ(Inside(view).data.seaDepth, &depth);
    EXPECT_EQ(Inside(view).data.seaDepth2, &depth2);

    // The file to open is handed over once, even when it cannot be opened.
    view->OnUpdate(nullptr, nullptr);
    EXPECT_TRUE(services.fileToOpen.empty());
    EXPECT_EQ(doc->gribPath, "/nonexistent/chart.grb");
    doc->gribPath = "untouched";
    view->OnUpdate(nullptr, nullptr);
    EXPECT_EQ(doc->gribPath, "untouched");

    // A chart window needs the program's main frame: without one no window, and no crash.
    EXPECT_FALSE(view->OnCreate(doc, 0));
    delete view;
    guitest::FlushEvents();
}

TEST_F(ChartServices, WithoutServicesTheStoreAndTheClockStandIn)
{
    store->Write("WD", "/from/the/store/");
    auto* doc = new WXZephrinDoc;
    auto* view = new WXZephrinView;
    view->SetDocument(doc);
    EXPECT_EQ(doc->workingFolder, "/from/the/store/");
    EXPECT_EQ(Inside(view).data.worldMap, nullptr);
    view->OnUpdate(nullptr, nullptr);
    EXPECT_TRUE(doc->gribPath.empty());
    EXPECT_FALSE(view->OnCreate(doc, 0));
    delete view;
    guitest::FlushEvents();
}

} // namespace
