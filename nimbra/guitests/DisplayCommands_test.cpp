// The view's display commands, the channel blend dialog, the pass details dialog and the profile
// graph window in real windows.
#include "PictureWindow_testutil.h"

#include "kit/testing/Controls.h"
#include "kit/testing/ModalRun.h"
#include "nimbra/CBlend.h"
#include "nimbra/CGraphFrame.h"
#include "nimbra/CPassStat.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/picture/BlendFile.h"
#include "platform/testing/MessageRecorder.h"

#include <wx/dcmemory.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include <algorithm>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using DisplayCommandsTest = PictureWindowTest;

// The toolkit's own kind of a cursor (GdkCursorType), -1 for none: wxCursor has no way to say which
// stock cursor it is.
int CursorKind(const wxCursor& cursor)
{
    using GetType = int (*)(void*);
    static const auto type = reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gdk_cursor_get_cursor_type"));
    return type && cursor.IsOk() && cursor.GetCursor() ? type(cursor.GetCursor()) : -1;
}

TEST_F(DisplayCommandsTest, SwitchesAndSettings)
{
    store->Write("Track", "200");
    store->Write("Overlay", "LOW");
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    xnimbraView* view = ViewOf(doc);
    // A new view starts from the stored settings.
    EXPECT_EQ(view->trackSetting, "200");
    EXPECT_EQ(view->overlaySetting, "LOW");
    EXPECT_TRUE(Checked(doc, ID_VIEW_TRACK_200).first);
    EXPECT_TRUE(Checked(doc, ID_VIEW_LOW_OVERLAY).first);
    EXPECT_FALSE(Checked(doc, ID_VIEW_HIGH_OVERLAY).first);

    struct Toggle {
        int id;
        std::function<bool()> state;
    };
    const Toggle toggles[] = {
        {ID_VIEW_GRID, [&] { return doc->model.showGrid; }},
        {ID_VIEW_LAND_OUTLINE, [&] { return doc->model.showLandOutline; }},
        {ID_VIEW_ELEVATIONS, [&] { return doc->model.showElevations; }},
        {ID_CHANNEL_FIXED_SHAFT, [&] { return view->fixedArrowLength; }},
    };
    for (const Toggle& t : toggles) {
        const bool before = t.state();
        Command(doc, t.id);
        EXPECT_EQ(t.state(), !before) << t.id;
        if (t.id != ID_VIEW_ELEVATIONS)
            EXPECT_EQ(Checked(doc, t.id).first, !before) << t.id;
        Command(doc, t.id);
        EXPECT_EQ(t.state(), before) << t.id;
    }
    EXPECT_FALSE(Checked(doc, ID_VIEW_ELEVATIONS).first) << "the view sets no check mark for elevations";

    const std::pair<int, const char*> tracks[] = {
        {ID_VIEW_TRACK_2000, "2000"}, {ID_VIEW_TRACK_200, "200"}, {ID_VIEW_TRACK_NONE, "NONE"}};
    for (const auto& [id, value] : tracks) {
        Command(doc, id);
        EXPECT_EQ(view->trackSetting, value);
        EXPECT_EQ(store->Read("Track", ""), value);
        for (const auto& [other, unused] : tracks)
            EXPECT_EQ(Checked(doc, other).first, other == id);
    }

    // Each resolution command writes the key and says when it takes effect, every time.
    Command(doc, ID_VIEW_LOW_OVERLAY);
    Command(doc, ID_VIEW_LOW_OVERLAY);
    EXPECT_EQ(store->Read("Overlay", ""), "LOW");
    Command(doc, ID_VIEW_HIGH_OVERLAY);
    EXPECT_EQ(store->Read("Overlay", ""), "STD");
    EXPECT_TRUE(Checked(doc, ID_VIEW_HIGH_OVERLAY).first);
    ASSERT_EQ(messages.Count(), 3u);
    for (const RecordedMessage& m : messages.Messages()) {
        EXPECT_EQ(m.text, "Changes will not take effect until Nimbra is restarted");
        EXPECT_EQ(m.caption, "");
    }

    // Set reference location: mode 3 with the cross-hair, waiting for the click; nothing else.
    EXPECT_FALSE(Checked(doc, ID_CHANNEL_SET_REFERENCE).first);
    Command(doc, ID_CHANNEL_SET_REFERENCE);
    EXPECT_EQ(doc->model.mouseMode, 3);
    ASSERT_NE(CursorKind(wxCursor(wxCURSOR_CROSS)), -1);
    EXPECT_EQ(CursorKind(doc->pictureCursor), CursorKind(wxCursor(wxCURSOR_CROSS)));
    EXPECT_TRUE(doc->setLocationPending);
    EXPECT_TRUE(Checked(doc, ID_CHANNEL_SET_REFERENCE).first);
}

