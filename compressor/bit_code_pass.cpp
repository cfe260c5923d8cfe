// Bit-code pass logic: token stream in, bitstream out. Most of a block is coded 16 token bytes
// at a time: one compare of each 32-byte stretch finds where its run marks are, so where every
// token starts is known without reading the tokens one after another (a run mark is never the
// index or count of a run token); the codes then go into a 64-bit accumulator whose whole bytes
// are stored as one word. The rest of a block, and any stretch that holds a byte the token pass
// cannot have written, is coded one token at a time.
#include "bit_code_pass.h"

#include <bit>
#include <cstring>

#include "token_pass.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnox {
namespace {

// Room the stretch coder needs in the output buffer: 16 codes of at most 12 bits, plus the
// eight bytes of the last store.
constexpr std::size_t kStretchRoom = 16 * 12 / 8 + 8;

// What the 32 token bytes at p are, one bit per byte: run marks, indices (below the dictionary
// count) and possible run counts (0..31).
struct StretchMasks {
  std::uint32_t runMark = 0;
  std::uint32_t index = 0;
  std::uint32_t count = 0;
};

StretchMasks ClassifyStretch(const std::uint8_t* p, unsigned dictionaryCount) {
  StretchMasks m;
#if defined(__SSE2__)
  const __m128i mark = _mm_set1_epi8(static_cast<char>(kRunMark));
  const __m128i lastIndex = _mm_set1_epi8(static_cast<char>(dictionaryCount - 1));
  const __m128i lastCount = _mm_set1_epi8(static_cast<char>(kLongestRunCount));
  for (unsigned half = 0; half < 2; ++half) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half));
    // Unsigned v <= limit is min(v, limit) == v.
    const auto isMark = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, mark)));
    const auto isIndex = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, lastIndex), v)));
    const auto isCount = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, lastCount), v)));
    m.runMark |= isMark << (16 * half);
    m.index |= isIndex << (16 * half);
    m.count |= isCount << (16 * half);
  }
#else
  for (unsigned j = 0; j < 32; ++j) {
    m.runMark |= static_cast<std::uint32_t>(p[j] == kRunMark) << j;
    m.index |= static_cast<std::uint32_t>(p[j] < dictionaryCount) << j;
    m.count |= static_cast<std::uint32_t>(p[j] <= kLongestRunCount) << j;
  }
#endif
  return m;
}

// Stores the top bytes of the word first (the bitstream's byte order).
void StoreBigEndian64(std::uint8_t* p, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::memcpy(p, &word, 8);
}

// Codes whole stretches of 16 token bytes from `from`, a token start, while the block has 32 bytes
// left from the stretch and the output buffer room for its codes. Returns where the next token
// starts; every token before it is coded and its whole bytes are in the buffer, the bits of a
// partial byte in the packer.
std::size_t CodeStretches(BitCoder& coder, const std::uint8_t* block, std::size_t from,
                          std::size_t size, BlockWriter& writer) {
  const auto dictionaryCount = static_cast<unsigned>(coder.dictionaryCount);
  if (dictionaryCount == 0) return from;
  // The pending bits are the low `pending` bits of acc; the bits above them are written already.
  std::uint64_t acc = coder.packer.bitAcc;
  unsigned pending = coder.packer.bitCount;
  std::uint8_t* const buf = writer.outBuf;
  std::size_t out = writer.outCount;
  std::size_t at = from;
  unsigned carry = 0;  // bytes at the start of the stretch that belong to the last run token
  for (; size - at >= 32 && kBlockSize - out >= kStretchRoom; at += 16) {
    const StretchMasks m = ClassifyStretch(block + at, dictionaryCount);
    const std::uint32_t covered = m.runMark << 1 | m.runMark << 2 | ((1u << carry) - 1u);
    const std::uint32_t starts = ~covered & 0xFFFFu;
    const std::uint32_t runs = starts & m.runMark;
    const std::uint32_t singles = starts & ~m.runMark;
    // Every single an index, every run token with an index and a count; otherwise the token
    // coder below finds the first bad token and tells where it is.
    if ((singles & ~m.index) != 0 || ((runs << 1) & ~m.index) != 0 ||
        ((runs << 2) & ~m.count) != 0)
      break;
    for (std::uint32_t left = starts; left != 0; left &= left - 1) {
      const auto s = static_cast<unsigned>(std::countr_zero(left));
      const std::uint8_t* token = block + at + s;
      const unsigned k = token[1];
      const unsigned c = token[2];
      // Both codes are formed and one is chosen by masks, not by a branch: single and run tokens
      // follow each other in no order a branch predictor could learn.
      const unsigned isRun = (runs >> s) & 1u;
      const unsigned longRun = static_cast<unsigned>(c > 15);
      const unsigned runCode = (0x300u | longRun * 0xC00u) | k << 4 | (c & 0x0Fu);
      const unsigned runMask = 0u - isRun;
      const unsigned code = (runCode & runMask) | (token[0] & ~runMask);
      const unsigned bits = 4 + isRun * (6 + 2 * longRun);
      acc = acc << bits | code;
      pending += bits;
      StoreBigEndian64(buf + out, acc << (64 - pending));
      out += pending / 8;
      pending %= 8;
    }
    // A run token that starts in the last two bytes reaches into the next stretch.
    carry = (runs >> 15) != 0 ? 2u : (runs >> 14) != 0 ? 1u : 0u;
  }
  coder.packer.bitAcc = static_cast<std::uint32_t>(acc & ((1u << pending) - 1u));
  coder.packer.bitCount = pending;
  writer.outCount = out;
  return at + carry;
}

