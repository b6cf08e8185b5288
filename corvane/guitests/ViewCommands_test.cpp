// The view's map and receiver commands on a document with its view and the simulated receiver.
#include "corvane/CorvaneIds.h"
#include "corvane/MyCanvas.h"
#include "corvane/Position.h"
#include "corvane/guitests/HeartbeatFixture.h"
#include "kit/testing/ModalRun.h"
#include "platform/testing/TestClock.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/frame.h>
#include <wx/imagbmp.h>
#include <wx/menu.h>
#include <wx/regex.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Channel and multiplexer commands reach the receiver only while a pass is received: an idle
// receiver streams the GPS text the tracker lives on.
TEST_F(HeartbeatFixture, ReceiverCommandsOnlyWhileReceiving)
{
    wxCommandEvent ch4(wxEVT_MENU, ID_RX_CH4), muxA(wxEVT_MENU, ID_MUX_A);
    EXPECT_TRUE(view->ProcessEvent(ch4));
    EXPECT_TRUE(view->ProcessEvent(muxA));
    for (int i = 0; i < 5; ++i)
        sim->Advance(kBlockMs);
    for (const auto& sent : sim->Commands())
        EXPECT_TRUE(sent.byte != '4' && sent.byte != 'A') << sent.byte;
    wxUpdateUIEvent idle(ID_RX_CH1);
    idle.Enable(true);
    EXPECT_TRUE(view->ProcessEvent(idle));
    EXPECT_FALSE(idle.GetEnabled());

    doc->receiving = true;
    const struct {
        int id;
        char byte;
    } cases[] = {
        {ID_RX_CH1, '0'}, {ID_RX_CH2, '1'}, {ID_RX_CH3, '3'},   {ID_RX_CH4, '4'},
        {ID_MUX_A, 'A'},  {ID_MUX_B, 'B'},  {ID_MUX_BOTH, 'C'},
    };
    for (const auto& c : cases) {
        wxCommandEvent command(wxEVT_MENU, c.id);
        EXPECT_TRUE(view->ProcessEvent(command)) << c.byte;
        for (int i = 0; i < 3; ++i)
            sim->Advance(kBlockMs);
        ASSERT_FALSE(sim->Commands().empty());
        EXPECT_EQ(sim->Commands().back().byte, c.byte);
        wxUpdateUIEvent update(c.id);
        EXPECT_TRUE(view->ProcessEvent(update));
        EXPECT_TRUE(update.GetEnabled()) << c.byte;
    }
    doc->receiving = false;
    // The frequency dialog's id lies between the two ranges: no receiver command disables it.
    wxUpdateUIEvent frequency(ID_SET_FREQUENCY);
    view->ProcessEvent(frequency);
    EXPECT_FALSE(frequency.GetSetEnabled());
}

TEST_F(HeartbeatFixture, MapCommandsStepOutlinesToggleZoomAndMute)
{
    wxCommandEvent command;
    const struct {
        bool more;
        int outlines;
    } steps[] = {{true, 4}, {true, 6}, {true, 6}, {false, 4}, {false, 2}, {false, 0}, {false, 0}, {true, 2}};
    for (const auto& s : steps) {
        doc->redraw = false;
        if (s.more)
            view->OnIncrease(command);
        else
            view->OnDecrease(command);
        EXPECT_EQ(view->map.outlineCount, s.outlines);
        EXPECT_TRUE(doc->redraw);
    }
    wxUpdateUIEvent outlines;
    doc->receiving = true;
    view->OnUpdateIncrease(outlines);
    EXPECT_FALSE(outlines.GetEnabled());
    doc->receiving = false;

    for (int scale : {40, 70}) {
        view->OnViewLargescale(command);
        EXPECT_EQ(view->map.mapScale, scale);
        wxUpdateUIEvent zoom;
        view->OnUpdateLargescale(zoom);
        EXPECT_EQ(zoom.GetChecked(), scale == 40);
    }

    EXPECT_TRUE(view->mute);
    for (bool muted : {false, true}) {
        view->OnMute(command);
        wxUpdateUIEvent mute;
        view->OnUpdateMute(mute);
        EXPECT_EQ(mute.GetChecked(), muted);
    }
}

