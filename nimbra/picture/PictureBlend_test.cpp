/*
 * Tests the blend enhancement and the storage of its gains. Covered are worked mixes on a
 * two-pixel picture, blending restarting from the grey picture without its own undo copy, and
 * negative stored gains clamping to 0. It also covers parsing and formatting of blend text, file
 * round trips with refused or failed files, and the settings round trip.
 */
#include "nimbra/picture/BlendFile.h"
#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/Picture_testutil.h"

#include "platform/Settings.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdio>
#include <fstream>

namespace {

class BlendTest : public ::testing::Test {
protected:
    // One row: left channel grey left, right channel grey right, width 2.
    void LoadPair(int left, int right)
    {
        LoadGrey(model, 2, 1, {static_cast<unsigned char>(left), static_cast<unsigned char>(right)});
    }

    ScopedSettingsStore settings{SharedSettingsName};
    CPictureModel model;
};

TEST_F(BlendTest, WorkedExamples)
{
    struct Case {
        BlendGains gains;
        int left, right;
        PictureColour expected;
    };
    const BlendGains defaults;
    const BlendGains fifty{50, 50, 50, 50, 50, 50};
    // The default gains are 0,0,54,163,152,0. With left 10 and right 20: red is 20 * 163 / 50 =
    // 65.2, giving 65; green is 20 * 152 / 50 = 60.8, giving 60; blue is 10 * 54 / 50 = 10.8,
    // giving 10. With 100 and 200, red and green pass 255 and blue is 108. With all gains 50, 100
    // + 120 gives 220.
    const Case cases[] = {
        {defaults, 100, 200, {255, 255, 108}},     {defaults, 10, 20, {65, 60, 10}},
        {fifty, 100, 120, {220, 220, 220}},        {fifty, 100, 200, {255, 255, 255}},
        {{0, 0, 0, 0, 0, 0}, 100, 200, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << " " << c.right);
        WriteBlendSettings(c.gains);
        LoadPair(c.left, c.right);
        model.Blend();
        EXPECT_EQ(PixelAt(model, 0, 0), c.expected);
        EXPECT_EQ(PixelAt(model, 1, 0), Grey(c.right)); // right half stays grey
    }
}

TEST_F(BlendTest, StartsFromTheGreyPictureAndTakesNoUndoCopy)
{
    LoadPair(10, 20);
    model.OnNoaaVisibleenhance(); // undo copy: the grey picture
    const auto enhanced = model.picture;
    model.Blend();
    const auto once = model.picture;
    model.Blend();
    // Blend starts again from the grey picture, so a second call changes nothing.
    EXPECT_EQ(model.picture, once);
    // Undo goes back to the copy the visible enhancement took, the grey picture, because Blend
    // kept no copy of its own.
    model.OnUndo();
    EXPECT_NE(model.picture, enhanced);
    EXPECT_EQ(PixelAt(model, 0, 0), Grey(10)); // the picture before the enhancement
}

TEST_F(BlendTest, NegativeGainsInTheStoreGiveBlackNotWrappedValues)
{
    // A gain of -50 in the store reads as 0, so red comes out 0 rather than a wrapped byte.
    settings->Write("LRed", -50L);
    settings->Write("RRed", 0L);
    LoadPair(100, 200);
    model.Blend();
    EXPECT_EQ(PixelAt(model, 0, 0).red, 0);
    EXPECT_EQ(ReadBlendSettings().lRed, 0);
}

TEST(BlendFile, TextIsParsedLikeTheOriginalFields)
{
    struct Case {
        std::string text;
        BlendGains gains;
    };
    // An empty or unreadable field reads as 0, text after a field's number is dropped, and a
    // number too large for an int gives the int maximum. Fields beyond the end repeat the last one
    // read: "7" fills all six and "1,2,3" ends in 3s.
    const Case cases[] = {
        {"0,0,54,163,152,0,", {0, 0, 54, 163, 152, 0}},
        {"100,", {100, 0, 0, 0, 0, 0}},
        {"7", {7, 7, 7, 7, 7, 7}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"1,2,3", {1, 2, 3, 3, 3, 3}},
        {" +12x,abc, 3 ,4,5,6,7,8", {12, 0, 3, 4, 5, 6}},
        {"-5,260,", {0, 260, 0, 0, 0, 0}}, // negative gains clamp to 0
        {"99999999999999999999,1,", {2147483647, 1, 0, 0, 0, 0}},
        {std::string("9,8\0,7,", 7), {9, 8, 8, 8, 8, 8}}, // a NUL ends the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseBlendText(c.text.data(), c.text.size()), c.gains);
    }
    EXPECT_EQ(FormatBlendText(BlendGains{}), "0,0,54,163,152,0,");
}

TEST(BlendFile, RoundTripAndBadFiles)
{
    // CreateTempFileName makes a file, which is removed so a folder of that name can be made.
    const wxString folder = wxFileName::CreateTempFileName("blend");
    wxRemoveFile(folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    const wxString path = folder + "/mine.ble";

    const BlendGains saved{1, 22, 255, 0, 7, 130};
    ASSERT_TRUE(WriteBlendFile(path, saved));
    BlendGains loaded{};
    ASSERT_TRUE(ReadBlendFile(path, loaded));
    EXPECT_EQ(loaded, saved);

    // Not readable as a blend file: gains untouched.
    const BlendGains before = loaded;
    EXPECT_FALSE(ReadBlendFile(folder + "/missing.ble", loaded));
    // A folder is not readable as a blend file.
    EXPECT_FALSE(ReadBlendFile(folder, loaded));
    {
        std::ofstream big((folder + "/big.ble").ToStdString());
        // One byte more than kMaxBlendFileBytes.
        big << std::string(kMaxBlendFileBytes + 1, '1');
    }
    EXPECT_FALSE(ReadBlendFile(folder + "/big.ble", loaded));
    EXPECT_EQ(loaded, before);
    EXPECT_FALSE(WriteBlendFile(folder + "/no/such/folder.ble", saved));
    // Writes to /dev/full fail as on a full disk.
    if (wxFileExists("/dev/full"))
        EXPECT_FALSE(WriteBlendFile("/dev/full", saved)); // a device is no blend file

    // A save that fails part-way (a full disk) leaves the old file whole and says why.
    {
        wxString whyNot;
        // With writes limited to 8 bytes the save fails part-way, and the old file still reads
        // back as saved.
        TestFileSizeLimit limit(8);
        EXPECT_FALSE(WriteBlendFile(path, BlendGains{100, 200, 255, 100, 200, 255}, &whyNot));
        EXPECT_EQ(whyNot, "It cannot be written: File too large.");
    }
    ASSERT_TRUE(ReadBlendFile(path, loaded));
    EXPECT_EQ(loaded, saved);

    // An empty file is refused, saying so; a cut one is read, and says how much it held.
    struct Case {
        const char* text;
        bool read;
        int fields;
    } cases[] = {
        {"", false, 0},
        {" \n", false, 0},
        {"7", true, 1},
        {"100,", true, 1},
        {"1,2,3,4,5,\n", true, 5},
        {"1,2,3,4,5,6,", true, 6},
    };
    // A file holding only white space counts as empty. The field count says how many numbers were
    // read: 5 for a file cut after the fifth.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const wxString file = folder + "/case.ble";
        std::ofstream(file.ToStdString(), std::ios::binary) << c.text;
        BlendGains gains = before;
        wxString whyNot;
        int fields = -1;
        EXPECT_EQ(ReadBlendFile(file, gains, &whyNot, &fields), c.read);
        EXPECT_EQ(fields, c.fields);
        if (!c.read) {
            EXPECT_EQ(whyNot, "It is empty.");
            EXPECT_EQ(gains, before);
        }
    }

    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

TEST(BlendFile, SettingsRoundTrip)
{
    ScopedSettingsStore settings{SharedSettingsName};
    // A fresh store reads as the default gains.
    EXPECT_EQ(ReadBlendSettings(), BlendGains{});
    const BlendGains g{9, 8, 7, 6, 5, 4};
    WriteBlendSettings(g);
    EXPECT_EQ(ReadBlendSettings(), g);
    // Each gain has its own key; the fifth is stored under RGreen.
    EXPECT_EQ(settings->ReadLong("RGreen", 0), 5);
}

} // namespace
