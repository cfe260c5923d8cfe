// The adaptive screen code's tokens and its parse: the cheapest way to say a screen in literal
// cells and matches, reckoned with fixed bit costs for each probability of the table in each
// stretch of cells (taken from how an earlier coding of the screen used them there), as one
// dynamic programme over the cells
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

// The costs along a screen: each stretch of cells has costs of its own, since the coder's
// probabilities move as it goes (most from one screen of a set to the next).
struct StretchCosts {
  std::size_t cells = 0;     // cells in a stretch; stretch k covers cells k * cells on
  std::vector<Costs> costs;  // one for each stretch (the last one goes on to the end)
};

// Cells in a stretch: on 16 real screens one under the other the parse under the costs of each
// 1000 cells gave 2.6 % less than under one set of costs for all (500: the same, 2000: 2.4 %),
// on the screens alone 0.6 %.
inline constexpr std::size_t kStretchCells = 1000;

StretchCosts StartCosts();  // every decision a bit, all along
// What the decisions of a coding cost on average at each place in each stretch, for the next
// parse; cells gives the cell each decision codes (the one its token starts at).
StretchCosts CostsOf(std::span<const Decision> decisions, std::span<const std::uint32_t> cells, std::size_t stretchCells);

// The bits a gamma code of value (at least 1) costs, at base kOffsetCode or kLengthCode.
double GammaCost(const Costs& costs, std::size_t base, std::uint32_t value);

// The cheapest tokens for the screen's cells (2 bytes each) under the costs of each cell's
// stretch; reckoned gets their bits, the end code included. Offsets reach at most window cells
// back.
std::vector<Token> Parse(std::span<const std::uint8_t> screen, const StretchCosts& costs, std::size_t window,
                         double* reckoned);

}  // namespace screen_adaptive
