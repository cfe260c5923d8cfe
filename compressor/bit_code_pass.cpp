// Bit-code pass logic: token stream in, bitstream out.
#include "bit_code_pass.h"

#include "token_pass.h"

namespace varnox {
namespace {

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