// A double click offers the position under the pointer in the station dialog; what is entered
// becomes the station, or is refused with why and the station kept.
TEST_F(HeartbeatFixture, DoubleClickSetsTheStation)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "map");
    frame->SetClientSize(800, 600);
    auto* canvas = new MyCanvas(view.get(), frame, wxPoint(0, 0), wxSize(800, 600), 0);
    frame->Show();
    view->canvas = canvas;
    const wxSize size = canvas->GetClientSize();
    const struct {
        const char *latDeg, *latMin, *latHemi, *lonDeg, *lonMin, *lonHemi;
        const char* why; // nullptr: taken
        double lat, lon;
        double centreLon = 11.5; // the click is 70 degrees east of it
        const char* offered = "81 30.0 E";
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 81.5}, // as offered
        // 81 59.97 E: offered as the next degree, taken as offered.
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 82, 11.9995, "82 0.0 E"},
        {"0", "30.0", "S", "10", "15.0", "w", nullptr, -0.5, -10.25},
        {"91", "0.0", "N", "10", "0.0", "E", "Invalid Position Entered.", 0, 0},
        {"99999999999999999999", "0.0", "N", "10", "0.0", "E", "Invalid Position Entered.", 0, 0},
        {"10", "75", "N", "10", "0.0", "E", "Invalid Position Entered.", 0, 0},
        {"12abc", "0.0", "N", "10", "0.0", "E",
         "The latitude's degrees box holds \"12abc\": it takes a whole number from 0 to 90.", 0, 0},
        {"12", "0.0", "N", "10", "0.0", "X",
         "The longitude's hemisphere box holds \"X\": it takes the letter E or W.", 0, 0},
        {"", "", "", "", "", "", "The latitude's degrees box is empty: it takes a whole number from 0 to 90.",
         0, 0},
        {"12", "25,5", "N", "10", "0.0", "E",
         "The latitude's minutes box holds \"25,5\": the decimal mark is a point, as in 25.5.", 0, 0},
        // Every digit of the station kept: six would store this as "90", refused by the dialog.
        {"89", "59.99999999", "N", "123", "27.4567", "E", nullptr, 89 + std::nextafter(60.0f, 0.0f) / 60.0,
         123 + 27.4567f / 60.0},
    };
    for (const auto& c : cases) {
        messages.Clear();
        doc->stationLat = 5;
        doc->stationLon = 6;
        doc->redraw = false;
        view->map.centreLat = 0; // as the last drawing left it
        view->map.centreLon = c.centreLon;
        wxString offeredLon;
        guitest::WhenShown<CPosition> answer([&](CPosition& dialog) {
            offeredLon = dialog.GetLond()->GetValue() + " " + dialog.GetLonm()->GetValue() + " " +
                         dialog.GetLonn()->GetValue();
            if (c.latDeg) {
                dialog.GetLatd()->SetValue(c.latDeg);
                dialog.GetLatm()->SetValue(c.latMin);
                dialog.GetLatn()->SetValue(c.latHemi);
                dialog.GetLond()->SetValue(c.lonDeg);
                dialog.GetLonm()->SetValue(c.lonMin);
                dialog.GetLonn()->SetValue(c.lonHemi);
            }
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog.ProcessWindowEvent(ok);
        });
        // 120 pixels east of the centre: 70 degrees on the whole-world map.
        view->OnLButtonDblClk(0, wxPoint(size.x / 2 + 120, size.y / 2));
        EXPECT_TRUE(answer.seen);
        EXPECT_EQ(offeredLon.ToStdString(), c.offered);
        if (!c.why) {
            EXPECT_DOUBLE_EQ(doc->stationLat, c.lat);
            EXPECT_DOUBLE_EQ(doc->stationLon, c.lon);
            EXPECT_TRUE(doc->redraw);
            // Stored as read back at the next start: the value taken, plain values plainly.
            for (const auto& [key, value] : {std::pair("Lat", c.lat), std::pair("Lon", c.lon)}) {
                const wxString stored = CorvaneSettings()->Read(key, "");
                double read = 0;
                EXPECT_TRUE(stored.ToCDouble(&read)) << stored;
                EXPECT_EQ(read, value) << key << " " << stored;
                if (value == std::round(value * 4) / 4)
                    EXPECT_EQ(stored, wxString::FromCDouble(value));
            }
            EXPECT_EQ(messages.Count(), 0u);
        } else {
            SCOPED_TRACE(c.latDeg);
            EXPECT_EQ(doc->stationLat, 5);
            EXPECT_EQ(doc->stationLon, 6);
            EXPECT_FALSE(doc->redraw);
            EXPECT_EQ(messages.Count(), 1u);
            if (messages.Count() > 0) {
                EXPECT_EQ(messages.Messages()[0].text, c.why);
                EXPECT_EQ(messages.Messages()[0].caption, "Message");
            }
        }
    }
    view->canvas = nullptr;
    frame->Destroy();
    guitest::FlushEvents();
}

