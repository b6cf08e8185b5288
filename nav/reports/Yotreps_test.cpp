/*
 * Tests CYotreps::ParseData on fixture files and on texts built from a fixed extended header. It
 * covers both table forms: the extended form takes a date from each row, and the plain form takes
 * the header's date for every row. Further cases cover rows that are short, missing or past the
 * 4000-row limit, impossible dates and times, and position and number texts the reader must
 * tolerate. Each case uses a new heap object, except where reuse of one object is itself under
 * test.
 */
#include "nav/reports/Yotreps.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <memory>

namespace {

// Read as ISO-8859-1 so that each byte of the file becomes one character, as the parser expects.
// TEST_SOURCE_DIR comes from the build.
wxString ReadFixture(const char* name)
{
    wxFFile f(wxString(TEST_SOURCE_DIR) + "/testdata/" + name, "rb");
    wxString text;
    EXPECT_TRUE(f.IsOpened()) << name;
    f.ReadAll(&text, wxConvISO8859_1);
    return text;
}

// Starts with "EXTENDED", not "YOTREPS", so the parser takes the date from each row. The rows
// begin after the line that starts with dashes, and one leading character of each row is passed
// over.
const char* const kExtendedHead = "EXTENDED YOTREPS 12/03/2007\r\n"
                                  "No |  IDENT  |      UTC      |   Position     |Cse|Spd |\r\n"
                                  "   |         |  Date    |Time| Lat.     Lng.  |d T|Kts|\r\n"
                                  "---|---------|----------|----|----------------|---|----|\r\n";

// wxDateTime months run from 0, hence the + 1. Seconds must always be 0.
void ExpectTime(const wxDateTime& t, int day, int month, int year, int hour, int minute)
{
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.GetDay(), day);
    EXPECT_EQ(static_cast<int>(t.GetMonth()) + 1, month);
    EXPECT_EQ(t.GetYear(), year);
    EXPECT_EQ(t.GetHour(), hour);
    EXPECT_EQ(t.GetMinute(), minute);
    EXPECT_EQ(t.GetSecond(), 0);
}

} // namespace

