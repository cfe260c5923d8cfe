// Token pass logic. The greedy rule (at a byte of index k: a run of the largest c up to 31 if the
// next two bytes are equal to it, else a pair if the next one is, else a single) is the same as
// cutting every maximal run of equal bytes into 34-byte run tokens and then coding the rest of
// it (a shorter run token, a pair, a single, or nothing), which is how it is done here: the run
// boundaries of 64 bytes at a time are found as one bit mask, and the tokens of each run are
// stored as whole words straight into the output buffer.
#include "token_pass.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnox {
namespace {

// Stores the word's low byte first; up to four bytes, of which the caller keeps as many as its
// tokens have (the others are overwritten by the next tokens or never written out).
void Store32(std::uint8_t* p, std::uint32_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  std::memcpy(p, &word, 4);
}

// The tokens for the rest of a run, of 0 to 33 bytes, as a word made from the index k:
// base + k * timesIndex, of which `bytes` bytes are tokens.
struct TailCode {
  std::uint32_t base = 0;
  std::uint32_t timesIndex = 0;
  std::uint8_t bytes = 0;
  std::uint8_t runTokens = 0;
  std::uint8_t singleTokens = 0;
};

constexpr std::array<TailCode, kLongestRunBytes> MakeTailCodes() {
  std::array<TailCode, kLongestRunBytes> codes{};
  codes[1] = TailCode{0, 0x1, 1, 0, 1};    // single: k
  codes[2] = TailCode{0, 0x101, 2, 0, 0};  // pair: k k
  for (std::uint32_t length = 3; length < kLongestRunBytes; ++length)
    codes[length] = TailCode{kRunMark | (length - 3) << 16, 0x100, 3, 1, 0};  // run: FFh k c
  return codes;
}

constexpr std::array<TailCode, kLongestRunBytes> kTailCodes = MakeTailCodes();

// Bit j is set when p[j] and p[j + 1] differ, for j 0..63: the last byte of a run. Reads p[0..64].
std::uint64_t RunEndMask(const std::uint8_t* p) {
#if defined(__SSE2__)
  std::uint64_t equal = 0;
  for (unsigned v = 0; v < 4; ++v) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * v));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * v + 1));
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, next)));
    equal |= static_cast<std::uint64_t>(bits) << (16 * v);
  }
  return ~equal;
#else
  std::uint64_t ends = 0;
  for (unsigned j = 0; j < 64; ++j) ends |= static_cast<std::uint64_t>(p[j] != p[j + 1]) << j;
  return ends;
#endif
}

}  // namespace

void ResetTokenEncoder(TokenEncoder& encoder) { encoder = TokenEncoder{}; }

TokenResult EncodeTokenBlock(TokenEncoder& encoder, const Dictionary& dictionary,
                             const std::uint8_t* block, std::size_t size, BlockWriter& writer) {
  // The run in progress and the output position live in locals: the byte stores into the
  // buffer could otherwise alias them and force a reload after every token.
  int runIndex = encoder.runIndex;
  std::size_t runLength = encoder.runLength;
  std::int64_t runTokens = encoder.counts.runTokens;
  std::int64_t singleTokens = encoder.counts.singleTokens;
  std::uint8_t* const buf = writer.outBuf;
  std::size_t out = writer.outCount;

  // Through PutByte when the buffer has no room for a whole word: it writes the full block out
  // first, exactly when the next byte comes.
  const auto putSlowly = [&](std::uint32_t word, unsigned bytes) {
    writer.outCount = out;
    for (unsigned b = 0; b < bytes; ++b) PutByte(writer, static_cast<std::uint8_t>(word >> (8 * b)));
    out = writer.outCount;
  };
  const auto putTail = [&](std::size_t length) {
    const TailCode& code = kTailCodes[length];
    const std::uint32_t word = code.base + static_cast<std::uint32_t>(runIndex) * code.timesIndex;
    if (kBlockSize - out >= 4) {
      Store32(buf + out, word);
      out += code.bytes;
    } else {
      putSlowly(word, code.bytes);
    }
    runTokens += code.runTokens;
    singleTokens += code.singleTokens;
  };
  const auto putLongestRuns = [&](std::size_t count) {
    const std::uint32_t word =
        kRunMark | static_cast<std::uint32_t>(runIndex) << 8 | kLongestRunCount << 16;
    if (kBlockSize - out >= 3 * count + 1) {
      for (std::size_t t = 0; t < count; ++t, out += 3) Store32(buf + out, word);
    } else {
      for (std::size_t t = 0; t < count; ++t) putSlowly(word, 3);
    }
    runTokens += static_cast<std::int64_t>(count);
  };
  // One maximal run of the block. A run of another value ends the run in progress; the tail of
  // a run waits, as the run may go on in the next block.
  const auto takeRun = [&](std::uint8_t value, std::size_t length) {
    const int index = dictionary.indexOf[value];
    if (index != runIndex) {
      if (runIndex >= 0) putTail(runLength);
      if (index < 0) return false;
      runIndex = index;
      runLength = 0;
    }
    runLength += length;
    if (runLength >= kLongestRunBytes) {
      putLongestRuns(runLength / kLongestRunBytes);
      runLength %= kLongestRunBytes;
    }
    return true;
  };

  bool ok = true;
  std::size_t start = 0;  // first byte of the run being followed
  std::size_t group = 0;
  for (; ok && size - group > 64; group += 64) {
    for (std::uint64_t ends = RunEndMask(block + group); ok && ends != 0; ends &= ends - 1) {
      const std::size_t last = group + static_cast<std::size_t>(std::countr_zero(ends));
      ok = takeRun(block[start], last + 1 - start);
      if (ok) start = last + 1;
    }
  }
  for (std::size_t j = group; ok && j + 1 < size; ++j) {
    if (block[j] == block[j + 1]) continue;
    ok = takeRun(block[start], j + 1 - start);
    if (ok) start = j + 1;
  }
  if (ok && start < size) ok = takeRun(block[start], size - start);

  encoder.runIndex = ok ? runIndex : -1;
  encoder.runLength = static_cast<std::uint32_t>(ok ? runLength : 0);
  encoder.counts.runTokens = runTokens;
  encoder.counts.singleTokens = singleTokens;
  writer.outCount = out;
  if (!ok) {
    encoder.position += static_cast<std::int64_t>(start);
    return TokenResult{false, encoder.position, block[start]};
  }
  encoder.position += static_cast<std::int64_t>(size);
  return TokenResult{};
}

void FinishTokens(TokenEncoder& encoder, BlockWriter& writer) {
  if (encoder.runIndex < 0) return;
  const TailCode& code = kTailCodes[encoder.runLength];
  const std::uint32_t word =
      code.base + static_cast<std::uint32_t>(encoder.runIndex) * code.timesIndex;
  for (unsigned b = 0; b < code.bytes; ++b) PutByte(writer, static_cast<std::uint8_t>(word >> (8 * b)));
  encoder.counts.runTokens += code.runTokens;
  encoder.counts.singleTokens += code.singleTokens;
  encoder.runLength = 0;
}

}  // namespace varnox