// Only a double click on the map opens the station dialog: its help page and the README say so,
// and the page names the dialog as its title reads.
TEST(StationDialogDocs, HelpPageAndReadmeTellHowItOpens)
{
    const auto words = [](const char* path) {
        wxFFile file(path, "rb");
        wxString text;
        EXPECT_TRUE(file.IsOpened() && file.ReadAll(&text)) << path;
        wxRegEx("<[^>]*>").ReplaceAll(&text, " ");
        wxRegEx("[[:space:]]+").ReplaceAll(&text, " ");
        return text.utf8_string();
    };
    const std::string page = words(NIMBRA_SOURCE_DIR "/data/corvane/help/position.html");
    EXPECT_NE(page.find("double-click the map"), std::string::npos) << page;
    EXPECT_NE(page.find("titled SetPosition Manually"), std::string::npos) << page;
    EXPECT_NE(page.find("no menu command opens it"), std::string::npos) << page;
    const std::string readme = words(NIMBRA_SOURCE_DIR "/README.md");
    EXPECT_NE(readme.find("Position dialog, which a double click on the map opens"), std::string::npos);
}

// Real mouse input on the canvas: a double click reaches the view at the point clicked (the
// station dialog offers the position there), and the right button's release shows the satellite
// pop-up at the pointer, whose chosen item reaches the frame.
TEST_F(HeartbeatFixture, CanvasHandsTheMouseToTheViewAndPopsUpTheSatellites)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "map", wxPoint(0, 0));
    frame->SetClientSize(800, 600);
    auto* canvas = new MyCanvas(view.get(), frame, wxPoint(0, 0), wxSize(800, 600), 0);
    view->canvas = canvas;
    frame->Show();
    frame->Raise();
    guitest::RunEventsUntil([&] { return frame->IsShownOnScreen(); });
    guitest::SyncWithServer();
    const wxSize size = canvas->GetClientSize();
    wxUIActionSimulator mouse;

    // 120 pixels east of the centre: the dialog offers the position there on the map as drawn.
    const wxPoint clicked(size.x / 2 + 120, size.y / 2);
    double offered = 0, there = -999, lat = 0;
    {
        guitest::WhenShown<CPosition> answer([&](CPosition& dialog) {
            double minutes = 0;
            dialog.GetLonm()->GetValue().ToCDouble(&minutes);
            offered = wxAtoi(dialog.GetLond()->GetValue()) + minutes / 60;
            if (dialog.GetLonn()->GetValue() == "W")
                offered = -offered;
            view->map.PositionAt(clicked, size.x, size.y, &lat, &there);
            dialog.EndModal(wxID_CANCEL);
        });
        mouse.MouseMove(canvas->ClientToScreen(clicked));
        guitest::SyncWithServer();
        mouse.MouseDblClick();
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return answer.seen; }));
    }
    EXPECT_NEAR(offered, there, 0.01);
    EXPECT_NEAR(there - view->map.centreLon, 70, 0.01) << "120 pixels: 70 degrees on the whole-world map";
    EXPECT_EQ(doc->stationLon, 0); // cancelled

    // The pop-up: its items as it opens, then the first one chosen from the keyboard.
    std::vector<wxString> items;
    canvas->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        if (wxMenu* menu = event.GetMenu())
            for (const wxMenuItem* item : menu->GetMenuItems())
                items.push_back(item->GetItemLabel());
    });
    int chosen = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { chosen = event.GetId(); });
    wxTimer choose;
    choose.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (items.empty())
            return;
        choose.Stop();
        mouse.Char(WXK_DOWN);
        mouse.Char(WXK_RETURN);
    });
    choose.Start(50);
    mouse.MouseMove(canvas->ClientToScreen(wxPoint(200, 150)));
    guitest::SyncWithServer();
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return chosen != 0; }, 10000)) << items.size();
    choose.Stop();
    EXPECT_EQ(chosen, ID_MORE_OUTLINES);
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0], "&More Image Outlines");
    EXPECT_EQ(items[7], "&Red (EMPTY ) active") << "the sample's three sets leave the Red slot empty";

    view->canvas = nullptr;
    frame->Destroy();
    guitest::FlushEvents();
}

