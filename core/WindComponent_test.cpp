/*
 * Tests of the field store from two sides. FieldStoreTest encodes records with the tests' GRIB
 * writer, writes them to a file named after the test, and runs OpenFile, UnpackWaveData and
 * CloseFile directly, so counts, flags and loadScalars stay as each test leaves them between
 * loads. LoadTest goes through Load with its options, including bzip2 files and progress. The
 * query tests build WaveData by hand, put them into the lists, and ask for speed, direction,
 * pairing and values at positions. Times are compared in UTC across the zones of TEST_TIME_ZONES,
 * and a message count of 0 checks that the store itself shows nothing.
 */
#include "core/WindComponent.h"

#include "core/GribWriter_testutil.h"
#include "core/Pos.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/TestChild.h"
#include "platform/Time.h"
#include "platform/TimeZone_testutil.h"

#include <eccodes.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

using gribtest::GribRecordSpec;

namespace {
// The exact words GRID_CUT_NOTICE must equal.
const char* const OVER_500_TEXT = "More than 500x500 grid points. Only the first 500x500 will be displayed";

// A 4 by 3 regional record (10N..8N, 350E..353E) of one parameter, valid 2026-03-05 12:00 + 6 h.
GribRecordSpec SmallRecord(int parameter, double value = 1.0)
{
    // The corners and step give ni 4 (350..353) and nj 3 (10..8); the lambda puts the same value
    // at every point.
    GribRecordSpec s = gribtest::LatLonSpec(10, 350, 8, 353, 1, [value](double, double) { return value; });
    s.parameter = parameter;
    s.year = 2026;
    s.month = 3;
    s.day = 5;
    s.hour = 12;
    s.timeUnit = 1;
    s.p1 = 6;
    return s;
}

std::string Utc(const wxDateTime& t)
{
    // Read in UTC so the expected text holds whatever zone ScopedTimeZone sets.
    return FormatUtc(t, "%Y-%m-%d %H:%M").ToStdString();
}

class FieldStoreTest : public ::testing::Test {
protected:
    // Removes the file LoadBytes last wrote for this test.
    void TearDown() override { std::remove(path.c_str()); }

    bool LoadBytes(CWindComponent& store, const std::vector<std::string>& records)
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the running test, so tests never share a file; each call within one test
        // writes the same path again.
        path = TestProgramFolder() + "fieldstore_" + info->name() + ".grb";
        EXPECT_TRUE(gribtest::WriteGribFile(path, records));
        // UnpackWaveData reads only the file OpenFile opened, with the counts, flags and
        // loadScalars as they stand, which is what lets tests stack loads into one store.
        EXPECT_TRUE(store.OpenFile(path));
        const bool stored = store.UnpackWaveData();
        store.CloseFile();
        return stored;
    }

    bool Load(CWindComponent& store, const std::vector<GribRecordSpec>& records)
    {
        std::vector<std::string> encoded;
        for (const GribRecordSpec& s : records)
            encoded.push_back(gribtest::EncodeGribRecord(s));
        return LoadBytes(store, encoded);
    }

    // A new load into empty lists.
    static void Reset(CWindComponent& store) { store.vectorCount = store.scalarCount = store.rainCount = 0; }

    std::string path;
    MessageRecorder messages;
};
} // namespace

