#include "platform/TestChild.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/testing/WithoutRootPowers.h"
#include "platform/Settings.h"
#include "zephrin/WXZephrinDoc.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <string>

namespace {

const char* const kHead = "EXTENDED YOTREPS 12/03/2007\r\n"
                          "No |  IDENT  |      UTC      |   Position     |Cse|Spd |\r\n"
                          "   |         |  Date    |Time| Lat.     Lng.  |d T|Kts|\r\n"
                          "---|---------|----------|----|----------------|---|----|\r\n";

class CountingView : public wxView {
public:
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject*) override { ++updates; }
    int updates = 0;
};

class VesselReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.Path().empty());
        folder = wxString(temp.Path());
        store->Write("WD", folder + "/");
        doc = std::make_unique<WXZephrinDoc>();
        view = std::make_unique<CountingView>();
        doc->AddView(view.get());
    }
    void TearDown() override
    {
        view.reset(); // goes before the document, as in a running program
        doc.reset();
    }
    wxString WriteTrack(const char* name, const std::string& rows)
    {
        const wxString path = folder + "/" + name;
        std::ofstream out(path.fn_str(), std::ios::binary);
        out << kHead << rows;
        return path;
    }

    ScopedSettingsStore store{"RIRAV1"};
    ScopedSettingsStore tracker{"NIMBRA"};
    MessageRecorder messages;
    TestTempDir temp; // the working folder, removed with the fixture
    wxString folder;
    std::unique_ptr<WXZephrinDoc> doc;
    std::unique_ptr<CountingView> view;
};

TEST_F(VesselReportsTest, CourseAndSpeedAreLimitedStoredAndRedrawn)
{
    struct Case {
        double course, speed, expectedCourse, expectedSpeed;
    } cases[] = {
        {359.5, 5, 0, 5}, {359, 650, 359, 650}, {90, 700, 90, 650}, {-10, -3, -10, -3}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.course << " " << c.speed);
        view->updates = 0;
        doc->EnterCourseAndSpeed(c.course, c.speed);
        EXPECT_DOUBLE_EQ(doc->course, c.expectedCourse);
        EXPECT_DOUBLE_EQ(doc->speed, c.expectedSpeed);
        double stored = -1;
        EXPECT_TRUE(store->Read("Course", &stored));
        EXPECT_DOUBLE_EQ(stored, c.expectedCourse);
        EXPECT_TRUE(store->Read("Speed", &stored));
        EXPECT_DOUBLE_EQ(stored, c.expectedSpeed);
        EXPECT_EQ(view->updates, 1);
    }

    // A stored speed of 650 is beyond what a new document accepts.
    doc->EnterCourseAndSpeed(10, 700);
    EXPECT_DOUBLE_EQ(WXZephrinDoc().speed, 0);
}

TEST_F(VesselReportsTest, PositionBox)
{
    doc->lat = 50.1;
    doc->lon = -4.5;
    wxCommandEvent event;
    doc->OnPos(event);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Lat:50  6.0 Lon -4 -30.0 ");
    EXPECT_EQ(messages.Messages()[0].caption, "Position");
    EXPECT_EQ(messages.Messages()[0].style, wxOK | wxICON_INFORMATION);
}

TEST_F(VesselReportsTest, TrackFilesReplaceAndToggle)
{
    wxUpdateUIEvent yotreps, yotdis;
    doc->OnUpdateYotdis(yotdis);
    EXPECT_FALSE(yotdis.GetEnabled());

    const wxString first =
        WriteTrack("first.trk", "  1|ONE      |12/03/2007|1230|12 34 N 123 45 W|180| 6.5|\r\n"
                                "  2|TWO      |12/03/2007|1230|12 34 N 123 45 W|180| 6.5|\r\n");
    const wxString second =
        WriteTrack("second.trk", "  1|THREE    |12/03/2007|1230|12 34 N 123 45 W|180| 6.5|\r\n");
    doc->OpenYotreps(first);
    EXPECT_EQ(doc->reports.count, 2);
    view->updates = 0;
    doc->OpenYotreps(second);
    ASSERT_EQ(doc->reports.count, 1);
    EXPECT_EQ(doc->reports.ident[0], "THREE    ");
    EXPECT_TRUE(doc->reports.text.StartsWith("EXTENDED YOTREPS"));
    EXPECT_TRUE(doc->reports.text.Contains("THREE"));
    EXPECT_EQ(view->updates, 1);

    doc->OnUpdateYotreps(yotreps);
    EXPECT_TRUE(yotreps.GetEnabled());
    EXPECT_TRUE(yotreps.GetChecked());
    doc->OnUpdateYotdis(yotdis);
    EXPECT_TRUE(yotdis.GetEnabled());

    // Shown: the command hides them without asking, and the table stays.
    wxCommandEvent event;
    doc->OnYotreps(event);
    EXPECT_FALSE(doc->showReports);
    EXPECT_EQ(doc->reports.count, 1);
    EXPECT_EQ(view->updates, 2);
    wxUpdateUIEvent after, afterDis;
    doc->OnUpdateYotreps(after);
    EXPECT_TRUE(after.GetEnabled());
    EXPECT_FALSE(after.GetChecked());
    doc->OnUpdateYotdis(afterDis);
    EXPECT_FALSE(afterDis.GetEnabled());

    // A missing file shows the earlier table again.
    doc->OpenYotreps(folder + "/gone.trk");
    EXPECT_TRUE(doc->showReports);
    EXPECT_EQ(doc->reports.count, 1);
    EXPECT_TRUE(messages.Messages().empty());
}

