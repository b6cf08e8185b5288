// The tool pictures and the three toolbar fillers: sizes and forms of the pictures, the tools of
// each toolbar in order with their pictures, kinds and help, and the GRIB record combo box.
#include "kit/WindowFit.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/OverflowMenu.h"
#include "kit/testing/KeptPicture.h"
#include "kit/testing/PictureChecksum.h"
#include "kit/testing/ShownControls.h"
#include "nimbra/MyBitmapsFunc.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraMenus.h"
#include "nimbra/picture/GribOverlay.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/imagpng.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

// Packs the image's RGB bytes into a string of width × height × 3 bytes (1728 for a 24 × 24
// picture). The length is part of the string, so pictures of different sizes never compare equal,
// and the string can serve as a set key.
std::string Pixels(const wxImage& image)
{
    return std::string(reinterpret_cast<const char*>(image.GetData()),
                       size_t(image.GetWidth()) * image.GetHeight() * 3);
}

// Counts distinct colours by packing each pixel into one 24-bit number (red << 16 | green << 8 |
// blue) and letting the set drop repeats. Only the RGB data is read; any alpha is ignored.
int Colours(const wxImage& image)
{
    std::set<unsigned> colours;
    const unsigned char* d = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        colours.insert(unsigned(d[3 * i]) << 16 | unsigned(d[3 * i + 1]) << 8 | d[3 * i + 2]);
    return int(colours.size());
}