TEST_F(FieldStoreTest, RecordsAreFiledByParameter)
{
    enum List { VECTOR, SCALAR, RAIN, NONE };
    struct Case {
        int parameter;
        List list;
        bool hasWind, hasCurrent, waveDirection, pressure, temperature, cloud, layer, other, scatterometer;
    };
    const Case cases[] = {
        {33, VECTOR, true, false, false, false, false, false, false, false, false},
        {34, VECTOR, false, false, false, false, false, false, false, false, false},
        {190, VECTOR, true, false, false, false, false, false, false, false, false},
        {191, VECTOR, false, false, false, false, false, false, false, false, false},
        {49, VECTOR, false, true, false, false, false, false, false, false, false},
        {50, VECTOR, false, false, false, false, false, false, false, false, false},
        {101, VECTOR, false, false, true, false, false, false, false, false, false},
        {109, VECTOR, false, false, true, false, false, false, false, false, false},
        {2, SCALAR, false, false, false, true, false, false, false, false, false},
        {7, SCALAR, false, false, false, true, false, false, false, false, false},
        {11, SCALAR, false, false, false, false, true, false, false, false, false},
        {80, SCALAR, false, false, false, false, true, false, false, false, false},
        {71, SCALAR, false, false, false, false, false, true, false, false, false},
        {67, SCALAR, false, false, false, false, false, false, true, false, false},
        {8, SCALAR, false, false, false, false, false, false, true, false, false},
        {88, SCALAR, false, false, false, false, false, false, true, false, false},
        {61, SCALAR, false, false, false, false, false, false, false, true, false},
        {110, SCALAR, false, false, false, false, false, false, false, true, false},
        {171, SCALAR, false, false, false, false, false, false, false, false, true},
        {140, RAIN, false, false, false, false, false, false, false, true, false},
        {1, NONE, false, false, false, false, false, false, false, false, false},
        {35, NONE, false, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        // A new store for each parameter, so flags of one case never carry into the next.
        CWindComponent store;
        const bool stored = Load(store, {SmallRecord(c.parameter)});
        // Only vector and scalar records make the result true: a rain record alone is stored yet
        // returns false, and 1 and 35 go into no list.
        EXPECT_EQ(stored, c.list == VECTOR || c.list == SCALAR);
        EXPECT_EQ(store.vectorCount, c.list == VECTOR ? 1 : 0);
        EXPECT_EQ(store.scalarCount, c.list == SCALAR ? 1 : 0);
        EXPECT_EQ(store.rainCount, c.list == RAIN ? 1 : 0);
        EXPECT_EQ(store.vectorRecords.size(), c.list == VECTOR ? 1u : 0u);
        EXPECT_EQ(store.scalarRecords.size(), c.list == SCALAR ? 1u : 0u);
        EXPECT_EQ(store.rainRecords.size(), c.list == RAIN ? 1u : 0u);
        EXPECT_EQ(store.hasWind, c.hasWind);
        EXPECT_EQ(store.hasCurrent, c.hasCurrent);
        EXPECT_EQ(store.waveDirectionMode, c.waveDirection);
        EXPECT_EQ(store.isPressureField, c.pressure);
        EXPECT_EQ(store.isTemperatureField, c.temperature);
        EXPECT_EQ(store.isCloudField, c.cloud);
        EXPECT_EQ(store.isLayerField, c.layer);
        EXPECT_EQ(store.isOtherScalarField, c.other);
        EXPECT_EQ(store.hasScatterometerTime, c.scatterometer);
    }
    // The store shows nothing for any parameter, known or not.
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(FieldStoreTest, StoredRecordCopiesHeaderAndGrid)
{
    GribRecordSpec s = gribtest::LatLonSpec(10, 350, 8, 353, 1, [](double lat, double lon) {
        // Row j is 10 - lat and column i is lon - 350, so each point holds 10 j + i.
        return (10 - lat) * 10 + (lon - 350); // row * 10 + column
    });
    s.parameter = 2;
    s.year = 2026;
    s.month = 3;
    s.day = 5;
    s.hour = 12;
    s.p1 = 6;
    // One decimal kept, so whole values come back within 0.01.
    s.decimalScale = 1;
    CWindComponent store;
    ASSERT_TRUE(Load(store, {s}));
    ASSERT_EQ(store.scalarCount, 1);
    const WaveData& w = store.scalarRecords[0];
    EXPECT_DOUBLE_EQ(w.lat1, 10);
    EXPECT_DOUBLE_EQ(w.lon1, 350);
    EXPECT_DOUBLE_EQ(w.lat2, 8);
    EXPECT_DOUBLE_EQ(w.lon2, 353);
    EXPECT_DOUBLE_EQ(w.latStep, 1);
    EXPECT_DOUBLE_EQ(w.lonStep, 1);
    EXPECT_EQ(w.parameter, 2);
    EXPECT_EQ(w.ni, 4);
    EXPECT_EQ(w.nj, 3);
    EXPECT_EQ(w.period, 6);
    // 12:00 plus P1 of 6 hours.
    EXPECT_EQ(Utc(w.validTime), "2026-03-05 18:00");
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(w.grid[j][i], j * 10 + i, 0.01) << j << "," << i;
    EXPECT_EQ(store.minValue, 0);
    // The smallest value 0 sits at row 0 column 0, the largest at row 2 column 3: 2 * 10 + 3 = 23.
    EXPECT_EQ(store.maxValue, 23);
}

TEST_F(FieldStoreTest, PeriodAndForecastHours)
{
    struct Case {
        int p1, p2, hourMinute;
        int period;
        const char* valid;
    };
    // The cases show the rule: when P2 exceeds P1 the valid time is the reference plus P2 and the
    // period P2 - P1 (6, 12 gives 12:00 and 6); otherwise the reference plus P1 with period P1
    // (12, 6 gives 12:00 and 12).
    const Case cases[] = {
        {6, 12, 0, 6, "2026-03-05 12:00"},   {0, 24, 0, 24, "2026-03-06 00:00"},
        {3, 0, 0, 3, "2026-03-05 03:00"},    {12, 6, 0, 12, "2026-03-05 12:00"},
        {6, 0, 1230, 6, "2026-03-05 18:30"}, {0, 0, 2359, 0, "2026-03-05 23:59"},
    };
    std::vector<GribRecordSpec> records;
    for (const Case& c : cases) {
        GribRecordSpec s = SmallRecord(33);
        // hourMinute packs hour * 100 + minute: 1230 is 12:30.
        s.hour = c.hourMinute / 100;
        s.minute = c.hourMinute % 100;
        s.p1 = c.p1;
        s.p2 = c.p2;
        records.push_back(s);
    }
    // The same UTC readings are expected under every zone of TEST_TIME_ZONES.
    for (const char* zone : TEST_TIME_ZONES) {
        ScopedTimeZone tz(zone);
        CWindComponent store;
        ASSERT_TRUE(Load(store, records));
        ASSERT_EQ(store.vectorCount, static_cast<int>(std::size(cases)));
        for (size_t k = 0; k < std::size(cases); ++k) {
            SCOPED_TRACE(std::string(zone) + " case " + std::to_string(k));
            EXPECT_EQ(store.vectorRecords[k].period, cases[k].period);
            EXPECT_EQ(Utc(store.vectorRecords[k].validTime), cases[k].valid);
        }
    }
}

// The unit of P1 and P2 counts; the valid times agree with eccodes' validity date and time.
TEST_F(FieldStoreTest, TimeUnitOfForecastIsHonoured)
{
    struct Case {
        int unit, p1;
        int period;
        const char* valid;
    };
    // Periods are whole hours: 90 minutes gives 1, and unit 10 with P1 3 gives 3 * 3 = 9 hours, so
    // 12:00 + 9 = 21:00.
    const Case cases[] = {
        {0, 90, 1, "2026-03-05 13:30"},  // minutes
        {1, 30, 30, "2026-03-06 18:00"}, // hours
        {2, 2, 48, "2026-03-07 12:00"},  // days
        {10, 3, 9, "2026-03-05 21:00"},  // 3 hours
        {11, 5, 30, "2026-03-06 18:00"}, // 6 hours
        {12, 4, 48, "2026-03-07 12:00"}, // 12 hours
    };
    std::vector<GribRecordSpec> records;
    for (const Case& c : cases) {
        GribRecordSpec s = SmallRecord(2);
        s.timeUnit = c.unit;
        s.p1 = c.p1;
        records.push_back(s);
    }
    for (const char* zone : TEST_TIME_ZONES) {
        ScopedTimeZone tz(zone);
        CWindComponent store;
        ASSERT_TRUE(Load(store, records));
        ASSERT_EQ(store.scalarCount, static_cast<int>(std::size(cases)));
        for (size_t k = 0; k < std::size(cases); ++k) {
            SCOPED_TRACE(std::string(zone) + " unit " + std::to_string(cases[k].unit));
            EXPECT_EQ(store.scalarRecords[k].period, cases[k].period);
            EXPECT_EQ(Utc(store.scalarRecords[k].validTime), cases[k].valid);
        }
    }

    // eccodes reads the same file to the same valid times.
    CWindComponent store;
    // Loaded once more outside the zone loop so path names the file just written, which eccodes
    // then reads on its own.
    Load(store, records);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    int err = 0;
    size_t k = 0;
    // codes_handle_new_from_file gives null after the last message; the k-th message is matched
    // with the k-th stored record.
    while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
        long date = 0, time = 0;
        codes_get_long(h, "validityDate", &date);
        codes_get_long(h, "validityTime", &time);
        codes_handle_delete(h);
        ASSERT_LT(k, store.scalarRecords.size());
        const CalendarTime v = UtcFields(store.scalarRecords[k].validTime);
        // eccodes gives the date as YYYYMMDD and the time as HHMM in longs, built here the same
        // way from the UTC fields.
        EXPECT_EQ(date, v.year * 10000L + v.month * 100 + v.day) << "record " << k;
        EXPECT_EQ(time, v.hour * 100L + v.minute) << "record " << k;
        ++k;
    }
    std::fclose(f);
    EXPECT_EQ(k, std::size(cases));
}

TEST_F(FieldStoreTest, UnknownTimeUnitIsTakenAsHours)
{
    GribRecordSpec s = SmallRecord(33);
    s.timeUnit = 4; // year
    s.p1 = 6;
    CWindComponent store;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(Load(store, {s}));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning: time unit 4 not understood, taken as hours"), std::string::npos);
    // The load goes on after the warning, and the record still counts six hours: 12:00 + 6 =
    // 18:00.
    EXPECT_EQ(Utc(store.vectorRecords[0].validTime), "2026-03-05 18:00");
    EXPECT_EQ(store.vectorRecords[0].period, 6);
}

// Valid times are true instants: a forecast across a daylight-saving change, or one that falls in
// the local hour skipped by the change, keeps its UTC reading in every zone.
TEST_F(FieldStoreTest, ValidTimesDoNotMoveAcrossDaylightSaving)
{
    struct Case {
        int year, month, day, hour, minute, p1;
        const char* utc;
        const char* berlin;
    };
    // Each valid time is the reference plus P1 counted as elapsed time: 18:00 plus 18 hours is
    // 12:00 the next day in UTC, and the second zone's reading is that same instant after its
    // clocks moved.
    const Case cases[] = {
        {2026, 3, 28, 18, 0, 18, "2026-03-29 12:00", "2026-03-29 14:00"},
        {2026, 10, 24, 18, 0, 18, "2026-10-25 12:00", "2026-10-25 13:00"},
        {2026, 3, 29, 0, 30, 2, "2026-03-29 02:30", "2026-03-29 04:30"},
        {2026, 3, 29, 0, 30, 1, "2026-03-29 01:30", "2026-03-29 03:30"},
        {2026, 10, 25, 0, 30, 1, "2026-10-25 01:30", "2026-10-25 02:30"},
    };
    std::vector<GribRecordSpec> records;
    for (const Case& c : cases) {
        GribRecordSpec s = SmallRecord(33);
        s.year = c.year;
        s.month = c.month;
        s.day = c.day;
        s.hour = c.hour;
        s.minute = c.minute;
        s.p1 = c.p1;
        records.push_back(s);
    }
    for (const char* zone : TEST_TIME_ZONES) {
        ScopedTimeZone tz(zone);
        CWindComponent store;
        ASSERT_TRUE(Load(store, records));
        for (size_t k = 0; k < std::size(cases); ++k) {
            SCOPED_TRACE(std::string(zone) + " case " + std::to_string(k));
            EXPECT_EQ(Utc(store.vectorRecords[k].validTime), cases[k].utc);
            // Only the second test zone has local readings listed; the pointers match because the
            // loop walks the same array.
            if (zone == TEST_TIME_ZONES[1])
                EXPECT_EQ(FormatLocal(store.vectorRecords[k].validTime, "%Y-%m-%d %H:%M").ToStdString(),
                          cases[k].berlin);
        }
    }
}

TEST_F(FieldStoreTest, SortIsByValidTimeAndStable)
{
    // Forty records of four valid times, later times first in the file.
    std::vector<int> hours;
    for (int k = 0; k < 40; ++k)
        hours.push_back(18 - 6 * ((k * 7) % 4));
    vectorData list;
    WaveData w;
    for (size_t k = 0; k < std::size(hours); ++k) {
        w.validTime = UtcInstant(2026, 3, 5, hours[k]);
        w.parameter = static_cast<double>(k); // file position
        list.Add(w, 1);
    }
    list.Sort(grib_sort);
    ASSERT_EQ(list.size(), std::size(hours));
    for (size_t k = 1; k < list.size(); ++k) {
        EXPECT_LE(EpochMilliseconds(list[k - 1].validTime), EpochMilliseconds(list[k].validTime));
        if (EpochMilliseconds(list[k - 1].validTime) == EpochMilliseconds(list[k].validTime))
            EXPECT_LT(list[k - 1].parameter, list[k].parameter) << "equal times keep their file order";
    }
    // After the sort the earliest time, 0:00, comes first, and of those the one from file position
    // 1.
    EXPECT_EQ(list[0].parameter, 1);
    // The second argument of Add is a count: two copies of w go in.
    list.Add(w, 2);
    EXPECT_EQ(list.size(), std::size(hours) + 2);
    list.Clear();
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(FieldStoreTest, AtMostOneHundredVectorRecords)
{
    GribRecordSpec wind = SmallRecord(33);
    GribRecordSpec pressure = SmallRecord(2);
    {
        // 150 wind records with pressure records after the 50th and the 120th: 100 vector
        // records, and only the first pressure record.
        std::vector<GribRecordSpec> records(150, wind);
        // Inserted at 120 before 50, so the second insertion does not move the first: pressure
        // follows the 50th and the 120th wind record.
        records.insert(records.begin() + 120, pressure);
        records.insert(records.begin() + 50, pressure);
        CWindComponent store;
        // True though records were dropped: what was kept counts.
        EXPECT_TRUE(Load(store, records));
        EXPECT_EQ(store.vectorCount, 100);
        EXPECT_EQ(store.vectorRecords.size(), 100u);
        EXPECT_EQ(store.scalarCount, 1);
    }
    {
        // The 101st vector record and the pressure record after it are both dropped.
        std::vector<GribRecordSpec> records(101, wind);
        records.push_back(pressure);
        CWindComponent store;
        EXPECT_TRUE(Load(store, records));
        EXPECT_EQ(store.vectorCount, 100);
        EXPECT_EQ(store.scalarCount, 0);
    }
}

TEST_F(FieldStoreTest, ValueRangeOfScalarAndRainRecords)
{
    struct Case {
        int parameter;
        std::vector<double> values;
        int decimalScale;
        int minValue, maxValue;
    };
    const Case cases[] = {
        {2, {101300, 101500, 99800, 100000}, 0, 20000, -20000}, // pascals: nothing in range
        {2, {0, 0, 0, 0}, 0, -1, 1},                            // all zero: widened
        {140, {0, 0, 0, 0}, 0, 0, 0},                           // rain: not widened
        {11, {-0.7, 3.9, 12.5, 2}, 1, 0, 12},                   // truncated toward zero
        {11, {-5.5, -1, -19999.5, 19999.5}, 1, -19999, 19999},
        {61, {-20000, 20000, 4, 5}, 0, 4, 5}, // the bounds are outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        GribRecordSpec s = SmallRecord(c.parameter);
        // Cut to 2 by 2: columns 350 and 351, rows 10 and 9, for the four values of each case.
        s.ni = 2;
        s.nj = 2;
        s.lo2 = 351;
        s.la2 = 9;
        s.values = c.values;
        s.bitsPerValue = 24;
        s.decimalScale = c.decimalScale;
        CWindComponent store;
        // The return is not checked: the rain case stores only a rain record.
        Load(store, {s});
        EXPECT_EQ(store.minValue, c.minValue);
        EXPECT_EQ(store.maxValue, c.maxValue);
    }
}

TEST_F(FieldStoreTest, GridsBeyond500AreCutAndWarnedOnce)
{
    {
        // 720 columns (0..359.5 by 0.5) by 361 rows, both beyond 500; the value is lon mod 10,
        // plus 100 south of the equator.
        GribRecordSpec s = gribtest::LatLonSpec(90, 0, -90, 359.5, 0.5, [](double lat, double lon) {
            return std::fmod(lon, 10.0) + (lat >= 0 ? 0 : 100);
        });
        ASSERT_EQ(s.ni, 720);
        ASSERT_EQ(s.nj, 361);
        s.parameter = 2;
        s.bitsPerValue = 12;
        CWindComponent store;
        // Two records, so a second cut record is checked too and no notice is shown for either.
        ASSERT_TRUE(Load(store, {s, s}));
        ASSERT_EQ(store.scalarCount, 2);
        const WaveData& w = store.scalarRecords[1];
        EXPECT_EQ(w.ni, 720);
        EXPECT_EQ(w.nj, 361);
        // Column 499 is longitude 249.5, which mod 10 is 9.5; row 360 is the south pole, so 100 is
        // added.
        EXPECT_NEAR(w.grid[0][499], std::fmod(249.5, 10.0), 0.05);
        EXPECT_NEAR(w.grid[360][499], 100 + std::fmod(249.5, 10.0), 0.05);
        // The store says so; the document shows it.
        EXPECT_TRUE(store.gridCut);
        EXPECT_EQ(GRID_CUT_NOTICE, std::string(OVER_500_TEXT));
        EXPECT_EQ(messages.Count(), 0u);
    }
    messages.Clear();
    {
        // Exactly 500 by 500: rows 0 down to -49.9 and columns 0 to 49.9 by 0.1, so nothing is
        // cut; the last point holds 49.9 - (-49.9) = 99.8.
        GribRecordSpec s = gribtest::LatLonSpec(0, 0, -499 * 0.1, 499 * 0.1, 0.1,
                                                [](double lat, double lon) { return lon - lat; });
        ASSERT_EQ(s.ni, 500);
        ASSERT_EQ(s.nj, 500);
        s.parameter = 33;
        CWindComponent store;
        ASSERT_TRUE(Load(store, {s}));
        EXPECT_NEAR(store.vectorRecords[0].grid[499][499], 99.8, 0.01);
        EXPECT_FALSE(store.gridCut);
        EXPECT_EQ(messages.Count(), 0u);
    }
}

TEST_F(FieldStoreTest, KindFlagsAcrossLoads)
{
    // Scalar records are dropped without loadScalars, their flags untouched; rain is kept.
    {
        CWindComponent store;
        store.loadScalars = false;
        store.isPressureField = true;
        // Only the rain record is stored, and rain alone makes the load false; the preset pressure
        // kind survives because the skipped scalar records set no kind.
        EXPECT_FALSE(Load(store, {SmallRecord(11), SmallRecord(171), SmallRecord(140)}));
        EXPECT_EQ(store.scalarCount, 0);
        EXPECT_EQ(store.rainCount, 1);
        EXPECT_TRUE(store.isPressureField);
        EXPECT_FALSE(store.isTemperatureField);
        EXPECT_FALSE(store.hasScatterometerTime);
    }
    // A current file after a wind file, flags not reset: both set; a later wind U clears current.
    {
        CWindComponent store;
        Load(store, {SmallRecord(33), SmallRecord(34)});
        // Reset clears counts only, so hasWind from the wind file stays through the current file.
        Reset(store);
        Load(store, {SmallRecord(49), SmallRecord(50)});
        EXPECT_TRUE(store.hasWind);
        EXPECT_TRUE(store.hasCurrent);
        Reset(store);
        // 190 is a wind U record; coming last, it clears hasCurrent.
        Load(store, {SmallRecord(190)});
        EXPECT_FALSE(store.hasCurrent);
    }
    // 171 clears the five scalar kinds; rain sets the other-scalar kind and clears nothing.
    {
        CWindComponent store;
        Load(store, {SmallRecord(2), SmallRecord(140)});
        EXPECT_TRUE(store.isPressureField);
        EXPECT_TRUE(store.isOtherScalarField);
        Reset(store);
        Load(store, {SmallRecord(71), SmallRecord(171)});
        EXPECT_TRUE(store.hasScatterometerTime);
        EXPECT_FALSE(store.isCloudField);
        EXPECT_FALSE(store.isPressureField);
        EXPECT_FALSE(store.isOtherScalarField);
    }
}

TEST_F(FieldStoreTest, CountsDecideBetweenAppendingAndStartingAgain)
{
    CWindComponent store;
    // Two vectors, one scalar and one rain record.
    Load(store, {SmallRecord(33), SmallRecord(34), SmallRecord(2), SmallRecord(140)});
    EXPECT_EQ(store.vectorCount, 2);

    // Counts kept: the next file appends.
    Load(store, {SmallRecord(33, 7.0), SmallRecord(11)});
    EXPECT_EQ(store.vectorCount, 3);
    EXPECT_EQ(store.scalarCount, 2);
    EXPECT_EQ(store.vectorRecords.size(), 3u);
    EXPECT_NEAR(store.vectorRecords[2].grid[0][0], 7.0, 1e-9);

    // Counts reset: a list is emptied when its first record arrives; one that gets none keeps its
    // old entries behind a count of 0.
    Reset(store);
    Load(store, {SmallRecord(2, 5.0)});
    EXPECT_EQ(store.vectorCount, 0);
    // Still 3 entries: no vector record arrived, so the list was not emptied.
    EXPECT_EQ(store.vectorRecords.size(), 3u);
    EXPECT_EQ(store.scalarCount, 1);
    EXPECT_EQ(store.scalarRecords.size(), 1u);
    EXPECT_EQ(store.rainCount, 0);
    EXPECT_EQ(store.rainRecords.size(), 1u);
}

TEST_F(FieldStoreTest, DamagedFilesKeepWhatWasRead)
{
    // Cut inside the third record: the first two remain.
    std::string a = gribtest::EncodeGribRecord(SmallRecord(33));
    std::string b = gribtest::EncodeGribRecord(SmallRecord(34));
    std::string c = gribtest::EncodeGribRecord(SmallRecord(2));
    CWindComponent store;
    ::testing::internal::CaptureStderr();
    // Half of the third record: the decoder stops there, its complaint on stderr is swallowed, and
    // the first two records stand, so the load is true.
    EXPECT_TRUE(LoadBytes(store, {a, b, c.substr(0, c.size() / 2)}));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(store.vectorCount, 2);
    EXPECT_EQ(store.scalarCount, 0);

    // Nothing stored: false. A store whose file did not open loads nothing.
    CWindComponent empty;
    // Bytes with no GRIB record in them store nothing.
    EXPECT_FALSE(LoadBytes(empty, {"no GRIB here"}));
    CWindComponent unopened;
    EXPECT_FALSE(unopened.OpenFile(TestProgramFolder() + "no such file.grb"));
    // With no file open, UnpackWaveData returns false.
    EXPECT_FALSE(unopened.UnpackWaveData());
}

TEST_F(FieldStoreTest, GaussianGridRowStepIsInDegrees)
{
    GribRecordSpec s = SmallRecord(2);
    s.gridType = 4;
    s.la1 = 10;
    s.la2 = 6;
    s.nj = 3;
    s.dj = 45; // parallels between a pole and the equator
    CWindComponent store;
    ASSERT_TRUE(Load(store, {s}));
    // The step comes from the corners and the row count, (10 - 6) / (3 - 1) = 2, not from dj.
    EXPECT_DOUBLE_EQ(store.scalarRecords[0].latStep, 2.0);
}

// ---- Queries on stored fields -----------------------------------------------------------------

namespace {
// A 4 by 4 field (10..7, 350..353, step 1) holding one value everywhere, with the period and valid
// hour FindVSub compares.
WaveData Vector(int parameter, double value, int period = 6, int hour = 12)
{
    WaveData w;
    w.parameter = parameter;
    w.period = period;
    w.validTime = UtcInstant(2026, 3, 5, hour);
    w.ni = w.nj = 4;
    w.lat1 = 10;
    w.lat2 = 7;
    w.lon1 = 350;
    w.lon2 = 353;
    w.latStep = w.lonStep = 1;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            w.grid[j][i] = value;
    return w;
}

void Put(CWindComponent& store, const WaveData& w)
{
    store.vectorRecords.Add(w, 1);
    // Keeps vectorCount equal to the list's size, as a load would.
    store.vectorCount = static_cast<int>(store.vectorRecords.size());
}
} // namespace

TEST(WindQueries, SpeedAndDirection)
{
    struct Case {
        double u, v, speed, direction;
    };
    // Speed is the length of (u, v) times 1.94384: (3, 4) gives 5 * 1.94384 = 9.7192 knots.
    // Direction is where the flow comes from: (3, 4) blows toward the north-east, so it comes from
    // 216.87 degrees; a calm gives 0.
    const Case cases[] = {
        {3, 4, 9.7192, 216.87}, {10, 0, 19.4384, 270}, {0, -10, 19.4384, 0}, {0, 10, 19.4384, 180},
        {-10, 0, 19.4384, 90},  {-1, -1, 2.7490, 45},  {1, -1, 2.7490, 315}, {0, 0, 0, 0}, // calm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.u) + "," + std::to_string(c.v));
        CWindComponent store;
        Put(store, Vector(33, c.u));
        Put(store, Vector(34, c.v));
        EXPECT_NEAR(store.ComputeWindSpeed(0, 1, 2), c.speed, 1e-3);
        const double d = store.ComputeWindDirection(0, 1, 2);
        // A calm must not give NaN from its zero components.
        EXPECT_FALSE(std::isnan(d));
        EXPECT_NEAR(d, c.direction, 0.01);
    }
}

TEST(WindQueries, PairingOfUAndV)
{
    CWindComponent store;
    Put(store, Vector(34, 1, 6, 18));  // 0: V, other time
    Put(store, Vector(33, 1, 6, 12));  // 1: U
    Put(store, Vector(50, 2, 12, 12)); // 2: V, other period
    Put(store, Vector(191, 3, 6, 12)); // 3: V of the second pair: the first match wins
    Put(store, Vector(34, 4, 6, 12));  // 4
    Put(store, Vector(33, 1, 3, 12));  // 5: U without V
    // With loadScalars set, time and period are both compared: 0 has another time, 2 another
    // period, so the first match is 3.
    EXPECT_EQ(store.FindVSub(1), 3);
    // U record 5 has period 3, and no V record of period 3 is valid at 12:00.
    EXPECT_EQ(store.FindVSub(5), -1);
    EXPECT_EQ(store.ComputeWindSpeed(5, 0, 0), -1.0);
    EXPECT_EQ(store.ComputeWindDirection(5, 0, 0), -1.0);
    EXPECT_EQ(store.FindVSub(99), -1);
    EXPECT_EQ(store.FindVSub(-1), -1);
    // Row 500 lies outside the stored grid, so speed is -1 there too.
    EXPECT_EQ(store.ComputeWindSpeed(1, 500, 0), -1.0);

    // The picture overlay (no scalars): the next V record of the period, times not compared.
    store.loadScalars = false;
    Put(store, Vector(34, 9, 3, 0)); // 6
    // Now the first V record of the same period after u: after 1 that is still 3, after 5 the new
    // record 6 of period 3 whatever its time; after 4 there is none of period 6.
    EXPECT_EQ(store.FindVSub(1), 3);
    EXPECT_EQ(store.FindVSub(5), 6);
    EXPECT_EQ(store.FindVSub(4), -1);

    // Wave-direction records carry their own direction.
    store.waveDirectionMode = true;
    store.vectorRecords[2].grid[1][1] = 123.5;
    // In wave-direction mode a record is its own pair, speed is fixed at 15 and direction is the
    // stored value.
    EXPECT_EQ(store.FindVSub(2), 2);
    EXPECT_EQ(store.ComputeWindSpeed(2, 1, 1), 15.0);
    EXPECT_EQ(store.ComputeWindDirection(2, 1, 1), 123.5);
}

namespace {
// A field whose value at column i, row j is 100 j + i.
WaveData Field(double lat1, double lon1, double lat2, double lon2, double step)
{
    WaveData w;
    w.lat1 = lat1;
    w.lon1 = lon1;
    w.lat2 = lat2;
    w.lon2 = lon2;
    w.latStep = w.lonStep = step;
    // Column and row counts from span and step: 170..190 by 1 gives 21 columns; a span written
    // with lon2 below lon1 adds 360.
    w.ni = static_cast<int>(std::lround(std::fabs(lon2 - lon1) / step)) + 1;
    if (lon2 < lon1)
        w.ni = static_cast<int>(std::lround((lon2 + 360 - lon1) / step)) + 1;
    w.nj = static_cast<int>(std::lround(std::fabs(lat1 - lat2) / step)) + 1;
    // Only the 500 by 500 the table holds are filled.
    for (int j = 0; j < std::min(w.nj, 500); ++j)
        for (int i = 0; i < std::min(w.ni, 500); ++i)
            w.grid[j][i] = 100.0 * j + i;
    return w;
}
} // namespace

// A 0..358 grid at step 1 leaves a two-degree gap, so it is not a whole globe and 358.5 is
// outside. With step 0.1, longitude 49.86 is column 498.6, nearest 499, so 0; 49.84 is nearest 498
// and still takes 0.4 of column 499: 500 + 498.4.
TEST(PointValues, InsideAndOutsideTheGrid)
{
    CWindComponent store;
    struct Case {
        WaveData field;
        double lat, lon, expected;
        const char* what;
    };
    // Field(10, 170, 0, 190, 1) has 21 columns and 11 rows; at lat 5, lon 175 it is row 5, column
    // 5, so 505. -175 and 185 both fold to column 15. A quarter step on takes a quarter of the
    // next point: lon 175.25 gives 505.25, and lat 5.25 is row 4.75, 505 - 25 = 480. On a whole
    // globe the last column wraps to column 0: at 359.5 on 0..359 the value is half of 1359 and
    // half of 1000. A grid whose nearest column or row is 499, the last stored, gives 0.
    const Case cases[] = {
        {Field(10, 170, 0, 190, 1), 5, 175, 505, "inside"},
        {Field(10, 170, 0, 190, 1), 5, -175, 515, "across 180: column 15"},
        {Field(10, 170, 0, 190, 1), 5, 185, 515, "east longitudes fold"},
        {Field(10, 170, 0, 190, 1), 5, 160, 0, "west of the grid"},
        {Field(10, 170, 0, 190, 1), 5, 170, 0, "on the first longitude"},
        {Field(10, 170, 0, 190, 1), 10, 175, 5, "on the first latitude"},
        {Field(10, 170, 0, 190, 1), 0, 175, 1005, "on the last latitude"},
        {Field(10, 170, 0, 190, 1), 10.5, 175, 0, "north of the grid"},
        {Field(0, 170, 10, 190, 1), 3, 175, 305, "rows running north"},
        {Field(10, 170, 0, 190, 1), 5, 175.25, 505.25, "a quarter column on"},
        {Field(10, 170, 0, 190, 1), 5.25, 175, 480, "a quarter row on"},
        {Field(10, 170, 0, 190, 1), 4.75, 174.75, 529.75, "both back a quarter"},
        {Field(0, 0, -60, 359, 1), -10, 200, 1000 + 200, "0..359: whole globe"},
        {Field(0, 0, -60, 359, 1), -10, 359.5, 1000 + 359 - 0.5 * 359, "0..359: wraps to column 0"},
        {Field(0, 0, -60, 357.5, 2.5), -10, 358.75, 400 + 143 * 0.5, "0..357.5: whole globe"},
        {Field(0, 0, -60, 357.5, 2.5), -10, -1.25, 400 + 143 * 0.5, "0..357.5: west of 0"},
        {Field(0, -180, -60, 179, 1), -10, 179.5, 1000 + 359 - 0.5 * 359, "-180..179: whole globe"},
        {Field(0, 0, -60, 358, 1), -10, 358.5, 0, "0..358: not whole globe"},
        {Field(0, 0, -1, 60, 0.1), -0.5, 49.9, 0, "nearest column 499"},
        {Field(0, 0, -1, 60, 0.1), -0.5, 49.86, 0, "nearest column 499 after rounding"},
        {Field(0, 0, -1, 60, 0.1), -0.5, 49.84, 998.4, "nearest column 498"},
        {Field(0, 0, -60, 1, 0.1), -49.9, 0.5, 0, "nearest row 499"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveData field = c.field;
        EXPECT_NEAR(store.Pressure(&field, c.lat, c.lon), c.expected, 1e-6);
        // UVFact agrees with Pressure in every case.
        EXPECT_NEAR(store.UVFact(&field, c.lat, c.lon), c.expected, 1e-6);
    }
}

TEST(PointValues, MissingPointsAreNeverAveraged)
{
    CWindComponent store;
    WaveData field = Field(10, 0, 0, 10, 1);
    field.grid[5][6] = 1e30; // the column neighbour of (5, 5.25)
    // A missing neighbour is not blended in: the nearest value 505 comes back alone.
    EXPECT_NEAR(store.Pressure(&field, 5, 5.25), 505, 1e-9);
    field.grid[6][5] = 1e30; // and the row neighbour of (4.75, 5)
    EXPECT_NEAR(store.Pressure(&field, 4.75, 5), 505, 1e-9);
    EXPECT_NEAR(store.Pressure(&field, 4.75, 5.25), 505, 1e-9);
    field.grid[5][5] = 1e30; // the nearest point itself
    // A missing nearest point gives the missing mark itself, and ScattsTime gives 0.
    EXPECT_EQ(store.Pressure(&field, 5, 5.25), 1e30);
    EXPECT_EQ(store.ScattsTime(&field, 5, 5.25), 0);
}

TEST(PointValues, BrokenGridsGiveNothing)
{
    CWindComponent store;
    WaveData field = Field(10, 0, 0, 10, 1);
    WaveData noStep = field;
    noStep.lonStep = 0; // a projected grid carries no steps
    EXPECT_EQ(store.Pressure(&noStep, 5, 5), 0);
    noStep = field;
    noStep.latStep = NAN;
    EXPECT_EQ(store.Pressure(&noStep, 5, 5), 0);
    WaveData tiny = field;
    tiny.lonStep = 1e-9; // corners far beyond the stored grid
    EXPECT_EQ(store.Pressure(&tiny, 5, 5), 0);
    WaveData small = field;
    small.ni = small.nj = 2; // corners that disagree with the grid size
    EXPECT_EQ(store.Pressure(&small, 5, 5), 0);
    // A NaN position and a null field give 0 as well.
    EXPECT_EQ(store.Pressure(&field, NAN, 5), 0);
    EXPECT_EQ(store.Pressure(nullptr, 5, 5), 0);
}

TEST(PointValues, ScatterometerTimeAndRain)
{
    CWindComponent store;
    WaveData field = Field(10, 0, 0, 10, 1);
    field.grid[5][5] = 3599.9;
    // Truncated toward zero: 3599.9 gives 3599 and -7.9 gives -7; a value as large as 1e20 gives
    // 0.
    EXPECT_EQ(store.ScattsTime(&field, 5, 5), 3599);
    field.grid[5][5] = -7.9;
    EXPECT_EQ(store.ScattsTime(&field, 5, 5), -7);
    field.grid[5][5] = 1e20;
    EXPECT_EQ(store.ScattsTime(&field, 5, 5), 0);
    // Without the lower fold a grid given as -200..-170 is not found at -190 + 360 = 170.
    WaveData low = Field(10, -200, 0, -170, 1);
    EXPECT_EQ(store.ScattsTime(&low, 5, 170), 0);
    EXPECT_NE(store.Pressure(&low, 5, 170), 0);

    WaveData rain;
    rain.ni = 5;
    rain.nj = 1;
    const double values[] = {1.0, 0.95, 0.9, 1.1, 0};
    // Only values near 1 count as rain: 1 and 0.95 do, 0.9 and 1.1 do not, nor 0.
    const int raining[] = {1, 1, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        rain.grid[0][i] = values[i];
    store.rainRecords.Add(rain, 1);
    store.rainCount = 1;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(store.ScattsIsRaining(0, 0, i), raining[i]) << values[i];
    // A record index past rainCount or below 0, or a column of 500, gives 0.
    EXPECT_EQ(store.ScattsIsRaining(1, 0, 0), 0);
    EXPECT_EQ(store.ScattsIsRaining(-1, 0, 0), 0);
    EXPECT_EQ(store.ScattsIsRaining(0, 0, 500), 0);
}

TEST(WaveDataRecords, FreshRecordsAndCopies)
{
    WaveData a;
    // A fresh record has no valid time and a zeroed 500 by 500 table.
    EXPECT_FALSE(a.validTime.IsValid());
    EXPECT_EQ(a.grid[499][499], 0);
    a.ni = a.nj = 4;
    a.grid[3][4] = 7;
    a.grid[4][0] = 9; // beyond the data rows
    // Copying takes the nj rows in full, so column 4 of row 3 comes along even past ni, but row 4
    // does not; the copy's table is its own.
    WaveData b = a;
    b.grid[3][4] = 8;
    EXPECT_EQ(a.grid[3][4], 7);
    EXPECT_EQ(b.grid[4][0], 0) << "a copy takes the rows with data only";
    a = b;
    EXPECT_EQ(a.grid[3][4], 8);
    EXPECT_EQ(a.ni, 4);
    CPos p;
    // A fresh CPos sits just outside the valid ranges, at -91 and -181.
    EXPECT_EQ(p.lat, -91);
    EXPECT_EQ(p.lon, -181);
}

TEST(WaveDataRecords, FillLeavesZerosOutsideWhatItTakes)
{
    WaveGrid grid;
    for (int j = 0; j < WAVE_GRID_SIZE; ++j)
        for (int i = 0; i < WAVE_GRID_SIZE; ++i)
            grid[j][i] = 5;
    const double first[] = {1, 2, 3};
    const double third[] = {7, 8, 9};
    const double* rows[] = {first, nullptr, third};
    // Fewer rows and columns than before, a missing row, and then no rows at all.
    grid.Fill(rows, 3, 2);
    EXPECT_EQ(grid[0][0], 1);
    EXPECT_EQ(grid[0][1], 2);
    EXPECT_EQ(grid[2][1], 8);
    double sum = 0;
    for (int j = 0; j < WAVE_GRID_SIZE; ++j)
        for (int i = 0; i < WAVE_GRID_SIZE; ++i)
            sum += grid[j][i];
    EXPECT_EQ(sum, 1 + 2 + 7 + 8);
    // With no rows the whole table is zeroed.
    grid.Fill(rows, 0, 3);
    EXPECT_EQ(grid[0][0], 0);
    EXPECT_EQ(grid[499][499], 0);
}

TEST_F(FieldStoreTest, ReloadedListsHoldOnlyTheNewValues)
{
    // A larger grid, then a smaller one into the same store: the tables are used again, and
    // nothing of the first file shows beyond the second file's grid.
    CWindComponent store;
    auto record = [](int parameter, double la2, double lo2, double value) {
        // A record from 60N, 0E down to la2 and across to lo2 by 1 degree, one value throughout:
        // the first file is 61 by 100, the second 11 by 10.
        GribRecordSpec s = gribtest::LatLonSpec(60, 0, la2, lo2, 1, [value](double, double) { return value; });
        s.parameter = parameter;
        return s;
    };
    Load(store, {record(33, 0, 99, 4), record(34, 0, 99, 4), record(2, 0, 99, 101000)});
    ASSERT_EQ(store.vectorCount, 2);
    Reset(store);
    Load(store, {record(33, 50, 9, 2), record(34, 50, 9, 3), record(34, 50, 9, 5), record(2, 50, 9, 99000)});
    ASSERT_EQ(store.vectorCount, 3);
    ASSERT_EQ(store.scalarCount, 1);
    for (int k = 0; k < 3; ++k) {
        const WaveData& r = store.vectorRecords[k];
        EXPECT_EQ(r.ni, 10);
        EXPECT_EQ(r.nj, 11);
        // Row 10 column 9 is the last point of the 11 by 10 grid; just beyond it in both
        // directions, and at the first file's far corner, only zeros.
        EXPECT_NEAR(r.grid[10][9], k == 0 ? 2 : k == 1 ? 3 : 5, 1e-6);
        EXPECT_EQ(r.grid[10][10], 0) << k;
        EXPECT_EQ(r.grid[11][0], 0) << k;
        EXPECT_EQ(r.grid[60][99], 0) << k;
    }
    EXPECT_NEAR(store.scalarRecords[0].grid[0][0], 99000, 1);
    EXPECT_EQ(store.scalarRecords[0].grid[30][50], 0);
    EXPECT_EQ(store.minValue, 20000) << "pressures lie outside the key's range";
}

namespace {
// Loads into the store through the one load call; the file is written by LoadBytes' rule.
class LoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = TestProgramFolder() + "load_" + info->name() + "/";
        // A fresh folder per test, emptied first so files of an earlier run do not count.
        std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
        work = folder + "work.grb";
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    std::string Write(const std::string& name, const std::vector<GribRecordSpec>& records)
    {
        std::vector<std::string> encoded;
        for (const GribRecordSpec& s : records)
            encoded.push_back(gribtest::EncodeGribRecord(s));
        EXPECT_TRUE(gribtest::WriteGribFile(folder + name, encoded));
        return folder + name;
    }
    GribLoadResult Load(CWindComponent& store, const std::string& path,
                        GribLoadStart start = GribLoadStart::Fresh, const ReadProgress& progress = ReadProgress())
    {
        GribLoadOptions options;
        options.start = start;
        // Only a .bz2 name is unpacked, into the work file of the folder.
        options.compressed = path.size() > 4 && path.substr(path.size() - 4) == ".bz2";
        options.workFile = work;
        options.progress = progress;
        return store.Load(path, options);
    }

    std::string folder;
    std::string work;
    MessageRecorder messages;
};
} // namespace

// Each load starts from what its start asks for, whatever the loads before it left: a wind file
// after a wave-direction file is wind, with its speed from U and V.
TEST_F(LoadTest, EachStartLeavesNothingOfEarlierLoadsButWhatItKeeps)
{
    // The waves file sets wave-direction mode and the pressure kind, and holds one vector and one
    // scalar record.
    const std::string waves = Write("waves.grb", {SmallRecord(101, 270), SmallRecord(2)});
    const std::string wind = Write("wind.grb", {SmallRecord(33, 3), SmallRecord(34, 4)});
    const std::string pressure = Write("pressure.grb", {SmallRecord(2)});
    struct Case {
        GribLoadStart start;
        bool scalars;
        int vectors, scalarsKept;
        bool waveDirection, pressureKind;
    } cases[] = {
        {GribLoadStart::Fresh, true, 2, 0, false, false},
        {GribLoadStart::Fresh, false, 2, 0, false, false},
        {GribLoadStart::RestartLists, true, 2, 0, true, true},
        {GribLoadStart::Append, true, 3, 1, true, true},
    };
    // Fresh clears records and flags, so the wind file is plain wind with 2 vectors; RestartLists
    // clears records but keeps both flags; Append keeps the wave record and the pressure record,
    // for 3 vectors and 1 scalar.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.start));
        CWindComponent store;
        ASSERT_TRUE(Load(store, waves).stored);
        ASSERT_TRUE(store.waveDirectionMode);
        // Built by hand without a work file: the wind file is not compressed.
        GribLoadOptions options;
        options.start = c.start;
        options.scalars = c.scalars;
        const GribLoadResult result = store.Load(wind, options);
        EXPECT_TRUE(result.stored);
        EXPECT_EQ(store.loadScalars, c.scalars);
        EXPECT_EQ(store.vectorCount, c.vectors);
        EXPECT_EQ(store.scalarCount, c.scalarsKept);
        EXPECT_EQ(store.waveDirectionMode, c.waveDirection);
        EXPECT_EQ(store.isPressureField, c.pressureKind);
        EXPECT_TRUE(store.hasWind);
        if (!c.waveDirection) {
            // U 3 and V 4 give 9.7192 knots from 216.87 degrees, once wave-direction mode is off.
            EXPECT_NEAR(store.ComputeWindSpeed(0, 1, 1), 9.7192, 1e-3);
            EXPECT_NEAR(store.ComputeWindDirection(0, 1, 1), 216.87, 0.01);
        }
        // Load closes the file it opened.
        EXPECT_EQ(store.file, nullptr);
    }
    // Only records of the file itself make a stacked load a success.
    CWindComponent store;
    ASSERT_TRUE(Load(store, pressure).stored);
    std::ofstream(folder + "text.grb") << "no GRIB here";
    // A readable file with no records, stacked on the pressure file: opened, nothing read, and the
    // earlier scalar record stays.
    const GribLoadResult none = Load(store, folder + "text.grb", GribLoadStart::Append);
    EXPECT_FALSE(none.stored);
    EXPECT_TRUE(none.opened);
    EXPECT_EQ(none.recordsRead, 0);
    EXPECT_EQ(store.scalarCount, 1);
    EXPECT_EQ(messages.Count(), 0u);
}

// A compressed file cut short or damaged part-way loads the whole records before the fault, each
// as it was written; nothing of a damaged block is read.
TEST_F(LoadTest, CompressedFileCutOrDamagedLoadsTheRecordsBeforeTheFault)
{
    if (!std::ifstream("/usr/bin/bzip2").good())
        GTEST_SKIP() << "bzip2 missing";
    // 40 of these give 80 vector records, as the assertion below needs.
    const std::vector<std::string> records = gribtest::VariedWindRecords(40);
    const std::string plain = folder + "plain.grb";
    ASSERT_TRUE(gribtest::WriteGribFile(plain, records));
    // The plain file loaded whole is the reference each damaged load is compared with, record by
    // record.
    CWindComponent whole;
    ASSERT_TRUE(Load(whole, plain).stored);
    ASSERT_EQ(whole.vectorCount, 80);
    enum Damage { cut, changedOctet, turnedBlock };
    struct Case {
        const char* name;
        Damage damage;
        const char* problem;
    } cases[] = {
        {"cut.grb.bz2", cut, "ends early: its bzip2 data is cut short"},
        {"damaged.grb.bz2", changedOctet, "holds corrupt bzip2 data"},
        // Decodes in full to wrong text, which bzip2 gives out before its check fails.
        {"turned.grb.bz2", turnedBlock, "holds corrupt bzip2 data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string compressed = folder + c.name;
        if (c.damage == turnedBlock) {
            ASSERT_TRUE(gribtest::CompressAndTurnBlock(plain, compressed, 3));
            // The fixture does what it is for: bzip2 itself gives out octets that are not the file's.
            const std::string out = folder + "turned.out";
            // bzip2 itself decodes the turned file; its output must be shorter than the records
            // and differ from their start.
            std::system(("/usr/bin/bzip2 -dc '" + compressed + "' > '" + out + "' 2>/dev/null").c_str());
            std::ifstream given(out, std::ios::binary);
            const std::string octets((std::istreambuf_iterator<char>(given)),
                                     std::istreambuf_iterator<char>());
            const std::string original = std::accumulate(records.begin(), records.end(), std::string());
            ASSERT_LT(octets.size(), original.size());
            ASSERT_NE(octets, original.substr(0, octets.size()));
        } else {
            // The last argument chooses cutting the data over changing an octet.
            ASSERT_TRUE(gribtest::CompressAndDamage(plain, compressed, 0.6, c.damage == cut));
        }
        CWindComponent store;
        ::testing::internal::CaptureStderr();
        const GribLoadResult result = Load(store, compressed);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        // The record cut at the fault is told of by the name of the file chosen, not the work file.
        EXPECT_NE(errors.find("eof error\n" + compressed + ": the file ends inside a record\n"),
                  std::string::npos)
            << errors;
        EXPECT_TRUE(result.stored);
        EXPECT_TRUE(result.unpackFailed);
        EXPECT_TRUE(result.endedEarly);
        EXPECT_EQ(result.problem, c.problem);
        // The damage sits part-way, so somewhere between 10 and 70 of the 80 records load, and
        // recordsRead counts exactly those.
        EXPECT_GT(store.vectorCount, 10);
        EXPECT_LT(store.vectorCount, 70);
        EXPECT_EQ(result.recordsRead, store.vectorCount);
        for (int k = 0; k < store.vectorCount; ++k) {
            const WaveData& got = store.vectorRecords[k];
            const WaveData& want = whole.vectorRecords[k];
            ASSERT_EQ(got.parameter, want.parameter) << "record " << k;
            ASSERT_EQ(got.validTime, want.validTime) << "record " << k;
            ASSERT_EQ(got.ni, want.ni) << "record " << k;
            ASSERT_EQ(got.nj, want.nj) << "record " << k;
            for (int row = 0; row < want.nj; ++row)
                for (int col = 0; col < want.ni; ++col)
                    ASSERT_EQ(got.grid[row][col], want.grid[row][col])
                        << "record " << k << " at " << row << "," << col;
        }
        // The partial-load text puts the problem after the given name, then the count of records
        // read before it.
        EXPECT_EQ(PartialLoadText("f.bz2", result),
                  wxString::Format("f.bz2 %s\nOnly the %d records before it were read.", c.problem,
                                   store.vectorCount));
        // The work file is removed even after a failed unpack.
        EXPECT_FALSE(std::ifstream(work).good()) << "the work file does not stay";
    }
}

// A long search for records and a long unpacking tell how far they are and stop when told; nothing
// of a stopped load stays in the store.
TEST_F(LoadTest, ProgressIsToldAndAStoppedLoadKeepsNothing)
{
    // 64 MiB of junk before one record, made sparse so that it costs no disk.
    const std::string junk = folder + "junk.grb";
    {
        std::ofstream(junk, std::ios::binary).close();
        // 64 << 20 is 64 MiB of zeros without blocks on disk; the record is then appended after
        // it.
        ASSERT_EQ(::truncate(junk.c_str(), 64 << 20), 0);
        std::ofstream(junk, std::ios::binary | std::ios::app) << gribtest::EncodeGribRecord(SmallRecord(33, 2));
    }
    const std::string bomb = folder + "zeros.grb.bz2";
    // 67108864 zeros, the same 64 MiB, compress to a small file that takes long to unpack.
    ASSERT_EQ(std::system(("head -c 67108864 /dev/zero | bzip2 > '" + bomb + "'").c_str()), 0);
    struct Case {
        std::string path;
        ReadStage stage;
    } cases[] = {{junk, ReadStage::Reading}, {bomb, ReadStage::Unpacking}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Told all the way through: steadily forward, within the file.
        struct Told {
            ReadStage stage;
            uint64_t done, total;
        };
        std::vector<Told> told;
        CWindComponent store;
        const GribLoadResult result =
            Load(store, c.path, GribLoadStart::Fresh, [&](ReadStage stage, uint64_t done, uint64_t total) {
                told.push_back({stage, done, total});
                return true;
            });
        EXPECT_FALSE(result.cancelled);
        std::vector<Told> ofStage;
        for (const Told& t : told)
            if (t.stage == c.stage)
                ofStage.push_back(t);
        // Each case must report more than ten times at its own stage, never going back and never
        // past the total.
        ASSERT_GT(ofStage.size(), 10u) << "told often enough to keep a window answering";
        for (size_t i = 1; i < ofStage.size(); ++i) {
            EXPECT_GE(ofStage[i].done, ofStage[i - 1].done);
            EXPECT_LE(ofStage[i].done, ofStage[i].total);
        }

        // Stopped part-way, on top of a loaded file: it stays as it was.
        CWindComponent loaded;
        ASSERT_TRUE(Load(loaded, Write("pressure.grb", {SmallRecord(2)})).stored);
        for (GribLoadStart start : {GribLoadStart::Append, GribLoadStart::Fresh}) {
            int calls = 0;
            const GribLoadResult stopped =
                Load(loaded, c.path, start, [&](ReadStage stage, uint64_t, uint64_t) {
                    // Goes on for other stages and for the first two calls of this one, stops at
                    // the third; calls of 3 afterwards shows no call came after the stop.
                    return stage != c.stage || ++calls < 3;
                });
            EXPECT_TRUE(stopped.cancelled);
            EXPECT_FALSE(stopped.stored);
            EXPECT_EQ(calls, 3);
            // The vector list is empty after either start; Append keeps the pressure record, Fresh
            // does not.
            EXPECT_EQ(loaded.vectorCount, 0);
            EXPECT_EQ(loaded.vectorRecords.size(), 0u);
            EXPECT_EQ(loaded.scalarCount, start == GribLoadStart::Append ? 1 : 0);
            EXPECT_FALSE(std::ifstream(work).good());
        }
    }
    // Read whole, the record after the junk is there.
    CWindComponent store;
    // Read without stopping, the one record behind the junk is found.
    EXPECT_TRUE(Load(store, junk).stored);
    EXPECT_EQ(store.vectorCount, 1);
}
