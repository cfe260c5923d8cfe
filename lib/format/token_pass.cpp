// Token pass logic. The greedy rule (at a byte of index k: a run of the largest c up to 31 if the
// next two bytes are equal to it, else a pair if the next one is, else a single) is the same as
// cutting every maximal run of equal bytes into 34-byte run tokens and then coding the rest of
// it (a shorter run token, a pair, a single, or nothing), which is how it is done here. The run
// ends of 64 bytes at a time are found as one bit mask; a group of 64 bytes whose runs are all
// shorter than three bytes is its own token stream, byte for byte, through the index table; in
// the other groups each run's tokens are stored as one word straight into the output buffer.
#include "token_pass.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnox {
namespace {

// Stores the word's low byte first; four bytes, of which the caller keeps as many as its tokens
// have (the others are overwritten by the next tokens or never written out).
void Store32(std::uint8_t* p, std::uint32_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  std::memcpy(p, &word, 4);
}

// Stores the word's low byte first; eight bytes, as Store32.
void Store64(std::uint8_t* p, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(p, &word, 8);
}

// The tally of a block: run tokens in bits 0..23 (a block has fewer than 2^24), singles above,
// so that one addition counts both kinds.
constexpr std::uint64_t kTallyRun = 1;
constexpr std::uint64_t kTallySingle = 1ull << 24;

// The tokens of a whole run of 0 to 67 bytes of index k, by (length << 4 | k): up to one 34-byte
// run token, then the rest (a run token, a pair, a single or nothing); the token bytes in bits
// 0..47 (lowest first), their number in bits 56..63. Longer runs, rarer, first go through
// PutLongestRuns, so that a run's tokens are mostly one table word and one store, with no branch
// on its length.
constexpr std::size_t kTabledRunBytes = 2 * kLongestRunBytes;
constexpr unsigned kRunBytesShift = 56;

struct RunTables {
  std::array<std::uint64_t, kTabledRunBytes * 16> codes{};
  std::array<std::uint64_t, kTabledRunBytes * 16> tallies{};
};

constexpr RunTables MakeRunTables() {
  RunTables t;
  for (std::uint64_t k = 0; k < 16; ++k) {
    for (std::uint64_t length = 0; length < kTabledRunBytes; ++length) {
      std::uint64_t code = 0;
      std::uint64_t bytes = 0;
      std::uint64_t tally = 0;
      const auto put = [&](std::uint64_t b) { code |= b << (8 * bytes++); };
      std::uint64_t rest = length;
      if (rest >= kLongestRunBytes) {
        put(kRunMark), put(k), put(kLongestRunCount);
        tally += kTallyRun;
        rest -= kLongestRunBytes;
      }
      if (rest >= 3) {
        put(kRunMark), put(k), put(rest - 3);
        tally += kTallyRun;
      } else if (rest == 2) {
        put(k), put(k);
      } else if (rest == 1) {
        put(k);
        tally += kTallySingle;
      }
      const std::size_t at = length << 4 | k;
      t.codes[at] = code | bytes << kRunBytesShift;
      t.tallies[at] = tally;
    }
  }
  return t;
}

constexpr RunTables kRunTables = MakeRunTables();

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

// Through PutByte when the buffer has no room for whole words: it writes the full block out
// first, exactly when the next byte comes. Returns the new output count.
std::size_t PutSlowly(BlockWriter& writer, std::size_t out, std::uint64_t word, unsigned bytes) {
  writer.outCount = out;
  for (unsigned b = 0; b < bytes; ++b) PutByte(writer, static_cast<std::uint8_t>(word >> (8 * b)));
  return writer.outCount;
}

// The output side of one block: buffer, position and tally in locals, as the byte stores into
// the buffer could otherwise alias them and force a reload after every token. Only inlined code
// takes it by reference; the rest gets and returns the position by value.
struct TokenOutput {
  std::uint8_t* buf;
  std::size_t out;
  std::uint64_t tally;
};

// Stores `count` 34-byte run tokens of index k at out; returns the new output position.
std::size_t PutLongestRuns(BlockWriter& writer, std::uint8_t* buf, std::size_t out, unsigned k,
                           std::size_t count) {
  const std::uint32_t word = kRunMark | k << 8 | kLongestRunCount << 16;
  if (kBlockSize - out >= 3 * count + 1) {
    for (std::size_t t = 0; t < count; ++t, out += 3) Store32(buf + out, word);
  } else {
    for (std::size_t t = 0; t < count; ++t) out = PutSlowly(writer, out, word, 3);
  }
  return out;
}

// The 34-byte run tokens of `length` bytes of index k; returns what is left, length % 34.
inline std::size_t PutLongestRunsOf(BlockWriter& writer, TokenOutput& o, unsigned k,
                                    std::size_t length) {
  const std::size_t count = length / kLongestRunBytes;
  o.out = PutLongestRuns(writer, o.buf, o.out, k, count);
  o.tally += count * kTallyRun;
  return length % kLongestRunBytes;
}

// Every token of a whole run of `length` bytes of index k.
inline void PutRun(BlockWriter& writer, TokenOutput& o, unsigned k, std::size_t length) {
  if (length >= kTabledRunBytes) length = PutLongestRunsOf(writer, o, k, length);
  const std::size_t at = length << 4 | k;
  const std::uint64_t code = kRunTables.codes[at];
  const auto bytes = static_cast<unsigned>(code >> kRunBytesShift);
  if (o.out <= kBlockSize - 8) {
    Store64(o.buf + o.out, code);
    o.out += bytes;
  } else {
    o.out = PutSlowly(writer, o.out, code, bytes);
  }
  o.tally += kRunTables.tallies[at];
}

// A group of 64 bytes that starts a run and ends one, with no run of three in it, is coded as its
// own bytes' indices; the singles are the bytes that both start and end a run. Returns false,
// storing nothing that counts, when the group is not like that or holds a byte of no entry.
bool PutShortRunGroup(TokenOutput& o, const Dictionary& dictionary,
                      const std::uint8_t* p, std::uint64_t ends) {
  const std::uint64_t same = ~ends;  // bit j: p[j] == p[j + 1]
  if ((ends >> 63) == 0 || (same & (same >> 1)) != 0 || kBlockSize - o.out < 64) return false;
  int missing = 0;
  for (std::size_t j = 0; j < 64; ++j) {
    const int index = dictionary.indexOf[p[j]];
    missing |= index;  // negative once any byte is in no entry
    o.buf[o.out + j] = static_cast<std::uint8_t>(index);
  }
  if (missing < 0) return false;
  o.out += 64;
  o.tally += static_cast<std::uint64_t>(std::popcount(ends & (ends << 1 | 1u))) * kTallySingle;
  return true;
}

void AddTally(TokenCounts& counts, std::uint64_t tally) {
  counts.runTokens += static_cast<std::int64_t>(tally % kTallySingle);
  counts.singleTokens += static_cast<std::int64_t>(tally / kTallySingle);
}

}  // namespace

