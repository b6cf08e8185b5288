// The picture window's depth commands (Depth/Elevation Map, Contours, the elevation blend) on a
// registered picture, with sparse depth grids of the real layout and with none at all.
#include "core/DepthGrid_testutil.h"
#include "core/DepthLookup.h"
#include "kit/testing/GuiTest.h"
#include "PictureWindow_testutil.h"
#include "ProgressWatch_testutil.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/DepthMap.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/frame.h>

#include <algorithm>
#include <memory>

// Colours in failure messages as they read.
inline void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << colour.GetAsString(wxC2S_CSS_SYNTAX).utf8_str().data();
}

namespace {

struct DepthCommandsTest : DepthGridFolder {
    ScopedSettingsStore store{NIMBRA_SETTINGS};
    MessageRecorder messages;
    NimbraServices services;
    NimbraServices* before = nullptr;
    CSeaDepth fiveMinute;
    CSeaDepth2 twoMinute;
    std::unique_ptr<wxDocManager> manager;
    xnimbraDoc* doc = nullptr;
    xnimbraView* view = nullptr;

    void SetUp() override
    {
        DepthGridFolder::SetUp();
        services.workingFolder = Data();
        services.pictureFolder = Data();
        services.seaDepth = &fiveMinute;
        services.seaDepth2 = &twoMinute;
        before = InstallServices(&services);
        manager = PictureDocManager();
        PassPictureLayout layout;
        layout.rows = 401;
        doc = wxDynamicCast(manager->CreateDocument(WritePassPicture(root, "pass.dib", layout), wxDOC_SILENT),
                            xnimbraDoc);
        ASSERT_NE(doc, nullptr);
        view = wxDynamicCast(doc->GetFirstView(), xnimbraView);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(doc->model.HasPlace());
        guitest::FlushEvents();
        messages.Clear(); // a short pass has no telemetry frame to calibrate from
    }
    void TearDown() override
    {
        ClosePictureDocuments(manager, before);
        DepthGridFolder::TearDown();
    }

