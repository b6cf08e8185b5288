/*
 * Tests the pictures drawn by MyPictureImage. They check every index from 0 to 38 for its size,
 * for being more than nearly blank and for being unlike every other picture. Each picture's pixels
 * are pinned by a checksum. The tests also check which pictures are grey and which are transparent
 * at exactly the mask colour, and that 10076 gives the same picture as 21 while nearby unknown
 * indexes give invalid images. One test writes all pictures onto a contact sheet to be looked at,
 * and asserts nothing.
 */
#include "zephrin/MyBitmapsFunc.h"

#include "kit/testing/KeptPicture.h"
#include "kit/testing/PictureChecksum.h"

#include <gtest/gtest.h>
#include <wx/imagpng.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

std::string Pixels(const wxImage& image)
{
    // Only the RGB bytes, three per pixel, make up the string, so two pictures compare equal
    // exactly when their colours match.
    return std::string(reinterpret_cast<const char*>(image.GetData()),
                       image.GetWidth() * image.GetHeight() * 3);
}

bool IsGrey(const wxImage& image)
{
    const unsigned char* d = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        if (d[3 * i] != d[3 * i + 1] || d[3 * i] != d[3 * i + 2])
            return false;
    return true;
}

// Pixels that differ from the picture's most frequent colour (its background).
int DrawnPixels(const wxImage& image)
{
    std::map<unsigned, int> counts;
    const unsigned char* d = image.GetData();
    const int n = image.GetWidth() * image.GetHeight();
    for (int i = 0; i < n; ++i)
        ++counts[d[3 * i] << 16 | d[3 * i + 1] << 8 | d[3 * i + 2]];
    int most = 0;
    for (const auto& c : counts)
        most = std::max(most, c.second);
    // For example, a 24 by 24 picture whose most common colour fills 500 pixels has 76 drawn
    // pixels.
    return n - most;
}

TEST(MyPictureImage, EveryPictureDrawnAtItsSizeNoneBlankNoneDuplicated)
{
    std::set<std::string> seen;
    for (unsigned long index = 0; index <= 38; ++index) {
        const wxImage image = MyPictureImage(index);
        ASSERT_TRUE(image.IsOk()) << index;
        // Index 21 is the only 32 by 32 picture in this range.
        const int size = index == 21 ? 32 : 24;
        EXPECT_EQ(image.GetWidth(), size) << index;
        EXPECT_EQ(image.GetHeight(), size) << index;
        // At least a tenth must be drawn: 57 pixels for 24 by 24, 102 for 32 by 32.
        EXPECT_GE(DrawnPixels(image), size * size / 10) << "picture " << index << " is (nearly) blank";
        // The insert fails when the same pixels have been seen before.
        EXPECT_TRUE(seen.insert(Pixels(image)).second) << "picture " << index << " repeats another";
    }
}

TEST(MyPictureImage, EveryPictureKeepsItsPixels)
{
    // Checksums of the pictures as shipped: a change to the drawing code must leave every pixel.
    const std::uint64_t expected[] = {
        0xd31baafb6fdfa5e1ull, // 0
        0x849e4c59385e8601ull, // 1
        0x425c66e812f5acc7ull, // 2
        0x624d23560666a541ull, // 3
        0x310860cc85e74fb0ull, // 4
        0xddfa07a0fa21251bull, // 5
        0x7e4d10e16068e818ull, // 6
        0x71bf3a5c360195d4ull, // 7
        0x8dedef0e73d96414ull, // 8
        0x155964c8f3701794ull, // 9
        0x7b01e22ab029355bull, // 10
        0xab26a7a890df2a25ull, // 11
        0xe4c70b3c56cde01dull, // 12
        0x0f055cdb6c393dcdull, // 13
        0x0c2a10cb1bdac68full, // 14
        0x6d0f9b6c4f22f9e0ull, // 15
        0x722867a037a672dcull, // 16
        0x11455ee679102050ull, // 17
        0xe80ef489d177aaaaull, // 18
        0x20750b726101159dull, // 19
        0x80a44260b10eae45ull, // 20
        0xfdd4f5613d49f41eull, // 21
        0x6f0f41f21475372full, // 22
        0x3a780160b79e4697ull, // 23
        0xa2875c69e5e0c02dull, // 24
        0x2a160ebff233082aull, // 25
        0x127d195a3eeac792ull, // 26
        0x4c7c5ef1f6f81d03ull, // 27
        0xb4835d8c491f6f77ull, // 28
        0x163be098bd5df997ull, // 29
        0x861e96240ed3425full, // 30
        0x7521b27053204599ull, // 31
        0x32bd3a6f5ce6e1d9ull, // 32
        0xe1f0a103c70539ceull, // 33
        0x465c67d25f025297ull, // 34
        0xaea6a1bcb79247c5ull, // 35
        0x540d2be3c281539dull, // 36
        0x6b10fc828ebda7c9ull, // 37
        0x561184a8d9e96571ull, // 38
    };
    // Any change to a single pixel of a picture changes its checksum here.
    for (unsigned long index = 0; index <= 38; ++index)
        EXPECT_EQ(PictureChecksum(MyPictureImage(index)), expected[index]) << "picture " << index;
}

