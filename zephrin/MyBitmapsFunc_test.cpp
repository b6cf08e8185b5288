#include "zephrin/MyBitmapsFunc.h"

#include <gtest/gtest.h>
#include <wx/imagpng.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

std::string Pixels(const wxImage& image)
{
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
    return n - most;
}

TEST(MyPictureImage, EveryPictureDrawnAtItsSizeNoneBlankNoneDuplicated)
{
    std::set<std::string> seen;
    for (unsigned long index = 0; index <= 38; ++index) {
        const wxImage image = MyPictureImage(index);
        ASSERT_TRUE(image.IsOk()) << index;
        const int size = index == 21 ? 32 : 24;
        EXPECT_EQ(image.GetWidth(), size) << index;
        EXPECT_EQ(image.GetHeight(), size) << index;
        EXPECT_GE(DrawnPixels(image), size * size / 10) << "picture " << index << " is (nearly) blank";
        EXPECT_TRUE(seen.insert(Pixels(image)).second) << "picture " << index << " repeats another";
    }
}

TEST(MyPictureImage, ContactSheetForReview)
{
    // All pictures at four times their size, kept in the build tree for a person to look at.
    wxImage sheet(10 * 136, 4 * 136);
    sheet.SetRGB(wxRect(0, 0, sheet.GetWidth(), sheet.GetHeight()), 255, 255, 255);
    for (unsigned long index = 0; index <= 38; ++index) {
        wxImage image = MyPictureImage(index);
        image.Rescale(image.GetWidth() * 4, image.GetHeight() * 4, wxIMAGE_QUALITY_NEAREST);
        sheet.Paste(image, int(index % 10) * 136 + 4, int(index / 10) * 136 + 4);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(sheet.SaveFile(TEST_BINARY_DIR "/pictures.png", wxBITMAP_TYPE_PNG));
}

TEST(MyPictureImage, GreyPicturesAreTrueGreyAndTheOthersAreNot)
{
    for (unsigned long index = 0; index <= 38; ++index) {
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
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const bool atMask =
                    image.GetRed(x, y) == 212 && image.GetGreen(x, y) == 208 && image.GetBlue(x, y) == 200;
                EXPECT_EQ(image.IsTransparent(x, y), atMask) << index << " at " << x << "," << y;
                transparent += atMask;
            }
        EXPECT_GT(transparent, 0) << index;
        EXPECT_LT(transparent, 24 * 24) << index;
    }
}

TEST(MyPictureImage, SecondNameOfTheAboutPictureAndUnknownIndexes)
{
    EXPECT_EQ(Pixels(MyPictureImage(10076)), Pixels(MyPictureImage(21)));
    for (unsigned long index : {39ul, 40ul, 100ul, 10075ul, 10077ul})
        EXPECT_FALSE(MyPictureImage(index).IsOk()) << index;
}

} // namespace
