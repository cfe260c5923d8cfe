// The optimal parse of one sequence of screen bytes: the tokens whose stream is shortest under
// the code's exact bit costs, found as one dynamic programme over the positions, from the end
// back to the start. A match at position p reaches offset cells back, a cell being `unit` bytes
// of the sequence (2 for the interleaved screen, whose matches copy from whole cells back; 1 for
// a plane).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace screen_lz {

struct Token {
  std::size_t length = 1;  // bytes it puts out
  std::size_t offset = 0;  // cells back; 0 for a literal
};

struct Parse {
  std::vector<Token> tokens;
  std::size_t bits = 0;  // of the tokens and the end code, the literal bytes' 8 bits included
};

// The first token is a literal, without its flag. An empty sequence is no tokens and the end.
Parse OptimalParse(std::span<const std::uint8_t> sequence, std::size_t unit);

// The bits of a given token list and its end code (the same reckoning as OptimalParse).
std::size_t TokenBits(std::span<const Token> tokens);

}  // namespace screen_lz