// Each index from 0 up to NIMBRA_PICTURE_COUNT is checked for its size, the absence of a mask or
// alpha, its colour count, its corner colour and its uniqueness. The screen bitmap must also hold
// exactly the picture's pixels.
TEST(NimbraPictures, SizesFormsAndColoursOfEveryPicture)
{
    // Index -> colours of an XPM picture; absent: raw RGB.
    const std::map<unsigned long, int> xpmColours = {
        {2, 6},  {4, 5},  {8, 3},  {9, 4},  {12, 4}, {13, 2}, {14, 2}, {15, 4}, {16, 4}, {17, 4},
        {18, 8}, {19, 3}, {20, 3}, {23, 3}, {25, 3}, {26, 4}, {28, 3}, {29, 3}, {30, 4}};
    // Pictures that fill the whole square; the others stand on light grey.
    const std::map<unsigned long, wxColour> background = {
        {3, *wxBLACK}, {36, *wxWHITE}, {34, wxColour(198, 198, 198)}, {35, wxColour(198, 198, 198)}};
    // The storm photograph and the graph fill their square with pictures of their own.
    const std::set<unsigned long> filled = {24, 30};
    // Holds the pixel string of every picture seen so far, so a second picture with the same
    // pixels makes the insert fail.
    std::set<std::string> seen;
    for (unsigned long index = 0; index < NIMBRA_PICTURE_COUNT; ++index) {
        const wxBitmap bitmap = MyBitmapsFunc(index);
        ASSERT_TRUE(bitmap.IsOk()) << index;
        // Index 0 is 23 × 23, index 24 is 64 × 64, and every other picture is 24 × 24.
        const int size = index == 0 ? 23 : index == 24 ? 64 : 24;
        EXPECT_EQ(bitmap.GetWidth(), size) << index;
        EXPECT_EQ(bitmap.GetHeight(), size) << index;
        EXPECT_EQ(bitmap.GetMask(), nullptr) << index;
        const wxImage image = MyBitmapImage(index);
        ASSERT_TRUE(image.IsOk()) << index;
        EXPECT_FALSE(image.HasAlpha() || image.HasMask()) << index;
        EXPECT_EQ(image.GetSize(), bitmap.GetSize()) << index;
        // A picture listed in xpmColours must report itself as XPM and have exactly that many
        // colours. An unlisted one must not be XPM and only needs at least three colours.
        const auto xpm = xpmColours.find(index);
        EXPECT_EQ(IsXpmPicture(index), xpm != xpmColours.end()) << index;
        if (xpm != xpmColours.end())
            EXPECT_EQ(Colours(image), xpm->second) << index;
        else
            EXPECT_GE(Colours(image), 3) << index;
        // The pixel at (0, 0) is the corner colour. Filled pictures must not show the default 192
        // grey there. The others must match their background entry, or 192, 192, 192 when they
        // have none. Comparing strings makes a failure print readable colours.
        const auto bg = background.find(index);
        const wxColour corner(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
        if (filled.count(index))
            EXPECT_NE(corner.GetRGB(), wxColour(192, 192, 192).GetRGB()) << index;
        else
            EXPECT_EQ(corner.GetAsString(),
                      (bg != background.end() ? bg->second : wxColour(192, 192, 192)).GetAsString())
                << index;
        // insert().second is false when an identical pixel string is already in the set.
        EXPECT_TRUE(seen.insert(Pixels(image)).second) << "picture " << index << " repeats another";
        // The screen bitmap shows the same pixels as the picture.
        EXPECT_EQ(Pixels(bitmap.ConvertToImage()), Pixels(image)) << index;
    }
}

TEST(NimbraPictures, EveryPictureKeepsItsPixels)
{
    // Checksums of the pictures as shipped: a change to the drawing code must leave every pixel.
    const std::uint64_t expected[] = {
        0x64ca29b5c2a55611ull, // 0
        0x7eb6b4d021b9f795ull, // 1
        0x9c00c6a4ed0a171full, // 2
        0xde147030a5a878ddull, // 3
        0xee705bd17af9506full, // 4
        0xc384d31337fc883cull, // 5
        0x6fe7166cc6bc10f3ull, // 6
        0xc89285d1c2fee247ull, // 7
        0xaddbd84be02df844ull, // 8
        0x266bce64b2104a04ull, // 9
        0xf625fd9656ea1e2aull, // 10
        0x1930b1504c51f433ull, // 11
        0xce3407b02ff44078ull, // 12
        0x0e3253b71ebd9c97ull, // 13
        0xbcc7c55aee487217ull, // 14
        0xea58a6c4d206ce07ull, // 15
        0xc986529bd5736f95ull, // 16
        0xee857fc5b9357a3full, // 17
        0x63c757b899fe4973ull, // 18
        0x96fcf0cf19890edaull, // 19
        0xdc3a2678ff0c2d97ull, // 20
        0x905ee721c68cb63aull, // 21
        0xbc863f371d3c02c6ull, // 22
        0x8e5460c8ecb531f6ull, // 23
        0x633a5bf287301a64ull, // 24
        0x7198414b1ca3bf87ull, // 25
        0xe8adfe2fbdce1557ull, // 26
        0x5e56a9d13b3b4e63ull, // 27
        0xff94c60ba2f14057ull, // 28
        0xd37c46932ae02417ull, // 29
        0x1d8cdeeff82aaf8full, // 30
        0x4a301850ed056978ull, // 31
        0x07bd34ef0f8c89adull, // 32
        0x9c9e9a2691fc287dull, // 33
        0x9b37f5332a825cc7ull, // 34
        0xecc74798c1da1aabull, // 35
        0x63fc5c9805fbfbf2ull, // 36
    };
    // The table must have exactly one checksum per picture, so adding a picture fails here before
    // the loop can index past the array.
    ASSERT_EQ(std::size(expected), size_t(NIMBRA_PICTURE_COUNT));
    for (unsigned long index = 0; index < NIMBRA_PICTURE_COUNT; ++index)
        EXPECT_EQ(PictureChecksum(MyBitmapImage(index)), expected[index]) << "picture " << index;
}

// ID_ABOUT_PICTURE must give the same pixels as index 24 and a 64 × 64 bitmap. Indexes 37 and 38
// lie just past the last picture, and these, like the larger values, must give an invalid bitmap
// and image.
TEST(NimbraPictures, AboutPictureHasTwoIndexesAndUnknownIndexesGiveTheNullBitmap)
{
    EXPECT_EQ(Pixels(MyBitmapImage(ID_ABOUT_PICTURE)), Pixels(MyBitmapImage(24)));
    EXPECT_EQ(MyBitmapsFunc(ID_ABOUT_PICTURE).GetSize(), wxSize(64, 64));
    for (unsigned long index : {37ul, 38ul, 10127ul, 10129ul, 0xFFFFFFFFul}) {
        EXPECT_FALSE(MyBitmapsFunc(index).IsOk()) << index;
        EXPECT_FALSE(MyBitmapImage(index).IsOk()) << index;
    }
}

// Each cell is 264 pixels square: a 64-pixel picture at four times its size is 256, plus a 4-pixel
// margin on each side. Ten cells per row and four rows give room for 40 pictures. For example,
// index 24 lands in column 4, row 2, at (1060, 532).
TEST(NimbraPictures, ContactSheetForReview)
{
    // Every picture at four times its size, kept for a person to look at.
    wxImage sheet(10 * 264, 4 * 264);
    // A new wxImage starts black, so the sheet is painted white first. This makes the margins and
    // the unused cells show white.
    sheet.SetRGB(wxRect(0, 0, sheet.GetWidth(), sheet.GetHeight()), 255, 255, 255);
    for (unsigned long index = 0; index < NIMBRA_PICTURE_COUNT; ++index) {
        wxImage image = MyBitmapImage(index);
        // Nearest-neighbour scaling turns each source pixel into a plain 4 × 4 block, so no
        // blended colours appear.
        image.Rescale(image.GetWidth() * 4, image.GetHeight() * 4, wxIMAGE_QUALITY_NEAREST);
        sheet.Paste(image, int(index % 10) * 264 + 4, int(index / 10) * 264 + 4);
    }
    KeepPicture(sheet, "nimbra_pictures.png");
}

// One expected toolbar position. `bitmap` is an index for MyBitmapsFunc. For separator and combo
// rows, `bitmap`, `kind` and `shortHelp` are not checked.
struct ExpectedTool {
    int id; // -1: separator
    unsigned long bitmap;
    wxItemKind kind;
    const char* shortHelp;
};

// SEP matches the id -1 that marks a separator row.
constexpr int SEP = -1;
// COMBO marks the control row: for it, only the id and the fact that the tool is a control are
// checked.
constexpr int COMBO = ID_GRIB_COMBO;

// Positions in the order MyToolBarFunc adds them: 22 tools, 6 separators and the combo box, 29
// entries in all.
const ExpectedTool PICTURE_TOOLS[] = {
    {wxID_OPEN, 0, wxITEM_NORMAL, "Open Satellite image"},
    {ID_FILE_ARCHIVE, 1, wxITEM_NORMAL, "Archive"},
    {SEP, 0, wxITEM_SEPARATOR, ""},
    {ID_FILE_EXPORT_MAP, 2, wxITEM_NORMAL, "Export as map file"},
    {ID_FILE_LAUNCH_MAP_VIEWER, 3, wxITEM_NORMAL, "Launch Zephrin"},
    {ID_FILE_CLEAN_MAP_FILES, 4, wxITEM_NORMAL, "Delete all map files"},
    {SEP, 0, wxITEM_SEPARATOR, ""},
    {ID_EDIT_UNDO, 27, wxITEM_NORMAL, "Undo"},
    {wxID_COPY, 5, wxITEM_NORMAL, "Copy"},
    {wxID_PRINT, 6, wxITEM_NORMAL, "Print"},
    {SEP, 0, wxITEM_SEPARATOR, ""},
    {ID_VIEW_TOOLBOX, 7, wxITEM_CHECK, "Toolbox"},
    {SEP, 0, wxITEM_SEPARATOR, ""},
    {ID_VIEW_GRID, 8, wxITEM_CHECK, "Grid"},
    {ID_VIEW_LAND_OUTLINE, 9, wxITEM_CHECK, "Land outline"},
    {ID_VIEW_CONTOURS, 36, wxITEM_CHECK, "Contour"},
    {ID_OUTLINE_LEFT, 31, wxITEM_NORMAL, "Move Land Left"},
    {ID_OUTLINE_ROLL_LEFT, 35, wxITEM_NORMAL, "Roll Land Outline Left"},
    {ID_OUTLINE_UP, 10, wxITEM_NORMAL, "Land Up"},
    {ID_OUTLINE_DOWN, 11, wxITEM_NORMAL, "Land Down"},
    {ID_OUTLINE_ROLL_RIGHT, 34, wxITEM_NORMAL, "Roll Land Outline Right"},
    {ID_OUTLINE_RIGHT, 32, wxITEM_NORMAL, "Move Land Right"},
    {SEP, 0, wxITEM_SEPARATOR, ""},
    {ID_CHANNEL_GRIB_OVERLAY, 12, wxITEM_CHECK, "GRIB"},
    {ID_GRIB_PRIOR, 29, wxITEM_NORMAL, "Prior Grib Record"},
    {COMBO, 0, wxITEM_NORMAL, ""},
    {ID_GRIB_NEXT, 28, wxITEM_NORMAL, "Next Grib Record"},
    {SEP, 0, wxITEM_SEPARATOR, ""},
    {wxID_ABOUT, 13, wxITEM_NORMAL, "Help About"},
};

// Positions MyToolBoxFunc adds: 12 tools with no separator. The last has empty short help, so its
// label comes from its long help.
const ExpectedTool TOOL_BOX_TOOLS[] = {
    {ID_VIEW_PIXEL_ZOOM, 26, wxITEM_CHECK, "Pixel Zoom"},
    {ID_CHANNEL_SWAP, 15, wxITEM_NORMAL, "Swap Channel"},
    {ID_CHANNEL_TEMPERATURE, 16, wxITEM_NORMAL, "Temperature Enhance"},
    {ID_CHANNEL_HISTEQ, 17, wxITEM_NORMAL, "Channel Histogram Equalization"},
    {ID_CHANNEL_BLEND, 18, wxITEM_NORMAL, "Blend Channels"},
    {ID_IMAGE_UNDO_ALL, 19, wxITEM_NORMAL, "Undo All Changes"},
    {ID_IMAGE_3D, 20, wxITEM_NORMAL, "3D Effect"},
    {ID_IMAGE_ZOOM_IN, 21, wxITEM_CHECK, "Zoom In"},
    {ID_IMAGE_ZOOM_OUT, 22, wxITEM_NORMAL, "Zoom Out"},
    {ID_CHANNEL_SET_REFERENCE, 23, wxITEM_CHECK, "Set Reference Location"},
    {ID_CHANNEL_GRAPH, 30, wxITEM_CHECK, "Graph Map"},
    {ID_HAPPY_FACE, 25, wxITEM_NORMAL, ""},
};

// Each test gets a new, shown frame with a flat horizontal toolbar. The filler functions under
// test add their tools to `bar`.
struct ToolbarTest : ::testing::Test {
    wxFrame* frame = nullptr;
    wxToolBar* bar = nullptr;

    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "toolbars");
        bar = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY, "ToolBar");
        // Most pictures are 24 × 24, so the tool bitmaps are compared at their own size.
        bar->SetToolBitmapSize(wxSize(24, 24));
        frame->Show();
    }
    void TearDown() override
    {
        // Destroy only schedules deletion. Flushing events lets the frame actually go before the
        // next test builds its own.
        frame->Destroy();
        guitest::FlushEvents();
    }

    // Compares the toolbar position by position with `expected`. The count is asserted first, so
    // GetToolByPos is never asked for a position past the end.
    void ExpectTools(const std::vector<ExpectedTool>& expected)
    {
        ASSERT_EQ(bar->GetToolsCount(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const ExpectedTool& e = expected[i];
            const wxToolBarToolBase* tool = bar->GetToolByPos(int(i));
            if (e.id == SEP) {
                EXPECT_TRUE(tool->IsSeparator()) << i;
                continue;
            }
            EXPECT_EQ(tool->GetId(), e.id) << i;
            if (e.id == COMBO) {
                ASSERT_TRUE(tool->IsControl()) << i;
                continue;
            }
            EXPECT_EQ(tool->GetKind(), e.kind) << i;
            EXPECT_EQ(tool->GetShortHelp(), e.shortHelp) << i;
            // The tool's name, which the overflow menu shows: its short help, or its long help.
            EXPECT_EQ(tool->GetLabel(), e.id == ID_HAPPY_FACE ? "Meet the programmer" : e.shortHelp) << i;
            // No tool may carry a disabled picture of its own.
            EXPECT_FALSE(tool->GetDisabledBitmap().IsOk()) << i;
            // The tool's picture must match the picture of its index pixel for pixel.
            EXPECT_EQ(Pixels(tool->GetNormalBitmap().ConvertToImage()),
                      Pixels(MyBitmapsFunc(e.bitmap).ConvertToImage()))
                << "picture of tool " << e.id;
        }
    }
};