// The whole text is kept unchanged, and exactly three rows are read.
TEST(Yotreps, ExtendedTableFromFile)
{
    auto r = std::make_unique<CYotreps>();
    EXPECT_EQ(r->count, 0);
    wxString text = ReadFixture("extended.trk");
    r->ParseData(text);
    EXPECT_EQ(r->text, text);
    ASSERT_EQ(r->count, 3);

    // ident keeps the padding blanks that sit between the bars.
    EXPECT_EQ(r->ident[0], "VESSEL   ");
    ExpectTime(r->time[0], 12, 3, 2007, 12, 30);
    EXPECT_NEAR(r->lat[0], 12 + 34 / 60.0, 1e-9);
    // 123 degrees and 45 minutes West gives -(123 + 45/60) = -123.75.
    EXPECT_NEAR(r->lon[0], -123.75, 1e-9);
    EXPECT_DOUBLE_EQ(r->course[0], 180);
    EXPECT_DOUBLE_EQ(r->speed[0], 6.5);

    // Numbers padded with blanks instead of zeros.
    EXPECT_EQ(r->ident[1], "BLUEFIN  ");
    // Padding blanks at the fixed positions of the position text are turned into zeros before it
    // is cut at its blanks.
    EXPECT_NEAR(r->lat[1], -(5 + 7 / 60.0), 1e-9);
    EXPECT_NEAR(r->lon[1], 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(r->course[1], 45);
    EXPECT_DOUBLE_EQ(r->speed[1], 12);
    ExpectTime(r->time[1], 13, 3, 2007, 0, 5);

    ExpectTime(r->time[2], 31, 12, 2006, 23, 59);
    EXPECT_DOUBLE_EQ(r->lat[2], 0);
}

// A plain table gives every row the date from the header's second line.
TEST(Yotreps, PlainTableTakesTheHeaderDate)
{
    auto r = std::make_unique<CYotreps>();
    r->ParseData(ReadFixture("yotreps.trk"));
    ASSERT_EQ(r->count, 2);
    EXPECT_EQ(r->ident[0], "KESTREL  ");
    // The header date line ends CR LF: the year is 2007, not the 3 digits before the CR.
    ExpectTime(r->time[0], 14, 7, 2007, 6, 0);
    ExpectTime(r->time[1], 14, 7, 2007, 18, 45);
    EXPECT_NEAR(r->lat[0], 47.5, 1e-9);
    EXPECT_NEAR(r->lon[0], -7.25, 1e-9);
    EXPECT_NEAR(r->lat[1], -(33 + 51 / 60.0), 1e-9);
    EXPECT_NEAR(r->lon[1], 151.2, 1e-9);
    EXPECT_DOUBLE_EQ(r->course[1], 90);
    EXPECT_DOUBLE_EQ(r->speed[1], 10.2);
}

// Rows are read only while a '|' remains ahead of the current position. A last row without a line
// feed is read once and then ends the table.
TEST(Yotreps, RowEdgeCases)
{
    struct Case {
        const char* name;
        const char* rows;
        int count;
    } cases[] = {
        {"no rows after the titles", "", 0},
        {"no bar after the titles", "  end of report\r\n", 0},
        {"last row without line feed read once", "  1|A|12/03/2007|1230|12 34 N 123 45 W|180| 6.5", 1},
        {"short row", "  1|SHORT", 1},
        {"two rows",
         "  1|A|12/03/2007|1230|12 34 N 123 45 W|180| 6.5|\r\n  2|B|12/03/2007|1230|12 34 N 123 45 W|180| "
         "6.5|\r\n",
         2},
    };
    for (const Case& c : cases) {
        auto r = std::make_unique<CYotreps>();
        r->ParseData(wxString(kExtendedHead) + c.rows);
        EXPECT_EQ(r->count, c.count) << c.name;
    }

    // The same object is parsed twice. The second parse writes row 0 again. A row with only an
    // ident leaves speed and latitude at 0 and gives a date of all zeros, so the time is invalid.
    auto r = std::make_unique<CYotreps>();
    r->ParseData(wxString(kExtendedHead) + "  1|A|12/03/2007|1230|12 34 N 123 45 W|180| 6.5");
    EXPECT_DOUBLE_EQ(r->speed[0], 6.5);
    r->ParseData(wxString(kExtendedHead) + "  1|SHORT");
    EXPECT_EQ(r->ident[0], "SHORT");
    EXPECT_DOUBLE_EQ(r->speed[0], 0);
    EXPECT_DOUBLE_EQ(r->lat[0], 0);
    EXPECT_FALSE(r->time[0].IsValid());
}

// Each case has exactly one row. The row is kept even when its date or time is impossible; only
// its time becomes invalid. For example, "1260" gives hour 12 and minute 60, which is above 59.
// Letters read as 0, so month 0 is refused. "-3" reads as month -3.
TEST(Yotreps, ImpossibleDatesGiveNoTime)
{
    struct Case {
        const char* date;
        const char* time;
        bool valid;
    } cases[] = {
        {"29/02/2008", "1230", true},  {"29/02/2007", "1230", false}, {"31/04/2007", "1230", false},
        {"00/03/2007", "1230", false}, {"12/13/2007", "1230", false}, {"99/99/9999", "9999", false},
        {"12/03/2007", "2400", false}, {"12/03/2007", "1260", false}, {"xx/yy/zzzz", "abcd", false},
        {"12/03/0000", "1230", false}, {"12/-3/2007", "1230", false},
    };
    for (const Case& c : cases) {
        auto r = std::make_unique<CYotreps>();
        r->ParseData(wxString(kExtendedHead) + "  1|A|" + c.date + "|" + c.time +
                     "|12 34 N 123 45 W|180| 6.5|\r\n");
        ASSERT_EQ(r->count, 1) << c.date;
        EXPECT_EQ(r->time[0].IsValid(), c.valid) << c.date << " " << c.time;
    }
}

// Hemisphere letters count only in upper case. Texts without digits read as 0. For "12" the
// padding positions lie past its end, so only the latitude degrees are read. The course "1e999"
// and speed "inf" show that numbers stay finite.
TEST(Yotreps, HemisphereAndNumberForms)
{
    struct Case {
        const char* position;
        double lat, lon;
    } cases[] = {
        {"12 34 s 123 45 w", 12 + 34 / 60.0, 123.75}, // lower case does not change the sign
        {"90 00 S 180 00 W", -90, -180},
        {"ab cd N efg hi E", 0, 0},
        {"12", 12, 0},
    };
    for (const Case& c : cases) {
        auto r = std::make_unique<CYotreps>();
        r->ParseData(wxString(kExtendedHead) + "  1|A|12/03/2007|1230|" + c.position + "|1e999|inf|\r\n");
        ASSERT_EQ(r->count, 1);
        EXPECT_NEAR(r->lat[0], c.lat, 1e-9) << c.position;
        EXPECT_NEAR(r->lon[0], c.lon, 1e-9) << c.position;
        EXPECT_DOUBLE_EQ(r->course[0], 1); // reading stops at the "e"
        EXPECT_DOUBLE_EQ(r->speed[0], 0);
    }
}

// 4100 rows are offered, but reading stops at maxRows, so the last row kept is number 4000, at
// index 3999.
TEST(Yotreps, TableStopsAt4000Rows)
{
    wxString text = kExtendedHead;
    for (int i = 1; i <= 4100; ++i)
        text += wxString::Format("%3d|V%05d   |12/03/2007|1230|12 34 N 123 45 W|180| 6.5|\r\n", i, i);
    auto r = std::make_unique<CYotreps>();
    r->ParseData(text);
    EXPECT_EQ(r->count, CYotreps::maxRows);
    EXPECT_EQ(r->ident[3999], "V04000   ");
    // A second parse starts again at row 0.
    r->ParseData(ReadFixture("extended.trk"));
    EXPECT_EQ(r->count, 3);
}
