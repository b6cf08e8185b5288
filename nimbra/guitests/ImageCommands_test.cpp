// The Image menu's half turn, normal view and read-out steps, the tool box's credits, and the check
// marks of Temperature Enhance and Graph Display, which read what the picture and its graph window
// show however that came or went.
#include "PictureWindow_testutil.h"

#include "kit/About.h"
#include "kit/Geodesy.h"
#include "kit/testing/ModalRun.h"
#include "nimbra/CGraphFrame.h"
#include "nimbra/CSeed.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraIds.h"

#include <algorithm>
#include <vector>

namespace {

using ImageCommandsTest = PictureWindowTest;

// The pixels of a picture of width x height in the opposite order: its half turn.
template <class Plane>
Plane Turned(const Plane& plane, size_t pixels, size_t bytesPerPixel)
{
    Plane turned = plane;
    for (size_t i = 0; i < pixels; ++i)
        std::copy_n(plane.begin() + (pixels - 1 - i) * bytesPerPixel, bytesPerPixel,
                    turned.begin() + i * bytesPerPixel);
    return turned;
}

TEST_F(ImageCommandsTest, FlipVerticallyTurnsThePictureWithItsPlaceAndUndoTurnsItBack)
{
    PassPictureLayout layout;
    layout.rows = 2400; // a full pass
    xnimbraDoc* doc = Open("pass.dib", layout);
    ASSERT_NE(doc, nullptr);
    CPictureModel& model = doc->model;
    ASSERT_TRUE(model.aligned);
    ASSERT_TRUE(model.HasPlace());
    EXPECT_FALSE(Checked(doc, ID_EDIT_UNDO).second) << "nothing to undo after opening";
    EXPECT_TRUE(Checked(doc, ID_IMAGE_FLIP).second);

    const int w = model.pictureWidth, h = model.pictureHeight;
    const auto picture = model.picture;
    const auto grey = model.monoPlane;
    const bool flipped = model.flipped;
    const wxString left = model.leftChannelName, right = model.rightChannelName;
    const uint32_t leftReference = model.leftReference, rightReference = model.rightReference;
    // Where a few pixels of the left channel lie on the map before the turn.
    const wxPoint pixels[] = {{300, 400}, {600, 1200}, {450, 2000}};
    std::vector<std::pair<double, double>> places;
    for (const wxPoint& p : pixels) {
        double lat, lon;
        model.PixtoPos(p.x, p.y, lat, lon);
        places.emplace_back(lat, lon);
    }

    Command(doc, ID_IMAGE_FLIP);
    const size_t n = static_cast<size_t>(w) * h;
    EXPECT_TRUE(model.picture == Turned(picture, n, 3)) << "every pixel turned";
    EXPECT_TRUE(model.monoPlane == Turned(grey, n, 1)) << "the grey plane with it";
    EXPECT_EQ(model.flipped, !flipped);
    EXPECT_EQ(model.leftChannelName, right);
    EXPECT_EQ(model.rightChannelName, left);
    EXPECT_EQ(model.leftReference, rightReference);
    EXPECT_EQ(model.rightReference, leftReference);
    // The registration follows: a turned pixel lies where it lay before, within the few pixels
    // (about 2 nautical miles each) between the two channels' nadir columns.
    for (size_t i = 0; i < places.size(); ++i) {
        double lat, lon, course, miles;
        model.PixtoPos(w - 1 - pixels[i].x, h - 1 - pixels[i].y, lat, lon);
        GreatCircle(places[i].first, places[i].second, lat, lon, &course, &miles);
        EXPECT_LT(miles, 12.0) << "pixel " << pixels[i].x << "," << pixels[i].y;
    }
    EXPECT_TRUE(Checked(doc, ID_EDIT_UNDO).second);

    Command(doc, ID_EDIT_UNDO);
    EXPECT_TRUE(model.picture == picture);
    EXPECT_TRUE(model.monoPlane == grey);
    EXPECT_EQ(model.flipped, flipped);
    EXPECT_EQ(model.leftChannelName, left);
    EXPECT_EQ(model.leftReference, leftReference);
    EXPECT_FALSE(Checked(doc, ID_EDIT_UNDO).second);

    // An enhancement after a turn is undone as one: the turn stays.
    Command(doc, ID_IMAGE_FLIP);
    const auto turned = model.picture;
    Command(doc, ID_CHANNEL_WIDE_ENHANCE);
    EXPECT_FALSE(model.picture == turned);
    Command(doc, ID_EDIT_UNDO);
    EXPECT_TRUE(model.picture == turned);
    EXPECT_EQ(model.flipped, !flipped);
}

TEST_F(ImageCommandsTest, NormalViewAndTheCursorEntries)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    xnimbraView* view = ViewOf(doc);
    ASSERT_TRUE(view->OnZoom2x());
    ASSERT_TRUE(view->OnZoom2x());
    ASSERT_EQ(view->displayWidth, 3600);
    Command(doc, ID_IMAGE_NORMAL_VIEW);
    EXPECT_EQ(view->zoomMode, 2);
    EXPECT_EQ(view->displayWidth, 900);
    EXPECT_EQ(view->displayHeight, doc->model.pictureHeight / 2);

    // At half size a picture pixel is half a canvas pixel: up and left step back by it, down
    // takes a whole one; the read-out follows.
    struct Step {
        int id;
        wxPoint to;
    };
    const Step steps[] = {{ID_IMAGE_CURSOR_UP, {300, 199}},
                          {ID_IMAGE_CURSOR_DOWN, {300, 201}},
                          {ID_IMAGE_CURSOR_LEFT, {299, 200}}};
    for (const Step& s : steps) {
        view->OnMouseMove(0, wxPoint(300, 200));
        const wxPoint before = view->cursorPixel;
        Command(doc, s.id);
        EXPECT_EQ(view->mousePosition, s.to) << s.id;
        EXPECT_NE(view->cursorPixel, before) << s.id;
    }
}

