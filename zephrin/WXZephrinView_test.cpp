// The chart view's window-free rules: the zoom steps and the record status text.
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"

#include <gtest/gtest.h>

#include <vector>

// Each zoom-in divides by 1.3: 5 gives 3.846, then 2.959, then 2.276. The last check wants
// zoom-out to equal the product taken in double and rounded to float, exactly.
TEST(ChartZoom, StepsByAFactorOfOnePointThreeInDoublePrecision)
{
    float scale = 5;
    const float expected[] = {3.846f, 2.959f, 2.276f};
    for (float want : expected) {
        scale = ZoomedIn(scale);
        EXPECT_NEAR(scale, want, 0.0005f);
    }
    EXPECT_NE(scale, 5.0f);
    EXPECT_FLOAT_EQ(ZoomedOut(99), 128.7f);
    EXPECT_EQ(ZoomedOut(99), static_cast<float>(static_cast<double>(99.0f) * 1.3));
}

// At or beyond a limit the scale comes back unchanged. Just inside it, one full step is taken even
// past the limit: 99 × 1.3 = 128.7 is over 100, and 0.0151 / 1.3 is about 0.0116, below 0.015.
TEST(ChartZoom, LimitsRefuseAtTheBoundAndOneStepMayPassIt)
{
    struct Case {
        float scale;
        bool zoomIn;
        float expected;
    };
    const Case cases[] = {
        {0.015f, true, 0.015f}, // refused at the limit
        {0.0151f, true, static_cast<float>(0.0151f / 1.3)},
        {100.0f, false, 100.0f}, // refused at the limit
        {99.0f, false, static_cast<float>(99.0f * 1.3)},
        {150.0f, false, 150.0f},
        {0.001f, true, 0.001f},
    };
    for (const Case& c : cases) {
        const float got = c.zoomIn ? ZoomedIn(c.scale) : ZoomedOut(c.scale);
        EXPECT_EQ(got, c.expected) << c.scale << (c.zoomIn ? " in" : " out");
    }
    EXPECT_NEAR(ZoomedIn(0.0151f), 0.0116f, 0.0001f);
}

// The tables hold a label past each count, so the cases show that only the first vectorCount or
// scalarCount entries are used. Without vector labels, or with scatterometer times, the scalar
// label is shown. An index outside every table gives an empty text.
TEST(RecordStatus, LabelAndMatchText)
{
    std::vector<wxString> vectors(WXZephrinDoc::kMaxLabels), scalars(WXZephrinDoc::kMaxLabels);
    vectors[0] = "Mar-05 18:00";
    vectors[1] = "Mar-06 00:00";
    scalars[0] = "Mar-05 18:00";
    scalars[1] = "Mar-06 06:00";
    scalars[2] = "Mar-06 12:00";
    // Left over from an earlier, longer file: never shown.
    vectors[2] = "Jan-01 00:00";

    struct Case {
        bool loaded;
        int vectorCount, scalarCount, index;
        bool scatterometer;
        const char* expected;
    };
    const Case cases[] = {
        {false, 2, 3, 0, false, "NO GRIB LOADED"},
        {true, 2, 3, 0, false, "Mar-05 18:00 Matched overlay."},
        {true, 2, 3, 1, false, "Mar-06 00:00 UNMATCHED!"},
        {true, 2, 0, 1, false, "Mar-06 00:00"}, // no scalar labels: no match text
        {true, 0, 3, 2, false, "Mar-06 12:00"}, // scalar labels only
        {true, 2, 3, 0, true, "Mar-05 18:00"},  // scatterometer times: the scalar label
        {true, 2, 3, 2, false, " UNMATCHED!"},  // past the vector labels: stale label not shown
        {true, 2, 3, 5, false, " UNMATCHED!"},
        {true, 0, 3, 7, false, ""}, // past every table
        {true, 0, 3, -1, false, ""},
        {true, 0, 3, WXZephrinDoc::kMaxLabels + 5, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordStatusText(c.loaded, vectors.data(), c.vectorCount, scalars.data(), c.scalarCount,
                                   c.index, c.scatterometer),
                  wxString(c.expected))
            << c.vectorCount << "/" << c.scalarCount << " at " << c.index;
}

// Every slot starts as "stale", so an empty result proves that the index, checked against both the
// count and the table size, kept LabelAt from reading it. A null table also gives an empty text.
TEST(RecordStatus, LabelAtKeepsWithinTheCountAndTheTable)
{
    std::vector<wxString> labels(WXZephrinDoc::kMaxLabels, "stale");
    labels[0] = "a";
    EXPECT_EQ(LabelAt(labels.data(), 1, 0), "a");
    EXPECT_EQ(LabelAt(labels.data(), 1, 1), "");
    EXPECT_EQ(LabelAt(labels.data(), 1, -1), "");
    EXPECT_EQ(LabelAt(labels.data(), 1000, WXZephrinDoc::kMaxLabels), "");
    EXPECT_EQ(LabelAt(nullptr, 1, 0), "");
}