    // The image viewer's own edition, 0 m everywhere but under the pixels given their depth.
    void OpenGrids(std::initializer_list<std::pair<wxPoint, int16_t>> cells)
    {
        const std::filesystem::path dos = MakeSparse("ETOPO2.dos.bin", kEtopo2Bytes);
        for (const auto& [pixel, metres] : cells) {
            double lat = 0, lon = 0;
            doc->model.PixtoPos(pixel.x, pixel.y, lat, lon);
            const uint16_t u = uint16_t(metres);
            const unsigned char b[2] = {uint8_t(u), uint8_t(u >> 8)};
            Write(dos, Etopo2Offset(float(lat), float(lon)), b, 2);
        }
        OpenViewerDepthGrids(Data(), fiveMinute, twoMinute);
        ASSERT_TRUE(twoMinute.isOpen);
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        ASSERT_TRUE(view->childFrame->ProcessWindowEvent(event)) << id;
    }
    bool Checked(int id)
    {
        wxUpdateUIEvent event(id);
        view->childFrame->ProcessWindowEvent(event);
        return event.GetSetChecked() && event.GetChecked();
    }
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        view->childFrame->ProcessWindowEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    // What the window shows of a pixel: the picture with the contour lines over it.
    wxColour Shown(int x, int y)
    {
        const wxImage image = view->WorkImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // How many pixels the window shows otherwise than in an earlier image of it.
    int PixelsShownOtherThan(const wxImage& earlier)
    {
        const wxImage now = view->WorkImage();
        if (now.GetSize() != earlier.GetSize())
            return -1;
        int differ = 0;
        for (int y = 0; y < now.GetHeight(); ++y)
            for (int x = 0; x < now.GetWidth(); ++x)
                differ += now.GetRed(x, y) != earlier.GetRed(x, y) ||
                          now.GetGreen(x, y) != earlier.GetGreen(x, y) ||
                          now.GetBlue(x, y) != earlier.GetBlue(x, y);
        return differ;
    }
    wxColour PictureAt(int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * doc->model.pictureWidth + x) * 3;
        return wxColour(doc->model.picture[i], doc->model.picture[i + 1], doc->model.picture[i + 2]);
    }
};

// The update rules, and the contour switch over a grid that is 0 m but for one deep cell: the
// lines run round that cell only.
TEST_F(DepthCommandsTest, UpdateRulesAndTheContourSwitch)
{
    OpenGrids({{wxPoint(300, 200), -500}});
    CPictureModel& model = doc->model;
    const bool calibrated = model.thermalCalibrated;
    model.thermalCalibrated = false;
    EXPECT_FALSE(Enabled(ID_CHANNEL_DEPTH_MAP));
    EXPECT_FALSE(Enabled(ID_CHANNEL_ELEVATION_BLEND));
    EXPECT_TRUE(Enabled(ID_VIEW_CONTOURS));
    model.thermalCalibrated = true;
    EXPECT_TRUE(Enabled(ID_CHANNEL_DEPTH_MAP));
    EXPECT_TRUE(Enabled(ID_CHANNEL_ELEVATION_BLEND));
    model.thermalCalibrated = calibrated;

    const std::vector<unsigned char> picture = model.picture;
    Command(ID_CHANNEL_ELEVATION_BLEND);
    EXPECT_EQ(PictureAt(100, 100), wxColour(32, 252, 20));
    EXPECT_TRUE(model.contourImage.empty());
    Command(ID_VIEW_CONTOURS);
    EXPECT_TRUE(Checked(ID_VIEW_CONTOURS));
    EXPECT_EQ(PictureAt(100, 100), wxColour(20, 252, 32));
    ASSERT_FALSE(model.contourImage.empty());
    // The 0 m level and the -200 and -400 m levels round the deep cell; nothing on the flat grid.
    auto contour = [&](int x, int y) { return model.contourImage[(static_cast<size_t>(y) * 1800 + x) * 3]; };
    EXPECT_EQ(contour(100, 100), 0);
    EXPECT_EQ(Shown(100, 100), wxColour(20, 252, 32));
    int lines = 0;
    for (int y = 190; y <= 210; ++y)
        for (int x = 290; x <= 310; ++x)
            lines += contour(x, y) == 255;
    EXPECT_GT(lines, 0);
    EXPECT_EQ(std::count(model.contourImage.begin(), model.contourImage.end(), 255), 3 * lines)
        << "lines away from the deep cell";
    // Off: only hidden; the map stays.
    Command(ID_VIEW_CONTOURS);
    EXPECT_FALSE(Checked(ID_VIEW_CONTOURS));
    EXPECT_EQ(PictureAt(100, 100), wxColour(20, 252, 32));
    // The right channel is never painted.
    for (int y = 0; y < model.pictureHeight; y += 50)
        for (size_t i = (y * 1800 + 900) * 3; i < size_t(y * 1800 + 1800) * 3; ++i)
            ASSERT_EQ(model.picture[i], picture[i]) << i;
    EXPECT_TRUE(model.undoAvailable);
}

// The depth map shows its progress while it paints: a dialog over every other window, under a busy
// cursor, gone when the map is done.
TEST_F(DepthCommandsTest, DepthMapShowsItsProgressWhilePainting)
{
    OpenGrids({});
    doc->model.thermalCalibrated = true;
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    other->Show();
    for (int id : {ID_CHANNEL_DEPTH_MAP, ID_CHANNEL_ELEVATION_BLEND}) {
        SCOPED_TRACE(id);
        ProgressWatch watch(other);
        Command(id);
        ASSERT_TRUE(watch.seen);
        EXPECT_EQ(watch.title, "Depth / Elevation Map Progress");
        EXPECT_EQ(watch.message, "Rendering Map - Please Wait ...");
        EXPECT_EQ(watch.range, 100);
        // 401 rows: one step every 5 rows.
        EXPECT_GT(watch.value, 0);
        EXPECT_LE(watch.value, 80);
        EXPECT_FALSE(watch.otherEnabled) << "application-modal";
        EXPECT_TRUE(watch.busy);
        ExpectProgressOver(other, "the map");
    }
    other->Destroy();
    guitest::FlushEvents();
}

// No grid in the data folder nor in the shared one: each command says so once, naming the files
// and where they were looked for, and leaves the picture, its check marks and its undo copy as
// they were (no map of 0 m everywhere shown as if it were the terrain).
TEST_F(DepthCommandsTest, WithoutADepthGridEachCommandSaysSoAndChangesNothing)
{
    OpenViewerDepthGrids(Data(), fiveMinute, twoMinute);
    ASSERT_FALSE(fiveMinute.isOpen || twoMinute.isOpen);
    CPictureModel& model = doc->model;
    model.thermalCalibrated = true;
    Command(ID_IMAGE_HISTEQ); // an undo copy to keep
    ASSERT_TRUE(model.undoAvailable);
    const std::vector<unsigned char> picture = model.picture;
    const std::vector<unsigned char> undoCopy = model.undoBuffer;
    const wxImage shown = view->WorkImage();
    const wxString shared = wxString((root / "shared").string()) + "/";
    const int commands[] = {ID_VIEW_CONTOURS, ID_CHANNEL_DEPTH_MAP, ID_CHANNEL_ELEVATION_BLEND};
    for (int id : commands) {
        SCOPED_TRACE(id);
        messages.Clear();
        Command(id);
        EXPECT_EQ(messages.Count(), 1u);
        for (const RecordedMessage& m : messages.Messages()) {
            EXPECT_EQ(m.caption, "Message");
            EXPECT_EQ(m.style, wxOK | wxCENTRE);
            EXPECT_EQ(m.text, CDepthLookup(&fiveMinute, &twoMinute).MissingMessage());
            EXPECT_TRUE(m.text.StartsWith("Ocean depth features require the Quilmar CD ROM.\n")) << m.text;
            for (const wxString& place :
                 {"\nETOPO2.dos.bin in " + shared + " or " + Data(), "\nETOPO2.raw.bin in " + Data(),
                  "\ntbase.int in " + shared + " or " + Data()})
                EXPECT_TRUE(m.text.Contains(place)) << m.text;
        }
        EXPECT_TRUE(model.picture == picture);
        EXPECT_EQ(PixelsShownOtherThan(shown), 0);
        EXPECT_FALSE(Checked(ID_VIEW_CONTOURS));
        EXPECT_TRUE(model.undoAvailable);
        EXPECT_TRUE(model.undoBuffer == undoCopy);
        EXPECT_TRUE(model.contourImage.empty());
    }
}

// Undo and Undo All Changes bring back what the window showed before a Contours or a
// Depth/Elevation Map command, contour lines and all.
TEST_F(DepthCommandsTest, UndoAndUndoAllBringBackThePictureADepthCommandChanged)
{
    OpenGrids({{wxPoint(300, 200), -500}, {wxPoint(600, 300), 1200}});
    CPictureModel& model = doc->model;
    const wxImage shown = view->WorkImage();
    const std::vector<unsigned char> picture = model.picture;
    struct Case {
        const char* name;
        int command;
        int undo;
    } cases[] = {
        {"Contours, Undo", ID_VIEW_CONTOURS, ID_EDIT_UNDO},
        {"Contours, Undo All Changes", ID_VIEW_CONTOURS, ID_IMAGE_UNDO_ALL},
        {"Depth/Elevation Map, Undo", ID_CHANNEL_DEPTH_MAP, ID_EDIT_UNDO},
        {"Depth/Elevation Map, Undo All Changes", ID_CHANNEL_DEPTH_MAP, ID_IMAGE_UNDO_ALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command(c.command);
        ASSERT_EQ(messages.Count(), 0u);
        ASSERT_EQ(PictureAt(100, 100), wxColour(20, 252, 32)) << "the map painted";
        ASSERT_GT(std::count(model.contourImage.begin(), model.contourImage.end(), 255), 0)
            << "contours traced";
        Command(c.undo);
        EXPECT_TRUE(model.picture == picture);
        EXPECT_FALSE(Checked(ID_VIEW_CONTOURS));
        EXPECT_EQ(PixelsShownOtherThan(shown), 0) << "pixels shown otherwise than before the command";
    }
    // Undo after a map drawn while the contours were shown keeps them shown.
    Command(ID_VIEW_CONTOURS);
    Command(ID_CHANNEL_DEPTH_MAP);
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(Checked(ID_VIEW_CONTOURS));
}

} // namespace
