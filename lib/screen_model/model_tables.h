// The fixed tables of the screen model, built by the same integer steps the 8086 routine takes
// at its start: the stretch of every 12-bit probability (a harmonic-sum logit, eight times its
// value), the squash that inverts it, and the counters' rates. Memory only.
#pragma once

#include <array>
#include <cstdint>

namespace screen_model {

inline constexpr int kSquashBias = 2048;  // squash is indexed by x + 2048, x in -2048..2047

struct ModelTables {
  std::array<std::int16_t, 4096> stretch{};  // by p (probability of a 1, in 1/4096), 8 * logit
  std::array<std::uint16_t, 4096> squash{};  // by x + 2048: the p whose stretch first reaches 8x
  std::array<std::uint16_t, 16> rate{};      // by a counter's count n: 65536 * 2 / (2 n' + 1)
  std::array<std::uint8_t, 16> next{};       // by n: n' = min(n + 1, 15)
};

const ModelTables& Tables();

}  // namespace screen_model