wxImage CanvasPixels(wxWindow* canvas)
{
    const wxSize size = canvas->GetClientSize();
    wxBitmap shot(size);
    {
        wxClientDC client(canvas);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    return shot.ConvertToImage();
}

// While a pass is received the map is not drawn whole: icons that moved are erased where they
// stood (the map is drawn there anew), so that they leave no trail across it.
TEST_F(HeartbeatFixture, MovingIconsLeaveNoTrailWhileReceiving)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "map", wxPoint(0, 0));
    frame->SetClientSize(800, 600);
    auto* canvas = new MyCanvas(view.get(), frame, wxPoint(0, 0), wxSize(800, 600), 0);
    view->canvas = canvas;
    static const char* const files[CElements::SLOTS] = {"ico3.ico", "ico4.ico", "ico2.ico", "ico1.ico"};
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO))
        wxImage::AddHandler(new wxICOHandler);
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        ASSERT_TRUE(view->satIcon[slot].LoadFile(NIMBRA_SOURCE_DIR "/data/corvane/icons/" + wxString(files[slot]),
                                                 wxBITMAP_TYPE_ICO));
    frame->Show();
    guitest::RunEventsUntil([&] { return frame->IsShownOnScreen(); });
    guitest::SyncWithServer();
    canvas->Refresh();
    canvas->Update();
    doc->redraw = false;
    doc->receiving = true; // no planning, no whole drawing from the ticks
    view->RefreshIcons(*doc);
    bool shown[CElements::SLOTS];
    wxPoint before[CElements::SLOTS];
    for (int slot = 0; slot < CElements::SLOTS; ++slot) {
        shown[slot] = view->map.iconShown[slot];
        before[slot] = view->map.iconPos[slot];
    }
    SetTestClockOffset(clockOffsetMs + 20 * 60 * 1000); // a fifth of an orbit on
    view->RefreshIcons(*doc);
    canvas->Update();
    guitest::SyncWithServer();
    const wxImage ticked = CanvasPixels(canvas);
    const wxSize size = canvas->GetClientSize();
    int checked = 0;
    for (int slot = 0; slot < CElements::SLOTS; ++slot) {
        const wxImage& icon = view->satIcon[slot];
        if (!shown[slot] || !icon.IsOk() || view->map.iconPos[slot] == before[slot])
            continue;
        // The icon's opaque pixels where it stood: still there unless erased.
        const wxPoint at = before[slot] + wxPoint(size.x / 2, size.y / 2);
        int opaque = 0, left = 0;
        for (int y = 0; y < icon.GetHeight(); ++y)
            for (int x = 0; x < icon.GetWidth(); ++x) {
                const int cx = at.x + x, cy = at.y + y;
                if (cx < 0 || cy < 0 || cx >= ticked.GetWidth() || cy >= ticked.GetHeight())
                    continue;
                if ((icon.HasAlpha() && icon.GetAlpha(x, y) < 255) || (icon.HasMask() && icon.IsTransparent(x, y)))
                    continue;
                ++opaque;
                left += ticked.GetRed(cx, cy) == icon.GetRed(x, y) && ticked.GetGreen(cx, cy) == icon.GetGreen(x, y) &&
                        ticked.GetBlue(cx, cy) == icon.GetBlue(x, y);
            }
        ASSERT_GT(opaque, 20) << slot;
        EXPECT_LT(left, opaque / 4) << "slot " << slot << ": " << left << " of its " << opaque
                                    << " pixels left at " << at.x << "," << at.y;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    doc->receiving = false;
    view->canvas = nullptr;
    frame->Destroy();
    guitest::FlushEvents();
}