TEST(MyPictureImage, ContactSheetForReview)
{
    // All pictures at four times their size, kept for a person to look at.
    wxImage sheet(10 * 136, 4 * 136);
    // A white background, so gaps between the pictures stand out.
    sheet.SetRGB(wxRect(0, 0, sheet.GetWidth(), sheet.GetHeight()), 255, 255, 255);
    for (unsigned long index = 0; index <= 38; ++index) {
        wxImage image = MyPictureImage(index);
        image.Rescale(image.GetWidth() * 4, image.GetHeight() * 4, wxIMAGE_QUALITY_NEAREST);
        // Ten pictures per row. Each cell is 136 pixels: 128 for a 32-pixel picture at four times
        // its size, plus 4 pixels of margin on each side.
        sheet.Paste(image, int(index % 10) * 136 + 4, int(index / 10) * 136 + 4);
    }
    KeepPicture(sheet, "zephrin_pictures.png");
}

TEST(MyPictureImage, GreyPicturesAreTrueGreyAndTheOthersAreNot)
{
    for (unsigned long index = 0; index <= 38; ++index) {
        // The split falls exactly at 29: pictures 29 to 38 are grey, and 0 to 28 must not be.
        const bool grey = index >= 29;
        EXPECT_EQ(IsGrey(MyPictureImage(index)), grey) << index;
    }
}

TEST(MyPictureImage, MaskedPicturesAreTransparentExactlyAtTheMaskColour)
{
    for (unsigned long index = 0; index <= 38; ++index) {
        const wxImage image = MyPictureImage(index);
        const bool masked = index == 4 || index == 7 || index == 8 || index == 13;
        EXPECT_EQ(image.HasMask(), masked) << index;
        if (!masked)
            continue;
        EXPECT_EQ(image.GetMaskRed(), 212);
        EXPECT_EQ(image.GetMaskGreen(), 208);
        EXPECT_EQ(image.GetMaskBlue(), 200);
        int transparent = 0;
        // Every masked picture is 24 by 24, so this loop covers it whole.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const bool atMask =
                    image.GetRed(x, y) == 212 && image.GetGreen(x, y) == 208 && image.GetBlue(x, y) == 200;
                EXPECT_EQ(image.IsTransparent(x, y), atMask) << index << " at " << x << "," << y;
                transparent += atMask;
            }
        // A mask must hide some pixels but never the whole picture.
        EXPECT_GT(transparent, 0) << index;
        EXPECT_LT(transparent, 24 * 24) << index;
    }
}

TEST(MyPictureImage, SecondNameOfTheAboutPictureAndUnknownIndexes)
{
    // The alias must match pixel for pixel.
    EXPECT_EQ(Pixels(MyPictureImage(10076)), Pixels(MyPictureImage(21)));
    // Indexes just outside both known ranges must give invalid images.
    for (unsigned long index : {39ul, 40ul, 100ul, 10075ul, 10077ul})
        EXPECT_FALSE(MyPictureImage(index).IsOk()) << index;
}

} // namespace
