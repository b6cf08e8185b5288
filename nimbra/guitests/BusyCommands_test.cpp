// The picture commands that rewrite the whole picture show the busy cursor until they have asked
// for their repaint, and the map export shows its progress; afterwards the normal pointer is back.
#include "PictureWindow_testutil.h"
#include "ProgressWatch_testutil.h"

#include "nimbra/CBlend.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/picture/GribTestFiles_testutil.h"
#include "platform/PeerTools_testutil.h"

#include <wx/frame.h>

#include <filesystem>
#include <vector>

namespace {

// A second view of the document: records whether the busy cursor was on at every update the
// document sends its views.
class UpdateWatch : public wxView {
public:
    explicit UpdateWatch(wxDocument* doc) { SetDocument(doc); }
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject*) override { busy.push_back(wxIsBusy()); }
    std::vector<bool> busy;
};

struct BusyCommandsTest : PictureWindowTest {
    void SetUp() override
    {
        PictureWindowTest::SetUp();
        services.chartViewerFolder = root.string() + "/";
        PassPictureLayout pass;
        pass.rows = 401;
        doc = Open("pass.dib", pass);
        ASSERT_NE(doc, nullptr);
        guitest::FlushEvents();
        messages.Clear(); // a short pass has no telemetry frame
    }
    xnimbraDoc* doc = nullptr;
};

TEST_F(BusyCommandsTest, PictureCommandsRunUnderTheBusyCursor)
{
    const std::pair<int, const char*> commands[] = {
        {ID_CHANNEL_WIDE_ENHANCE, "wide enhance"},
        {ID_CHANNEL_NARROW_ENHANCE, "narrow enhance"},
        {ID_CHANNEL_IR_LOW_ENHANCE, "IR low enhance"},
        {ID_CHANNEL_IR_HIGH_ENHANCE, "IR high enhance"},
        {ID_CHANNEL_VISIBLE_ENHANCE, "visible enhance"},
        {ID_IMAGE_HISTEQ, "histogram equalisation"},
        {ID_CHANNEL_HISTEQ, "channel equalisation"},
        {ID_IMAGE_3D, "3D effect"},
        {ID_IMAGE_SMOOTH, "smooth"},
        {ID_EDIT_UNDO, "undo"},
        {ID_IMAGE_UNDO_ALL, "undo all"},
        {ID_CHANNEL_SWAP, "swap channels"},
        {ID_OUTLINE_UP, "outline 2 s later"},
        {ID_OUTLINE_DOWN, "outline 2 s earlier"},
        {ID_CHANNEL_BLEND, "blend"},
    };
    for (const auto& [id, name] : commands) {
        SCOPED_TRACE(name);
        doc->model.SaveBuffer(); // something to undo
        UpdateWatch watch(doc);
        Command(doc, id);
        ASSERT_FALSE(watch.busy.empty()) << "the picture is repainted";
        EXPECT_TRUE(watch.busy.front());
        EXPECT_FALSE(wxIsBusy()) << "the normal pointer once the command is done";
    }
    if (CBlend* blend = ViewOf(doc)->blendDialog)
        blend->Hide();
}

TEST_F(BusyCommandsTest, GribOverlayLoadsUnderTheBusyCursor)
{
    NIMBRA_NEED_PEER(gribfixture::ToolsPresent(), "eccodes tools or bzip2 missing");
    const std::string path = (root / "wind.grb").string();
    ASSERT_TRUE(
        gribfixture::Write(path, gribfixture::WindPairs(gribfixture::WindOverPass(doc->model, {600}))));
    UpdateWatch watch(doc);
    doc->OpenGrib(path);
    EXPECT_TRUE(doc->model.gribLoaded);
    ASSERT_FALSE(watch.busy.empty());
    EXPECT_TRUE(watch.busy.front());
    EXPECT_FALSE(wxIsBusy());
}

// The export of a full pass runs for seconds: it shows its progress in an application-modal
// dialog of the toolkit, under the busy cursor, gone when the file is written.
TEST_F(BusyCommandsTest, MapExportShowsItsProgress)
{
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    other->Show();
    {
        ProgressWatch watch(other);
        Command(doc, ID_FILE_EXPORT_MAP);
        ASSERT_TRUE(watch.seen);
        EXPECT_EQ(watch.title, "Exporting Map Progress");
        EXPECT_EQ(watch.message, "Saving Map - Please Wait ...");
        EXPECT_EQ(watch.range, 100);
        EXPECT_GT(watch.value, 0);
        EXPECT_FALSE(watch.otherEnabled) << "application-modal";
        EXPECT_TRUE(watch.busy);
    }
    ExpectProgressOver(other, "the export");
    EXPECT_TRUE(std::filesystem::exists(root / "100.ZMP"));
    other->Destroy();
    guitest::FlushEvents();
}

} // namespace