TEST_F(DisplayCommandsTest, PassDetailsShowTheTimesAndTakeTheSlant)
{
    PassPictureLayout layout;
    layout.rows = 2400;
    layout.los = UtcInstant(2024, 3, 1, 10, 20, 0);
    xnimbraDoc* doc = Open("pass.dib", layout);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->model.aligned);
    EXPECT_TRUE(Checked(doc, ID_VIEW_PASS_DETAILS).second);

    struct Case {
        wxString typed;
        int button;
        float slant;
        bool refused = false;
    };
    // Text that is not wholly a number is refused with a message; the slant stays.
    const Case cases[] = {{"2.25", wxID_OK, 2.25f},
                          {"", wxID_CANCEL, 2.25f},
                          {"north", wxID_OK, 2.25f, true},
                          {" -1.5e0x", wxID_OK, 2.25f, true},
                          {" -1.5e0 ", wxID_OK, -1.5f}};
    bool first = true;
    wxString slantBefore = "3.500000";
    for (const Case& c : cases) {
        std::vector<guitest::Child> shown;
        guitest::WhenShown<CPassStat> answer([&](CPassStat& dialog) {
            shown = guitest::Children(&dialog);
            EXPECT_EQ(dialog.GetTitle(), "Satellite Pass Status");
            if (first) {
                EXPECT_EQ(dialog.GetStarttime()->GetValue(), "2024/03/01 10:00:00");
                EXPECT_EQ(dialog.GetEndtime()->GetValue(), "2024/03/01 10:20:00");
                EXPECT_EQ(dialog.GetVehicle()->GetValue(), "NOAA 18");
                EXPECT_EQ(dialog.GetSlant()->GetValue(), "3.500000");
                // Three read-only light grey fields, the slant editable on the default background.
                const struct {
                    wxTextCtrl* field;
                    int width;
                    bool editable;
                } fields[] = {{dialog.GetStarttime(), 110, false},
                              {dialog.GetEndtime(), 110, false},
                              {dialog.GetVehicle(), 80, false},
                              {dialog.GetSlant(), 80, true}};
                for (const auto& f : fields) {
                    EXPECT_EQ(f.field->IsEditable(), f.editable) << f.field->GetId();
                    // At least the width given, and a read-only text whole: it cannot be scrolled.
                    EXPECT_GE(f.field->GetSize().x, f.width) << f.field->GetId();
                    if (!f.editable)
                        EXPECT_GE(f.field->GetSize().x, f.field->GetSizeFromText(f.field->GetValue()).x)
                            << f.field->GetId();
                    EXPECT_EQ(f.field->GetBackgroundColour() == *wxLIGHT_GREY, !f.editable)
                        << f.field->GetId();
                }
            }
            dialog.GetSlant()->SetValue(c.typed);
            guitest::Press(&dialog, c.button);
        });
        messages.Clear();
        Command(doc, ID_VIEW_PASS_DETAILS);
        EXPECT_TRUE(answer.seen);
        EXPECT_FLOAT_EQ(doc->model.overlaySlant, c.slant) << c.typed;
        EXPECT_EQ(messages.Count(), c.refused ? 1u : 0u) << c.typed;
        if (c.refused && messages.Count() == 1u)
            EXPECT_TRUE(messages.Messages()[0].text.StartsWith("The slant must be a number")) << c.typed;

        // The labels, fields and buttons in their rows' order, the fields as the dialog showed them
        // (the slant the document had before this answer).
        const std::vector<guitest::Child> expected = {
            {10002, "text", "Start"},         {ID_PASS_START, "field", "2024/03/01 10:00:00"},
            {10002, "text", "End"},           {ID_PASS_END, "field", "2024/03/01 10:20:00"},
            {10002, "text", "Vehicle"},       {ID_PASS_VEHICLE, "field", "NOAA 18"},
            {10002, "text", "Overlay Slant"}, {ID_PASS_SLANT, "field", slantBefore},
            {wxID_OK, "button", "&OK"},       {wxID_CANCEL, "button", "&Cancel"}};
        EXPECT_EQ(shown.size(), expected.size()) << c.typed;
        for (size_t i = 0; i < std::min(shown.size(), expected.size()); ++i) {
            EXPECT_EQ(shown[i].id, expected[i].id) << "child " << i << ", " << c.typed;
            EXPECT_EQ(shown[i].kind, expected[i].kind) << "child " << i << ", " << c.typed;
            EXPECT_EQ(shown[i].text, expected[i].text) << "child " << i << ", " << c.typed;
        }
        slantBefore = wxString::Format("%f", c.slant);
        first = false;
    }

    doc->model.aligned = false;
    EXPECT_FALSE(Checked(doc, ID_VIEW_PASS_DETAILS).second);
}

