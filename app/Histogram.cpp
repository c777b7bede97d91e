/*
 * Sorts whole numbers into bins whose width doubles at each power of two from 256 up to the top,
 * and reads quantiles back by walking the bins in value order. MiddleOf undoes BinOf, so the two
 * must change together.
 */
#include "app/Histogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace App {

namespace {
constexpr uint64_t kExact = uint64_t{1} << Histogram::kExactBits;
}

size_t Histogram::BinOf(uint64_t value) {
    if (value < kExact) return static_cast<size_t>(value);
    const int top = std::min(static_cast<int>(std::bit_width(value)) - 1, kTopBits);   // value in [2^top, 2^(top+1))
    // For 300, top is 8 and shift 1: 300 >> 1 is 150, 22 past 128, so the bin is 2 × 128 + 22 =
    // 278. MiddleOf gives 300.5 for it.
    const int shift = top - kExactBits;
    // From 2^41 on the offset would run past the array; the cap keeps such values in the last bin,
    // 4479.
    const uint64_t within = std::min<uint64_t>((value >> shift) - kExact, kExact - 1);
    return static_cast<size_t>(((shift + 1) << kExactBits) + within);
}

double Histogram::MiddleOf(size_t bin) {
    if (bin < kExact) return static_cast<double>(bin);
    const int shift = static_cast<int>(bin >> kExactBits) - 1;
    const uint64_t first = (kExact + (bin & (kExact - 1))) << shift;
    return static_cast<double>(first) + (std::ldexp(1.0, shift) - 1.0) / 2.0;
}

void Histogram::Add(uint64_t value) {
    uint32_t& bin = m_Bins[BinOf(value)];
    if (bin != UINT32_MAX) ++bin;   // four billion values in one bin: the quantiles stay near enough
    ++m_Count;
    m_Sum += value;
    m_Max = std::max(m_Max, value);
}

void Histogram::Clear() { *this = Histogram{}; }

double Histogram::Quantile(double q) const {
    if (m_Count == 0) return 0.0;
    const auto rank = static_cast<uint64_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(m_Count - 1) + 0.5);
    uint64_t seen = 0;
    for (size_t bin = 0; bin < kBins; ++bin) {
        seen += m_Bins[bin];
        // A lone 300 would read as 300.5 without the cap.
        if (seen > rank) return std::min(MiddleOf(bin), static_cast<double>(m_Max));
    }
    return static_cast<double>(m_Max);
}

}  // namespace App
