/*
 * Checks CPictureModel::ReadTrack on a route.txt written into a temporary picture folder: how CR
 * LF lines become points with the first line as point 0, how many are kept, and that a missing,
 * oversized, folder or pipe file leaves an empty track. A MessageRecorder shows that no case puts
 * a message before the user; refused files are reported only through the log, which TestLogCapture
 * reads.
 */
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/picture/PictureModel.h"

#include "core/RouteFile.h"
#include "nav/TestLogCapture.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <sys/stat.h>

namespace {

class TrackTest : public PictureFolder {
protected:
    // Ends with "/" because ReadTrack appends "route.txt" to the folder as it is.
    wxString Folder() const { return wxString(root.string()) + "/"; }
    void WriteRoute(const std::string& text) const
    {
        // Binary, so the CR LF and lone LF of the cases reach the file unchanged on every
        // platform.
        std::ofstream(root / "route.txt", std::ios::binary) << text;
    }
    static std::string Lines(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::to_string(i % 90) + ", 30.000000, N, 10, 0.000000, E\r\n";
        return text;
    }

    ScopedSettingsStore settings{SharedSettingsName};
    MessageRecorder messages;
    CPictureModel model;
};

TEST_F(TrackTest, PointsNewestFirst)
{
    struct Case {
        const char* what;
        std::string text;
        int count;
        // Degrees plus minutes / 60, negative for S and W: "12, 30.0, S" gives -12.5 and "45,
        // 15.0, W" gives -45.25. Only CR LF ends a line: an unended last line, LF-only text and a
        // blank first line are not read. 2500 lines keep 2000 points; nan and inf give longitude
        // 0.
        double firstLat, firstLon;
    } cases[] = {
        {"one line", "12, 30.000000, S, 45, 15.000000, W\r\n", 1, -12.5, -45.25},
        {"lower case hemispheres", "1, 6.000000, s, 2, 3.000000, w\r\n", 1, -1.1, -2.05},
        {"north east", "55, 45.500000, N, 10, 15.000000, E\r\n", 1, 55.0 + static_cast<double>(45.5f / 60.0f),
         10.25},
        {"last line without CR LF", "1, 0.0, N, 2, 0.0, E\r\n3, 0.0, N, 4, 0.0, E", 1, 1, 2},
        {"line feeds only", "1, 0.0, N, 2, 0.0, E\n3, 0.0, N, 4, 0.0, E\n", 0, 0, 0},
        {"2500 lines", Lines(2500), 2000, 0.5, 10},
        {"blank first line", "\r\n1, 0.0, N, 2, 0.0, E\r\n", 0, 0, 0},
        {"empty", "", 0, 0, 0},
        {"no separators", "garbage\r\n", 1, 0, 0},
        {"numbers beyond float and not finite", "1e300, 1e300, N, nan, inf, E\r\n", 1, 1e300, 0},
    };
    for (const Case& c : cases) {
        CPictureModel m;
        WriteRoute(c.text);
        m.ReadTrack(Folder());
        ASSERT_EQ(m.trackCount, c.count) << c.what;
        if (c.count) {
            EXPECT_NEAR(m.trackLat[0], c.firstLat, 1e-6) << c.what;
            EXPECT_NEAR(m.trackLon[0], c.firstLon, 1e-6) << c.what;
        }
    }
    // Every case is parsed or refused without any message to the user.
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(TrackTest, MissingFileGivesAnEmptyTrack)
{
    model.ReadTrack(Folder());
    EXPECT_EQ(model.trackCount, 0);
    std::filesystem::create_directory(root / "route.txt"); // not a readable file
    model.ReadTrack(Folder());
    EXPECT_EQ(model.trackCount, 0);
    std::filesystem::remove(root / "route.txt");
    ASSERT_EQ(mkfifo((root / "route.txt").c_str(), 0600), 0); // refused at once, not waited on
    model.ReadTrack(Folder());
    EXPECT_EQ(model.trackCount, 0);
    // Only user messages are counted; a folder or a pipe still writes a log line, as the next test
    // checks.
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(TrackTest, UnreadableOrOversizedRouteOpensWithAnEmptyTrackAndALogLine)
{
    const std::string route = (root / "route.txt").string();
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* cause;
    } cases[] = {
        {"over 16 MB", [&] { std::ofstream(route) << std::string(CRouteFile::kMaxFileBytes + 1, '1'); },
         "It is larger than 16 MB"},
        {"a folder", [&] { std::filesystem::create_directory(route); }, "It is a folder, not a file."},
        {"a pipe", [&] { mkfifo(route.c_str(), 0600); }, "It is a pipe, not a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous case left, a folder included, before the next kind of file
        // is made.
        std::filesystem::remove_all(route);
        c.make();
        CPictureModel m;
        // Made before ReadTrack so that its log line is caught.
        TestLogCapture log;
        m.ReadTrack(Folder());
        EXPECT_EQ(m.trackCount, 0);
        EXPECT_TRUE(log.Contains(wxString(route) + " is not read, the picture shows no track: " + c.cause))
            << log.All();
    }
    std::filesystem::remove_all(route);
    EXPECT_EQ(messages.Count(), 0u);
}

} // namespace