bool PutRunCode(BitCoder& coder, BlockWriter& writer, std::uint8_t k, std::uint8_t c) {
  if (k >= coder.dictionaryCount || c > kLongestRunCount) return false;
  // The prefix 11, once more 11 for c above 15, then the index and the low four bits of c.
  const std::uint32_t low = (static_cast<std::uint32_t>(k) << 4) | (c & 0x0Fu);
  if (c > 15)
    PutBits(coder.packer, writer, (0xFu << 8) | low, 12);
  else
    PutBits(coder.packer, writer, (0x3u << 8) | low, 10);
  return true;
}

}  // namespace

void ResetBitCoder(BitCoder& coder, int dictionaryCount) {
  coder.window = LookAheadWindow{};
  coder.dictionaryCount = dictionaryCount;
  coder.position = 0;
}

BitCodeResult CodeTokenBlock(BitCoder& coder, const std::uint8_t* block, std::size_t size,
                             BlockWriter& writer) {
  std::size_t i = 0;
  LookAheadWindow& window = coder.window;
  if (window.fill > 0) {
    // Complete the run token that the last block cut off.
    const std::int64_t tokenStart = coder.position - static_cast<std::int64_t>(window.fill);
    while (window.fill < 3 && i < size) window.w[window.fill++] = block[i++];
    if (window.fill < 3) {
      coder.position += static_cast<std::int64_t>(size);
      return BitCodeResult{};
    }
    if (!PutRunCode(coder, writer, window.w[1], window.w[2]))
      return BitCodeResult{false, tokenStart};
    window.fill = 0;
  }
  const auto dictionaryCount = static_cast<unsigned>(coder.dictionaryCount);
  while (i < size) {
    // Whole stretches where they fit; one token at a time near the ends of the block and of the
    // output buffer, and at a stretch that holds a bad token.
    i = CodeStretches(coder, block, i, size, writer);
    if (i >= size) break;
    const std::uint8_t t = block[i];
    if (t < dictionaryCount) {
      PutBits(coder.packer, writer, t, 4);
      ++i;
    } else if (t == kRunMark) {
      if (size - i < 3) {
        while (i < size) window.w[window.fill++] = block[i++];
        break;
      }
      if (!PutRunCode(coder, writer, block[i + 1], block[i + 2]))
        return BitCodeResult{false, coder.position + static_cast<std::int64_t>(i)};
      i += 3;
    } else {
      return BitCodeResult{false, coder.position + static_cast<std::int64_t>(i)};
    }
  }
  coder.position += static_cast<std::int64_t>(size);
  return BitCodeResult{};
}

int FinishBitCodes(BitCoder& coder, BlockWriter& writer) {
  if (coder.window.fill > 0) return -1;
  PutBits(coder.packer, writer, kEndCode, kEndCodeBits);
  if (coder.packer.bitCount == 0) return 0;
  const unsigned fill = 8 - coder.packer.bitCount;
  PutBits(coder.packer, writer, 0xFFu, fill);
  return static_cast<int>(fill);
}

}  // namespace varnox
