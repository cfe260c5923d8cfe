// The word-wise ANS coder the VGA picture codes share, exactly as their 8086 routines decode:
// binary decisions, each at a probability of a 1 in 65536ths, into a stream of 16-bit words and
// back. How the probabilities are found and how they move is each code's own. Memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace word_ans {

// One coded decision as the coder sees it: its probability of a 1, and the bit.
struct BitRecord {
  std::uint16_t probability;
  bool bit;
};

// The stream: the coder's 32-bit state as two words (low word first, each low byte first),
// then the words it takes in, in the order the routine reads them.
std::vector<std::uint8_t> EncodeBits(std::span<const BitRecord> bits);

// The coder's state once every decision is decoded from a whole stream.
inline constexpr std::uint32_t kFinalState = 0x10000;

// The routine's decoder: state x of 32 bits, at least 65536 before each bit; with s = x mod
// 65536 the bit is 1 when s < p, and x becomes f * (x >> 16) + s - c with f = p, c = 0 for a 1
// and f = 65536 - p, c = p for a 0; then, when x < 65536, x = x * 65536 + the next word.
struct Decoder {
  std::span<const std::uint8_t> stream;
  std::size_t next = 0;  // the next stream byte to read
  std::uint32_t state = 0;
  bool cutOff = false;    // it wanted a byte past the stream's end
  std::size_t cutAt = 0;  // the stream offset of the first byte missing

  bool Start();  // reads the state's two words; false when the stream is shorter
  // Decodes one bit at that probability; cutOff when the word after it is missing.
  bool Bit(std::uint16_t probability);
};

// Bits the coder spends on a bit of the given value at the given probability, ideally.
double BitCost(std::uint16_t probability, bool bit);

}  // namespace word_ans