void ResetTokenEncoder(TokenEncoder& encoder) { encoder = TokenEncoder{}; }

TokenResult EncodeTokenBlock(TokenEncoder& encoder, const Dictionary& dictionary,
                             const std::uint8_t* block, std::size_t size, BlockWriter& writer) {
  if (size == 0) return TokenResult{};
  TokenOutput o{writer.outBuf, writer.outCount, 0};

  // The run in progress goes on into this block when the block starts with its value, and is
  // ended otherwise. Its start is then before the block: `start` counts from the block's first
  // byte and may be negative, so that every run's length is end - start.
  std::ptrdiff_t start = 0;  // first byte of the run being followed
  if (encoder.runIndex >= 0) {
    if (dictionary.indexOf[block[0]] == encoder.runIndex)
      start = -static_cast<std::ptrdiff_t>(encoder.runLength);
    else
      PutRun(writer, o, static_cast<unsigned>(encoder.runIndex), encoder.runLength);
  }

  // Each run that ends inside the block is followed by a byte of another value: all its tokens
  // are written at once. Its value is read at its last byte, which is in the block.
  bool ok = true;
  const auto takeRun = [&](std::size_t end) {
    const int index = dictionary.indexOf[block[end - 1]];
    if (index < 0) return false;
    PutRun(writer, o, static_cast<unsigned>(index),
           static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end) - start));
    start = static_cast<std::ptrdiff_t>(end);
    return true;
  };
  std::size_t group = 0;
  for (; size - group > 64; group += 64) {
    std::uint64_t ends = RunEndMask(block + group);
    if (start == static_cast<std::ptrdiff_t>(group) &&
        PutShortRunGroup(o, dictionary, block + group, ends)) {
      start += 64;
      continue;
    }
    for (; ends != 0; ends &= ends - 1) {
      ok = takeRun(group + static_cast<unsigned>(std::countr_zero(ends)) + 1);
      if (!ok) break;
    }
    if (!ok) break;
  }
  for (std::size_t j = group; ok && j + 1 < size; ++j)
    if (block[j] != block[j + 1]) ok = takeRun(j + 1);

  // The last run may go on in the next block: its 34-byte tokens are written, the rest waits.
  const int lastIndex = ok ? dictionary.indexOf[block[size - 1]] : -1;
  ok = lastIndex >= 0;
  std::size_t rest = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(size) - start);
  if (ok && rest >= kLongestRunBytes)
    rest = PutLongestRunsOf(writer, o, static_cast<unsigned>(lastIndex), rest);
  encoder.runIndex = lastIndex;
  encoder.runLength = ok ? static_cast<std::uint32_t>(rest) : 0;
  AddTally(encoder.counts, o.tally);
  writer.outCount = o.out;
  if (!ok) {
    // A run that started before the block had a value of an entry: the bad run starts inside.
    encoder.position += static_cast<std::int64_t>(start);
    return TokenResult{false, encoder.position, block[static_cast<std::size_t>(start)]};
  }
  encoder.position += static_cast<std::int64_t>(size);
  return TokenResult{};
}

void FinishTokens(TokenEncoder& encoder, BlockWriter& writer) {
  if (encoder.runIndex < 0) return;
  TokenOutput o{writer.outBuf, writer.outCount, 0};
  PutRun(writer, o, static_cast<unsigned>(encoder.runIndex), encoder.runLength);
  writer.outCount = o.out;
  AddTally(encoder.counts, o.tally);
  encoder.runIndex = -1;
  encoder.runLength = 0;
}

}  // namespace varnox
