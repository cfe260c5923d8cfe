// Adaptive screen streams made by hand: decisions coded through the probability table in the
// order the unpacker reads them, as the packer codes its tokens, but with any flag, offset or
// length, the wrong ones too. The tests make the unpacker's faults with it, and check it against
// the packer on the streams they agree on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "adaptive_code.h"
#include "adaptive_parse.h"

namespace screen_adaptive_test {

using Bytes = std::vector<std::uint8_t>;

struct HandStream {
  screen_adaptive::Table table = screen_adaptive::StartTable();
  std::vector<screen_adaptive::BitRecord> bits;

  // One decision at its place of the table, with the probability the place has, which it moves.
  void Decide(std::size_t entry, bool bit);
  // A tree's 8 decisions for the value, from its top bit.
  void Tree(std::size_t base, std::uint8_t value);
  // The Elias-gamma code of value (at least 1, of any length): for each bit after the leading 1
  // the flag 1 and the bit, then the flag 0 unless ended is false (a code still going on).
  void Gamma(std::size_t base, std::uint64_t value, bool ended = true);

  // A literal cell with its attribute from the tree, or "as before" (whatever the cell before).
  void Literal(std::uint8_t character, std::uint8_t attribute);
  void LiteralAsBefore(std::uint8_t character);
  void Match(std::uint64_t offset, std::uint64_t length);
  void End();

  Bytes Stream() const;
};

// The screen's tokens coded by hand (an attribute equal to the one before always "as before"),
// the end code after them.
HandStream TokensByHand(std::span<const std::uint8_t> screen, std::span<const screen_adaptive::Token> tokens);

}  // namespace screen_adaptive_test
