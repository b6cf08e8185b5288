// Commands that need the picture's place, in real windows, on pictures that have none (decoded
// with the satellite's name only, or with a loss-of-signal time that cannot be read) and in the
// window without a picture: each refuses and says why, and nothing is written or changed. The
// layers drawn from the place show off there.
#include "PictureWindow_testutil.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/picture/GribTestFiles_testutil.h"
#include "platform/PeerTools_testutil.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct PictureWithoutAPlaceTest : PictureWindowTest {
    void SetUp() override
    {
        PictureWindowTest::SetUp();
        maps = root / "charts";
        fs::create_directory(maps);
        services.chartViewerFolder = maps.string() + "/";
    }

    // The one message of a refused command: its first line, then why.
    void ExpectRefused(const wxString& firstLine, const wxString& why)
    {
        ASSERT_EQ(messages.Count(), 1u);
        const wxString text = messages.Messages()[0].text;
        EXPECT_EQ(text.BeforeFirst('\n'), firstLine);
        EXPECT_TRUE(text.AfterFirst('\n').StartsWith(why)) << text;
        messages.Clear();
    }

    fs::path maps;
};

TEST_F(PictureWithoutAPlaceTest, CommandsThatNeedAPlaceRefuseAndSayWhy)
{
    const PassPictureLayout nameOnly = NameOnlyLayout(), month13 = Month13Layout();
    for (const PassPictureLayout* layout : {&nameOnly, &month13}) {
        SCOPED_TRACE(layout == &nameOnly ? "name only" : "month 13");
        xnimbraDoc* doc = Open(layout == &nameOnly ? "name.dib" : "month13.dib", *layout);
        ASSERT_NE(doc, nullptr);
        CPictureModel& model = doc->model;
        ASSERT_FALSE(model.HasPlace());
        messages.Clear();
        const wxString why = "The picture has no place on the map";

        Command(doc, ID_FILE_EXPORT_MAP);
        ExpectRefused("No map file was written", why);
        EXPECT_TRUE(fs::is_empty(maps));

        // Nothing can be drawn: the grid and the coastline show off (their menu items and tools),
        // and switching them on is refused below.
        for (int id : {ID_VIEW_GRID, ID_VIEW_LAND_OUTLINE})
            EXPECT_FALSE(Checked(doc, id).first) << id;

        const std::vector<unsigned char> picture = model.picture;
        const struct {
            int id;
            const char* refused;
        } commands[] = {
            {ID_VIEW_GRID, "No grid can be drawn on this picture."},
            {ID_VIEW_LAND_OUTLINE, "No coastline can be drawn on this picture."},
            {ID_CHANNEL_GRIB_OVERLAY, "No GRIB overlay was opened."},
            {ID_VIEW_CONTOURS, "No contours were drawn."},
            {ID_CHANNEL_DEPTH_MAP, "No depth map was drawn."},
            {ID_CHANNEL_ELEVATION_BLEND, "No elevation blend was drawn."},
            {ID_CHANNEL_SET_REFERENCE, "No reference position can be set on this picture."},
            {ID_CHANNEL_GRAPH, "No profile can be drawn on this picture."},
        };
        for (const auto& c : commands) {
            // A file chooser that opens is cancelled, so that a command that runs fails the case.
            guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel, 3000);
            Command(doc, c.id);
            EXPECT_FALSE(cancel.Answered()) << c.refused;
            ExpectRefused(c.refused, why);
        }
        EXPECT_TRUE(model.showGrid) << "the switches are left as they were";
        EXPECT_TRUE(model.showLandOutline);
        EXPECT_FALSE(Checked(doc, ID_VIEW_GRID).first);
        EXPECT_FALSE(Checked(doc, ID_VIEW_LAND_OUTLINE).first);
        EXPECT_FALSE(model.gribLoaded);
        EXPECT_FALSE(model.showContours);
        EXPECT_TRUE(model.depthGrid.empty());
        // Neither the depth map nor the blend painted the picture.
        EXPECT_TRUE(model.picture == picture);
        EXPECT_EQ(model.mouseMode, 0);
        EXPECT_FALSE(doc->GraphOn());
        // The outline alignment commands have no outline to move.
        for (int id : {ID_OUTLINE_RIGHT, ID_OUTLINE_LEFT, ID_OUTLINE_UP, ID_OUTLINE_DOWN,
                       ID_OUTLINE_ROLL_LEFT, ID_OUTLINE_ROLL_RIGHT})
            EXPECT_FALSE(Checked(doc, id).second) << id;

        // A double click on the picture would take the pointer's (0, 0) as the reference.
        xnimbraView* view = ViewOf(doc);
        const double lat = model.referenceLat, lon = model.referenceLon;
        view->OnMouseMove(0, wxPoint(300, 200));
        view->OnLButtonDblClk(0, wxPoint(300, 200));
        ExpectRefused("No reference position was set.", why);
        EXPECT_EQ(model.referenceLat, lat);
        EXPECT_EQ(model.referenceLon, lon);
        manager->CloseDocument(doc, true);
        guitest::FlushEvents();
    }
}

