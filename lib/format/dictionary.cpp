// Dictionary pass logic: collects the distinct byte values of the input in first-occurrence order.
#include "dictionary.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace varnox {

namespace {

#if defined(__SSE2__)
// How many bytes from the start of [p, p + size) are entries already, a multiple of 64 or the
// offset of the 64-byte group that holds the first new value. Each group is compared with all
// entries at once, 16 bytes per compare, which is the whole per-byte work while the table is
// small. N entries are compared; the table's own entries are repeated to fill N, which changes
// nothing about which bytes are entries.
template <std::size_t N>
std::size_t KnownPrefix(const Dictionary& dictionary, const std::uint8_t* p, std::size_t size) {
  __m128i entry[N];
  const auto count = static_cast<std::size_t>(dictionary.count);
  for (std::size_t j = 0; j < N; ++j)
    entry[j] = _mm_set1_epi8(static_cast<char>(dictionary.entries[j < count ? j : 0]));
  std::size_t at = 0;
  for (; size - at >= 64; at += 64) {
    __m128i known[4];
    for (std::size_t v = 0; v < 4; ++v) {
      const auto* group = reinterpret_cast<const __m128i*>(p + at) + v;
      const __m128i bytes = _mm_loadu_si128(group);
      known[v] = _mm_cmpeq_epi8(bytes, entry[0]);
      for (std::size_t j = 1; j < N; ++j) known[v] = _mm_or_si128(known[v], _mm_cmpeq_epi8(bytes, entry[j]));
    }
    const __m128i all = _mm_and_si128(_mm_and_si128(known[0], known[1]),
                                      _mm_and_si128(known[2], known[3]));
    if (_mm_movemask_epi8(all) != 0xFFFF) break;
  }
  return at;
}

#if defined(__x86_64__)
// The same with AVX2, where the processor has it, for a table of any size: the entries as a
// 256-bit set, looked up 32 bytes at a time by their low and high four bits. For byte values
// below 80h, low[v & 15] has bit (v >> 4) set when v is an entry, high[] the same for the values
// from 80h (a byte with its top bit set looks up 0 in a shuffle table, so each table answers
// for its own half).
__attribute__((target("avx2"))) std::size_t KnownPrefixAvx2(const Dictionary& dictionary,
                                                             const std::uint8_t* p,
                                                             std::size_t size) {
  alignas(16) std::uint8_t low[16] = {};
  alignas(16) std::uint8_t high[16] = {};
  for (int j = 0; j < dictionary.count; ++j) {
    const unsigned v = dictionary.entries[static_cast<std::size_t>(j)];
    (v < 0x80 ? low : high)[v & 15] |= static_cast<std::uint8_t>(1u << ((v >> 4) & 7));
  }
  const __m256i lowTable =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low)));
  const __m256i highTable =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(high)));
  const __m256i bitOfRow = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64,
                                            -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                                            32, 64, -128);
  const __m256i topBit = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i lowNibble = _mm256_set1_epi8(0x0F);
  std::size_t at = 0;
  for (; size - at >= 64; at += 64) {
    // Bytes that are no entry, one 0xFF byte each, from both halves of the group.
    __m256i unknown = _mm256_setzero_si256();
    for (std::size_t half = 0; half < 2; ++half) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at) + half);
      const __m256i rows = _mm256_or_si256(
          _mm256_shuffle_epi8(lowTable, bytes),
          _mm256_shuffle_epi8(highTable, _mm256_xor_si256(bytes, topBit)));
      const __m256i bit =
          _mm256_shuffle_epi8(bitOfRow, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), lowNibble));
      unknown = _mm256_or_si256(
          unknown, _mm256_cmpeq_epi8(_mm256_and_si256(rows, bit), _mm256_setzero_si256()));
    }
    if (!_mm256_testz_si256(unknown, unknown)) break;
  }
  return at;
}

bool UseAvx2() {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 && DictionaryMayUseAvx2();
}
#endif

std::size_t SkipKnownBytes(const Dictionary& dictionary, const std::uint8_t* p, std::size_t size) {
  if (dictionary.count == 0) return 0;
#if defined(__x86_64__)
  if (UseAvx2()) return KnownPrefixAvx2(dictionary, p, size);
#endif
  if (dictionary.count <= 4) return KnownPrefix<4>(dictionary, p, size);
  if (dictionary.count <= 8) return KnownPrefix<8>(dictionary, p, size);
  if (dictionary.count <= 12) return KnownPrefix<12>(dictionary, p, size);
  return 0;  // a table too large to code: the byte-by-byte lookup below does the rest
}
#else
std::size_t SkipKnownBytes(const Dictionary&, const std::uint8_t*, std::size_t) { return 0; }
#endif

}  // namespace

bool& DictionaryMayUseAvx2() {
  static bool mayUse = true;
  return mayUse;
}

void ResetDictionary(Dictionary& dictionary) {
  dictionary.count = 0;
  dictionary.indexOf.fill(-1);
}

std::size_t AddBlockToDictionary(Dictionary& dictionary, const std::uint8_t* block,
                                 std::size_t size, std::uint8_t* newEntries) {
  std::size_t added = 0;
  std::size_t i = 0;
  // Groups with no new value are skipped whole; the bytes of the group that has one, and every
  // byte once the table is too large for the group compare, go through the 256-entry index
  // table one at a time. Once all 256 values are in, nothing more can be new.
  while (i < size && dictionary.count < 256) {
    i += SkipKnownBytes(dictionary, block + i, size - i);
    const std::size_t groupEnd = i + 64 < size ? i + 64 : size;
    for (; i < groupEnd && dictionary.count < 256; ++i) {
      const std::uint8_t b = block[i];
      if (dictionary.indexOf[b] >= 0) continue;
      dictionary.indexOf[b] = static_cast<std::int16_t>(dictionary.count);
      dictionary.entries[static_cast<std::size_t>(dictionary.count)] = b;
      ++dictionary.count;
      newEntries[added++] = b;
    }
  }
  return added;
}

}  // namespace varnox