// A track file that cannot be read is refused with a message naming it and why; the table, its
// switch and the chart stay as they were.
TEST_F(VesselReportsTest, RefusedTrackFilesSayWhy)
{
    doc->OpenYotreps(WriteTrack("first.trk", "  1|ONE      |12/03/2007|1230|12 34 N 123 45 W|180| 6.5|\r\n"));
    ASSERT_EQ(doc->reports.count, 1);
    const wxString pipe = folder + "/pipe.trk";
    ASSERT_EQ(mkfifo(pipe.fn_str(), 0600), 0);
    const wxString big = folder + "/big.trk";
    ASSERT_EQ(truncate(WriteTrack("big.trk", "").fn_str(), (16 << 20) + 1), 0);
    const wxString unreadable = WriteTrack("unreadable.trk", "");
    ASSERT_EQ(chmod(unreadable.fn_str(), 0), 0);
    struct Case {
        wxString path;
        const char* cause; // a word of the second line
    } cases[] = {
        {pipe, "pipe"},       {"/dev/zero", "device"},      {folder, "folder"},
        {big, "larger than"}, {unreadable, "may not read"},
    };
    WithoutRootPowers user; // root would read any file
    ASSERT_TRUE(user.Lowered());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        messages.Clear();
        view->updates = 0;
        doc->showReports = false;
        doc->OpenYotreps(c.path);
        ASSERT_EQ(messages.Messages().size(), 1u);
        const wxString text = messages.Messages()[0].text;
        EXPECT_TRUE(text.StartsWith("Could not read the track file " + c.path + "\n")) << text;
        EXPECT_TRUE(text.AfterFirst('\n').Contains(c.cause)) << text;
        EXPECT_EQ(doc->reports.count, 1);
        EXPECT_EQ(doc->reports.ident[0], "ONE      ");
        EXPECT_FALSE(doc->showReports);
        EXPECT_EQ(view->updates, 0);
    }
}

// A track file of megabytes is read as far as the table reaches: the rows are those of the whole
// text, and neither the kept text nor the time grows with what lies beyond them. A line of
// megabytes is read as far as a line of the table can need.
TEST_F(VesselReportsTest, LargeTrackFilesAreReadAsFarAsTheTableReaches)
{
    std::string rows;
    for (int i = 0; i < CYotreps::maxRows + 100; ++i)
        rows += wxString::Format("%5i|BOAT%-5i|12/03/2007|%02i%02i|%02i 30 N %03i 15 W|%3i| 6.5|\r\n", i, i,
                                 i % 24, i % 60, i % 90, i % 180, i % 360)
                    .ToStdString();
    // The rows the table can hold, then fifteen megabytes more.
    std::string more;
    while (more.size() < (15u << 20))
        more += rows;
    doc->OpenYotreps(WriteTrack("long.trk", rows + more));
    ASSERT_EQ(doc->reports.count, CYotreps::maxRows);
    CYotreps whole;
    whole.ParseData(wxString(kHead) + wxString::From8BitData(rows.data(), rows.size()));
    ASSERT_EQ(whole.count, CYotreps::maxRows);
    for (int i : {0, 1, 2345, CYotreps::maxRows - 1}) {
        EXPECT_EQ(doc->reports.ident[i], whole.ident[i]) << i;
        EXPECT_EQ(doc->reports.lat[i], whole.lat[i]) << i;
        EXPECT_EQ(doc->reports.lon[i], whole.lon[i]) << i;
        EXPECT_EQ(doc->reports.time[i], whole.time[i]) << i;
        EXPECT_EQ(doc->reports.course[i], whole.course[i]) << i;
    }
    EXPECT_LT(doc->reports.text.length(), 1u << 20);
    EXPECT_TRUE(doc->reports.text.StartsWith(kHead));

    // One line of fifteen megabytes, then a row: both read, the long one cut.
    const std::string endless = "  1|" + std::string(15u << 20, 'X') + "\r\n";
    doc->OpenYotreps(
        WriteTrack("endless.trk", endless + "  2|TWO      |12/03/2007|1230|12 34 N 123 45 W|180| 6.5|\r\n"));
    ASSERT_EQ(doc->reports.count, 2);
    EXPECT_TRUE(doc->reports.ident[0].StartsWith("XXXX"));
    EXPECT_LT(doc->reports.ident[0].length(), 4096u);
    EXPECT_EQ(doc->reports.ident[1], "TWO      ");
    EXPECT_NEAR(doc->reports.lat[1], 12 + 34 / 60.0, 1e-9);
    EXPECT_LT(doc->reports.text.length(), 8192u);
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
