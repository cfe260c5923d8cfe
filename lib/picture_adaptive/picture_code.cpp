// The adaptive picture code's coder and neighbours, in the routine's arithmetic.
#include "picture_code.h"

#include <algorithm>

namespace picture_adaptive {

// From 8000h at rate 5, a 1 gives 32768 + 1023 = 33791 and a 0 gives 32768 - 1024 = 31744.
std::uint16_t Moved(std::uint16_t probability, bool bit, int rate) {
  const unsigned p = probability;
  // A 1 moves the complement 65535 - p as a 0 moves p: the routine's one sequence for both.
  return static_cast<std::uint16_t>(bit ? p + ((65535u - p) >> rate) : p - (p >> rate));
}

std::vector<std::uint16_t> StartingSmallTable() {
  std::vector<std::uint16_t> small(kSmallTableWords, kStartProbability);
  std::fill(small.begin() + kChannelTree, small.end(), kTreeStartProbability);
  return small;
}

// The smallest width, at least 1, that holds every rank: 16 used entries take 4 bits, 17 take 5.
int RankBits(std::size_t used) {
  int bits = 1;
  while ((std::size_t{1} << bits) < used) ++bits;
  return bits;
}

Neighbours NeighboursAt(std::span<const std::uint8_t> pixels, std::size_t at) {
  Neighbours n;
  // Pixel 320 has one above but none above-left: at - kWidth - 1 would wrap below zero.
  if (at < kWidth + 1) {
    n.left = at > 0 ? pixels[at - 1] : 0;
    // Equal to left, so the packer codes no above flag here.
    n.above = n.left;
    n.context = 0x1E;
    return n;
  }
  n.left = pixels[at - 1];
  n.above = pixels[at - kWidth];
  const std::uint8_t aboveLeft = pixels[at - kWidth - 1];
  // In the last column this is the current row's first pixel, still earlier than at.
  const std::uint8_t aboveRight = pixels[at - kWidth + 1];
  n.context = (n.left == n.above ? 16u : 0u) | (n.above == aboveRight ? 8u : 0u) |
              (n.left == aboveLeft ? 4u : 0u) | (n.above == aboveLeft ? 2u : 0u) |
              (pixels[at - 2] == n.left ? 1u : 0u);
  return n;
}

bool DecodeBit(Decoder& decoder, std::uint16_t& probability, int rate) {
  const bool bit = decoder.Bit(probability);
  // Moved only after decoding, as the packer records each probability before moving it.
  probability = Moved(probability, bit, rate);
  return bit;
}

}  // namespace picture_adaptive
