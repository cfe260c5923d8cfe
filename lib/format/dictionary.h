// Dictionary: the distinct byte values of the input in the order in which each first occurs.
// A value's index, as the tokens write it, is its position in that order counted from 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace varnox {

// More entries than this cannot be coded: a 4-bit index must never begin with the bits 11.
inline constexpr int kMaxDictionaryEntries = 12;

struct Dictionary {
  std::array<std::uint8_t, 256> entries{};
  int count = 0;                            // 0..256
  std::array<std::int16_t, 256> indexOf{};  // by byte value; -1 when the value is not an entry
};

void ResetDictionary(Dictionary& dictionary);

// Whether the dictionary pass may take its AVX2 form where the processor has one (on by
// default); the tests turn it off to check the SSE2 form on the same machine.
bool& DictionaryMayUseAvx2();

// Adds the values of the block that are not entries yet, in order, and writes each new entry
// to newEntries (room for 256). Returns how many were added.
std::size_t AddBlockToDictionary(Dictionary& dictionary, const std::uint8_t* block,
                                 std::size_t size, std::uint8_t* newEntries);

}  // namespace varnox
