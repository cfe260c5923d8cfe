// The adaptive screen code's tokens and its parse: the cheapest way to say a screen in literal
// cells and matches, reckoned with fixed bit costs for each probability of the table (taken
// from how an earlier coding of the screen used them), as one dynamic programme over the cells
// from the last to the first; the offsets tried at a cell are those of the nearest earlier cells
// that equal it, and each length takes the cheapest offset that reaches it. Memory only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "adaptive_code.h"

namespace screen_adaptive {

// A literal cell (offset 0, length 1) or a match: length cells copied from offset cells back.
struct Token {
  std::uint32_t offset = 0;
  std::uint32_t length = 1;
};

// One coded decision: its place in the table, its bit and the probability it had.
struct Decision {
  std::uint16_t entry;
  std::uint8_t probability;
  bool bit;
};

// Bits a decision costs at each place of the table, for a 0 and for a 1.
struct Costs {
  std::array<std::array<float, 2>, kTableBytes> bit{};
};

Costs StartCosts();  // every decision a bit
// What the decisions of a coding cost on average at each place, for the next parse.
Costs CostsOf(std::span<const Decision> decisions);

// The bits a gamma code of value (at least 1) costs, at base kOffsetCode or kLengthCode.
double GammaCost(const Costs& costs, std::size_t base, std::uint32_t value);

// The cheapest tokens for the screen's cells (2 bytes each) under the costs; reckoned gets
// their bits, the end code included. Offsets reach at most window cells back.
std::vector<Token> Parse(std::span<const std::uint8_t> screen, const Costs& costs, std::size_t window,
                         double* reckoned);

}  // namespace screen_adaptive
