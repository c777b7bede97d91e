// The report's histograms: quantiles near the exact ones of the sorted values, exact counts, sums
// and maxima, in the same space whatever is added.
#include "app/Histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Nearest-rank quantile, sorted on a by-value copy so the caller's order stays. For 15 values and
// q = 0.5 the index is 0.5 * 14 + 0.5 = 7.5, cut to 7. The list must not be empty, since size() -
// 1 would wrap around.
double Exact(std::vector<uint64_t> values, double q) {
    std::sort(values.begin(), values.end());
    return static_cast<double>(values[static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5)]);
}

TEST(Histogram, QuantilesAreWithinTheBinWidthOfTheSortedValues) {
    // The fixed seed gives the same engine output on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    struct Case {
        const char* name;
        std::vector<uint64_t> values;
    };
    std::vector<Case> cases;
    {
        std::lognormal_distribution<double> frameNs(std::log(2e6), 0.6);   // frames around 2 ms with a long tail
        std::vector<uint64_t> v;
        for (int i = 0; i < 20000; ++i) v.push_back(static_cast<uint64_t>(frameNs(random)));
        cases.push_back({"frame times", v});
    }
    cases.push_back({"small counts are exact", {0, 0, 0, 1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 127}});
    cases.push_back({"one value", {123456789}});
    cases.push_back({"beyond the top bin", {1, 2, uint64_t{1} << 50, uint64_t{1} << 60}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App::Histogram h;
        uint64_t sum = 0;
        for (uint64_t v : c.values) {
            h.Add(v);
            sum += v;
        }
        EXPECT_EQ(h.count(), c.values.size());
        EXPECT_EQ(h.sum(), sum);
        EXPECT_EQ(h.max(), *std::max_element(c.values.begin(), c.values.end()));
        for (double q : {0.0, 0.5, 0.9, 0.99, 1.0}) {
            const double exact = Exact(c.values, q);
            // Values below 128 must come back exactly, and those below 2^41 within 1/128 of
            // themselves: for 123456789 that is about 964506 either way. Larger ones, such as
            // 2^50, are held only to the limit below, that no quantile exceeds the recorded
            // maximum.
            if (exact < 128) {
                EXPECT_EQ(h.Quantile(q), exact) << q;
            } else if (exact < static_cast<double>(uint64_t{1} << 41)) {
                EXPECT_NEAR(h.Quantile(q), exact, exact / 128) << q;
            }
            EXPECT_LE(h.Quantile(q), static_cast<double>(h.max())) << q;
        }
    }
}

TEST(Histogram, EmptyAndClearedReadZero) {
    App::Histogram h;
    EXPECT_EQ(h.Quantile(0.5), 0.0);
    EXPECT_EQ(h.mean(), 0.0);
    h.Add(1000);
    h.Add(3000);
    EXPECT_EQ(h.mean(), 2000.0);
    // The quantile is read again after this because bins left filled would not show in the count
    // or the maximum.
    h.Clear();
    EXPECT_EQ(h.count(), 0u);
    EXPECT_EQ(h.max(), 0u);
    EXPECT_EQ(h.Quantile(0.99), 0.0);
}

}  // namespace
