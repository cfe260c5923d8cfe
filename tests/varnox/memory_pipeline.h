// Runs the three compressor passes on memory, with any block size, for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace varnox::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Repeat(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct Compressed {
  Bytes dictionary;
  Bytes tokens;
  Bytes output;
  int fillBits = 0;
  std::int64_t runTokens = 0;
  std::int64_t singleTokens = 0;
  bool tooLarge = false;  // more than 12 dictionary entries: no tokens or output
};

// blockSize is how the input and the token stream are cut before they reach the passes.
Compressed CompressInMemory(const Bytes& input, std::size_t blockSize);

}  // namespace varnox::testing