// A picture whose text says its time is not known (a recording decoded with only the satellite's
// name): the details say so instead of showing any time as the pass's.
TEST_F(DisplayCommandsTest, PassDetailsOfAPictureWithoutItsTimeSayItIsNotKnown)
{
    PassPictureLayout layout;
    layout.passText = "NOAA 19\nDecoded without orbital elements: the picture has no place on the map.\n";
    layout.losKnown = false;
    xnimbraDoc* doc = Open("name only.dib", layout);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Checked(doc, ID_VIEW_PASS_DETAILS).second);
    guitest::WhenShown<CPassStat> answer([&](CPassStat& dialog) {
        EXPECT_EQ(std::string(dialog.GetStarttime()->GetValue().utf8_str()), "not known");
        EXPECT_EQ(std::string(dialog.GetEndtime()->GetValue().utf8_str()), "not known");
        EXPECT_EQ(dialog.GetVehicle()->GetValue(), "NOAA 19");
        guitest::Press(&dialog, wxID_CANCEL);
    });
    Command(doc, ID_VIEW_PASS_DETAILS);
    EXPECT_TRUE(answer.seen);
}

// A slant that is not wholly a finite number of degrees is refused with the reason, and the slant
// the picture had stays: text with a number in front ("3 degrees", "1,5"), text with none, and
// numbers that would make every position on the picture meaningless.
TEST_F(DisplayCommandsTest, PassDetailsRefuseASlantThatIsNotWhollyAFiniteNumber)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->model.aligned);
    ASSERT_EQ(doc->model.overlaySlant, 3.5f);
    // Every row reports: a row taken by mistake leaves the next rows the slant they start from.
    for (const char* typed : {"3 degrees", "1,5", "abc", "inf", "nan", "-infinity", "1e39"}) {
        SCOPED_TRACE(typed);
        messages.Clear();
        doc->model.overlaySlant = 3.5f;
        guitest::WhenShown<CPassStat> answer([&](CPassStat& dialog) {
            dialog.GetSlant()->SetValue(typed);
            guitest::Press(&dialog, wxID_OK);
        });
        Command(doc, ID_VIEW_PASS_DETAILS);
        EXPECT_TRUE(answer.seen);
        EXPECT_EQ(doc->model.overlaySlant, 3.5f);
        EXPECT_EQ(messages.Count(), 1u);
        if (messages.Count() != 1u)
            continue;
        EXPECT_EQ(messages.Messages()[0].text,
                  wxString::Format("The slant must be a number of degrees from -360 to 360: \"%s\" is not. "
                                   "The slant stays 3.500000.",
                                   typed));
    }
}

// The left pixel of column x, row y.
PictureColour Pixel(const CPictureModel& m, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * m.pictureWidth + x) * 3;
    return {m.picture[i], m.picture[i + 1], m.picture[i + 2]};
}

