// The bit costs and the writer of the screen LZ code (see header).
#include "lz_code.h"

#include <bit>

namespace screen_lz {
namespace {

unsigned SignificantBits(std::size_t n) { return static_cast<unsigned>(std::bit_width(n)); }

// The bits of value below its leading 1, highest first: the first `plain` of them as they are,
// each further one after a 1-flag, and a 0-flag at the end. invert flips the bits (not the
// flags).
void WriteFlaggedTail(StreamWriter& w, std::size_t value, unsigned plain, bool invert) {
  const unsigned tail = SignificantBits(value) - 1;
  for (unsigned i = 0; i < tail; ++i) {
    const unsigned shift = tail - 1 - i;
    if (i >= plain) WriteBit(w, 1);
    const unsigned bit = static_cast<unsigned>((value >> shift) & 1u);
    WriteBit(w, invert ? bit ^ 1u : bit);
  }
  WriteBit(w, 0);
}

}  // namespace

std::size_t GammaBits(std::size_t n) { return 2 * (SignificantBits(n) - 1) + 1; }

std::size_t OffsetBits(std::size_t offsetCells) {
  const unsigned tail = SignificantBits(offsetCells + 31) - 1;  // 5 or more
  return kOffsetFirstBits + 2 * (tail - kOffsetFirstBits) + 1;
}

std::size_t LengthBits(std::size_t length) { return GammaBits(length - 1); }

void WriteBit(StreamWriter& w, unsigned bit) {
  if (w.bitsLeft == 0) {
    w.bitByte = w.bytes.size();
    w.bytes.push_back(0);
    w.bitsLeft = 8;
  }
  --w.bitsLeft;
  if (bit != 0) w.bytes[w.bitByte] = static_cast<std::uint8_t>(w.bytes[w.bitByte] | (1u << w.bitsLeft));
  ++w.codeBits;
}

void WriteLiteral(StreamWriter& w, std::uint8_t value) {
  w.bytes.push_back(value);
  ++w.literalBytes;
}

void WriteGamma(StreamWriter& w, std::size_t n) { WriteFlaggedTail(w, n, 0, false); }

void WriteOffset(StreamWriter& w, std::size_t offsetCells) {
  WriteFlaggedTail(w, offsetCells + 31, kOffsetFirstBits, true);
}

void WriteMatch(StreamWriter& w, std::size_t offsetCells, std::size_t length) {
  WriteBit(w, 1);
  WriteOffset(w, offsetCells);
  WriteGamma(w, length - 1);
}

void WriteEnd(StreamWriter& w) {
  WriteBit(w, 1);
  // t = 2^14 (a 1 and 14 zeros), inverted: the 5 first bits and the 9 paired bits all 1.
  WriteFlaggedTail(w, std::size_t{1} << (kOffsetFirstBits + kEndPairs), kOffsetFirstBits, true);
}

}  // namespace screen_lz
