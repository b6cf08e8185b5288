#pragma once
// Real receiver picture files for the tests: the synthetic pass pixels with the pass text block
// the tracker writes, from the planner's pass text on the element sets of passes/testdata.
#include <cstddef>

#include "nimbra/picture/SyntheticPass_testutil.h"

#include "passes/Elements.h"
#include "passes/Passes.h"
#include "passes/picture/PictureFile.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string PassesTestData(const std::string& name)
{
    return std::string(NIMBRA_SOURCE_DIR) + "/passes/testdata/" + name;
}

// The set of the satellite named (e.g. "NOAA 18") from passes/testdata/noaa.txt.
inline keps TestSet(const std::string& name)
{
    std::ifstream in(PassesTestData("noaa.txt"), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    CElements e;
    e.ScanElements(s.str());
    for (const keps& set : e.elements)
        if (set.text[0].compare(0, name.size(), name) == 0)
            return set;
    ADD_FAILURE() << "no set " << name;
    return keps();
}

struct PassPictureLayout {
    int rows = 1201;
    int width = kWidth;
    double stationLat = 55.5;
    double stationLon = 10.25;
    std::string satellite = "NOAA 18";
    wxDateTime los = UtcInstant(2024, 5, 20, 10, 15, 30);
    bool withElements = true;
    std::string losOverride; // replaces the 19 date characters after "XXLOS=" when not empty
    std::string passText;    // replaces the planner's pass text when not empty
    bool losKnown = true;    // false: the XXLOS text says the time is not known
};

// Pictures without a place on the map: decoded with the satellite's name only (no elements, no
// loss-of-signal time), and with a loss-of-signal time that cannot be read.
inline PassPictureLayout NameOnlyLayout()
{
    PassPictureLayout layout;
    layout.passText = "NOAA 19\nDecoded without orbital elements: the picture has no place on the map.\n";
    layout.losKnown = false;
    return layout;
}
inline PassPictureLayout Month13Layout()
{
    PassPictureLayout layout;
    layout.losOverride = "2024,13,20,10,15,30";
    return layout;
}

// The pass text block the tracker writes for a layout.
inline std::string PassPictureText(const PassPictureLayout& layout, const wxDateTime& aos)
{
    if (!layout.withElements)
        return PassText(layout.stationLat, layout.stationLon, keps(), aos, layout.los);
    return PassText(layout.stationLat, layout.stationLon, TestSet(layout.satellite), aos, layout.los);
}

// Writes the picture into a folder with the tracker's writer and returns its path.
inline std::string WritePassPicture(const std::filesystem::path& folder, const std::string& name,
                                    const PassPictureLayout& layout)
{
    SyntheticPass pass;
    pass.rows = layout.rows;
    std::vector<unsigned char> grey(static_cast<size_t>(layout.width) * layout.rows);
    if (layout.width == kWidth) {
        const std::vector<unsigned char> rgb = pass.Build();
        for (size_t i = 0; i < grey.size(); ++i)
            grey[i] = rgb[i * 3];
    }
    const wxDateTime aos = FromEpochMilliseconds(EpochMilliseconds(layout.los) - (layout.rows / 2) * 1000LL);
    std::string text = layout.passText.empty() ? PassPictureText(layout, aos) : layout.passText;
    std::tm utc{};
    const time_t los = static_cast<time_t>(EpochMilliseconds(layout.los) / 1000);
    gmtime_r(&los, &utc);
    if (layout.rows >= 1) {
        unsigned char* line = grey.data() + static_cast<size_t>(layout.rows - 1) * layout.width;
        picture::WriteTextBlock(line, layout.width, text, layout.losKnown ? &utc : nullptr);
        if (!layout.losOverride.empty()) {
            const std::string block(reinterpret_cast<char*>(line), layout.width);
            const size_t at = block.find("XXLOS=");
            if (at != std::string::npos)
                std::copy(layout.losOverride.begin(), layout.losOverride.end(), line + at + 6);
        }
    }
    const std::string path = (folder / name).string();
    wxString error;
    EXPECT_TRUE(picture::WritePictureFile(path, grey.data(), layout.width, layout.rows, &error)) << error;
    return path;
}

// A temporary folder removed with the fixture.
class PictureFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nimbra-pictures-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Writes the picture with the tracker's writer and returns its path.
    std::string Write(const std::string& name, const PassPictureLayout& layout)
    {
        return WritePassPicture(root, name, layout);
    }

    std::filesystem::path root;
};