// What the blend makes of pixel (x, y) with these gains.
PictureColour Expected(const CPictureModel& m, int x, int y, const BlendGains& g)
{
    const int l = m.monoPlane[static_cast<size_t>(y) * m.pictureWidth + x];
    const int r = m.monoPlane[static_cast<size_t>(y) * m.pictureWidth + x + m.pictureWidth / 2];
    auto c = [&](int lg, int rg) {
        const float sum = l * (lg / 50.0f) + r * (rg / 50.0f);
        return static_cast<unsigned char>(sum > 255 ? 255 : sum);
    };
    return {c(g.lRed, g.rRed), c(g.lGreen, g.rGreen), c(g.lBlue, g.rBlue)};
}

TEST_F(DisplayCommandsTest, BlendDialogAppliesAtOnceAndOnApply)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    xnimbraView* view = ViewOf(doc);
    const CPictureModel& m = doc->model;
    const wxPoint probes[] = {{100, 200}, {450, 600}, {899, 1000}};

    Command(doc, ID_CHANNEL_BLEND);
    CBlend* dialog = view->blendDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_EQ(dialog->GetTitle(), "Blend Left and Right Channels");
    EXPECT_EQ(dialog->GetLblue()->GetValue(), 54);
    EXPECT_EQ(dialog->GetRred()->GetValue(), 163);
    EXPECT_EQ(dialog->GetRgreen()->GetValue(), 152);
    EXPECT_EQ(dialog->GetRred()->GetMax(), 255);
    // Blended with the stored (default) gains before anything was touched.
    for (const wxPoint& p : probes)
        EXPECT_EQ(Pixel(m, p.x, p.y), Expected(m, p.x, p.y, BlendGains())) << p.x << "," << p.y;

    // A moved slider changes the gain only; Apply stores and blends.
    wxSlider* slider = dialog->GetLred();
    slider->SetValue(120);
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetInt(120);
    moved.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(moved);
    EXPECT_EQ(dialog->lRed, 120);
    EXPECT_EQ(store->ReadLong("LRed", -1), 0);
    EXPECT_EQ(Pixel(m, 100, 200), Expected(m, 100, 200, BlendGains()));
    guitest::Press(dialog, 10016);
    EXPECT_EQ(store->ReadLong("LRed", -1), 120);
    BlendGains moved120;
    moved120.lRed = 120;
    for (const wxPoint& p : probes)
        EXPECT_EQ(Pixel(m, p.x, p.y), Expected(m, p.x, p.y, moved120));
    // The right channel stays grey.
    const int rightGrey = m.monoPlane[static_cast<size_t>(200) * 1800 + 1000];
    EXPECT_EQ(Pixel(m, 1000, 200),
              (PictureColour{static_cast<unsigned char>(rightGrey), static_cast<unsigned char>(rightGrey),
                             static_cast<unsigned char>(rightGrey)}));

    // OK hides it; the next command shows the same dialog again.
    guitest::Press(dialog, wxID_OK);
    EXPECT_FALSE(dialog->IsShown());
    Command(doc, ID_CHANNEL_BLEND);
    EXPECT_EQ(view->blendDialog, dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetLred()->GetValue(), 120);

    // The dialog goes with its view.
    wxWeakRef<CBlend> alive(dialog);
    manager->CloseDocuments(true);
    guitest::FlushEvents();
    EXPECT_FALSE(alive);
}

// Each of the six sliders moves its own gain and no other, and shows its own gain.
TEST_F(DisplayCommandsTest, BlendSlidersEachHoldTheirOwnGain)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    Command(doc, ID_CHANNEL_BLEND);
    CBlend* dialog = ViewOf(doc)->blendDialog;
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char* name;
        wxSlider* (CBlend::*slider)() const;
        int CBlend::*gain;
    } sliders[] = {
        {"left red", &CBlend::GetLred, &CBlend::lRed},
        {"left green", &CBlend::GetLgreen, &CBlend::lGreen},
        {"left blue", &CBlend::GetLblue, &CBlend::lBlue},
        {"right red", &CBlend::GetRred, &CBlend::rRed},
        {"right green", &CBlend::GetRgreen, &CBlend::rGreen},
        {"right blue", &CBlend::GetRblue, &CBlend::rBlue},
    };
    auto gains = [&] {
        std::vector<int> all;
        for (const auto& s : sliders)
            all.push_back(dialog->*s.gain);
        return all;
    };
    for (size_t i = 0; i < std::size(sliders); ++i) {
        wxSlider* slider = (dialog->*sliders[i].slider)();
        std::vector<int> expected = gains();
        expected[i] = 200 + static_cast<int>(i);
        wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
        moved.SetInt(expected[i]);
        moved.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(moved);
        EXPECT_EQ(gains(), expected) << sliders[i].name;
    }
    for (size_t i = 0; i < std::size(sliders); ++i)
        dialog->*sliders[i].gain = 11 + static_cast<int>(i);
    dialog->SetSliders();
    for (size_t i = 0; i < std::size(sliders); ++i)
        EXPECT_EQ((dialog->*sliders[i].slider)()->GetValue(), 11 + static_cast<int>(i)) << sliders[i].name;
}

