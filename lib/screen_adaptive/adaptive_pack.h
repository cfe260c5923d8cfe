// Packing a whole screen (any number of 80-column rows, up to 64 KiB) into one adaptive screen
// stream: the screen's cells as literal cells and matches, every decision coded with its
// probability of the table. The parse is repeated under the costs the last coding showed, up to
// ten times or until three in a row gain nothing, and the shortest stream kept. The unpacking and its faults are in adaptive_unpack.h.
// Memory only; the output depends on the input alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "adaptive_code.h"
#include "adaptive_parse.h"

namespace screen_adaptive {

struct PackedScreen {
  bool ok = false;  // false when the screen is no whole number of rows, or too large
  std::vector<std::uint8_t> stream;
  std::vector<Token> tokens;      // the end code apart
  double reckonedBits = 0;        // what the last parse reckoned its tokens would cost
  double idealBits = 0;           // what the coded decisions cost at the probabilities they had
  std::size_t decisions = 0;      // coded bits
  int parses = 0;                 // parses tried
};

// A screen of rows 80 cells wide: at least one row, at most kMaxScreenBytes bytes.
bool IsScreenSize(std::size_t bytes);

// The decisions the routine decodes for the tokens, in its order, with their probabilities;
// with cells, also the cell each one codes (the cell its token starts at).
std::vector<Decision> CodeTokens(std::span<const std::uint8_t> screen, std::span<const Token> tokens,
                                 std::vector<std::uint32_t>* cells = nullptr);

PackedScreen PackScreen(std::span<const std::uint8_t> screen);

}  // namespace screen_adaptive
