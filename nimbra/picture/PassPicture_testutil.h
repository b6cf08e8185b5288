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

struct PassPictureSpec {
    int rows = 1201;
    int width = kWidth;
    double stationLat = 55.5;
    double stationLon = 10.25;
    std::string satellite = "NOAA 18";
    wxDateTime los = UtcInstant(2024, 5, 20, 10, 15, 30);
    bool withElements = true;
    std::string losOverride; // replaces the 19 date characters after "XXLOS=" when not empty
};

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
    std::string Write(const std::string& name, const PassPictureSpec& spec)
    {
        SyntheticPass pass;
        pass.rows = spec.rows;
        std::vector<unsigned char> grey(static_cast<size_t>(spec.width) * spec.rows);
        if (spec.width == kWidth) {
            const std::vector<unsigned char> rgb = pass.Build();
            for (size_t i = 0; i < grey.size(); ++i)
                grey[i] = rgb[i * 3];
        }
        const wxDateTime aos = FromEpochMilliseconds(EpochMilliseconds(spec.los) - (spec.rows / 2) * 1000LL);
        std::string text = FormatPassText(spec, aos);
        std::tm utc{};
        const time_t los = static_cast<time_t>(EpochMilliseconds(spec.los) / 1000);
        gmtime_r(&los, &utc);
        if (spec.rows >= 1) {
            unsigned char* line = grey.data() + static_cast<size_t>(spec.rows - 1) * spec.width;
            picture::WriteTextBlock(line, spec.width, text, utc);
            if (!spec.losOverride.empty()) {
                const std::string block(reinterpret_cast<char*>(line), spec.width);
                const size_t at = block.find("XXLOS=");
                if (at != std::string::npos)
                    std::copy(spec.losOverride.begin(), spec.losOverride.end(), line + at + 6);
            }
        }
        const std::string path = (root / name).string();
        wxString error;
        EXPECT_TRUE(picture::WritePictureFile(path, grey.data(), spec.width, spec.rows, &error)) << error;
        return path;
    }

    static std::string FormatPassText(const PassPictureSpec& spec, const wxDateTime& aos)
    {
        if (!spec.withElements)
            return PassText(spec.stationLat, spec.stationLon, keps(), aos, spec.los);
        return PassText(spec.stationLat, spec.stationLon, TestSet(spec.satellite), aos, spec.los);
    }

    std::filesystem::path root;
};
