// BitPacker: turns codes of a few bits into bytes, most significant bit first (the first bit
// written becomes bit 7 of the first byte), on top of BlockWriter.
#pragma once

#include <cstdint>

#include "block_writer.h"

namespace varnox {

struct BitPacker {
  std::uint32_t bitAcc = 0;  // the pending bits, in the low bitCount bits
  unsigned bitCount = 0;     // 0..7 between calls
};

// Appends the low n bits of value (n 1..24), highest first. Bits above the low n never reach
// the output.
inline void PutBits(BitPacker& packer, BlockWriter& writer, std::uint32_t value, unsigned n) {
  packer.bitAcc = (packer.bitAcc << n) | (value & ((1u << n) - 1u));
  packer.bitCount += n;
  while (packer.bitCount >= 8) {
    packer.bitCount -= 8;
    PutByte(writer, static_cast<std::uint8_t>(packer.bitAcc >> packer.bitCount));
  }
  packer.bitAcc &= (1u << packer.bitCount) - 1u;
}

}  // namespace varnox
