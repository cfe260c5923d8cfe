// The adaptive screen code's coder: the probability table (where each decision's probability
// lives, as the 8086 routine keeps it), how a probability moves after a bit, and the ANS coder
// that turns the bits and their probabilities into stream bytes and back, exactly as the
// routine does in 16-bit arithmetic. Memory only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace screen_adaptive {

inline constexpr std::size_t kRowBytes = 160;  // 80 cells of a character and an attribute
inline constexpr std::size_t kCellBytes = 2;
// The largest screen: whole rows in one 64 KiB segment.
inline constexpr std::size_t kMaxScreenBytes = 65536 / kRowBytes * kRowBytes;

// The table: one byte a probability, each the chance of a 1 in 256ths, all 80h at the start.
// A tree's node n (1 to 255) is at its base + n; the byte at the base itself is a flag's.
inline constexpr std::size_t kMatchFlag = 0x000;      // 1: a match, 0: a literal cell
inline constexpr std::size_t kCharacterTree = 0x000;  // a literal cell's character
inline constexpr std::size_t kSameAttribute = 0x100;  // 1: the attribute of the cell before
inline constexpr std::size_t kAttributeTree = 0x100;  // otherwise the attribute
// The two Elias-gamma codes: at base + 2k the flag "a further bit" of step k, at base + 2k + 1
// that bit (the value's bits from the top, after its leading 1).
inline constexpr std::size_t kOffsetCode = 0x200;
inline constexpr std::size_t kLengthCode = 0x240;
inline constexpr std::size_t kTableBytes = 0x260;
// The place of step k's flag in a gamma code (its bit after that flag is the next place).
inline std::size_t GammaPlace(std::size_t base, int k) { return base + 2 * static_cast<std::size_t>(k); }
inline constexpr std::uint8_t kStartProbability = 0x80;

// Offsets count cells back; the offset code of 65536 (16 bits of 0 after the leading 1, which
// the routine's 16-bit register loses) ends the stream.
inline constexpr std::uint32_t kEndOffset = 65536;
inline constexpr int kOffsetBits = 16;  // value bits at most, the end code's
inline constexpr int kLengthBits = 15;  // a length is at most 32720 cells

using Table = std::array<std::uint8_t, kTableBytes>;
Table StartTable();

// The probability after a bit: toward 256 by (255 - p) / 8 after a 1, toward 0 by p / 8
// after a 0 (both rounded down), so it stays within 7 to 248.
std::uint8_t Moved(std::uint8_t probability, bool bit);

// The bits of a whole stream in the order the routine decodes them, each with the probability
// it had; written backwards into ANS bytes by Finish.
struct BitRecord {
  std::uint8_t probability;
  bool bit;
};

// The stream: the coder's state as a word (low byte first), then the bytes it takes in, in
// the order the routine reads them.
std::vector<std::uint8_t> EncodeBits(std::span<const BitRecord> bits);

// The routine's decoder: state x of 16 bits, at least 256 before each bit; with s = x mod 256
// the bit is 1 when s < p, and x becomes f * (x / 256) + s - c with f = p, c = 0 for a 1 and
// f = 256 - p, c = p for a 0; then, when x < 256, x = x * 256 + the next byte.
struct Decoder {
  std::span<const std::uint8_t> stream;
  std::size_t next = 0;     // the next stream byte to read
  std::uint16_t state = 0;
  bool cutOff = false;      // it wanted a byte past the stream's end
  std::size_t cutAt = 0;    // the stream offset it wanted

  bool Start();  // reads the state's word; false when the stream is shorter
  // Decodes one bit and moves its probability; cutOff when the byte after it is missing.
  bool Bit(std::uint8_t& probability);
};

// Bits the coder spends on a bit of the given value at the given probability, ideally.
double BitCost(std::uint8_t probability, bool bit);

}  // namespace screen_adaptive