// The picture toolbar and then the tool box are filled into the same toolbar, which must then hold
// the 29 rows followed directly by the 12.
TEST_F(ToolbarTest, PictureToolbarThenToolBoxSetInOneToolbar)
{
    MyToolBarFunc(bar);
    MyToolBoxFunc(bar);
    std::vector<ExpectedTool> expected(std::begin(PICTURE_TOOLS), std::end(PICTURE_TOOLS));
    expected.insert(expected.end(), std::begin(TOOL_BOX_TOOLS), std::end(TOOL_BOX_TOOLS));
    ExpectTools(expected);
    EXPECT_EQ(bar->GetMargins(), wxSize(2, 2));
    // 22 tools and the combo box, then 12 tools: no separator between Help About and Pixel Zoom.
    int tools = 0;
    // Counts only real tools, skipping separators and the combo control: 22 + 12 = 34.
    for (size_t i = 0; i < bar->GetToolsCount(); ++i)
        tools += !bar->GetToolByPos(int(i))->IsSeparator() && !bar->GetToolByPos(int(i))->IsControl();
    EXPECT_EQ(tools, 34);
    EXPECT_EQ(bar->GetToolLongHelp(ID_FILE_EXPORT_MAP), "Export to Map for Zephrin display");
    EXPECT_EQ(bar->GetToolLongHelp(ID_HAPPY_FACE), "Meet the programmer");
    EXPECT_EQ(bar->GetToolLongHelp(ID_OUTLINE_ROLL_RIGHT), "Rolls the land overlay to the Right");

    // FindControl looks the combo box up by its id. The cast gives null if that control is not a
    // wxComboBox.
    auto* combo = wxDynamicCast(bar->FindControl(ID_GRIB_COMBO), wxComboBox);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetParent(), bar);
    // A new toolbar's record chooser starts with no entries and no text.
    EXPECT_EQ(combo->GetCount(), 0u);
    EXPECT_EQ(combo->GetValue(), "");
    EXPECT_TRUE(combo->HasFlag(wxCB_READONLY));
    // The given width, or the widest entry's where that needs more.
    EXPECT_EQ(combo->GetSize().x, std::max(120, ChooserWidthForTimes(combo, &GribEntryLabel)));
}

