// The adaptive picture code's coder and neighbours, in the routine's arithmetic.
#include "picture_code.h"

#include <algorithm>
#include <cmath>

namespace picture_adaptive {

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

int RankBits(std::size_t used) {
  int bits = 1;
  while ((std::size_t{1} << bits) < used) ++bits;
  return bits;
}

Neighbours NeighboursAt(std::span<const std::uint8_t> pixels, std::size_t at) {
  Neighbours n;
  if (at < kWidth + 1) {
    n.left = at > 0 ? pixels[at - 1] : 0;
    n.above = n.left;
    n.context = 0x1E;
    return n;
  }
  n.left = pixels[at - 1];
  n.above = pixels[at - kWidth];
  const std::uint8_t aboveLeft = pixels[at - kWidth - 1];
  const std::uint8_t aboveRight = pixels[at - kWidth + 1];
  n.context = (n.left == n.above ? 16u : 0u) | (n.above == aboveRight ? 8u : 0u) |
              (n.left == aboveLeft ? 4u : 0u) | (n.above == aboveLeft ? 2u : 0u) |
              (pixels[at - 2] == n.left ? 1u : 0u);
  return n;
}

std::vector<std::uint8_t> EncodeBits(std::span<const BitRecord> bits) {
  // Backwards from the last bit: the state after it is 65536, the smallest that needs no word
  // after it; a word goes out whenever the state is too large for the bit before, and the
  // decoder, reading forwards, takes it in just after that bit.
  std::vector<std::uint16_t> taken;  // in the order the encoder gives them: reversed
  std::uint64_t state = kFinalState;
  for (std::size_t k = bits.size(); k-- > 0;) {
    const std::uint64_t p = bits[k].probability;
    const std::uint64_t f = bits[k].bit ? p : 65536 - p;
    const std::uint64_t c = bits[k].bit ? 0 : p;
    if (state >= (f << 16)) {
      taken.push_back(static_cast<std::uint16_t>(state & 0xFFFF));
      state >>= 16;
    }
    state = (state / f << 16) + state % f + c;
  }
  std::vector<std::uint8_t> stream;
  stream.reserve(2 * taken.size() + 4);
  for (int k = 0; k < 4; ++k) stream.push_back(static_cast<std::uint8_t>(state >> (8 * k)));
  for (std::size_t k = taken.size(); k-- > 0;) {
    stream.push_back(static_cast<std::uint8_t>(taken[k] & 0xFF));
    stream.push_back(static_cast<std::uint8_t>(taken[k] >> 8));
  }
  return stream;
}

bool Decoder::Start() {
  if (stream.size() < 4) {
    cutOff = true;
    cutAt = stream.size();
    return false;
  }
  state = static_cast<std::uint32_t>(stream[0] | stream[1] << 8 | stream[2] << 16) |
          static_cast<std::uint32_t>(stream[3]) << 24;
  next = 4;
  return true;
}

bool Decoder::Bit(std::uint16_t& probability, int rate) {
  const std::uint32_t s = state & 0xFFFF;
  const std::uint32_t high = state >> 16;
  const std::uint32_t p = probability;
  const bool bit = s < p;
  const std::uint32_t f = bit ? p : 65536 - p;
  const std::uint32_t c = bit ? 0 : p;
  state = f * high + s - c;
  probability = Moved(probability, bit, rate);
  if (state < 0x10000) {
    if (next + 2 > stream.size()) {
      cutOff = true;
      cutAt = stream.size();
      return bit;
    }
    state = state << 16 | static_cast<std::uint32_t>(stream[next] | stream[next + 1] << 8);
    next += 2;
  }
  return bit;
}

double BitCost(std::uint16_t probability, bool bit) {
  const double p = probability / 65536.0;
  return -std::log2(bit ? p : 1.0 - p);
}

}  // namespace picture_adaptive
