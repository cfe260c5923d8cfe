// Bit-code pass logic: token stream in, bitstream out. Most of a block is coded 32 token bytes
// at a time, without finding where each token starts: in a stream the token pass can have
// written, every byte's code is its low four bits (a single's index, a run's index and the low
// bits of its count), except a run mark's, which is 1111 before a count above 15 and 11 before
// the others. So each byte is a 4- or 2-bit code, and the codes of eight bytes are joined by
// multiplies into one word of at most 32 bits, which goes into a 64-bit accumulator whose whole
// bytes are stored as one word. Whether the stretch is such a stream is checked on the side from
// bit masks of what each byte may be (a run mark is never the index or count of a run token, so
// the marks tell where the tokens start). The rest of a block, and any stretch that holds a byte
// the token pass cannot have written, is coded one token at a time.
#include "bit_code_pass.h"

#include <bit>
#include <cstring>

#include "token_pass.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnox {
namespace {

constexpr std::size_t kStretch = 32;
// A stretch reads two bytes beyond itself: the index and count of a run token that starts in
// its last two bytes.
constexpr std::size_t kStretchReach = kStretch + 2;
// Room the stretch coder needs in the output buffer: 32 codes of at most 4 bits, plus the eight
// bytes of the last store.
constexpr std::size_t kStretchRoom = kStretch * 4 / 8 + 8;

// What the 32 token bytes at p are, one bit per byte j, and their codes: bits of p[j] itself
// (run mark, index below the dictionary count), of p[j + 1] (an index) and of p[j + 2] (a run
// count 0..31), and the codes of bytes 8g..8g+7 as one number of bits[g] bits in codes[g], the
// first byte's code highest.
struct Stretch {
  std::uint32_t runMark = 0;
  std::uint32_t index = 0;
  std::uint32_t indexNext = 0;
  std::uint32_t countAfterNext = 0;
  std::uint64_t codes[4] = {0, 0, 0, 0};
  unsigned bits[4] = {0, 0, 0, 0};
};

#if defined(__SSE2__)
// Unsigned v <= limit, one bit per byte.
std::uint32_t AtMost(__m128i v, __m128i limit) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, limit), v)));
}

Stretch ClassifyStretch(const std::uint8_t* p, unsigned dictionaryCount) {
  Stretch s;
  const __m128i mark = _mm_set1_epi8(static_cast<char>(kRunMark));
  const __m128i lastIndex = _mm_set1_epi8(static_cast<char>(dictionaryCount - 1));
  const __m128i lastCount = _mm_set1_epi8(static_cast<char>(kLongestRunCount));
  const __m128i lastShortCount = _mm_set1_epi8(15);
  const __m128i lowByte = _mm_set1_epi16(0x00FF);
  const __m128i lowHalf = _mm_set1_epi32(0xFFFF);
  for (unsigned half = 0; half < 2; ++half) {
    const std::uint8_t* q = p + 16 * half;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
    const __m128i afterNext = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2));
    const __m128i isMark = _mm_cmpeq_epi8(v, mark);
    const __m128i isShort = _mm_and_si128(
        isMark, _mm_cmpeq_epi8(_mm_min_epu8(afterNext, lastShortCount), afterNext));
    const unsigned shift = 16 * half;
    s.runMark |= static_cast<std::uint32_t>(_mm_movemask_epi8(isMark)) << shift;
    s.index |= AtMost(v, lastIndex) << shift;
    s.indexNext |= AtMost(next, lastIndex) << shift;
    s.countAfterNext |= AtMost(afterNext, lastCount) << shift;

    // Each byte's code and 2 to the power of its width: the low four bits and 16, or for a
    // short run's mark 11 and 4. Neighbours are then joined as first * 2^width(second) + second,
    // bytes into 16-bit lanes, those into 32-bit lanes and those into 64-bit lanes; each product
    // fits its lane (the widths of 4 bytes, 16 bits at most, are kept as 2^width / 16, and those
    // of 8 bytes as 2^width / 256, whose trailing zeros tell the width).
    const __m128i code = _mm_and_si128(
        v, _mm_xor_si128(_mm_set1_epi8(0x0F), _mm_and_si128(isShort, _mm_set1_epi8(0x0C))));
    const __m128i width = _mm_xor_si128(_mm_set1_epi8(16), _mm_and_si128(isShort, _mm_set1_epi8(16 ^ 4)));
    const __m128i secondWidth1 = _mm_srli_epi16(width, 8);
    const __m128i code1 = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(code, lowByte), secondWidth1),
                                        _mm_srli_epi16(code, 8));
    const __m128i width1 = _mm_mullo_epi16(_mm_and_si128(width, lowByte), secondWidth1);
    const __m128i secondWidth2 = _mm_srli_epi32(width1, 16);
    const __m128i code2 = _mm_add_epi32(
        _mm_mullo_epi16(_mm_and_si128(code1, lowHalf), secondWidth2), _mm_srli_epi32(code1, 16));
    const __m128i width2By16 =
        _mm_mullo_epi16(_mm_srli_epi32(_mm_and_si128(width1, lowHalf), 4), secondWidth2);
    const __m128i code3 = _mm_add_epi64(
        _mm_slli_epi64(_mm_mul_epu32(code2, _mm_srli_epi64(width2By16, 32)), 4),
        _mm_srli_epi64(code2, 32));
    const __m128i width3By256 = _mm_mul_epu32(width2By16, _mm_srli_epi64(width2By16, 32));
    s.codes[2 * half] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(code3));
    s.codes[2 * half + 1] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(code3, code3)));
    const auto widths = static_cast<std::uint64_t>(_mm_cvtsi128_si64(width3By256));
    const auto widthsHigh = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(width3By256, width3By256)));
    s.bits[2 * half] = 8 + static_cast<unsigned>(std::countr_zero(widths));
    s.bits[2 * half + 1] = 8 + static_cast<unsigned>(std::countr_zero(widthsHigh));
  }
  return s;
}
#else
Stretch ClassifyStretch(const std::uint8_t* p, unsigned dictionaryCount) {
  Stretch s;
  for (unsigned j = 0; j < kStretch; ++j) {
    const bool isShort = p[j] == kRunMark && p[j + 2] <= 15;
    s.runMark |= static_cast<std::uint32_t>(p[j] == kRunMark) << j;
    s.index |= static_cast<std::uint32_t>(p[j] < dictionaryCount) << j;
    s.indexNext |= static_cast<std::uint32_t>(p[j + 1] < dictionaryCount) << j;
    s.countAfterNext |= static_cast<std::uint32_t>(p[j + 2] <= kLongestRunCount) << j;
    std::uint64_t& code = s.codes[j / 8];
    code = isShort ? code << 2 | 3u : code << 4 | (p[j] & 0x0Fu);
    s.bits[j / 8] += isShort ? 2 : 4;
  }
  return s;
}
#endif