TEST_F(DisplayCommandsTest, BlendFilesLoadAndSave)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    Command(doc, ID_CHANNEL_BLEND);
    CBlend* dialog = ViewOf(doc)->blendDialog;
    ASSERT_NE(dialog, nullptr);

    // The defaults saved, read back and reapplied.
    const fs::path saved = root / "mine.ble";
    ASSERT_TRUE(dialog->SaveBlend(saved.string()));
    {
        std::ifstream in(saved);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0,0,54,163,152,0,");
    }

    struct Case {
        const char* text;
        BlendGains gains;
        int fields; // fewer than 6: the file is cut short, and the load says so
    };
    const Case cases[] = {
        {"100,", {100, 0, 0, 0, 0, 0}, 1},
        {"7", {7, 7, 7, 7, 7, 7}, 1},
        {"-20,30,-1,300,5,6,", {0, 30, 0, 300, 5, 6}, 6}, // negative gains stop at 0
        {"0,0,54,163,152,0,", BlendGains(), 6},
    };
    for (const Case& c : cases) {
        const fs::path file = root / "case.ble";
        std::ofstream(file, std::ios::binary) << c.text;
        messages.Clear();
        ASSERT_TRUE(dialog->LoadBlend(file.string())) << c.text;
        if (c.fields < 6) {
            ASSERT_EQ(messages.Count(), 1u) << c.text;
            EXPECT_EQ(messages.Messages()[0].text,
                      wxString::Format("The blend file %s is cut short: it holds %d of the 6 gains.",
                                       file.string(), c.fields));
            messages.Clear();
        }
        const BlendGains got{dialog->lRed, dialog->lGreen, dialog->lBlue,
                             dialog->rRed, dialog->rGreen, dialog->rBlue};
        EXPECT_EQ(got, c.gains) << c.text;
        EXPECT_EQ(ReadBlendSettings(), c.gains) << c.text;
        EXPECT_EQ(dialog->GetLgreen()->GetValue(), std::min(c.gains.lGreen, 255)) << c.text;
        EXPECT_EQ(dialog->GetRred()->GetValue(), std::min(c.gains.rRed, 255)) << c.text;
        EXPECT_EQ(Pixel(doc->model, 300, 400), Expected(doc->model, 300, 400, c.gains)) << c.text;
        // Save and load again give the same gains.
        ASSERT_TRUE(dialog->SaveBlend(saved.string()));
        ASSERT_TRUE(dialog->LoadBlend(saved.string()));
        const BlendGains again{dialog->lRed, dialog->lGreen, dialog->lBlue,
                               dialog->rRed, dialog->rGreen, dialog->rBlue};
        EXPECT_EQ(again, c.gains) << c.text;
    }
    EXPECT_EQ(messages.Count(), 0u);

    // Files that cannot be opened: the message, and nothing changes.
    const std::vector<unsigned char> before = doc->model.picture;
    // A pipe is refused at once, not waited on.
    const std::string pipe = (root / "pipe.ble").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string empty = (root / "empty.ble").string();
    std::ofstream(empty, std::ios::binary).flush();
    EXPECT_FALSE(dialog->LoadBlend((root / "missing.ble").string()));
    EXPECT_FALSE(dialog->LoadBlend(pipe));
    EXPECT_FALSE(dialog->SaveBlend((root / "no folder" / "x.ble").string()));
    EXPECT_FALSE(dialog->LoadBlend(empty));
    const std::string missing = (root / "missing.ble").string(),
                      unmade = (root / "no folder" / "x.ble").string();
    const wxString texts[] = {"File open error\n" + missing + ": It does not exist.",
                              "File open error\n" + pipe + ": It is a pipe, not a file.",
                              "File open error\n" + unmade +
                                  ": No file can be made in its folder: No such file or directory.",
                              "File open error\n" + empty + ": It is empty."};
    ASSERT_EQ(messages.Count(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(messages.Messages()[i].text, texts[i]);
        EXPECT_EQ(messages.Messages()[i].caption, "Message");
    }
    EXPECT_EQ(ReadBlendSettings(), BlendGains());
    EXPECT_EQ(doc->model.picture, before);

    // A cancelled chooser changes nothing either.
    guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel);
    guitest::Press(dialog, 10051);
    EXPECT_TRUE(cancel.Answered());
    EXPECT_EQ(doc->model.picture, before);
}

