#include "passes/Passes.h"

#include "passes/OrbitFixtures_testutil.h"
#include "passes/PassReport.h"
#include "passes/TwoPassesUp_testutil.h"
#include "platform/CLocale.h"
#include "platform/Settings.h"
#include "platform/TimeZone_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {
wxDateTime Utc(int y, int mo, int d, int h, int mi = 0, int s = 0)
{
    return UtcInstant(y, mo, d, h, mi, s);
}

int64_t SecondsBetween(const wxDateTime& a, const wxDateTime& b)
{
    return (EpochMilliseconds(b) - EpochMilliseconds(a)) / 1000;
}

struct PlannerFixture : ::testing::Test {
    CElements e = LoadTestElements();
    PassSearch search;
    void SetUp() override
    {
        search.elements = e.elements;
        search.stationLat = 51.5;
        search.stationLon = -0.1;
        search.minElevation = 0;
    }
};
} // namespace

TEST(PassText, StationElementLinesAndUtcStampsInEveryZone)
{
    CElements e;
    const std::string crlf = FileContents(TestDataPath("elements_fuzz/crlf.txt"));
    ASSERT_TRUE(e.ReadEle(0, crlf));
    for (const char* zone : TEST_TIME_ZONES) {
        ScopedTimeZone tz(zone);
        const std::string text =
            PassText(-33.5, 174.75, e.elements[0], Utc(2024, 10, 27, 0, 59, 58), Utc(2024, 10, 27, 1, 12, 3));
        EXPECT_EQ(text, "STATION=-33.500000,174.750000\n" + crlf +
                            "AOS=2024,10,27.00,59,58 LOS=2024,10,27.01,12,03 \n")
            << zone;
    }
}

TEST(PassText, GmtSubtractsOnlyTheBacklogItIsGiven)
{
    ScopedTimeZone tz(TEST_TIME_ZONES[1]);
    const CalendarTime f = GMT(Utc(2024, 7, 1, 10, 0, 0), 3);
    EXPECT_EQ(f.hour, 9);
    EXPECT_EQ(f.minute, 59);
    EXPECT_EQ(f.second, 57);
    EXPECT_EQ(GMT(Utc(2024, 7, 1, 10, 0, 0), 0).hour, 10);
}

TEST(GroundTrack, AnEmptySlotLeavesTheOutputsAlone)
{
    keps empty;
    double lat = 1, lon = 2, altitude = 3, elevation = 4;
    EXPECT_FALSE(GroundTrack(empty, 50, 8, Utc(2024, 5, 20, 0), &lat, &lon, &altitude, &elevation));
    EXPECT_EQ(lat + lon + altitude + elevation, 10);
    const CElements e = LoadTestElements();
    ASSERT_TRUE(GroundTrack(e.elements[0], 50, 8, Utc(2024, 5, 20, 0), &lat, &lon, &altitude, &elevation));
    EXPECT_NEAR(altitude, 810, 40); // NOAA 15 flies about 810 km up
}

TEST(CheckStation, LatitudesOutsideThePolesResetTheStation)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double lat, lon, wantLat, wantLon;
        const char* why; // "": kept
    } cases[] = {
        {91, 10, 0, 0, "The station's latitude 91 is not between -90 and 90 degrees."},
        {-91, 10, 0, 0, "The station's latitude -91 is not between -90 and 90 degrees."},
        {90, 10, 90, 10, ""},
        {-90, -10, -90, -10, ""},
        {45, 179, 45, 179, ""},
        {45, 359, 45, 359, ""},
        {std::nan(""), 5, 0, 0, "The station's latitude nan is not between -90 and 90 degrees."},
        {inf, 5, 0, 0, "The station's latitude inf is not between -90 and 90 degrees."},
        {45, inf, 0, 0, "The station's longitude inf is not between -180 and 360 degrees."},
        {45, 1e308, 0, 0, "The station's longitude 1e+308 is not between -180 and 360 degrees."},
        {45, std::nan(""), 0, 0, "The station's longitude nan is not between -180 and 360 degrees."},
        {45, -180.5, 0, 0, "The station's longitude -180.5 is not between -180 and 360 degrees."},
    };
    for (const auto& c : cases) {
        double lat = c.lat, lon = c.lon;
        EXPECT_EQ(CheckStation(lat, lon), c.why) << c.lat << " " << c.lon;
        EXPECT_EQ(lat, c.wantLat) << c.lat << " " << c.lon;
        EXPECT_EQ(lon, c.wantLon) << c.lat << " " << c.lon;
    }
}

