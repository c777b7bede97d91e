// The range of level numbers. The stored level and --level are kept in it, so the level arithmetic
// (one more after each win) never overflows and every level has its platforms.
#pragma once

namespace Game {

inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 1'000'000;

}  // namespace Game
