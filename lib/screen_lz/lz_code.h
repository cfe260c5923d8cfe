// The screen LZ code: what each token costs in bits and how it is written. A stream is a run of
// tokens, coded as bits (most significant first, in bit bytes) and literal bytes, in the one
// order the 8086 routine takes them: whenever it needs a bit and has none left it takes the next
// stream byte as 8 new bits, and a literal is the next stream byte.
//   literal      0, then the byte (the first token of a plane is a literal, without the 0)
//   match        1, the offset code, the length code: copy length bytes from offset cells back
//   end          1, an offset code of 9 pairs: the plane (or the screen) is complete
// The offset code of o cells (1..16352) writes t = o + 31 (6 to 14 significant bits) without its
// leading 1 and with every bit inverted: the first 5 bits as they come, then each further bit
// after a 1; a 0 ends it. The length code of a match of L bytes (2 or more) writes n = L - 1 the
// same way, not inverted and with no bit before the first 1: a 1 before each bit after its
// leading 1, then a 0 (an Elias-gamma code whose flags and bits alternate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace screen_lz {

inline constexpr std::size_t kMinMatch = 2;
inline constexpr std::size_t kMaxOffsetCells = 16352;
inline constexpr unsigned kOffsetFirstBits = 5;
// 1, 5 bits and 9 pairs, then the 0 after them: the shortest code the routine takes for the end.
inline constexpr unsigned kEndPairs = 9;
inline constexpr std::size_t kEndBits = 1 + kOffsetFirstBits + 2 * kEndPairs + 1;
inline constexpr std::size_t kLiteralFlagBits = 1;

// Bits of the Elias-gamma code of n (n >= 1): 2 floor(log2 n) + 1.
std::size_t GammaBits(std::size_t n);
std::size_t OffsetBits(std::size_t offsetCells);  // 1..kMaxOffsetCells
std::size_t LengthBits(std::size_t length);       // length >= kMinMatch
// A match token, its flag included.
inline std::size_t MatchBits(std::size_t offsetCells, std::size_t length) {
  return 1 + OffsetBits(offsetCells) + LengthBits(length);
}

// Writes a stream: bits go into the current bit byte (a new one is put at the end of the stream
// when the last is full), literal bytes at the end of the stream.
struct StreamWriter {
  std::vector<std::uint8_t> bytes;
  std::size_t bitByte = 0;  // where the current bit byte is
  unsigned bitsLeft = 0;    // bits of it still free
  std::size_t codeBits = 0;     // bits written, literal bytes apart
  std::size_t literalBytes = 0;
};

void WriteBit(StreamWriter& w, unsigned bit);
void WriteLiteral(StreamWriter& w, std::uint8_t value);
void WriteGamma(StreamWriter& w, std::size_t n);
void WriteOffset(StreamWriter& w, std::size_t offsetCells);
void WriteMatch(StreamWriter& w, std::size_t offsetCells, std::size_t length);
void WriteEnd(StreamWriter& w);

}  // namespace screen_lz