// Stores the top bytes of the word first (the bitstream's byte order).
void StoreBigEndian64(std::uint8_t* p, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::memcpy(p, &word, 8);
}

// The accumulator of the stretch coder: the pending bits are the low `pending` bits of acc (the
// bits above them are written already), the output position in a local.
struct CodeSink {
  std::uint64_t acc;
  unsigned pending;
  std::uint8_t* buf;
  std::size_t out;

  // Appends code, which has `bits` bits, 1 to 57 (with at most 7 pending, they fit the word).
  void Append(std::uint64_t code, unsigned bits) {
    acc = acc << bits | code;
    pending += bits;
    StoreBigEndian64(buf + out, acc << (64 - pending));
    out += pending / 8;
    pending %= 8;
  }
};

// Codes whole stretches of 32 token bytes from `from`, a token start, while the block has the
// bytes a stretch reads and the output buffer room for its codes. Returns where the next token
// starts; every token before it is coded and its whole bytes are in the buffer, the bits of a
// partial byte in the packer.
std::size_t CodeStretches(BitCoder& coder, const std::uint8_t* block, std::size_t from,
                          std::size_t size, BlockWriter& writer) {
  const auto dictionaryCount = static_cast<unsigned>(coder.dictionaryCount);
  if (dictionaryCount == 0) return from;
  CodeSink sink{coder.packer.bitAcc, coder.packer.bitCount, writer.outBuf, writer.outCount};
  std::size_t at = from;
  std::uint32_t carried = 0;  // bytes at the start of the stretch that belong to the last run token
  for (; size - at >= kStretchReach && kBlockSize - sink.out >= kStretchRoom; at += kStretch) {
    const Stretch s = ClassifyStretch(block + at, dictionaryCount);
    const std::uint32_t starts = ~(s.runMark << 1 | s.runMark << 2 | carried);
    const std::uint32_t runs = starts & s.runMark;
    const std::uint32_t singles = starts & ~s.runMark;
    // Every single an index, every run token with an index and a count; otherwise the token
    // coder below finds the first bad token and tells where it is.
    if (((singles & ~s.index) | (runs & ~s.indexNext) | (runs & ~s.countAfterNext)) != 0) break;
    for (unsigned g = 0; g < 4; ++g) sink.Append(s.codes[g], s.bits[g]);
    // A run token that starts in the last two bytes reaches into the next stretch.
    carried = (runs >> 31) * 3u | ((runs >> 30) & 1u);
  }
  // The index and count of a run token whose mark is coded already, and checked with it; one
  // store, as the buffer may have room for no more.
  if (carried != 0) {
    std::uint64_t code = 0;
    unsigned bits = 0;
    for (std::uint32_t left = carried; left != 0; left >>= 1, bits += 4) code = code << 4 | (block[at++] & 0x0Fu);
    sink.Append(code, bits);
  }
  coder.packer.bitAcc = static_cast<std::uint32_t>(sink.acc & ((1u << sink.pending) - 1u));
  coder.packer.bitCount = sink.pending;
  writer.outCount = sink.out;
  return at;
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