TEST_F(ImageCommandsTest, MeetTheProgrammerShowsTheCredits)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    const DialogLayout before = CAbout::SetLayout(&::About);
    wxString title;
    std::vector<guitest::Child> shown;
    guitest::WhenShown<CAbout> answer([&](CAbout& dialog) {
        title = dialog.GetTitle();
        shown = guitest::Children(&dialog);
        dialog.EndModal(wxID_OK);
    });
    Command(doc, ID_HAPPY_FACE);
    CAbout::SetLayout(before);
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(title, "About");
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const guitest::Child& c) { return c.text == "Nimbra USB Viewer 8.34"; }));
}

// Temperature Enhance is checked while the picture shows the palette editor's temperatures, and
// only then: not after Undo put the grey picture back, nor under another enhancement.
TEST_F(ImageCommandsTest, TemperatureEnhanceCheckReadsThePicture)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    auto temperature = [&] { return Checked(doc, ID_CHANNEL_TEMPERATURE).first; };
    EXPECT_FALSE(temperature());
    Command(doc, ID_CHANNEL_TEMPERATURE);
    // The editor colours the picture once its pace allows.
    ASSERT_TRUE(guitest::RunEventsUntil(temperature));
    const auto coloured = doc->model.picture;

    Command(doc, ID_EDIT_UNDO);
    EXPECT_FALSE(temperature()) << "the grey picture is back";
    guitest::FlushEvents();
    EXPECT_FALSE(temperature());

    doc->PunchPalette(doc->model.palette, CPictureModel::Enhancement::temperature);
    ASSERT_TRUE(temperature());
    Command(doc, ID_CHANNEL_WIDE_ENHANCE);
    EXPECT_FALSE(temperature()) << "another enhancement in force";
    Command(doc, ID_EDIT_UNDO);
    EXPECT_TRUE(doc->model.picture == coloured);
    EXPECT_TRUE(temperature()) << "Undo brought the temperatures back";
    Command(doc, ID_IMAGE_UNDO_ALL);
    EXPECT_FALSE(temperature());
    doc->PunchPalette(doc->model.palette, CPictureModel::Enhancement::temperature);
    Command(doc, ID_CHANNEL_SWAP);
    EXPECT_FALSE(temperature()) << "the swap shows the grey channels";
}

// Graph Display is checked while the graph window is on the screen: its close box ends graph
// mode as the command does, and a drag then pans again.
TEST_F(ImageCommandsTest, GraphDisplayCheckReadsTheWindow)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    wxWeakRef<wxFrame> window(doc->GraphWindow());
    ASSERT_TRUE(window);
    Command(doc, ID_CHANNEL_GRAPH);
    ASSERT_TRUE(window->IsShown());
    EXPECT_TRUE(Checked(doc, ID_CHANNEL_GRAPH).first);
    EXPECT_TRUE(doc->ProfileDragActive());
    // Up on the screen, where a person finds its close box.
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return window->IsShownOnScreen(); }));
    guitest::SyncWithServer();

    EXPECT_TRUE(window->Close()) << "as the window manager's close box asks";
    guitest::FlushEvents();
    ASSERT_TRUE(window) << "kept, hidden";
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(Checked(doc, ID_CHANNEL_GRAPH).first);
    EXPECT_FALSE(doc->ProfileDragActive());

    Command(doc, ID_CHANNEL_GRAPH);
    EXPECT_TRUE(window->IsShown()) << "one command brings it back";
    EXPECT_TRUE(Checked(doc, ID_CHANNEL_GRAPH).first);
    Command(doc, ID_CHANNEL_GRAPH);
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(Checked(doc, ID_CHANNEL_GRAPH).first);
}

// A drag that gives no profile (an end off the left channel's picture) says so in the shown
// graph window instead of leaving it blank or showing the line before.
TEST_F(ImageCommandsTest, GraphWindowSaysWhyADragGivesNoProfile)
{
    PassPictureLayout layout;
    layout.rows = 2400;
    xnimbraDoc* doc = Open("pass.dib", layout);
    ASSERT_NE(doc, nullptr);
    xnimbraView* view = ViewOf(doc);
    auto* window = dynamic_cast<CGraphFrame*>(doc->GraphWindow());
    ASSERT_NE(window, nullptr);
    Command(doc, ID_CHANNEL_GRAPH);
    const int first = doc->model.flipped ? 75 : 38; // the left channel's first picture column
    struct Drag {
        wxPoint press, release;
        bool profile;
    };
    const Drag drags[] = {{{first + 10, 300}, {600, 900}, true},
                          {{first - 2, 300}, {600, 900}, false},
                          {{200, 300}, {1200, 700}, false},
                          {{200, 1700}, {700, 2300}, true}};
    wxCommandEvent unused;
    for (const Drag& d : drags) {
        view->pressPixel = d.press;
        view->releasePixel = d.release;
        view->OnChannelBottomthermalprofile(unused);
        EXPECT_TRUE(window->IsShown());
        EXPECT_EQ(window->Profile() != nullptr, d.profile) << d.press.x << "," << d.press.y;
        EXPECT_EQ(window->Reason(), d.profile ? "" : kProfileOffTheChannel) << d.press.x << "," << d.press.y;
    }
}

} // namespace
