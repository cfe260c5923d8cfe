// The fixed tables of the screen model, built by the same integer steps the 8086 routine takes
// at its start: the squash of every mixed logit x (-2048..2047, 1/256 of a nat: the two halves
// of a Laplace curve, e^(x/256)/2 below 0 and 1 - e^(-x/256)/2 above) and the stretch that
// inverts it, eight times its x, for every 12-bit probability. Memory only.
#pragma once

#include <array>
#include <cstdint>

namespace screen_model {

inline constexpr int kSquashBias = 2048;  // squash is indexed by x + 2048, x in -2048..2047

struct ModelTables {
  std::array<std::int16_t, 4096> stretch{};  // by p (probability of a 1, in 1/4096): 8x
  std::array<std::uint16_t, 4096> squash{};  // by x + 2048: p, 1..4095
};

const ModelTables& Tables();

}  // namespace screen_model
