// The shell's commands: copy to the clipboard, print preview, map export and its clean-out read
// back by the chart viewer's reader, the main frame's toolbar toggle, dropped files, size and
// position records and the About layout, and the canvas's pop-up menu.
#include "kit/About.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/picture/GribTestFiles_testutil.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/shelltests/ShellFixture.h"
#include "nimbra/xnimbraFrame.h"
#include "platform/PeerTools_testutil.h"
#include "platform/Time.h"
#include "zephrin/chart/MapMosaic.h"

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/ffile.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <cstring>
#include <fstream>

namespace {

// Sends a menu command with the given id the way a menu click would. ProcessEvent runs the handler
// before returning, so its effects can be checked on the next line. The target is the frame or the
// document, whichever handles that id.
void Command(wxEvtHandler* target, int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    target->ProcessEvent(command);
}

// Lists map files with the chart viewer's own finder, so the test sees exactly the files that
// reader would find.
std::vector<wxString> MapFiles(const std::string& folder)
{
    return CMapMosaic::FindMapFiles(folder);
}

TEST_F(ShellTest, CopyPutsThePictureWithItsSwitchedOnOverlaysOnTheClipboard)
{
    OpenRegistered();
    CPictureModel& model = doc->model;
    // Five land points 0.5 degrees apart along 47 N, one segment of kind 'A', so the outline has
    // something to burn in.
    for (int i = 0; i < 5; ++i) {
        CWorldMap::MapPoint& m = model.landPoints[model.landPointCount++];
        m.lat = 47;
        m.lon = 8 + i * 0.5;
        m.kind = 'A';
        m.segment = 1;
    }
    model.showGrid = false;
    // Gives Undo something to restore, so that the check below shows Copy itself leaves Undo
    // unavailable.
    model.SaveBuffer(); // something to undo before the copy
    const std::vector<unsigned char> plain = model.picture;
    // What the copy should hold: the outline burnt in, no grid.
    model.ReOverlay();
    const std::vector<unsigned char> expected = model.picture;
    model.picture = plain;
    ASSERT_NE(expected, plain) << "the outline is burnt in somewhere";

    Command(view->GetFrame(), wxID_COPY);
    EXPECT_EQ(model.picture, plain) << "the picture on screen is unchanged";
    EXPECT_FALSE(model.undoAvailable) << "Copy leaves Undo unavailable";

    ASSERT_TRUE(wxTheClipboard->Open());
    wxBitmapDataObject data;
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    const wxImage copied = data.GetBitmap().ConvertToImage();
    // The copy has the full picture size of 1800 x 1000, not the half-size display. The memcmp
    // then compares expected.size() bytes, 1800 * 1000 * 3 for RGB rows.
    ASSERT_EQ(copied.GetSize(), wxSize(1800, 1000));
    EXPECT_EQ(0, std::memcmp(copied.GetData(), expected.data(), expected.size()));
}

TEST_F(ShellTest, PrintPreviewOpensItsFrameWithTheViewersTitle)
{
    OpenRegistered();
    Command(view->GetFrame(), wxID_PREVIEW);
    wxWindow* preview = nullptr;
    // The preview frame is found by its title. Windows already being deleted are skipped so a
    // closing frame is not taken.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* frame = wxDynamicCast(top, wxTopLevelWindow);
            frame && frame->GetTitle() == "Nimbra Print Preview" && !top->IsBeingDeleted())
            preview = top;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetName(), "frame");
    EXPECT_FALSE(view->printing);
    // Close(true) forces the close. FlushEvents lets the pending destruction run before the
    // message count is checked.
    preview->Close(true);
    guitest::FlushEvents();
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ShellTest, ExportWritesMapFilesTheChartViewerReadsAndCleanOutRemovesThem)
{
    OpenRegistered(1000);
    CPictureModel& model = doc->model;
    // A recognisable first pixel: (39, 10).
    unsigned char* first = &model.picture[(size_t(10) * 1800 + 39) * 3];
    first[0] = 11;
    first[1] = 22;
    first[2] = 33;

    Command(doc, ID_FILE_EXPORT_MAP);
    // The first export into an empty folder takes the name 100.ZMP.
    ASSERT_EQ(MapFiles(folder), std::vector<wxString>{wxString(folder + "100.ZMP")});
    // Done, and where the file went.
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, wxString("Map file saved as " + folder + "100.ZMP"));
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    messages.Clear();
    // The file holds 980 * 786 = 770280 fixed-size records and nothing else.
    const size_t records = size_t(980) * 786;
    EXPECT_EQ(std::filesystem::file_size(folder + "100.ZMP"), records * CMapFile::kRecordBytes);

    // The chart viewer reads every record of it.
    double lat = 0, lon = 0;
    // The painter is given the position of pixel (39, 10) and a 1600 x 1200 white RGB field. It
    // must read every record and paint at least one pixel.
    model.PixtoPos(39, 10, lat, lon);
    std::vector<unsigned char> field(size_t(1600) * 1200 * 3, 255);
    CMosaicPainter painter(float(lat), float(lon), field.data());
    ASSERT_TRUE(painter.PaintFile(folder + "100.ZMP"));
    EXPECT_EQ(painter.recordsRead, long(records));
    EXPECT_GT(painter.pixelsPainted, 0);
    // The first record on disk is the marked pixel: its position and its colour 11, 22, 33.
    std::ifstream in(folder + "100.ZMP", std::ios::binary);
    unsigned char bytes[CMapFile::kRecordBytes];
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    const MapRecord record = CMapFile::Decode(bytes);
    EXPECT_EQ(record.lat, float(lat));
    EXPECT_EQ(record.lon, float(lon));
    EXPECT_EQ(record.red, 11);
    EXPECT_EQ(record.green, 22);
    EXPECT_EQ(record.blue, 33);

    // The next free name; all four taken refuses.
    std::filesystem::remove(folder + "100.ZMP");
    // The temporary wxFFile creates an empty 102.ZMP and closes it at the end of the statement.
    // The next two exports then take 100 and 101, and the third skips 102 for 103.
    wxFFile(folder + "102.ZMP", "w");
    Command(doc, ID_FILE_EXPORT_MAP);
    Command(doc, ID_FILE_EXPORT_MAP);
    EXPECT_EQ(MapFiles(folder).size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(folder + "101.ZMP"));
    Command(doc, ID_FILE_EXPORT_MAP);
    ASSERT_EQ(messages.Count(), 3u);
    EXPECT_EQ(messages.Messages()[2].text, wxString("Map file saved as " + folder + "103.ZMP"));
    messages.Clear();
    // With 100 to 103 all taken there is no free name, so the export is refused with a message.
    Command(doc, ID_FILE_EXPORT_MAP);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Too many mapfiles stored, please clean them out");
    EXPECT_EQ(messages.Messages()[0].caption, "Message");

    // The clean-out's report is message 1, because message 0 is the refusal above. A second
    // clean-out finds nothing and says so.
    Command(doc, ID_FILE_CLEAN_MAP_FILES);
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "All Old Files Removed");
    EXPECT_TRUE(MapFiles(folder).empty());
    Command(doc, ID_FILE_CLEAN_MAP_FILES);
    ASSERT_EQ(messages.Count(), 3u);
    EXPECT_EQ(messages.Messages()[2].text, "No Files to Delete");
    // After the clean-out the next export takes 100 again.
    Command(doc, ID_FILE_EXPORT_MAP);
    EXPECT_TRUE(std::filesystem::exists(folder + "100.ZMP"));
}

