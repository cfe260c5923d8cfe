// Token pass logic: replaces every input byte by its dictionary index and folds runs of three or
// more equal bytes into run tokens. The token stream has no header and no end mark:
//   single  k          one byte of entry k
//   pair    k k        two equal bytes not followed by a third (counted by neither counter)
//   run     FFh k c    3 + c equal bytes of entry k, c 0..31
// A run token covers at most 34 bytes because the bit code keeps only the low four bits of c
// and tells 0..15 from 16..31 by its prefix; a longer run goes on with further tokens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "block_writer.h"
#include "dictionary.h"

namespace varnox {

inline constexpr std::uint8_t kRunMark = 0xFF;
inline constexpr unsigned kLongestRunCount = 31;                 // largest c of one run token
inline constexpr unsigned kLongestRunBytes = 3 + kLongestRunCount;  // 34 bytes

struct TokenCounts {
  std::int64_t runTokens = 0;
  std::int64_t singleTokens = 0;
};

// The run in progress when a block ends; runs reach across block boundaries.
struct TokenEncoder {
  int runIndex = -1;          // dictionary index of the run in progress, -1 before the first byte
  std::uint32_t runLength = 0;  // bytes of it not yet written as tokens, below 34
  std::int64_t position = 0;  // input bytes taken so far
  TokenCounts counts;
};

struct TokenResult {
  bool ok = true;
  std::int64_t badOffset = 0;  // when not ok: offset of a byte that is in no dictionary entry
  std::uint8_t badValue = 0;
};

void ResetTokenEncoder(TokenEncoder& encoder);

// Tokens for the next block of input. Stops at the first byte that is not in the dictionary.
TokenResult EncodeTokenBlock(TokenEncoder& encoder, const Dictionary& dictionary,
                             const std::uint8_t* block, std::size_t size, BlockWriter& writer);

// Writes the tokens of the run still in progress at the end of the input.
void FinishTokens(TokenEncoder& encoder, BlockWriter& writer);

}  // namespace varnox
