// Bit-code pass logic: turns the token stream into the compressed bitstream, most significant bit
// first, closed by the end code and 1-bits up to a whole byte:
//   single k            k as 4 bits (k < 12, so never beginning 11)
//   run k, c 0..15      11 kkkk cccc                (10 bits)
//   run k, c 16..31     11 11 kkkk cccc (c - 16)    (12 bits)
//   end                 111110, then 1-bits to the byte boundary
#pragma once

#include <cstddef>
#include <cstdint>

#include "bit_packer.h"
#include "block_writer.h"

namespace varnox {

inline constexpr std::uint32_t kEndCode = 0x3E;  // 111110
inline constexpr unsigned kEndCodeBits = 6;

// The bytes of a run token that a block boundary cut off, kept until the next block.
struct LookAheadWindow {
  std::uint8_t w[3] = {0, 0, 0};
  unsigned fill = 0;
};

struct BitCoder {
  LookAheadWindow window;
  BitPacker packer;
  int dictionaryCount = 0;  // token indices must be below it
  std::int64_t position = 0;  // token bytes taken so far
};

struct BitCodeResult {
  bool ok = true;
  std::int64_t badOffset = 0;  // when not ok: offset of the token that cannot be coded
};

void ResetBitCoder(BitCoder& coder, int dictionaryCount);

// Codes the next block of the token stream. Stops at a token that the token pass cannot have
// written (an index beyond the dictionary, a byte 0Ch..FEh, a run count above 31).
BitCodeResult CodeTokenBlock(BitCoder& coder, const std::uint8_t* block, std::size_t size,
                             BlockWriter& writer);

// Writes the end code and the fill. Returns the number of fill bits (0 to 7), or -1 when the
// token stream ended inside a run token.
int FinishBitCodes(BitCoder& coder, BlockWriter& writer);

}  // namespace varnox