// In graph mode a real drag over the left channel ends in a profile of the pixels under the press
// and the release (the release handler draws it) and leaves the picture where it was.
TEST_F(DisplayCommandsTest, GraphModeDragDrawsTheProfileOnRelease)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    xnimbraView* view = ViewOf(doc);
    auto* window = dynamic_cast<CGraphFrame*>(doc->graphWindow.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return view->childFrame->IsShownOnScreen(); }));
    guitest::SyncWithServer();
    Command(doc, ID_CHANNEL_GRAPH);
    ASSERT_EQ(window->Profile(), nullptr);
    const wxPoint origin = view->canvas->CalcUnscrolledPosition(wxPoint(0, 0));

    // Left of the graph window, which stays on top from (320, 50).
    const wxPoint a(100, 80), b(250, 250);
    const wxPoint unread = view->cursorPixel;
    wxUIActionSimulator sim;
    sim.MouseMove(view->canvas->ClientToScreen(a));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return view->cursorPixel != unread; }));
    guitest::SyncWithServer();
    sim.MouseDown();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return view->dragging; }));
    const wxPoint press = view->pressPixel;
    // Step by step, each seen by the view before the next: moves sent all at once could leave
    // the last one unread by the toolkit (once in a few dozen runs).
    for (int step = 1; step <= 4; ++step) {
        const wxPoint to = a + (b - a) * step / 4;
        sim.MouseMove(view->canvas->ClientToScreen(to));
        guitest::SyncWithServer();
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return view->mousePosition == origin + to; })) << step;
    }
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return view->dragEnd == origin + b; }))
        << "drag ended at " << view->dragEnd.x << "," << view->dragEnd.y << ", mouse at "
        << view->mousePosition.x << "," << view->mousePosition.y << ", origin now "
        << view->canvas->CalcUnscrolledPosition(wxPoint(0, 0)).x << ","
        << view->canvas->CalcUnscrolledPosition(wxPoint(0, 0)).y << ", dragging " << view->dragging;
    const wxPoint release = view->cursorPixel;
    sim.MouseUp();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return !view->dragging; }));
    guitest::SyncWithServer();
    EXPECT_EQ(view->releasePixel, release);
    EXPECT_GT(release.x, press.x);
    EXPECT_GT(release.y, press.y);
    ASSERT_NE(window->Profile(), nullptr) << "drawn by the release";
    const ProfileGraph drawn = *window->Profile();
    EXPECT_EQ(view->canvas->CalcUnscrolledPosition(wxPoint(0, 0)), origin) << "a profile drag does not pan";

    // The same pixels through the profile command give the same profile.
    view->pressPixel = press;
    view->releasePixel = release;
    wxCommandEvent unused;
    view->OnChannelBottomthermalprofile(unused);
    ASSERT_NE(window->Profile(), nullptr);
    EXPECT_DOUBLE_EQ(window->Profile()->distance, drawn.distance);
    EXPECT_DOUBLE_EQ(window->Profile()->course, drawn.course);
    EXPECT_EQ(window->Profile()->value, drawn.value);
}