namespace {
struct TestPass {
    int aosHour, aosMinute, losHour, losMinute;
    double maxElevation;
};

skeddat MakePass(const TestPass& p)
{
    skeddat pass;
    pass.aos = Utc(2024, 5, 20, p.aosHour, p.aosMinute);
    pass.los = Utc(2024, 5, 20, p.losHour, p.losMinute);
    pass.maxElevation = p.maxElevation;
    return pass;
}
} // namespace

// Every order of the same passes gives the same choice.
TEST(ChoosePass, FirstToStartUnlessAnOverlappingPassRisesHigher)
{
    const struct {
        const char* what;
        std::vector<TestPass> passes;
        TestPass want;
    } cases[] = {
        {"earliest of passes apart",
         {{10, 0, 10, 12, 20}, {12, 0, 12, 10, 30}, {15, 0, 15, 15, 40}},
         {10, 0, 10, 12, 20}},
        {"earliest, whatever the order", {{10, 0, 10, 12, 50}, {8, 0, 8, 5, 10}}, {8, 0, 8, 5, 10}},
        {"overlapping and higher", {{10, 0, 10, 12, 20}, {10, 8, 10, 20, 60}}, {10, 8, 10, 20, 60}},
        {"overlapping but lower", {{10, 0, 10, 12, 60}, {10, 8, 10, 20, 20}}, {10, 0, 10, 12, 60}},
        {"overlapping, as high: longer", {{10, 0, 10, 12, 40}, {10, 5, 10, 20, 40}}, {10, 5, 10, 20, 40}},
        {"overlapping, as high: first is longer",
         {{10, 0, 10, 15, 40}, {10, 5, 10, 12, 40}},
         {10, 0, 10, 15, 40}},
        {"as high and as long: earlier", {{10, 0, 10, 12, 40}, {10, 5, 10, 17, 40}}, {10, 0, 10, 12, 40}},
        {"same start: higher", {{10, 0, 10, 12, 30}, {10, 0, 10, 10, 50}}, {10, 0, 10, 10, 50}},
        {"starting at the first's end is no overlap",
         {{10, 0, 10, 12, 20}, {10, 12, 10, 25, 80}},
         {10, 0, 10, 12, 20}},
        {"only passes overlapping the first compete",
         {{10, 0, 10, 12, 20}, {10, 10, 10, 22, 50}, {10, 20, 10, 30, 80}},
         {10, 10, 10, 22, 50}},
        {"highest of several overlapping",
         {{10, 0, 10, 14, 10}, {10, 4, 10, 16, 70}, {10, 9, 10, 20, 30}, {11, 0, 11, 10, 85}},
         {10, 4, 10, 16, 70}},
        {"a pass that ends before the choice starts goes first",
         {{10, 0, 10, 15, 20}, {10, 2, 10, 7, 30}, {10, 14, 10, 29, 60}},
         {10, 2, 10, 7, 30}},
        {"of passes apart before the choice, the earliest",
         {{10, 0, 10, 15, 20}, {10, 2, 10, 7, 30}, {10, 8, 10, 12, 10}, {10, 14, 10, 29, 60}},
         {10, 2, 10, 7, 30}},
        {"of overlapping passes before the choice, the higher",
         {{10, 0, 10, 15, 20}, {10, 2, 10, 7, 30}, {10, 5, 10, 12, 50}, {10, 14, 10, 29, 60}},
         {10, 5, 10, 12, 50}},
        {"ending as the choice starts is too late",
         {{10, 0, 10, 15, 20}, {10, 2, 10, 14, 30}, {10, 14, 10, 29, 60}},
         {10, 14, 10, 29, 60}},
        // Such a candidate once kept the choice from ever returning.
        {"a higher pass that ends before it starts is dropped",
         {{10, 0, 10, 12, 20}, {10, 5, 9, 58, 90}},
         {10, 0, 10, 12, 20}},
        {"an earlier pass that ends before it starts is dropped",
         {{9, 0, 8, 50, 10}, {10, 0, 10, 12, 20}},
         {10, 0, 10, 12, 20}},
        {"a pass of no length is a pass", {{10, 0, 10, 0, 20}, {10, 5, 10, 12, 10}}, {10, 0, 10, 0, 20}},
    };
    for (const auto& c : cases) {
        std::vector<skeddat> passes;
        for (const TestPass& p : c.passes)
            passes.push_back(MakePass(p));
        const skeddat want = MakePass(c.want);
        std::vector<size_t> order(passes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        do {
            std::vector<const skeddat*> candidates;
            for (size_t i : order)
                candidates.push_back(&passes[i]);
            const int chosen = ChoosePass(candidates);
            ASSERT_GE(chosen, 0) << c.what;
            const skeddat& got = *candidates[static_cast<size_t>(chosen)];
            EXPECT_EQ(EpochMilliseconds(got.aos), EpochMilliseconds(want.aos))
                << c.what << " order " << order[0];
            EXPECT_EQ(EpochMilliseconds(got.los), EpochMilliseconds(want.los))
                << c.what << " order " << order[0];
        } while (std::next_permutation(order.begin(), order.end()));
    }
    EXPECT_EQ(ChoosePass({}), -1);
    const skeddat backwards = MakePass({10, 5, 9, 58, 90});
    EXPECT_EQ(ChoosePass({&backwards}), -1);
}

// Passes received one after the other as the heartbeat does: each reception runs to its pass's LOS,
// where the next plan finds the passes still up followed from a minute back and the passes that
// have set gone. A pass that fits before the chosen one costs it nothing.
TEST(ChoosePass, APassThatFitsBeforeIsReceivedAndTheChoiceStillFollows)
{
    const struct {
        const char* what;
        std::vector<TestPass> passes;
        std::vector<TestPass> received;
    } cases[] = {
        {"A, D and B",
         {{10, 0, 10, 15, 20}, {10, 2, 10, 7, 30}, {10, 14, 10, 29, 60}},
         {{10, 2, 10, 7, 30}, {10, 14, 10, 29, 60}}},
        {"two that fit, one after the other",
         {{10, 0, 10, 15, 20}, {10, 2, 10, 7, 30}, {10, 8, 10, 12, 10}, {10, 14, 10, 29, 60}},
         {{10, 2, 10, 7, 30}, {10, 8, 10, 12, 10}, {10, 14, 10, 29, 60}}},
        {"none fits", {{10, 0, 10, 15, 20}, {10, 14, 10, 29, 60}}, {{10, 14, 10, 29, 60}}},
    };
    for (const auto& c : cases) {
        std::vector<skeddat> passes;
        for (const TestPass& p : c.passes)
            passes.push_back(MakePass(p));
        std::vector<int64_t> received;
        int64_t now = EpochMilliseconds(passes[0].aos) - 60000;
        for (size_t round = 0; round < passes.size(); ++round) {
            std::vector<skeddat> planned;
            for (skeddat pass : passes) {
                if (EpochMilliseconds(pass.los) <= now)
                    continue;
                if (EpochMilliseconds(pass.aos) < now - 60000)
                    pass.aos = FromEpochMilliseconds(now - 60000);
                planned.push_back(pass);
            }
            std::vector<const skeddat*> candidates;
            for (const skeddat& pass : planned)
                candidates.push_back(&pass);
            const int chosen = ChoosePass(candidates);
            if (chosen < 0)
                break;
            const skeddat& pass = planned[static_cast<size_t>(chosen)];
            // Whole: from the pass's own AOS.
            received.push_back(EpochMilliseconds(pass.aos));
            received.push_back(EpochMilliseconds(pass.los));
            now = EpochMilliseconds(pass.los);
        }
        std::vector<int64_t> want;
        for (const TestPass& p : c.received) {
            want.push_back(EpochMilliseconds(MakePass(p).aos));
            want.push_back(EpochMilliseconds(MakePass(p).los));
        }
        EXPECT_EQ(received, want) << c.what;
    }
}

// The schedule's entries go to the choice wherever they sit; only AOS between 1985 and 2037 count.
TEST(ChooseNextPass, EverySlotAndPassNumberGivesTheSameChoice)
{
    const wxDateTime now = Utc(2024, 5, 20, 7);
    // The three-entry example: visited first, second and third it is still chosen.
    const std::vector<TestPass> passes = {{10, 0, 10, 12, 20}, {12, 0, 12, 10, 30}, {15, 0, 15, 15, 40}};
    const int places[][3][2] = {
        {{0, 0}, {1, 0}, {2, 0}},
        {{2, 0}, {1, 0}, {0, 0}},
        {{3, 3}, {0, 0}, {0, 1}},
        {{1, 2}, {1, 0}, {1, 1}},
    };
    for (const auto& place : places) {
        CPassPlanner planner;
        for (size_t i = 0; i < passes.size(); ++i) {
            skeddat& entry = planner.schedule[place[i][0]][place[i][1]];
            entry = MakePass(passes[i]);
            entry.text = "pass " + std::to_string(i);
        }
        PassPlan plan;
        planner.ChooseNextPass(now, plan);
        EXPECT_EQ(EpochMilliseconds(plan.nextAos), EpochMilliseconds(Utc(2024, 5, 20, 10, 0)));
        EXPECT_EQ(EpochMilliseconds(plan.nextLos), EpochMilliseconds(Utc(2024, 5, 20, 10, 12)));
        EXPECT_EQ(plan.passSat, place[0][0]);
        EXPECT_EQ(plan.passText, "pass 0");
    }

    // An entry outside the window does not count, even at [0][0] and starting first.
    CPassPlanner planner;
    planner.schedule[0][0].aos = Utc(1984, 5, 20, 10);
    planner.schedule[0][0].los = Utc(1984, 5, 20, 10, 12);
    planner.schedule[0][0].maxElevation = 80;
    planner.schedule[2][1] = MakePass({12, 0, 12, 10, 30});
    planner.schedule[2][1].text = "counted";
    PassPlan plan;
    planner.ChooseNextPass(now, plan);
    EXPECT_EQ(EpochMilliseconds(plan.nextAos), EpochMilliseconds(Utc(2024, 5, 20, 12, 0)));
    EXPECT_EQ(plan.passSat, 2);
    EXPECT_EQ(plan.passText, "counted");
}

TEST(ChooseNextPass, NoPassLeavesTheTimeZeroPlanned)
{
    const wxDateTime now = Utc(2024, 5, 20, 7);
    CPassPlanner planner;
    PassPlan plan;
    PassSearch search;
    planner.ActivateTimer(search, now, plan);
    EXPECT_EQ(EpochMilliseconds(plan.nextAos), 0);
    EXPECT_EQ(EpochMilliseconds(plan.nextLos), 0);
    EXPECT_TRUE(plan.passPlanned);
    EXPECT_EQ(planner.schedule[2][3].text, " ");
}

TEST_F(PlannerFixture, PlansAtMostFourPassesPerSatelliteAndChoosesOne)
{
    search.active[0] = search.active[2] = true;
    search.active[3] = true; // empty slot: no passes
    CPassPlanner planner;
    PassPlan plan;
    const wxDateTime now = Utc(2024, 5, 20, 0);
    planner.ActivateTimer(search, now, plan);
    for (int slot : {0, 2}) {
        for (int j = 0; j < CPassPlanner::PASSES; ++j) {
            const skeddat& entry = planner.schedule[slot][j];
            EXPECT_GT(SecondsBetween(now, entry.aos), -61) << slot << j;
            EXPECT_GT(SecondsBetween(entry.aos, entry.los), 60) << slot << j;
            if (j > 0)
                EXPECT_GT(SecondsBetween(planner.schedule[slot][j - 1].los, entry.aos), 0);
            EXPECT_NE(entry.text.find(e.elements[slot].line[2]), std::string::npos);
        }
    }
    EXPECT_EQ(EpochMilliseconds(planner.schedule[3][0].aos), 0);
    EXPECT_EQ(EpochMilliseconds(planner.schedule[1][0].aos), 0);
    EXPECT_TRUE(plan.passSat == 0 || plan.passSat == 2);
    EXPECT_NE(plan.passText.find("AOS="), std::string::npos);
    EXPECT_GT(SecondsBetween(plan.nextAos, plan.nextLos), 0);
}

// Planned at the end of NOAA 19's evening pass over the station, with the sample elements: the
// choice is the report's next pass, NOAA 18 at 20:18, not a longer one the next morning.
TEST_F(PlannerFixture, AfterAnEveningPassTheReportsNextIsChosen)
{
    search.minElevation = 5;
    for (int slot = 0; slot < 3; ++slot)
        search.active[slot] = true;
    const wxDateTime now = Utc(2024, 5, 20, 19, 45); // NOAA 19 set at 19:44:45
    CPassPlanner planner;
    PassPlan plan;
    planner.ActivateTimer(search, now, plan);
    const auto report = PredictPasses(search, now);
    ASSERT_GE(report.size(), 2u);

    const skeddat& next = report[0].pass;
    EXPECT_EQ(report[0].slot, 1);
    EXPECT_NEAR(SecondsBetween(Utc(2024, 5, 20, 20, 18, 11), next.aos), 0, 60);
    EXPECT_GT(SecondsBetween(next.los, report[1].pass.aos), 0) << "no pass overlaps it";

    EXPECT_EQ(plan.passSat, 1);
    EXPECT_LE(std::llabs(SecondsBetween(next.aos, plan.nextAos)), 1);
    EXPECT_LE(std::llabs(SecondsBetween(next.los, plan.nextLos)), 1);
}

namespace {
struct RunFigures {
    int listed = 0, received = 0;
    int missedInTheClear = 0; // not received, though no reception overlapped them
    std::string missed;       // the passes not received, for the failure message
};

// 48 hours as the tracker's heartbeat runs them: while idle the passes are planned every minute
// and the planned pass is received from its AOS (started at the first plan that finds it due)
// to its LOS, when the end of the reception plans again. A listed pass counts as received when
// a reception of its satellite ran from its AOS to its LOS (the report follows a pass that
// rises while another is followed from where it finds it, so a reception may start earlier).
RunFigures RunAsTheHeartbeat(const PassSearch& search, const wxDateTime& start, int hours)
{
    const int64_t end = EpochMilliseconds(start) + int64_t(hours) * 3600 * 1000;
    struct Reception {
        int slot;
        int64_t begin, aos, los;
    };
    std::vector<Reception> receptions;
    CPassPlanner planner;
    PassPlan plan;
    int64_t t = EpochMilliseconds(start);
    while (t < end) {
        planner.ActivateTimer(search, FromEpochMilliseconds(t), plan);
        const int64_t aos = EpochMilliseconds(plan.nextAos);
        const int64_t los = EpochMilliseconds(plan.nextLos);
        if (aos != 0 && aos < t + 60000 && los > t) {
            receptions.push_back({plan.passSat, std::max(aos, t), aos, los});
            t = los;
        } else {
            t += 60000;
        }
    }

    RunFigures figures;
    for (const PredictedPass& p : PredictPasses(search, start)) {
        const int64_t aos = EpochMilliseconds(p.pass.aos);
        if (aos >= end)
            continue;
        ++figures.listed;
        const int64_t los = EpochMilliseconds(p.pass.los);
        bool received = false, overlapped = false;
        for (const Reception& r : receptions) {
            received |= r.slot == p.slot && r.begin <= aos + 2000 && std::llabs(r.los - los) <= 2000;
            overlapped |= r.begin < los && r.los > aos;
        }
        figures.received += received;
        figures.missedInTheClear += !overlapped;
        if (!received)
            figures.missed += " " + p.label + " " + FormatLocal(p.pass.aos, "%d %H:%M").ToStdString() +
                              CFormat(" %.1f", p.pass.maxElevation);
    }
    return figures;
}
} // namespace

// Passes that overlap cannot all be received; of the rest, none is skipped.
TEST_F(PlannerFixture, FortyEightHoursReceiveTheListedPasses)
{
    ScopedTimeZone tz("UTC");
    search.minElevation = 5;
    for (int slot = 0; slot < 3; ++slot)
        search.active[slot] = true;
    const struct {
        const char* name;
        double lat, lon;
    } stations[] = {{"Munich", 48.14, 11.58}, {"London", 51.5, -0.1}};
    const wxDateTime start = Utc(2024, 5, 20, 1);
    for (const auto& station : stations) {
        search.stationLat = station.lat;
        search.stationLon = station.lon;
        const auto report = PredictPasses(search, start);
        ASSERT_FALSE(report.empty());
        ASSERT_GT(SecondsBetween(start, report[0].pass.aos), 0) << "the run starts clear of passes";
        const RunFigures figures = RunAsTheHeartbeat(search, start, 48);
        std::printf("%s: %d of %d listed passes received\n", station.name, figures.received, figures.listed);
        EXPECT_GT(figures.listed, 25) << station.name;
        EXPECT_GE(figures.received * 100, figures.listed * 85)
            << station.name << " missed:" << figures.missed;
        EXPECT_EQ(figures.missedInTheClear, 0) << station.name << " missed:" << figures.missed;
    }
}

TEST_F(PlannerFixture, SatelliteAlreadyUpIsFollowedFromAMinuteBack)
{
    search.active[1] = true;
    const auto passes = PredictPasses(search, Utc(2024, 5, 20, 0));
    ASSERT_FALSE(passes.empty());
    const wxDateTime now = FromEpochMilliseconds(EpochMilliseconds(passes[0].pass.aos) + 120000);
    CPassPlanner planner;
    PassPlan plan;
    planner.ActivateTimer(search, now, plan);
    EXPECT_EQ(SecondsBetween(now, planner.schedule[1][0].aos), -60);
    EXPECT_EQ(EpochMilliseconds(planner.schedule[1][0].los), EpochMilliseconds(passes[0].pass.los));
}

// A pass stopped by hand while its satellite is still up: every plan during the rest of it leaves
// it out and chooses the pass after it, the satellite keeps its four passes, and the other
// satellites' passes are planned as before.
TEST_F(PlannerFixture, APassLeftOutIsNotPlannedAgainWhileItsSatelliteIsUp)
{
    for (int slot = 0; slot < 3; ++slot)
        search.active[slot] = true;
    // The first pass that no other overlaps, so that nothing else is due during it.
    const auto report = PredictPasses(search, Utc(2024, 5, 20, 0));
    size_t k = 0;
    while (k + 1 < report.size() &&
           (EpochMilliseconds(report[k + 1].pass.aos) <= EpochMilliseconds(report[k].pass.los) ||
            (k > 0 && EpochMilliseconds(report[k - 1].pass.los) >= EpochMilliseconds(report[k].pass.aos))))
        ++k;
    ASSERT_LT(k + 1, report.size());
    const skeddat& pass = report[k].pass;
    const int slot = report[k].slot;
    const int64_t aos = EpochMilliseconds(pass.aos), los = EpochMilliseconds(pass.los);
    ASSERT_GT(los - aos, 300 * 1000);

    CPassPlanner planner;
    PassPlan plan;
    const wxDateTime during = FromEpochMilliseconds(aos + 120 * 1000);
    planner.ActivateTimer(search, during, plan);
    ASSERT_EQ(plan.passSat, slot) << "found again from a minute back";
    ASSERT_LT(EpochMilliseconds(plan.nextAos), EpochMilliseconds(during));
    const skeddat following = planner.schedule[slot][1];

    // What a plan after the pass's LOS chooses.
    PassPlan after;
    CPassPlanner().ActivateTimer(search, FromEpochMilliseconds(los + 1000), after);

    planner.LeaveOut(e.elements[slot], pass.los);
    const struct {
        const char* when;
        int64_t at;
    } times[] = {{"just stopped", aos + 120 * 1000},
                 {"half way", (aos + los) / 2},
                 {"10 s before LOS", los - 10 * 1000}};
    for (const auto& t : times) {
        SCOPED_TRACE(t.when);
        planner.ActivateTimer(search, FromEpochMilliseconds(t.at), plan);
        EXPECT_GT(EpochMilliseconds(plan.nextAos), t.at);
        EXPECT_EQ(EpochMilliseconds(plan.nextAos), EpochMilliseconds(after.nextAos));
        EXPECT_EQ(EpochMilliseconds(plan.nextLos), EpochMilliseconds(after.nextLos));
        EXPECT_EQ(plan.passSat, after.passSat);
        EXPECT_EQ(plan.passText, after.passText);
        EXPECT_EQ(EpochMilliseconds(planner.schedule[slot][0].aos), EpochMilliseconds(following.aos));
        EXPECT_GT(EpochMilliseconds(planner.schedule[slot][CPassPlanner::PASSES - 1].aos), 0)
            << "four passes";
    }

    // Another satellite's pass left out leaves this one planned.
    CPassPlanner other;
    other.LeaveOut(e.elements[(slot + 1) % 3], pass.los);
    other.ActivateTimer(search, during, plan);
    EXPECT_EQ(plan.passSat, slot);
    EXPECT_LT(EpochMilliseconds(plan.nextAos), EpochMilliseconds(during));

    // Taken back, it is planned again; once.
    EXPECT_TRUE(planner.TakeBack(during));
    EXPECT_FALSE(planner.TakeBack(during));
    planner.ActivateTimer(search, during, plan);
    EXPECT_EQ(plan.passSat, slot);
    EXPECT_LT(EpochMilliseconds(plan.nextAos), EpochMilliseconds(during));
}

// Two satellites up together, both passes stopped by hand in turn (the second taken at once after
// the first was stopped): each stays left out while its satellite is up, also when an element
// update between the stops and the LOS puts the satellites in other slots. Start Receiving takes
// back the pass stopped last, then the one before it.
TEST_F(PlannerFixture, PassesStoppedInTurnStayLeftOutWhateverSlotsTheirSatellitesTake)
{
    for (int slot = 0; slot < 3; ++slot)
        search.active[slot] = true;
    // Two minutes into the later of two overlapping passes, both up for 3 minutes more.
    const wxDateTime now = TwoSatellitesUp(search, Utc(2024, 5, 20, 0), 10, 120 * 1000, 180 * 1000);
    ASSERT_TRUE(now.IsValid()) << "no two satellites up together";
    const int64_t both = EpochMilliseconds(now);

    CPassPlanner planner;
    PassPlan plan;
    // Stops the pass that a plan at `t` takes, in view; returns its satellite's name.
    auto stopPlanned = [&](const CElements& sets, const wxDateTime& t) {
        planner.ActivateTimer(search, t, plan);
        EXPECT_LT(EpochMilliseconds(plan.nextAos), EpochMilliseconds(t)) << "a pass in view";
        planner.LeaveOut(sets.elements[plan.passSat], plan.nextLos);
        return sets.elements[plan.passSat].text[0];
    };
    const std::string first = stopPlanned(e, now);
    const std::string second = stopPlanned(e, now);
    ASSERT_NE(first, second) << "the other satellite's pass, in view";

    // The same sets in the reverse order, as an update that reorders the slots leaves them.
    CElements reordered;
    for (int slot = 0; slot < 3; ++slot)
        reordered.elements[slot] = e.elements[2 - slot];
    const struct {
        const char* what;
        const CElements* sets;
    } orders[] = {{"the slots as at the stops", &e}, {"the slots reordered", &reordered}};
    const int64_t times[] = {both + 1000, both + 90 * 1000, both + 170 * 1000};
    for (const auto& order : orders)
        for (int64_t at : times) {
            SCOPED_TRACE(std::string(order.what) + ", " + std::to_string((at - both) / 1000) + " s on");
            search.elements = order.sets->elements;
            planner.ActivateTimer(search, FromEpochMilliseconds(at), plan);
            EXPECT_GT(EpochMilliseconds(plan.nextAos), at)
                << "a pass left out planned again: " << plan.passText;
            for (int slot = 0; slot < 3; ++slot)
                EXPECT_GT(EpochMilliseconds(planner.schedule[slot][0].aos), at)
                    << order.sets->elements[slot].text[0];
        }

    // Taken back by hand: the pass stopped last, then the one before it.
    search.elements = reordered.elements;
    for (const std::string& name : {second, first}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(planner.TakeBack(now));
        planner.ActivateTimer(search, now, plan);
        EXPECT_LT(EpochMilliseconds(plan.nextAos), EpochMilliseconds(now));
        EXPECT_EQ(reordered.elements[plan.passSat].text[0], name);
    }
    EXPECT_FALSE(planner.TakeBack(now));
}

// Two satellites up together, the pass that ends later stopped first: Start Receiving takes back
// the pass stopped last while it is up, and once it has ended the one stopped before it, still up.
TEST_F(PlannerFixture, TakeBackPassesOverAStoppedPassThatHasEnded)
{
    for (int slot = 0; slot < 3; ++slot)
        search.active[slot] = true;
    const wxDateTime now = TwoSatellitesUp(search, Utc(2024, 5, 20, 0), 10, 60 * 1000, 60 * 1000);
    ASSERT_TRUE(now.IsValid()) << "no two satellites up together";
    CPassPlanner planner;
    PassPlan plan;
    planner.ActivateTimer(search, now, plan);
    struct Up {
        int slot;
        int64_t los;
    };
    std::vector<Up> up;
    for (int slot = 0; slot < 3; ++slot)
        for (const skeddat& pass : planner.schedule[slot])
            if (EpochMilliseconds(pass.aos) < EpochMilliseconds(now) &&
                EpochMilliseconds(now) < EpochMilliseconds(pass.los))
                up.push_back({slot, EpochMilliseconds(pass.los)});
    ASSERT_EQ(up.size(), 2u);
    std::sort(up.begin(), up.end(), [](const Up& a, const Up& b) { return a.los > b.los; });
    const Up stoppedFirst = up[0], stoppedLast = up[1];
    ASSERT_GT(stoppedFirst.los - stoppedLast.los, 120 * 1000) << "the passes end apart";
    planner.LeaveOut(e.elements[stoppedFirst.slot], FromEpochMilliseconds(stoppedFirst.los));
    planner.LeaveOut(e.elements[stoppedLast.slot], FromEpochMilliseconds(stoppedLast.los));

    const struct {
        const char* when;
        int64_t at;
        int planned;      // the slot of the pass taken back, planned at once; -1: none taken back
        bool thenAnother; // a second Start Receiving takes back another
    } cases[] = {
        {"both up", EpochMilliseconds(now), stoppedLast.slot, true},
        {"the pass stopped last has ended", stoppedLast.los + 60 * 1000, stoppedFirst.slot, false},
        {"both ended", stoppedFirst.los + 1000, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        CPassPlanner started = planner;
        const wxDateTime at = FromEpochMilliseconds(c.at);
        EXPECT_EQ(started.TakeBack(at), c.planned >= 0);
        if (c.planned >= 0) {
            started.ActivateTimer(search, at, plan);
            EXPECT_LT(EpochMilliseconds(plan.nextAos), c.at) << "a pass in view: " << plan.passText;
            EXPECT_EQ(plan.passSat, c.planned);
        }
        EXPECT_EQ(started.TakeBack(at), c.thenAnother);
    }
}

TEST_F(PlannerFixture, ASatelliteThatNeverSetsIsFollowedFor10000Seconds)
{
    // A geostationary satellite over the station's meridian.
    keps geo[CElements::SLOTS];
    geo[0].text[0] = "NOAA 19";
    const double num[10] = {0, 2024, 140.0, 0.0, 0, 0, 1.00273791, 0.0, 0, 0};
    std::copy(num, num + 10, geo[0].num);
    search.elements = geo;
    search.active[0] = true;
    search.stationLat = 0;
    double lat, lon, altitude, elevation;
    ASSERT_TRUE(GroundTrack(geo[0], 0, 0, Utc(2024, 5, 20, 0), &lat, &lon, &altitude, &elevation));
    search.stationLon = lon;
    CPassPlanner planner;
    PassPlan plan;
    const wxDateTime now = Utc(2024, 5, 20, 0);
    planner.ActivateTimer(search, now, plan);
    EXPECT_EQ(SecondsBetween(now, planner.schedule[0][0].aos), -60);
    EXPECT_EQ(SecondsBetween(planner.schedule[0][0].aos, planner.schedule[0][0].los), 10000);
    EXPECT_EQ(SecondsBetween(planner.schedule[0][3].aos, planner.schedule[0][3].los), 10000);
}

TEST(SatelliteSwitches, EmptySlotsStayOffAndEveryChangeIsStored)
{
    ScopedSettingsStore store("NIMBRAG");
    const CElements e = LoadTestElements(); // slot 3 empty
    EXPECT_TRUE(SatelliteActiveFromSettings(*store, 0, e.elements[0])) << "default TRUE";
    EXPECT_FALSE(SatelliteActiveFromSettings(*store, 3, e.elements[3])) << "empty slot";
    store->Write("Green", "true");
    EXPECT_FALSE(SatelliteActiveFromSettings(*store, 2, e.elements[2])) << "only TRUE in capitals counts";

    EXPECT_FALSE(ToggleSatellite(true, 0, e.elements[0], *store));
    EXPECT_EQ(store->Read("Blue", ""), "FALSE");
    EXPECT_TRUE(ToggleSatellite(false, 0, e.elements[0], *store));
    EXPECT_EQ(store->Read("Blue", ""), "TRUE");
    EXPECT_FALSE(ToggleSatellite(false, 3, e.elements[3], *store));
    EXPECT_EQ(store->Read("Red", ""), "FALSE");

    long minElevation = 5;
    SetMinElevation(minElevation, 15, *store);
    EXPECT_EQ(minElevation, 15);
    EXPECT_EQ(store->Read("iElevation", 0L), 15);
}

// The coarse search skips the model only where the answer is sure: every answer equals the plain
// question, on orbits up to the eccentricity the bound allows, low and high, for stations from
// pole to pole and minimum elevations from below the horizon to the zenith.
TEST(CoarseSearch, AnswersAsTheModelDoes)
{
    const CElements e = LoadTestElements();
    std::vector<std::vector<double>> sets;
    for (int i = 0; i < 3; ++i)
        sets.emplace_back(e.elements[i].num, e.elements[i].num + 10);
    const double variants[][3] = {
        // eccentricity, inclination, mean motion
        {0.1, 63.4, 11.0}, {0.09, 98.7, 14.0}, {0.0, 0.0, 1.00273791}, {0.001, 140.0, 16.3},
        {0.05, 90.0, 2.0}, {0.3, 63.4, 2.0}, // beyond the bound: asks the model every time
    };
    for (const auto& v : variants) {
        std::vector<double> set = sets[1];
        set[7] = v[0];
        set[3] = v[1];
        set[6] = v[2];
        sets.push_back(set);
    }
    const double stations[][2] = {{51.5, -0.1}, {-33.5, 174.75}, {0, 0}, {90, 0}, {-89.9, 10}};
    const int64_t start = EpochMilliseconds(Utc(2024, 5, 20, 0, 0, 7)) + 123;
    int above = 0;
    for (const auto& set : sets)
        for (const auto& st : stations)
            for (long minimum : {-100L, -10L, 0L, 5L, 30L, 89L}) {
                const CSatPos model(0, set.data(), st[0], st[1], 5);
                CoarseSearch coarse(model, minimum);
                for (int64_t s = 0; s < 2 * 86400; s += 60) {
                    const wxDateTime t = FromEpochMilliseconds(start + s * 1000);
                    const bool want = ElevationAt(model, t) > static_cast<double>(minimum);
                    ASSERT_EQ(coarse.Above(t), want) << set[7] << " " << st[0] << " " << minimum << " " << s;
                    above += want;
                }
            }
    EXPECT_GT(above, 1000);
}