TEST_F(ShellTest, CanvasMenuItemsInOrder)
{
    // The menu is owned by the caller, so unique_ptr deletes it at the end of the test.
    const std::unique_ptr<wxMenu> menu(xnimbraView::MakeCanvasMenu());
    struct Item {
        int id;
        const char* label;
        const char* help;
    };
    const Item expected[] = {
        {ID_POPUP_ZOOM_IN, "&Zoom in", "Zoom in 2 times"},
        {ID_IMAGE_ZOOM_OUT, "Zoom &Out", "Zoom Out"},
        {wxID_SEPARATOR, "", ""},
        {ID_CHANNEL_NARROW_ENHANCE, "&Narrow Band Enhance", "Use colour to enhance a narrow tonal range"},
        {ID_CHANNEL_WIDE_ENHANCE, "&Wide Band Enhance", "Use colour to enhance a wide tonal range"},
        {wxID_SEPARATOR, "", ""},
        {ID_FILE_DELETE, "&Delete", "Delete current picture"}};
    ASSERT_EQ(menu->GetMenuItemCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const wxMenuItem* item = menu->FindItemByPosition(i);
        // For separators only their kind is checked. Other items must match id, label and help,
        // and be plain items.
        if (expected[i].id == wxID_SEPARATOR) {
            EXPECT_TRUE(item->IsSeparator()) << i;
            continue;
        }
        EXPECT_EQ(item->GetId(), expected[i].id) << i;
        EXPECT_EQ(item->GetItemLabel(), expected[i].label) << i;
        EXPECT_EQ(item->GetHelp(), expected[i].help) << i;
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL) << i;
    }
}

