// The document's headless rules: element file at start, tracked satellites, station, route, clock.
#include "corvane/station/Station.h"

#include "core/RouteFile.h"

#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const wxString NOAA_FILE = NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt";
// Six days after the test elements' epoch (19 May 2024).
const wxDateTime LOAD_CLOCK = UtcInstant(2024, 5, 25, 12);

std::string ReadText(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file in a fresh temporary folder, removed with the fixture.
struct TempFile {
    wxString path = wxFileName::CreateTempFileName("corvane-station");
    explicit TempFile(const std::string& text)
    {
        std::ofstream(path.ToStdString(), std::ios::binary) << text;
    }
    ~TempFile() { wxRemoveFile(path); }
};

TEST(LoadElementFile, MissingEmptyShortAndGoodFiles)
{
    CElements elements;
    EXPECT_EQ(LoadElementFile("/nonexistent/weather.txt", elements, LOAD_CLOCK).status,
              ElementFileStatus::Missing);

    TempFile empty("");
    EXPECT_EQ(LoadElementFile(empty.path, elements, LOAD_CLOCK).status, ElementFileStatus::Unreadable);

    TempFile shortText(std::string(80, 'x').replace(0, 4, "NOAA"));
    ElementFileLoad load = LoadElementFile(shortText.path, elements, LOAD_CLOCK);
    EXPECT_EQ(load.status, ElementFileStatus::Scanned);
    EXPECT_EQ(load.accepted, 0);
    EXPECT_TRUE(load.corrupt);
    for (const keps& slot : elements.elements)
        EXPECT_TRUE(slot.IsEmpty());

    load = LoadElementFile(NOAA_FILE, elements, LOAD_CLOCK);
    EXPECT_EQ(load.accepted, 3);
    EXPECT_FALSE(load.corrupt);
    // Slots in file order: NOAA 15, 18, 19; the fourth stays empty.
    EXPECT_EQ(elements.elements[0].line[0].substr(0, 7), "NOAA 15");
    EXPECT_EQ(elements.elements[2].line[0].substr(0, 7), "NOAA 19");
    EXPECT_TRUE(elements.elements[3].IsEmpty());
}

TEST(LoadElementFile, ASetWithABadCheckSumTakesNoSlotAndMarksTheFileCorrupt)
{
    std::string text = ReadText(NOAA_FILE);
    // Break the check digit of the second set's line 2.
    const size_t second = text.find("NOAA 18");
    const size_t lineEnd = text.find('\n', text.find("\n2 ", second) + 1);
    text[lineEnd - 1] = text[lineEnd - 1] == '0' ? '1' : '0';
    TempFile file(text.substr(0, text.find("NOAA 19")));
    CElements elements;
    const ElementFileLoad load = LoadElementFile(file.path, elements, LOAD_CLOCK);
    EXPECT_EQ(load.accepted, 1);
    EXPECT_TRUE(load.corrupt);
    EXPECT_EQ(elements.checksumErrors, 1);
    EXPECT_EQ(elements.elements[0].line[0].substr(0, 7), "NOAA 15");
    EXPECT_TRUE(elements.elements[1].IsEmpty());
}

TEST(LoadElementFile, SetUpPutsSampleElementsIntoTheDataFolderAndKeepsOwnOnes)
{
    const wxString folder = wxFileName::CreateTempFileName("corvane-sample");
    wxRemoveFile(folder);
    const std::string script = NIMBRA_SOURCE_DIR "/tools/make-sample-elements.sh";
    const std::string run = "/bin/sh '" + script + "' '" + folder.ToStdString() + "'";
    ASSERT_EQ(std::system(run.c_str()), 0);
    CElements elements;
    const ElementFileLoad load = LoadElementFile(folder + "/weather.txt", elements, LOAD_CLOCK);
    EXPECT_EQ(load.accepted, 3);
    EXPECT_FALSE(load.corrupt);
    // Its age is rated like any file's: weeks after its epoch the start-up warns of it.
    EXPECT_GT(elements.RateElements(UtcInstant(2024, 7, 1)), ELEMENT_AGE_LIMIT_DAYS);

    std::ofstream(folder.ToStdString() + "/weather.txt") << "the user's own";
    ASSERT_EQ(std::system(run.c_str()), 0);
    EXPECT_EQ(ReadText(folder + "/weather.txt"), "the user's own");
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

TEST(IsSampleElementFile, OnlyTheSamplesOwnBytes)
{
    const std::string sample = ReadText(NIMBRA_SOURCE_DIR "/data/corvane/weather-sample.txt");
    const TempFile shipped(sample);
    const TempFile same(sample);
    const TempFile updated(sample.substr(sample.find("NOAA 18")));
    const TempFile cut(sample.substr(0, sample.size() - 1));
    const TempFile empty("");
    const wxString missing = shipped.path + ".missing";
    const struct {
        wxString file, sample;
        bool expected;
    } cases[] = {
        {same.path, shipped.path, true},   {updated.path, shipped.path, false},
        {cut.path, shipped.path, false},   {missing, shipped.path, false},
        {same.path, missing, false},       {empty.path, empty.path, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSampleElementFile(c.file, c.sample), c.expected) << c.file << " " << c.sample;
}

TEST(LoadElementFile, ASetDatedAfterTheClockTakesNoSlotAndIsNamed)
{
    // A planted set of 2079 among good ones: it must not rate as the freshest set and block
    // every later update.
    std::string text = ReadText(NOAA_FILE);
    const size_t epoch = text.find("24140", text.find("NOAA 18"));
    text.replace(epoch, 2, "79");
    const size_t line1 = text.rfind('\n', epoch) + 1;
    const size_t end = text.find('\n', line1);
    int sum = 0;
    for (size_t i = line1; i + 1 < end; ++i)
        sum += text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : text[i] == '-';
    text[end - 1] = char('0' + sum % 10);
    TempFile file(text);
    CElements elements;
    const ElementFileLoad load = LoadElementFile(file.path, elements, LOAD_CLOCK);
    EXPECT_EQ(load.accepted, 2);
    EXPECT_TRUE(load.corrupt);
    EXPECT_EQ(elements.checksumErrors, 0);
    ASSERT_EQ(elements.refused.size(), 1u);
    EXPECT_EQ(elements.refused[0],
              "NOAA 18: epoch 2079-05-20 (79140.49325512) is more than 1 day after the clock's 2024-05-25");
    EXPECT_EQ(elements.elements[1].line[0].substr(0, 7), "NOAA 19");
    EXPECT_EQ(elements.RateElements(LOAD_CLOCK), 5);
}

TEST(SatelliteActive, OnlyExactlyTrueWithASet)
{
    keps set;
    set.text[0] = "NOAA 19";
    const keps empty;
    EXPECT_TRUE(SatelliteActive("TRUE", set));
    EXPECT_FALSE(SatelliteActive("true", set));
    EXPECT_FALSE(SatelliteActive("FALSE", set));
    EXPECT_FALSE(SatelliteActive("TRUE", empty));
}

TEST(ReadStation, APositionOutsideItsRangeOrNoNumberResetsTheStation)
{
    const struct {
        const char* lat;
        const char* lon;
        double wantLat, wantLon;
        const char* why; // "": kept without a word
    } cases[] = {
        {"91", "12", 0, 0, "The station's latitude 91 is not between -90 and 90 degrees."},
        {"-91", "12", 0, 0, "The station's latitude -91 is not between -90 and 90 degrees."},
        {"-33.5", "151.25", -33.5, 151.25, ""},
        {"90", "-180", 90, -180, ""},
        {"", "", 0, 0, ""}, // no keys: the default 0, 0
        {"45", "1e308", 0, 0, "The station's longitude 1e+308 is not between -180 and 360 degrees."},
        {"45", "-181", 0, 0, "The station's longitude -181 is not between -180 and 360 degrees."},
        {"1e308", "10", 0, 0, "The station's latitude 1e+308 is not between -90 and 90 degrees."},
        // Values that are no finite number, or no number at all, are refused rather than read as 0.
        {"inf", "10", 0, 0, "The station's latitude inf is not between -90 and 90 degrees."},
        {"nan", "10", 0, 0, "The station's latitude nan is not between -90 and 90 degrees."},
        {"1e999", "10", 0, 0, "The station's latitude inf is not between -90 and 90 degrees."},
        {"45", "-infinity", 0, 0, "The station's longitude -inf is not between -180 and 360 degrees."},
        // Texts that are no decimal number are named as stored; the latitude is judged first.
        {"abc", "10", 0, 0, "The station's latitude abc is not between -90 and 90 degrees."},
        {"45", "10 E", 0, 0, "The station's longitude 10 E is not between -180 and 360 degrees."},
        {"0x10", "10", 0, 0, "The station's latitude 0x10 is not between -90 and 90 degrees."},
        {"45", "0x1p4", 0, 0, "The station's longitude 0x1p4 is not between -180 and 360 degrees."},
        {"91", "abc", 0, 0, "The station's latitude 91 is not between -90 and 90 degrees."},
        {"45", " ", 0, 0, "The station's longitude \"\" is not between -180 and 360 degrees."},
        {" 45.5 ", "10", 45.5, 10, ""},
    };
    for (const auto& c : cases) {
        ScopedSettingsStore store("NIMBRAG");
        if (*c.lat)
            store->Write("Lat", c.lat);
        if (*c.lon)
            store->Write("Lon", c.lon);
        double lat = 1, lon = 1;
        wxString whyNot = "left from before";
        ReadStation(*store, &lat, &lon, &whyNot);
        EXPECT_DOUBLE_EQ(lat, c.wantLat) << c.lat;
        EXPECT_DOUBLE_EQ(lon, c.wantLon) << c.lat;
        const wxString why = *c.why ? wxString(c.why) + " The station is set to 0, 0." : wxString();
        EXPECT_EQ(whyNot.ToStdString(), why.ToStdString()) << c.lat << " " << c.lon;
    }
}

// A stored text that is no number is named as far as a message box shows it: a 300,000-character
// value gave a box wider than any screen, without its button.
TEST(ReadStation, ALongValueIsQuotedCut)
{
    const struct {
        wxString lat, lon, shown;
    } cases[] = {
        {wxString(300000, '9') + "x", "10",
         "latitude " + wxString(QUOTED_TEXT_MAX - 1, '9') + wxUniChar(0x2026)},
        {"45", "1\t2" + wxString(1000, ' ') + "3",
         "longitude 1 2" + wxString(QUOTED_TEXT_MAX - 4, ' ') + wxUniChar(0x2026)},
    };
    for (const auto& c : cases) {
        ScopedSettingsStore store("NIMBRAG");
        store->Write("Lat", c.lat);
        store->Write("Lon", c.lon);
        double lat = 1, lon = 1;
        wxString whyNot;
        ReadStation(*store, &lat, &lon, &whyNot);
        EXPECT_EQ(lat, 0);
        EXPECT_EQ(lon, 0);
        EXPECT_NE(whyNot.Find(" " + c.shown + " is not between"), wxNOT_FOUND) << whyNot.Left(200);
        EXPECT_LT(whyNot.length(), 200u);
        EXPECT_EQ(whyNot.Find('\t'), wxNOT_FOUND);
    }
}

TEST(TrackerRoute, HemispheresMinutesAndTheEndOfTheRoute)
{
    float lat[4], lon[4];
    EXPECT_EQ(CRouteFile::Parse("12, 30.000000, S, 45, 15.000000, W\r\n", lat, lon, 4), 1);
    EXPECT_FLOAT_EQ(lat[0], -12.5f);
    EXPECT_FLOAT_EQ(lon[0], -45.25f);

    EXPECT_EQ(CRouteFile::Parse("1, 6.000000, n, 2, 3.000000, e\r\n3, 0.000000, s, 4, 0.000000, w\r\n", lat,
                                lon, 4),
              2);
    EXPECT_FLOAT_EQ(lat[0], 1.1f);
    EXPECT_FLOAT_EQ(lon[0], 2.05f);
    EXPECT_FLOAT_EQ(lat[1], -3.0f);
    EXPECT_FLOAT_EQ(lon[1], -4.0f);

    // A last line without CR LF, and anything after an empty line, are not read.
    EXPECT_EQ(CRouteFile::Parse("1, 0.0, N, 1, 0.0, E\r\n2, 0.0, N, 2, 0.0, E", lat, lon, 4), 1);
    EXPECT_EQ(CRouteFile::Parse("1, 0.0, N, 1, 0.0, E\r\n\r\n2, 0.0, N, 2, 0.0, E\r\n", lat, lon, 4), 1);
    EXPECT_EQ(lat[1], 0.0f);
    // A broken line gives a point of what it holds, and the scan goes on.
    EXPECT_EQ(CRouteFile::Parse("garbage\r\n5, 0.0, N, 6, 0.0, E\r\n", lat, lon, 4), 2);
    EXPECT_FLOAT_EQ(lat[1], 5.0f);
}

TEST(LoadRouteFile, AtMostTwoThousandPointsAndAMissingFileIsMadeEmpty)
{
    std::string text;
    for (int i = 0; i < 2500; ++i)
        text += std::to_string(i % 90) + ", 0.000000, N, 10, 30.000000, E\r\n";
    TempFile file(text);
    static float lat[2000], lon[2000];
    EXPECT_EQ(LoadRouteFile(file.path, lat, lon, 2000), 2000);
    EXPECT_FLOAT_EQ(lat[1999], float(1999 % 90));
    EXPECT_FLOAT_EQ(lon[1999], 10.5f);

    const wxString missing = wxFileName::GetTempDir() + "/corvane-route-missing.txt";
    wxRemoveFile(missing);
    EXPECT_EQ(LoadRouteFile(missing, lat, lon, 2000), 0);
    EXPECT_TRUE(wxFileExists(missing));
    EXPECT_EQ(wxFileName::GetSize(missing), 0);
    wxRemoveFile(missing);
}

TEST(CorrectedClock, RunsBehindTheComputerClockByTimeErr)
{
    const wxDateTime now(1, wxDateTime::Mar, 2024, 12, 0, 0);
    EXPECT_EQ(CorrectedClock(now, -5), now + wxTimeSpan::Seconds(5));
    EXPECT_EQ(CorrectedClock(now, 7), now - wxTimeSpan::Seconds(7));
    EXPECT_EQ(CorrectedClock(now, 0), now);
}

} // namespace

namespace {

TEST(PositionFields, FromAPositionAndBackWithTheBoundsStrict)
{
    const PositionFields south = FieldsFromPosition(-33.5, 174.75);
    EXPECT_EQ(south.latDeg, 33);
    EXPECT_FLOAT_EQ(south.latMin, 30.0f);
    EXPECT_EQ(south.latHemi, 'S');
    EXPECT_EQ(south.lonDeg, 174);
    EXPECT_FLOAT_EQ(south.lonMin, 45.0f);
    EXPECT_EQ(south.lonHemi, 'E');
    const PositionFields west = FieldsFromPosition(-0.5, -12.25);
    EXPECT_EQ(west.latDeg, 0);
    EXPECT_EQ(west.latHemi, 'S');
    EXPECT_EQ(west.lonHemi, 'W');

    struct Case {
        PositionFields fields;
        bool accepted;
        double lat, lon;
    };
    const Case cases[] = {
        {{33, 30, 's', 174, 45, 'E'}, true, -33.5, 174.75},
        {{12, 15, 'N', 45, 30, 'w'}, true, 12.25, -45.5},
        {{90, 0, 'N', 0, 0, 'E'}, false, 0, 0},
        {{89, 60, 'S', 0, 0, 'E'}, false, 0, 0},
        {{0, 0, 'N', 180, 0, 'W'}, false, 0, 0},
        {{0, 0, 'N', 179, 59.9f, 'x'}, true, 0, 179 + 59.9f / 60.0},
    };
    for (const Case& c : cases) {
        double lat = 7, lon = 8;
        EXPECT_EQ(PositionFromFields(c.fields, &lat, &lon), c.accepted)
            << c.fields.latDeg << " " << c.fields.lonDeg;
        EXPECT_NEAR(lat, c.accepted ? c.lat : 7, 1e-9);
        EXPECT_NEAR(lon, c.accepted ? c.lon : 8, 1e-6);
    }
}

} // namespace

namespace {

// The station dialog's texts: each wholly a number in its range or a hemisphere letter, else
// refused naming the box and what it takes (texts that make no number) or with the dialog's own
// message.
TEST(PositionFields, FromTheDialogsTextsOnlyWhenEachIsWhollyANumberInRangeOrALetter)
{
    const std::string latDegrees = ": it takes a whole number from 0 to 90.";
    const std::string lonDegrees = ": it takes a whole number from 0 to 180.";
    const std::string minutes =
        ": it takes a number from 0 to under 60, with a point as the decimal mark (25.5).";
    const auto noLat = [](const std::string& box, const std::string& typed, const std::string& takes) {
        return "The latitude's " + box + " box holds \"" + typed + "\"" + takes;
    };
    const auto noLon = [](const std::string& box, const std::string& typed, const std::string& takes) {
        return "The longitude's " + box + " box holds \"" + typed + "\"" + takes;
    };
    const std::string ellipsis = "\xe2\x80\xa6";
    const struct {
        PositionTexts texts;
        const std::string why; // empty: read into the fields below
        PositionFields read;
    } cases[] = {
        {{"33", "30.0", "S", "174", "45.0", "E"}, "", {33, 30, 'S', 174, 45, 'E'}},
        {{" 0 ", " 59.9", "n ", "180", "0", "w"}, "", {0, 59.9f, 'n', 180, 0, 'w'}},
        {{"90", "0", "s", "12.0", "1e1", "e"}, "", {90, 0, 's', 12, 10, 'e'}},
        // Trailing junk, no number, blanks only or nothing at all.
        {{"12abc", "30", "N", "10", "0", "E"}, noLat("degrees", "12abc", latDegrees), {}},
        {{"12", "35.", "N", "10", "3 0", "E"}, noLon("minutes", "3 0", minutes), {}},
        {{"", "", "", "", "", ""}, "The latitude's degrees box is empty" + latDegrees, {}},
        {{"12", "0", "N", " ", "0", "E"}, "The longitude's degrees box is empty" + lonDegrees, {}},
        {{"12", " ", "N", "10", "0", "E"}, "The latitude's minutes box is empty" + minutes, {}},
        // A decimal comma: the mark is a point.
        {{"12", "25,5", "N", "10", "0", "E"},
         noLat("minutes", "25,5", ": the decimal mark is a point, as in 25.5."),
         {}},
        {{"12", "0", "N", "10", " 1,25 ", "E"},
         noLon("minutes", "1,25", ": the decimal mark is a point, as in 1.25."),
         {}},
        {{"12", "1,5,5", "N", "10", "0", "E"}, noLat("minutes", "1,5,5", minutes), {}},
        {{"12,0", "0", "N", "10", "0", "E"},
         noLat("degrees", "12,0", ": the decimal mark is a point, as in 12.0."),
         {}},
        // Decimal numbers only: strtod would read these as 16.
        {{"0x10", "0", "N", "10", "0", "E"}, noLat("degrees", "0x10", latDegrees), {}},
        {{"12", "0x1p4", "N", "10", "0", "E"}, noLat("minutes", "0x1p4", minutes), {}},
        {{"12", "0", "N", " 0X10 ", "0", "E"}, noLon("degrees", "0X10", lonDegrees), {}},
        // Hemispheres: one of the coordinate's two letters.
        {{"12", "0", "X", "10", "0", "E"}, noLat("hemisphere", "X", ": it takes the letter N or S."), {}},
        {{"12", "0", "E", "10", "0", "E"}, noLat("hemisphere", "E", ": it takes the letter N or S."), {}},
        {{"12", "0", "N", "10", "0", "S"}, noLon("hemisphere", "S", ": it takes the letter E or W."), {}},
        {{"12", "0", "North", "10", "0", "E"},
         noLat("hemisphere", "North", ": it takes the letter N or S."),
         {}},
        {{"12", "0", "N", "10", "0", ""},
         "The longitude's hemisphere box is empty: it takes the letter E or W.",
         {}},
        {{"12", "0", "N,", "10", "0", "E"}, noLat("hemisphere", "N,", ": it takes the letter N or S."), {}},
        // A text pasted into a box is quoted as far as a message shows it, on one line.
        {{wxString(1000, '7') + "x", "0", "N", "10", "0", "E"},
         noLat("degrees", std::string(QUOTED_TEXT_MAX - 1, '7') + ellipsis, latDegrees),
         {}},
        {{"12", "0", "N", "10", "1\n2", "E"}, noLon("minutes", "1 2", minutes), {}},
        // Numbers outside their fields: past the int (atoi read these as -0.5 and 42), beyond the
        // pole or the date line, not whole, negative, minutes of 60 and more or negative.
        {{"99999999999999999999", "0", "N", "10", "0", "E"}, INVALID_POSITION, {}},
        {{"4294967338", "0", "N", "10", "0", "E"}, INVALID_POSITION, {}},
        {{"91", "0", "N", "10", "0", "E"}, INVALID_POSITION, {}},
        {{"12", "0", "N", "181", "0", "E"}, INVALID_POSITION, {}},
        {{"12.5", "0", "N", "10", "0", "E"}, INVALID_POSITION, {}},
        {{"-12", "0", "N", "10", "0", "E"}, INVALID_POSITION, {}},
        {{"12", "75", "N", "10", "0", "E"}, INVALID_POSITION, {}},
        {{"12", "60", "N", "10", "0", "E"}, INVALID_POSITION, {}},
        {{"12", "0", "N", "10", "-30", "E"}, INVALID_POSITION, {}},
        {{"inf", "0", "N", "10", "0", "E"}, INVALID_POSITION, {}},
        {{"12", "nan", "N", "10", "0", "E"}, INVALID_POSITION, {}},
        // Texts that make no number come first, in the latitude first.
        {{"91", "0", "N", "x", "0", "E"}, noLon("degrees", "x", lonDegrees), {}},
        {{"x", "0", "N", "x", "0", "E"}, noLat("degrees", "x", latDegrees), {}},
        {{"12", "y", "z", "x", "0", "E"}, noLat("minutes", "y", minutes), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.latDeg + "|" + c.texts.latMin + "|" + c.texts.latHemi + "|" + c.texts.lonDeg +
                     "|" + c.texts.lonMin + "|" + c.texts.lonHemi);
        PositionFields fields = {1, 2, 'N', 3, 4, 'E'};
        EXPECT_EQ(FieldsFromTexts(c.texts, &fields), c.why);
        const PositionFields want = c.why.empty() ? c.read : PositionFields{1, 2, 'N', 3, 4, 'E'};
        EXPECT_EQ(fields.latDeg, want.latDeg);
        EXPECT_FLOAT_EQ(fields.latMin, want.latMin);
        EXPECT_EQ(fields.latHemi, want.latHemi);
        EXPECT_EQ(fields.lonDeg, want.lonDeg);
        EXPECT_FLOAT_EQ(fields.lonMin, want.lonMin);
        EXPECT_EQ(fields.lonHemi, want.lonHemi);
    }
}

} // namespace

namespace {

// The offer as the dialog shows it.
PositionTexts OfferedTexts(const PositionFields& f)
{
    return {wxString::Format("%i", f.latDeg), PositionMinutesText(f.latMin), wxString(f.latHemi, 1),
            wxString::Format("%i", f.lonDeg), PositionMinutesText(f.lonMin), wxString(f.lonHemi, 1)};
}

std::string OneLine(const PositionTexts& t)
{
    return (t.latDeg + " " + t.latMin + " " + t.latHemi + ", " + t.lonDeg + " " + t.lonMin + " " + t.lonHemi)
        .utf8_string();
}

// What a double click offers reads back, OK without an edit, as the same offer: minutes that show
// as 60.0 carry into the next degree, except onto the edge the range refuses.
TEST(PositionFields, TheOfferReadsBackAsItself)
{
    const struct {
        double lat, lon;
        const char* offered;
    } cases[] = {
        {47 + 59.97 / 60, 10.5, "48 0.0 N, 10 30.0 E"},
        {-(12 + 59.96 / 60), -(0 + 59.951 / 60), "13 0.0 S, 1 0.0 W"},
        {12 + 59.94 / 60, 100 + 20.7402 / 60, "12 59.9 N, 100 20.7 E"},
        {-33.5, 174.75, "33 30.0 S, 174 45.0 E"},
        {0, 0, "0 0.0 N, 0 0.0 E"},
        // Just under the edge: below it, as close as the field shows.
        {89.99999, 179.9999, "89 59.9 N, 179 59.9 E"},
        {-89.9999, -179.99999, "89 59.9 S, 179 59.9 W"},
        // On the date line (a click there): under it, not the edge the range refuses.
        {0, 180, "0 0.0 N, 179 59.9 E"},
        {10, -180, "10 0.0 N, 179 59.9 W"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        const PositionTexts texts = OfferedTexts(FieldsFromPosition(c.lat, c.lon));
        EXPECT_EQ(OneLine(texts), c.offered);
        PositionFields read;
        ASSERT_EQ(FieldsFromTexts(texts, &read), "");
        double lat = 0, lon = 0;
        ASSERT_TRUE(PositionFromFields(read, &lat, &lon));
        EXPECT_NEAR(lat, c.lat, 0.1 / 60); // the offer is within a tenth of a minute
        EXPECT_NEAR(lon, c.lon, 0.1 / 60);
        EXPECT_EQ(OneLine(OfferedTexts(FieldsFromPosition(lat, lon))), c.offered);
    }
}

// Minutes just under 60 that single precision rounds to 60 are taken, carried into the next degree
// or, where that is the edge, kept under it; minutes of 60 and more as typed stay refused.
TEST(PositionFields, MinutesThatRoundTo60AreTakenUnderTheEdge)
{
    const double below = std::nextafter(60.0f, 0.0f) / 60.0; // the largest minutes the field holds
    const struct {
        PositionTexts texts;
        bool taken;
        double lat, lon;
    } cases[] = {
        {{"47", "59.99999999", "N", "10", "59.99999999", "W"}, true, 48, -11},
        {{"89", "59.99999999", "N", "179", "59.99999999", "E"}, true, 89 + below, 179 + below},
        {{"89", "59.99999999", "S", "179", "59.99999999", "W"}, true, -(89 + below), -(179 + below)},
        {{"12", "59.9999", "N", "123", "4.5678", "E"}, true, 12 + 59.9999f / 60.0, 123 + 4.5678f / 60.0},
        // At or past the edge, and 60 as typed.
        {{"90", "0", "N", "10", "0", "E"}, false, 0, 0},
        {{"90", "59.99999999", "N", "10", "0", "E"}, false, 0, 0},
        {{"12", "60", "N", "10", "0", "E"}, false, 0, 0},
        {{"12", "60.00000001", "N", "10", "0", "E"}, false, 0, 0},
        {{"12", "0", "N", "180", "0", "E"}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(OneLine(c.texts));
        PositionFields read;
        double lat = 7, lon = 8;
        const bool taken = FieldsFromTexts(c.texts, &read).empty() && PositionFromFields(read, &lat, &lon);
        EXPECT_EQ(taken, c.taken);
        if (!c.taken)
            continue;
        EXPECT_DOUBLE_EQ(lat, c.lat);
        EXPECT_DOUBLE_EQ(lon, c.lon);
        EXPECT_LT(std::fabs(lat), 90);
        EXPECT_LT(std::fabs(lon), 180);
    }
}

} // namespace