TEST_F(DisplayCommandsTest, GraphWindowFollowsGraphModeAndDrawsTheProfile)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    wxFrame* graph = doc->graphWindow;
    ASSERT_NE(graph, nullptr) << "made with the document, hidden";
    EXPECT_EQ(graph->GetName(), "Graph Map");
    EXPECT_EQ(graph->GetParent(), services.mainFrame);
    EXPECT_FALSE(graph->IsShown());
    EXPECT_FALSE(Checked(doc, ID_CHANNEL_GRAPH).first);

    Command(doc, ID_CHANNEL_GRAPH);
    EXPECT_TRUE(doc->GraphOn());
    EXPECT_TRUE(graph->IsShown());
    EXPECT_TRUE(Checked(doc, ID_CHANNEL_GRAPH).first);
    Command(doc, ID_CHANNEL_GRAPH);
    EXPECT_FALSE(doc->GraphOn());
    EXPECT_FALSE(graph->IsShown());

    // A drag that ends in the right channel draws nothing and shows nothing.
    auto* window = dynamic_cast<CGraphFrame*>(graph);
    ASSERT_NE(window, nullptr);
    xnimbraView* view = ViewOf(doc);
    wxCommandEvent unused;
    view->pressPixel = wxPoint(200, 300);
    view->releasePixel = wxPoint(1200, 700);
    view->OnChannelBottomthermalprofile(unused);
    EXPECT_FALSE(graph->IsShown());
    EXPECT_EQ(window->Profile(), nullptr);
    // Nor one between the first rows, which have no positions, and the left channel.
    view->pressPixel = wxPoint(200, 2);
    view->releasePixel = wxPoint(600, 700);
    view->OnChannelBottomthermalprofile(unused);
    EXPECT_FALSE(graph->IsShown());
    EXPECT_EQ(window->Profile(), nullptr);

    Command(doc, ID_CHANNEL_GRAPH);
    view->pressPixel = wxPoint(200, 300);
    view->releasePixel = wxPoint(600, 700);
    view->OnChannelBottomthermalprofile(unused);
    EXPECT_TRUE(graph->IsShown());
    ASSERT_NE(window->Profile(), nullptr);
    const ProfileGraph& p = *window->Profile();
    EXPECT_GT(p.distance, 100);
    EXPECT_TRUE(p.title.StartsWith("Sea Depth vs ")) << p.title;

    // What the window draws.
    wxBitmap bitmap(640, 300, 24);
    {
        wxMemoryDC dc(bitmap);
        CGraphFrame::Draw(dc, p);
    }
    const wxImage drawn = bitmap.ConvertToImage();
    // Lines are antialiased: a colour within a few steps is the pen's.
    auto at = [&](int x, int y) {
        return wxColour(drawn.GetRed(x, y), drawn.GetGreen(x, y), drawn.GetBlue(x, y));
    };
    auto near = [&](int x, int y, const wxColour& want) {
        const wxColour got = at(x, y);
        return std::abs(got.Red() - want.Red()) < 8 && std::abs(got.Green() - want.Green()) < 8 &&
               std::abs(got.Blue() - want.Blue()) < 8;
    };
    EXPECT_TRUE(near(300, 135, wxColour(0, 128, 0))) << "sea level";
    EXPECT_TRUE(near(305, 250, wxColour(153, 249, 170))) << "grid";
    EXPECT_TRUE(near(305, 255, wxColour(255, 255, 255))) << "background";
    for (int k : {5, 315, 615}) {
        const PictureColour& c = p.strip[k];
        EXPECT_TRUE(near(k, 25, wxColour(c.red, c.green, c.blue))) << k;
    }
    EXPECT_TRUE(near(405, 136, wxColour(174, 87, 0))) << "flat depth curve without a database";

    // Switched off and on again, the window reopens empty.
    Command(doc, ID_CHANNEL_GRAPH);
    EXPECT_FALSE(graph->IsShown());
    EXPECT_NE(window->Profile(), nullptr) << "kept while hidden";
    Command(doc, ID_CHANNEL_GRAPH);
    EXPECT_TRUE(graph->IsShown());
    EXPECT_EQ(window->Profile(), nullptr);

    // Closing the document while the graph is shown hides its window.
    wxWeakRef<wxFrame> kept(graph);
    // The window is up before its document closes.
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return kept && kept->IsShownOnScreen(); }));
    guitest::SyncWithServer();
    ASSERT_TRUE(kept->IsShown());
    manager->CloseDocuments(true);
    guitest::FlushEvents();
    ASSERT_TRUE(kept) << "the main frame keeps it";
    EXPECT_FALSE(kept->IsShown());
}

} // namespace