// The main frame with the test's document manager.
struct MainFrameTest : ShellTest {
    // The main frame made in SetUp. services.mainFrame points at it until TearDown.
    xnimbraFrame* frame = nullptr;

    void SetUp() override
    {
        // The base SetUp runs first, so the document manager, services and store exist before the
        // frame is built with them.
        ShellTest::SetUp();
        frame = new xnimbraFrame(manager.get(), nullptr, NIMBRA_MAIN_TITLE, wxPoint(0, 18), wxSize(700, 80),
                                 0x1E00);
        services.mainFrame = frame;
    }
    void TearDown() override
    {
        // Documents are closed and the services pointer cleared before the frame is destroyed, so
        // nothing reaches a frame being torn down. FlushEvents runs the deferred destruction
        // before the base fixture tears down.
        if (manager)
            manager->CloseDocuments(true);
        services.mainFrame = nullptr;
        frame->Destroy();
        guitest::FlushEvents();
        ShellTest::TearDown();
    }

    void DropFiles(const std::vector<wxString>& names)
    {
        // Allocated with new[] because the event takes the array over.
        auto* files = new wxString[names.size()];
        std::copy(names.begin(), names.end(), files);
        wxDropFilesEvent drop(wxEVT_DROP_FILES, int(names.size()), files); // owns files
        // ProcessWindowEvent hands the drop to the frame's own handlers, as a real drop would.
        frame->ProcessWindowEvent(drop);
    }
};

TEST_F(MainFrameTest, DroppedGribFileIsOpenedAsTheCurrentDocumentsOverlay)
{
    // Skips the test when the external GRIB or bzip2 tools are not present.
    NIMBRA_NEED_PEER(gribfixture::ToolsPresent(), "eccodes tools or bzip2 missing");
    OpenRegistered();
    doc->model.losTime = UtcInstant(2026, 3, 5, 5, 0, 0);
    // The record combo, as the picture window's toolbar holds it.
    auto* combo = new wxComboBox(view->childFrame, ID_GRIB_COMBO, "", wxDefaultPosition, wxDefaultSize, 0,
                                 nullptr, wxCB_READONLY);
    gribfixture::Record r;
    std::vector<gribfixture::Record> u;
    // Three wind records that differ only in their time value.
    for (int time : {0, 600, 1200}) {
        r.time = time;
        u.push_back(r);
    }
    // A substring test, as GRIB files come named in many ways: ".GRB" anywhere in the first name
    // counts, and the pictures after it are ignored.
    const std::string wind = folder + "wind.GRB.1";
    ASSERT_TRUE(gribfixture::Write(wind, gribfixture::WindPairs(u)));
    DropFiles({wind, folder + "a.dib"});
    EXPECT_EQ(services.droppedGribPath, wxString(wind));
    EXPECT_EQ(messages.Count(), 0u) << (messages.Count() ? messages.Messages()[0].text : wxString());
    EXPECT_TRUE(doc->model.gribLoaded);
    ASSERT_EQ(combo->GetCount(), 3u);
    EXPECT_EQ(combo->GetSelection(), 1) << "the record nearest the pass";
    EXPECT_EQ(doc->model.gribRecord, 2);
    EXPECT_EQ(manager->GetDocumentsVector().size(), 1u);

    // A second drop opens over the overlay on show; a compressed one is unpacked first.
    u.resize(2);
    const std::string two = folder + "two.grb";
    ASSERT_TRUE(gribfixture::Write(two, gribfixture::WindPairs(u)));
    // The dropped path is recorded under the compressed name, even though the unpacked file is
    // what gets read.
    ASSERT_TRUE(gribfixture::Compress(two, folder + "two.BZ2"));
    DropFiles({folder + "two.BZ2"});
    EXPECT_EQ(services.droppedGribPath, wxString(folder + "two.BZ2"));
    EXPECT_TRUE(doc->model.gribLoaded);
    EXPECT_EQ(combo->GetCount(), 2u);
    EXPECT_EQ(combo->GetSelection(), 1);

    // A name that is not a GRIB name is opened as a picture, which is refused; the overlay stays.
    messages.Clear();
    // "x.gr" holds no GRB in its name, so it goes down the picture path. The recorded GRIB path,
    // the combo and the document count all stay as they were.
    DropFiles({folder + "x.gr"});
    EXPECT_EQ(services.droppedGribPath, wxString(folder + "two.BZ2"));
    EXPECT_EQ(combo->GetCount(), 2u);
    EXPECT_EQ(manager->GetDocumentsVector().size(), 1u);
}