// The window the viewer opens without a picture: the file commands write nothing and say why.
TEST_F(PictureWithoutAPlaceTest, WindowWithoutAPictureWritesNothing)
{
    auto* empty = wxDynamicCast(manager->CreateDocument("", wxDOC_NEW), xnimbraDoc);
    ASSERT_NE(empty, nullptr);
    messages.Clear();
    const wxString why = "There is no picture in this window.";
    Command(empty, ID_FILE_EXPORT_MAP);
    ExpectRefused("No map file was written", why);
    EXPECT_TRUE(fs::is_empty(maps));
    Command(empty, ID_FILE_DELETE);
    ExpectRefused("Nothing was deleted.", why);
    guitest::FlushEvents();
    ASSERT_EQ(manager->GetDocumentsVector().size(), 1u) << "the window stays";
    {
        guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel, 3000);
        Command(empty, ID_FILE_ARCHIVE);
        EXPECT_FALSE(cancel.Answered());
    }
    ExpectRefused("Nothing was archived.", why);
    // The grid and the coastline show off, and are not switched on.
    const std::pair<int, const char*> layers[] = {
        {ID_VIEW_GRID, "No grid can be drawn on this picture."},
        {ID_VIEW_LAND_OUTLINE, "No coastline can be drawn on this picture."},
    };
    for (const auto& [id, refused] : layers) {
        EXPECT_FALSE(Checked(empty, id).first) << refused;
        Command(empty, id);
        ExpectRefused(refused, why);
        EXPECT_FALSE(Checked(empty, id).first) << refused;
    }
}

// A GRIB file dropped on a window goes to its picture as the wind overlay: refused on a picture
// without a place and in the window without a picture.
TEST_F(PictureWithoutAPlaceTest, DroppedGribFileIsRefused)
{
    NIMBRA_NEED_PEER(gribfixture::ToolsPresent(), "eccodes tools or bzip2 missing");
    const std::string wind = (root / "wind.grb").string();
    ASSERT_TRUE(gribfixture::Write(wind, gribfixture::WindPairs({gribfixture::Record()})));
    const PassPictureLayout nameOnly = NameOnlyLayout(), month13 = Month13Layout();
    const struct {
        const char* what;
        const PassPictureLayout* layout; // none: the window without a picture
        const char* why;
    } cases[] = {
        {"name-only", &nameOnly, "The picture has no place on the map"},
        {"month-13", &month13, "The picture has no place on the map"},
        {"no-picture", nullptr, "There is no picture in this window."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xnimbraDoc* doc = c.layout ? Open(std::string(c.what) + ".dib", *c.layout)
                                   : wxDynamicCast(manager->CreateDocument("", wxDOC_NEW), xnimbraDoc);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(manager->GetCurrentDocument(), doc);
        messages.Clear();
        auto* files = new wxString[1]{wind};
        wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, files); // owns files
        services.mainFrame->ProcessWindowEvent(drop);
        ExpectRefused("No GRIB overlay was opened.", c.why);
        EXPECT_FALSE(doc->model.gribLoaded);
        manager->CloseDocument(doc, true);
        guitest::FlushEvents();
    }
}

// A registered picture still runs them; its grid and coastline show on, also beside a picture
// without a place whose switches show off.
TEST_F(PictureWithoutAPlaceTest, RegisteredPictureRunsThem)
{
    xnimbraDoc* unplaced = Open("name.dib", NameOnlyLayout());
    ASSERT_NE(unplaced, nullptr);
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->model.HasPlace());
    messages.Clear();
    for (int id : {ID_VIEW_GRID, ID_VIEW_LAND_OUTLINE}) {
        EXPECT_TRUE(Checked(doc, id).first) << id;
        EXPECT_FALSE(Checked(unplaced, id).first) << id;
        Command(doc, id);
        EXPECT_FALSE(Checked(doc, id).first) << id;
        Command(doc, id);
        EXPECT_TRUE(Checked(doc, id).first) << id;
    }
    EXPECT_EQ(messages.Count(), 0u);
    Command(doc, ID_VIEW_GRID);
    EXPECT_FALSE(doc->model.showGrid);
    EXPECT_TRUE(Checked(doc, ID_OUTLINE_UP).second);
    Command(doc, ID_FILE_EXPORT_MAP);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.StartsWith("Map file saved as ")) << messages.Messages()[0].text;
    EXPECT_TRUE(fs::exists(maps / "100.ZMP"));
}

} // namespace
