// What the view draws over the picture: the grid and the land outline where the registration puts
// them, the reference cross, the vessel track and its limits, the elevation labels and the
// contour image, at half size, at scale 1 and on a printed page; and the same grid and outline in
// a real window on the screen.
#include "kit/MyPrintout.h"
#include "kit/testing/KeptPicture.h"
#include "nimbra/shelltests/ShellFixture.h"

#include <wx/dcclient.h>
#include <wx/imagpng.h>

#include <cstring>

namespace {

const wxColour GRID(0, 255, 0);
const wxColour ORANGE(250, 50, 0);
const wxColour BLUE(0, 0, 255);
const wxColour BROWN(174, 87, 0);
const wxColour MAGENTA(255, 0, 255);
const wxColour GREY(128, 128, 128);

// The middle of the line between two points.
wxPoint Middle(wxPoint a, wxPoint b)
{
    return wxPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// Land points of one line each: (lat, lon) pairs, kind and segment mark.
void AddLand(CPictureModel& model, std::initializer_list<std::pair<double, double>> points, char kind,
             char segment)
{
    for (const auto& p : points) {
        CWorldMap::MapPoint& m = model.landPoints[model.landPointCount++];
        m.lat = p.first;
        m.lon = p.second;
        m.kind = kind;
        m.segment = segment;
    }
}

TEST_F(ShellTest, GridStandsWhereTheRegistrationPutsItInBothChannels)
{
    OpenRegistered();
    // The picture's middle row lies at 45 N: the grid centre is (45, 10).
    for (int width : {900, 0}) { // half size, and a display width of 0 (scale 1)
        view->displayWidth = width;
        view->displayHeight = width ? 500 : 1000;
        const wxImage drawn = Draw(width ? 900 : 1800, width ? 500 : 1000);
        for (bool right : {false, true}) {
            // A meridian piece (10 E from 45 N to 50 N) and a parallel piece (45 N, 10 E to 15 E).
            const wxPoint meridian = Middle(At(45, 10, right), At(50, 10, right));
            const wxPoint parallel = Middle(At(45, 10, right), At(45, 15, right));
            EXPECT_TRUE(NearColour(drawn, meridian, GRID))
                << width << right << " " << meridian.x << "," << meridian.y;
            EXPECT_TRUE(NearColour(drawn, parallel, GRID))
                << width << right << " " << parallel.x << "," << parallel.y;
        }
        // Between the lines the picture shows through.
        EXPECT_EQ(Shown(drawn, Middle(At(46, 11), At(49, 14))), GREY);
    }

    doc->model.showGrid = false;
    EXPECT_EQ(CountColour(Draw(900, 500), GRID), 0);
    doc->model.showGrid = true;
    doc->model.aligned = false;
    EXPECT_EQ(CountColour(Draw(900, 500), GRID), 0) << "no grid on a picture without positions";
}

TEST_F(ShellTest, OverlaysStopAtThePictureEdgeInALargerWindow)
{
    OpenRegistered();
    for (int i = 0; i < 40; ++i) { // a coast line that runs on east of the picture
        CWorldMap::MapPoint& m = doc->model.landPoints[doc->model.landPointCount++];
        m.lat = 45;
        m.lon = 5 + i;
        m.kind = 'A';
        m.segment = 1;
    }
    doc->model.referenceLat = 45;
    doc->model.referenceLon = 10;
    const wxImage drawn = Draw(1500, 800); // the half-size picture is 900 x 500
    int beside = 0;
    for (int y = 0; y < drawn.GetHeight(); ++y)
        for (int x = 0; x < drawn.GetWidth(); ++x)
            if ((x >= 900 || y >= 500) && Shown(drawn, wxPoint(x, y)) != *wxBLACK)
                ++beside;
    EXPECT_EQ(beside, 0) << "pixels drawn on the canvas beside the picture";
    EXPECT_GT(CountColour(drawn, GRID), 0) << "the grid on the picture";
}

TEST_F(ShellTest, LandOutlineJoinsPointsOfOneLineInTheColourOfItsKind)
{
    OpenRegistered();
    doc->model.showGrid = false;
    CPictureModel& model = doc->model;
    AddLand(model, {{50.0, 9.0}, {50.0, 9.5}, {50.0, 10.0}}, 'A', 1); // near points: joined, orange
    AddLand(model, {{46.0, 9.0}, {46.0, 9.4}}, 'B', 2);               // blue
    AddLand(model, {{48.0, 6.0}, {48.0, 14.0}}, 'C', 3);              // far apart, kind C: joined
    AddLand(model, {{44.0, 6.0}, {44.0, 14.0}}, 'A', 4);              // far apart, kind A: not joined
    AddLand(model, {{42.0, 9.0}}, 'A', 5);
    AddLand(model, {{42.0, 9.5}}, 'A', 6); // a new segment starts: no line
    const wxImage drawn = Draw(900, 500);
    EXPECT_TRUE(NearColour(drawn, Middle(At(50, 9), At(50, 9.5)), ORANGE));
    EXPECT_TRUE(NearColour(drawn, Middle(At(50, 9.5), At(50, 10)), ORANGE));
    EXPECT_TRUE(NearColour(drawn, Middle(At(46, 9), At(46, 9.4)), BLUE));
    EXPECT_TRUE(NearColour(drawn, Middle(At(48, 6), At(48, 14)), BROWN));
    EXPECT_GT(At(44, 14).x - At(44, 6).x, 49) << "the A pair is more than the jump limit apart";
    EXPECT_EQ(Shown(drawn, Middle(At(44, 6), At(44, 14))), GREY);
    EXPECT_EQ(Shown(drawn, Middle(At(42, 9), At(42, 9.5))), GREY);

    view->outlineEnabled = false;
    EXPECT_EQ(CountColour(Draw(900, 500), ORANGE), 0);
    view->outlineEnabled = true;
    model.showLandOutline = false;
    EXPECT_EQ(CountColour(Draw(900, 500), ORANGE), 0);
}

// Every land point on the picture is drawn, however far down a long pass it lies from the
// picture's top (here 70 degrees of latitude from 60 N).
TEST_F(ShellTest, LandOutlineIsDrawnDownTheWholePicture)
{
    OpenRegistered(2400);
    doc->model.showGrid = false;
    for (double lat : {58.0, 30.0, 0.0, -10.0})
        AddLand(doc->model, {{lat, 9.0}, {lat, 9.3}}, 'A', static_cast<char>(lat + 20));
    view->displayWidth = 900;
    view->displayHeight = 1200;
    const wxImage drawn = Draw(900, 1200);
    for (double lat : {58.0, 30.0, 0.0, -10.0}) {
        const wxPoint middle = Middle(At(lat, 9.0), At(lat, 9.3));
        ASSERT_GT(middle.x, 0) << lat;
        EXPECT_TRUE(NearColour(drawn, middle, ORANGE)) << lat << " at " << middle.x << "," << middle.y;
    }
}

TEST_F(ShellTest, ReferenceCrossInBothChannels)
{
    OpenRegistered();
    doc->model.showGrid = false;
    doc->model.referenceLat = 47;
    doc->model.referenceLon = 10;
    const wxImage drawn = Draw(900, 500);
    for (bool right : {false, true}) {
        const wxPoint c = At(47, 10, right) + wxPoint(2, -2);
        for (const wxPoint arm :
             {wxPoint(-15, 0), wxPoint(15, 0), wxPoint(0, -15), wxPoint(0, 15), wxPoint(-7, 0)})
            EXPECT_EQ(Shown(drawn, c + arm), BLUE) << right << " " << arm.x << "," << arm.y;
        EXPECT_EQ(Shown(drawn, c + wxPoint(-17, 0)), GREY);
    }
}

TEST_F(ShellTest, VesselTrackFollowsItsSettingAndSkipsJumps)
{
    OpenRegistered();
    doc->model.showGrid = false;
    CPictureModel& model = doc->model;
    // 250 points, newest first, walking north along 9 E; then a jump far east.
    model.trackCount = 252;
    for (int i = 0; i < 250; ++i) {
        model.trackLat[i] = 44 + 0.02 * i;
        model.trackLon[i] = 9;
    }
    model.trackLat[250] = 50;
    model.trackLon[250] = 25;
    model.trackLat[251] = 50.02;
    model.trackLon[251] = 25;
    struct Case {
        const char* setting;
        bool newest, older, jumped;
    };
    for (const Case& c : {Case{"2000", true, true, true}, Case{"200", true, false, false},
                          Case{"NONE", false, false, false}, Case{"other", true, true, true}}) {
        view->trackSetting = c.setting;
        const wxImage drawn = Draw(900, 500);
        EXPECT_EQ(NearColour(drawn, Middle(At(44, 9), At(44.2, 9)), MAGENTA), c.newest) << c.setting;
        EXPECT_EQ(NearColour(drawn, Middle(At(48.5, 9), At(48.9, 9)), MAGENTA), c.older) << c.setting;
        EXPECT_EQ(NearColour(drawn, Middle(At(50, 25), At(50.02, 25)), MAGENTA), c.jumped) << c.setting;
        // The jump of more than 149 pixels from 9 E to 25 E is never joined.
        EXPECT_GT(At(50, 25).x - At(48.98, 9).x, 149);
        EXPECT_EQ(Shown(drawn, Middle(At(48.98, 9), At(50, 25))), GREY) << c.setting;
    }
}

TEST_F(ShellTest, ElevationLabelsAndContours)
{
    OpenRegistered();
    CPictureModel& model = doc->model;
    model.showGrid = false;
    const wxColour LABEL(240, 40, 40);
    EXPECT_EQ(CountColour(Draw(900, 500), LABEL), 0);
    model.showElevations = true;
    const wxImage labelled = Draw(900, 500);
    EXPECT_GT(CountColour(labelled, LABEL), 100);
    // Labels start at x = 80, one every 50 rows (25 canvas rows at half size).
    int leftOfLabels = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 80; ++x)
            leftOfLabels += Shown(labelled, wxPoint(x, y)) == LABEL;
    EXPECT_EQ(leftOfLabels, 0);
    model.flipped = true; // the walk starts one past the last row, which has no entry
    EXPECT_GT(CountColour(Draw(900, 500), LABEL), 100);
    model.flipped = false;
    model.showElevations = false;

    // A white contour line on black clears the picture to black; black leaves it.
    model.contourImage.assign(size_t(1800) * 2400 * 3, 0);
    for (int y = 298; y <= 302; ++y)
        for (int x = 0; x < 1800; ++x)
            for (int k = 0; k < 3; ++k)
                model.contourImage[(size_t(y) * 1800 + x) * 3 + k] = 255;
    EXPECT_EQ(Shown(Draw(900, 500), wxPoint(300, 150)), GREY);
    model.showContours = true;
    const std::vector<unsigned char> before = model.picture;
    const wxImage contoured = Draw(900, 500);
    EXPECT_EQ(Shown(contoured, wxPoint(300, 150)), *wxBLACK);
    EXPECT_EQ(Shown(contoured, wxPoint(300, 154)), GREY);
    EXPECT_EQ(model.picture, before) << "the document's picture is never changed";
}

// Each label shows the elevation and azimuth of its own table index, every 50 rows from the top;
// on a turned picture the index falls as the labels go down. The label's box is as wide as its
// text in the label font, and changing that index's values changes the band of its row.
TEST_F(ShellTest, ElevationLabelsShowTheirRowsValues)
{
    OpenRegistered();
    CPictureModel& model = doc->model;
    model.showGrid = false;
    model.showElevations = true;
    for (int r = 0; r < 1000; ++r) {
        model.lineElevation[r] = r / 10.0 + 0.02;
        model.lineAzimuth[r] = 300 - r / 5.0 + 0.02;
    }
    struct Case {
        bool flipped;
        int index, row; // canvas row at half size
        const char* text;
    } cases[] = {
        {false, 0, 0, "0.0 300.0"},    {false, 50, 25, "5.0 290.0"}, {false, 950, 475, "95.0 110.0"},
        {true, 950, 25, "95.0 110.0"}, {true, 50, 475, "5.0 290.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        model.flipped = c.flipped;
        const wxImage drawn = Draw(900, 500);
        wxSize extent;
        {
            wxBitmap bitmap(10, 10, 24);
            wxMemoryDC dc(bitmap);
            dc.SetFont(view->labelFont);
            extent = dc.GetTextExtent(c.text);
        }
        const int y = c.row + 1;
        int box = 0;
        while (80 + box < 900 && Shown(drawn, wxPoint(80 + box, y)) != GREY)
            ++box;
        EXPECT_EQ(box, extent.x);
        EXPECT_EQ(Shown(drawn, wxPoint(79, y)), GREY);
        auto label = [&](const wxImage& image) {
            return image.GetSubImage(wxRect(80, c.row, extent.x, std::min(extent.y, 25)));
        };
        const double kept = model.lineElevation[c.index];
        model.lineElevation[c.index] = 77.7;
        const wxImage changed = Draw(900, 500);
        model.lineElevation[c.index] = kept;
        EXPECT_NE(memcmp(label(drawn).GetData(), label(changed).GetData(),
                         size_t(extent.x) * std::min(extent.y, 25) * 3),
                  0);
    }
}

// The grid centre is the middle row's position truncated toward zero to whole five degrees:
// -12.7 gives -10, so parallels run from -50 up to 25 and meridians over the same latitudes.
TEST_F(ShellTest, GridCentreTruncatesTowardZero)
{
    OpenRegistered();
    CPictureModel& model = doc->model;
    // Down the meridian 10 E from 35 N to 60 S; row 500 at -12.7.
    for (int r = 0; r < 1000; ++r)
        model.lineLatitude[r] = 35 - r * 47.7 / 500;
    view->displayWidth = 0; // scale 1
    view->displayHeight = 1000;
    const wxImage drawn = Draw(1800, 1000);
    struct Case {
        double lat1, lon1, lat2, lon2;
        bool drawn;
        const char* what;
    } cases[] = {
        {25, 10, 25, 15, true, "northern parallel"},
        {30, 10, 30, 15, false, "beyond the northern parallel"},
        {-50, 10, -50, 15, true, "southern parallel"},
        {-55, 10, -55, 15, false, "beyond the southern one"},
        {20, 10, 25, 10, true, "meridian's last piece"},
        {25, 10, 30, 10, false, "meridian beyond it"},
        {-50, 10, -45, 10, true, "meridian's first piece"},
        {-55, 10, -50, 10, false, "meridian before it"},
    };
    for (const Case& c : cases) {
        const wxPoint a = At(c.lat1, c.lon1), b = At(c.lat2, c.lon2);
        ASSERT_GT(a.x, 0) << c.what;
        ASSERT_GT(b.x, 0) << c.what;
        const wxPoint middle = Middle(a, b);
        EXPECT_EQ(NearColour(drawn, middle, GRID), c.drawn) << c.what << " " << middle.x << "," << middle.y;
    }
}

// A printed page shows what the window shows, fitted inside a margin with its proportions kept and
// centred, on a page of the window's shape and on an upright one.
TEST_F(ShellTest, PrintedPageShowsTheVisiblePartFittedAndCentred)
{
    OpenRegistered();
    MyCanvas* canvas = view->canvas;
    ASSERT_TRUE(guitest::Resize(view->GetFrame(), wxSize(800, 600), canvas));
    const wxSize window = canvas->GetClientSize();
    ASSERT_GT(window.x, 100);
    // The half-size picture (900 x 500) or the window, whichever ends first.
    const wxSize shown(std::min(window.x, view->displayWidth), std::min(window.y, view->displayHeight));
    for (const wxSize page : {wxSize(2 * window.x, 2 * window.y), wxSize(1240, 1754)}) {
        SCOPED_TRACE(::testing::Message() << page.x << " x " << page.y);
        wxBitmap paper(page.x, page.y, 24);
        {
            wxMemoryDC dc(paper);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            MyPrintout printout("ignored", canvas);
            printout.SetDC(&dc);
            EXPECT_TRUE(printout.OnPrintPage(1));
        }
        EXPECT_FALSE(view->printing) << "the flag is cleared after the page";
        const wxImage printed = paper.ConvertToImage();
        // Where the picture went: the box of everything drawn.
        int left = page.x, top = page.y, right = -1, bottom = -1;
        for (int y = 0; y < page.y; ++y)
            for (int x = 0; x < page.x; ++x)
                if (Shown(printed, wxPoint(x, y)) != *wxBLACK) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left) << "nothing printed";
        const wxRect drawn(wxPoint(left, top), wxPoint(right, bottom));
        const int margin = std::min(page.x, page.y) / 20;
        EXPECT_GE(drawn.GetLeft(), margin);
        EXPECT_GE(drawn.GetTop(), margin);
        EXPECT_LT(drawn.GetRight(), page.x - margin);
        EXPECT_LT(drawn.GetBottom(), page.y - margin);
        // Centred, and as large as the margin allows one way.
        EXPECT_NEAR(drawn.GetLeft(), page.x - 1 - drawn.GetRight(), 2);
        EXPECT_NEAR(drawn.GetTop(), page.y - 1 - drawn.GetBottom(), 2);
        EXPECT_TRUE(drawn.width >= page.x - 2 * margin - 2 || drawn.height >= page.y - 2 * margin - 2)
            << drawn.width << " x " << drawn.height;
        // Its proportions kept, and the grid and picture where the window has them.
        const double f = static_cast<double>(drawn.width) / shown.x;
        EXPECT_NEAR(static_cast<double>(drawn.height) / shown.y, f, 0.01);
        auto onPage = [&](wxPoint p) {
            return wxPoint(drawn.x + static_cast<int>(p.x * f), drawn.y + static_cast<int>(p.y * f));
        };
        const wxPoint meridian = Middle(At(45, 10), At(50, 10));
        ASSERT_LT(meridian.y, shown.y);
        EXPECT_TRUE(NearColour(printed, onPage(meridian), GRID));
        EXPECT_EQ(Shown(printed, onPage(Middle(At(46, 11), At(49, 14)))), GREY);
    }
}

TEST_F(ShellTest, RealWindowShowsGridAndOutlineWhereTheRegistrationPutsThem)
{
    OpenRegistered();
    AddLand(doc->model, {{47.0, 8.0}, {47.0, 8.5}, {47.0, 9.0}, {47.2, 9.5}}, 'A', 1);
    MyCanvas* canvas = view->canvas;
    wxWindow* frame = view->GetFrame();
    ASSERT_TRUE(guitest::Resize(frame, wxSize(1000, 700), canvas));
    frame->Raise();
    // The window painted at its size after the change.
    guitest::PaintCount paints(canvas);
    ASSERT_TRUE(paints.WaitForNext([&] {
        doc->UpdateAllViews();
        canvas->Update();
    }));

    // What the window shows, read back from the screen.
    const wxSize size = canvas->GetClientSize();
    ASSERT_GT(size.x, 500);
    ASSERT_GT(size.y, 400);
    wxBitmap shot(size.x, size.y, 24);
    {
        wxClientDC client(canvas);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    const wxImage screen = shot.ConvertToImage();
    KeepPicture(screen, "xnimbra_shell_picture.png");

    for (const wxPoint p : {Middle(At(45, 10), At(50, 10)), Middle(At(45, 5), At(45, 10)),
                            Middle(At(45, 10, true), At(50, 10, true))})
        if (p.x < size.x && p.y < size.y)
            EXPECT_TRUE(NearColour(screen, p, GRID)) << p.x << "," << p.y;
    EXPECT_TRUE(NearColour(screen, Middle(At(47, 8), At(47, 8.5)), ORANGE));
    EXPECT_TRUE(NearColour(screen, Middle(At(47, 9), At(47.2, 9.5)), ORANGE));
    EXPECT_EQ(Shown(screen, Middle(At(46, 11), At(49, 14))), GREY);
}

TEST_F(ShellTest, DoubledPictureLargerThanTheWindowShowsTheScrolledPartAtItsPlace)
{
    OpenRegistered();
    doc->model.showGrid = true;
    MyCanvas* canvas = view->canvas;
    ASSERT_TRUE(guitest::Resize(view->GetFrame(), wxSize(900, 700), canvas));
    // Doubled: 3600 x 2000 canvas pixels, scrolled to (700, 400).
    view->zoomMode = 0;
    view->displayWidth = 3600;
    view->displayHeight = 2000;
    canvas->SetScrollbars(1, 1, 3600, 2000, 700, 400, false);
    guitest::SyncWithServer();
    const wxSize size = canvas->GetClientSize();
    int ox = 0, oy = 0;
    canvas->CalcUnscrolledPosition(0, 0, &ox, &oy);
    ASSERT_EQ(wxPoint(ox, oy), wxPoint(700, 400));

    // What the canvas paints: its device context prepared for the scroll position, as in a paint.
    wxBitmap shot(size.x, size.y, 24);
    {
        wxMemoryDC dc(shot);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        canvas->DoPrepareDC(dc);
        canvas->OnDraw(dc);
    }
    const wxImage shown = shot.ConvertToImage();
    // The meridian 10 E between 45 N and 50 N, at twice the picture's pixels, less the scroll.
    const wxPoint meridian = Middle(At(45, 10), At(50, 10)) - wxPoint(ox, oy);
    ASSERT_GT(meridian.x, 0);
    ASSERT_LT(meridian.x, size.x);
    ASSERT_GT(meridian.y, 0);
    ASSERT_LT(meridian.y, size.y);
    EXPECT_TRUE(NearColour(shown, meridian, GRID)) << meridian.x << "," << meridian.y;
    // The visible part fills the window: no black left at its far corner, and the picture's grey
    // shows away from the lines.
    EXPECT_NE(Shown(shown, wxPoint(size.x - 1, size.y - 1)), *wxBLACK);
    EXPECT_EQ(Shown(shown, Middle(At(46, 11), At(49, 14)) - wxPoint(ox, oy)), GREY);
}

} // namespace