TEST_F(MainFrameTest, DroppedPicturesAreEachOpened)
{
    // Two receiver pictures written by the tracker's writer.
    struct Folder : PictureFolder {
        void TestBody() override {}
        using PictureFolder::SetUp;
        using PictureFolder::TearDown;
        using PictureFolder::Write;
    } pictures;
    pictures.SetUp();
    PassPictureLayout layout;
    layout.rows = 600;
    const std::string a = pictures.Write("a.dib", layout);
    const std::string b = pictures.Write("b.dib", layout);
    // Documents are expected in drop order: a, then b.
    DropFiles({a, b});
    guitest::FlushEvents();
    std::vector<wxString> opened;
    for (wxDocument* d : manager->GetDocumentsVector())
        opened.push_back(d->GetFilename());
    EXPECT_EQ(opened, (std::vector<wxString>{a, b}));
    // Documents are closed before TearDown removes the folder their files are in.
    manager->CloseDocuments(true);
    guitest::FlushEvents();
    pictures.TearDown();
}

TEST_F(MainFrameTest, SizeAndMoveAreRecorded)
{
    // Each event is processed directly on the frame. The -1 defaults tell a missing key apart from
    // a recorded one.
    wxSizeEvent size(wxSize(640, 480));
    frame->ProcessWindowEvent(size);
    wxMoveEvent move(wxPoint(12, 34));
    frame->ProcessWindowEvent(move);
    EXPECT_EQ(store->ReadLong("CX", -1), 640);
    EXPECT_EQ(store->ReadLong("CY", -1), 480);
    EXPECT_EQ(store->ReadLong("PTX", -1), 12);
    EXPECT_EQ(store->ReadLong("PTY", -1), 34);
}

TEST_F(MainFrameTest, AboutCommandAnswersWithTheFramesMessageAndTheAboutDialogShowsTheStormPicture)
{
    // The frame answers the About command with a message box, recorded here with its text and
    // caption.
    Command(frame, wxID_ABOUT);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "About xnimbra...\n");
    EXPECT_EQ(messages.Messages()[0].caption, "About xnimbra");

    // SetLayout returns the layout in force, which is put back once the dialog's scope ends, so
    // other tests see it unchanged.
    const DialogLayout before = CAbout::SetLayout(&About);
    {
        CAbout dialog(frame, wxID_ANY, "About");
        // The storm picture is looked up by its window id and must be a 64 x 64 bitmap.
        auto* picture = dynamic_cast<wxStaticBitmap*>(dialog.FindWindow(10003));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(64, 64));
        bool title = false;
        for (wxWindow* child : dialog.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                title |= text->GetLabel() == "Nimbra USB Viewer 8.34" && text->GetId() == 10002;
        EXPECT_TRUE(title);
        EXPECT_NE(dialog.GetSizer(), nullptr);
    }
    CAbout::SetLayout(before);
}

} // namespace