// However late the paint that erases an icon comes (the clock has moved on) and however little
// of the map a paint covers, every icon shows wholly where it stands now and nowhere else. Icons
// of one colour each, which nothing else on the map has, tell where each one shows.
TEST_F(HeartbeatFixture, IconsLeaveNoMarkWhileReceiving)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "map", wxPoint(0, 0));
    frame->SetClientSize(800, 600);
    auto* canvas = new MyCanvas(view.get(), frame, wxPoint(0, 0), wxSize(800, 600), 0);
    view->canvas = canvas;
    const wxColour colours[CElements::SLOTS] = {{17, 201, 83}, {201, 17, 83}, {83, 17, 201}, {17, 83, 201}};
    for (int slot = 0; slot < CElements::SLOTS; ++slot) {
        view->satIcon[slot] = wxImage(CTrackerMap::ICON_WIDTH, CTrackerMap::ICON_HEIGHT);
        view->satIcon[slot].SetRGB(wxRect(0, 0, CTrackerMap::ICON_WIDTH, CTrackerMap::ICON_HEIGHT),
                                   colours[slot].Red(), colours[slot].Green(), colours[slot].Blue());
    }
    frame->Show();
    guitest::RunEventsUntil([&] { return frame->IsShownOnScreen(); });
    guitest::SyncWithServer();
    doc->redraw = false;
    doc->receiving = true; // no planning, no whole drawing from the ticks
    canvas->Refresh();
    canvas->Update();
    const wxSize size = canvas->GetClientSize();
    const wxPoint origin(size.x / 2, size.y / 2);
    const int64_t start = clockOffsetMs;
    const struct {
        const char* name;
        int iconsAt;    // seconds on: the icons placed anew
        int paintAt;    // the paint that erases where they stood, this late
        double exposed; // then a paint of the map's left part only (a window moved off it), 0: none
    } steps[] = {
        {"a paint at once", 60, 60, 0},
        {"a paint a second late", 120, 121, 0},
        {"a paint half a minute late", 180, 210, 0},
        {"a paint of the left half of the map", 240, 240, 0.5},
        {"a paint of the left third of the map, a minute late", 300, 360, 0.33},
        {"then at once again", 420, 420, 0},
    };
    int moved = 0;
    for (const auto& step : steps) {
        SetTestClockOffset(start + step.iconsAt * 1000LL);
        wxPoint before[CElements::SLOTS];
        std::copy(std::begin(view->map.iconPos), std::end(view->map.iconPos), std::begin(before));
        view->RefreshIcons(*doc);
        for (int slot = 0; slot < CElements::SLOTS; ++slot)
            moved += view->map.iconShown[slot] && view->map.iconPos[slot] != before[slot];
        SetTestClockOffset(start + step.paintAt * 1000LL);
        canvas->Update();
        if (step.exposed > 0) {
            canvas->RefreshRect(wxRect(0, 0, static_cast<int>(size.x * step.exposed), size.y), false);
            canvas->Update();
        }
        guitest::SyncWithServer();
        const wxImage shown = CanvasPixels(canvas);
        for (int slot = 0; slot < CElements::SLOTS; ++slot) {
            const wxRect icon(view->map.iconPos[slot] + origin,
                              wxSize(CTrackerMap::ICON_WIDTH, CTrackerMap::ICON_HEIGHT));
            int inside = 0, outside = 0;
            wxRect marks;
            for (int y = 0; y < shown.GetHeight(); ++y)
                for (int x = 0; x < shown.GetWidth(); ++x) {
                    if (shown.GetRed(x, y) != colours[slot].Red() ||
                        shown.GetGreen(x, y) != colours[slot].Green() ||
                        shown.GetBlue(x, y) != colours[slot].Blue())
                        continue;
                    if (view->map.iconShown[slot] && icon.Contains(x, y)) {
                        ++inside;
                        continue;
                    }
                    marks = outside++ ? marks.Union(wxRect(x, y, 1, 1)) : wxRect(x, y, 1, 1);
                }
            EXPECT_EQ(outside, 0) << step.name << ", slot " << slot << ": marks within " << marks.x << ","
                                  << marks.y << " " << marks.width << "x" << marks.height << ", the icon at "
                                  << icon.x << "," << icon.y;
            // Whole, but where an icon drawn after it covers it.
            int whole = 0;
            for (int y = icon.y; view->map.iconShown[slot] && y <= icon.GetBottom(); ++y)
                for (int x = icon.x; x <= icon.GetRight(); ++x) {
                    bool covered = !wxRect(size).Contains(x, y);
                    for (int later = slot + 1; later < CElements::SLOTS; ++later)
                        covered = covered ||
                                  (view->map.iconShown[later] &&
                                   wxRect(view->map.iconPos[later] + origin, icon.GetSize()).Contains(x, y));
                    whole += !covered;
                }
            EXPECT_EQ(inside, whole) << step.name << ", slot " << slot << ": the icon shown whole";
        }
    }
    EXPECT_GT(moved, 6) << "the icons moved";
    doc->receiving = false;
    view->canvas = nullptr;
    frame->Destroy();
    guitest::FlushEvents();
}

} // namespace
