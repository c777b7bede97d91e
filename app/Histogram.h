// Counts of whole-number values (nanoseconds, allocations) in fixed space, however many are added:
// values below 128 each have a bin of their own, larger ones share bins 1/128 of their size wide, so
// a quantile is read to within 0.4 % of the value. The count, the sum (so the mean) and the largest
// value are kept exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace App {

class Histogram {
public:
    static constexpr int kExactBits = 7;                           // values below 2^7 are exact
    static constexpr int kTopBits = 40;                            // values from 2^40 on share the top bin
    static constexpr size_t kBins = (kTopBits - kExactBits + 2) << kExactBits;

    void Add(uint64_t value);
    void Clear();

    uint64_t count() const { return m_Count; }
    uint64_t max() const { return m_Max; }
    uint64_t sum() const { return m_Sum; }
    double mean() const { return m_Count ? static_cast<double>(m_Sum) / static_cast<double>(m_Count) : 0.0; }
    // The value at rank q × (count - 1) of the values in order (the middle of its bin); 0 when empty.
    double Quantile(double q) const;

private:
    static size_t BinOf(uint64_t value);
    static double MiddleOf(size_t bin);

    std::array<uint32_t, kBins> m_Bins{};
    uint64_t m_Count = 0, m_Sum = 0, m_Max = 0;
};

}  // namespace App
