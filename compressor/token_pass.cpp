// Token pass logic. The greedy rule (at a byte of index k: a run of the largest c up to 31 if the
// next two bytes are equal to it, else a pair if the next one is, else a single) is the same as
// cutting every maximal run of equal bytes into 34-byte run tokens and then coding the rest of
// it (a shorter run token, a pair, a single, or nothing), which is how it is done here.
#include "token_pass.h"

#include <cstring>

namespace varnox {
namespace {

void PutRunToken(BlockWriter& writer, unsigned index, unsigned c) {
  PutByte(writer, kRunMark);
  PutByte(writer, static_cast<std::uint8_t>(index));
  PutByte(writer, static_cast<std::uint8_t>(c));
}

// Codes the rest of a run (below 34 bytes).
void PutRunTail(TokenEncoder& encoder, BlockWriter& writer) {
  const auto index = static_cast<unsigned>(encoder.runIndex);
  const auto k = static_cast<std::uint8_t>(index);
  switch (encoder.runLength) {
    case 0:
      break;
    case 1:
      PutByte(writer, k);
      ++encoder.counts.singleTokens;
      break;
    case 2:
      PutByte(writer, k);
      PutByte(writer, k);
      break;
    default:
      PutRunToken(writer, index, encoder.runLength - 3);
      ++encoder.counts.runTokens;
      break;
  }
  encoder.runLength = 0;
}

// Length of the span of bytes equal to value from p, compared eight at a time.
std::size_t EqualSpan(const std::uint8_t* p, const std::uint8_t* end, std::uint8_t value) {
  const std::uint8_t* start = p;
  const std::uint64_t pattern = 0x0101010101010101ull * value;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t diff = word ^ pattern;
    if (diff != 0) {
      // Little-endian: the lowest differing byte is the first one in memory.
      return static_cast<std::size_t>(p - start) +
             static_cast<std::size_t>(__builtin_ctzll(diff) / 8);
    }
    p += 8;
  }
  while (p < end && *p == value) ++p;
  return static_cast<std::size_t>(p - start);
}

}  // namespace

void ResetTokenEncoder(TokenEncoder& encoder) { encoder = TokenEncoder{}; }

TokenResult EncodeTokenBlock(TokenEncoder& encoder, const Dictionary& dictionary,
                             const std::uint8_t* block, std::size_t size, BlockWriter& writer) {
  const std::uint8_t* p = block;
  const std::uint8_t* const end = block + size;
  while (p < end) {
    const std::uint8_t value = *p;
    const int index = dictionary.indexOf[value];
    if (index != encoder.runIndex) {
      if (encoder.runIndex >= 0) PutRunTail(encoder, writer);
      if (index < 0) {
        encoder.position += p - block;
        return TokenResult{false, encoder.position, value};
      }
      encoder.runIndex = index;
    }
    const std::size_t span = EqualSpan(p, end, value);
    p += span;
    std::size_t length = encoder.runLength + span;
    for (; length >= kLongestRunBytes; length -= kLongestRunBytes) {
      PutRunToken(writer, static_cast<unsigned>(index), kLongestRunCount);
      ++encoder.counts.runTokens;
    }
    encoder.runLength = static_cast<std::uint32_t>(length);
  }
  encoder.position += static_cast<std::int64_t>(size);
  return TokenResult{};
}

void FinishTokens(TokenEncoder& encoder, BlockWriter& writer) {
  if (encoder.runIndex >= 0) PutRunTail(encoder, writer);
}

}  // namespace varnox
