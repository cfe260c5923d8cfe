// Dictionary pass logic: collects the distinct byte values of the input in first-occurrence order.
#include "dictionary.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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

std::size_t SkipKnownBytes(const Dictionary& dictionary, const std::uint8_t* p, std::size_t size) {
  if (dictionary.count == 0) return 0;
  if (dictionary.count <= 4) return KnownPrefix<4>(dictionary, p, size);
  if (dictionary.count <= 8) return KnownPrefix<8>(dictionary, p, size);
  if (dictionary.count <= 12) return KnownPrefix<12>(dictionary, p, size);
  return 0;  // a table too large to code: the byte-by-byte lookup below does the rest
}
#else
std::size_t SkipKnownBytes(const Dictionary&, const std::uint8_t*, std::size_t) { return 0; }
#endif

}  // namespace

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