// The start toolbar holds only Open and one separator. Its long help repeats its short help.
TEST_F(ToolbarTest, StartToolbarHoldsOpenAndASeparator)
{
    MyFirstToolBarFunc(bar);
    ExpectTools({{wxID_OPEN, 0, wxITEM_NORMAL, "Open Satellite image"}, {SEP, 0, wxITEM_SEPARATOR, ""}});
    EXPECT_EQ(bar->GetToolLongHelp(wxID_OPEN), "Open Satellite image");
}

// Filling the tool box alone must give the same 12 rows from position 0, so MyToolBoxFunc adds
// nothing of its own before them.
TEST_F(ToolbarTest, ToolBoxSetAlone)
{
    MyToolBoxFunc(bar);
    ExpectTools(std::vector<ExpectedTool>(std::begin(TOOL_BOX_TOOLS), std::end(TOOL_BOX_TOOLS)));
}

// A window too narrow for the toolbar (the picture window on a screen 1024 pixels wide) offers the
// tools that find no room in the overflow menu, each by its name: no row is a bare check box.
TEST_F(ToolbarTest, ToolsInTheOverflowMenuCarryTheirNames)
{
    MyToolBarFunc(bar);
    MyToolBoxFunc(bar);
    // The window is tried at 1024 and at 500 pixels wide.
    for (int width : {1024, 500}) {
        SCOPED_TRACE(wxString::Format("%d pixels wide", width));
        frame->SetSize(wxRect(0, 0, width, 400));
        // Waits for the display to apply the new size before the overflow menu is read.
        guitest::SyncWithServer();
        for (const auto& [position, tool] : guitest::ToolsInOverflowMenu(frame, width > 500 ? 0 : 11)) {
            const wxString text = testhooks::OverflowMenuText(frame, position);
            EXPECT_FALSE(text.empty()) << "tool " << tool->GetId() << " at " << position;
            // Each overflow row must show the tool's label, which is its short help or, for the
            // last tool-box tool, its long help.
            EXPECT_EQ(text, tool->GetLabel()) << "tool " << tool->GetId() << " at " << position;
        }
    }
}

} // namespace
