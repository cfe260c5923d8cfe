// The adaptive screen code's coder: the probability table, the move of a probability after a
// bit, and the ANS coder both ways, in the routine's 16-bit arithmetic.
#include "adaptive_code.h"

#include <algorithm>
#include <cmath>

namespace screen_adaptive {

Table StartTable() {
  Table table;
  table.fill(kStartProbability);
  return table;
}

std::uint8_t Moved(std::uint8_t probability, bool bit) {
  // The routine takes p >> 3 from one multiplication by 32 and uses it for both directions:
  // (255 - p) >> 3 is 31 - (p >> 3).
  const int step = probability >> 3;
  const int moved = bit ? probability + 31 - step : probability - step;
  return static_cast<std::uint8_t>(moved);
}

std::vector<std::uint8_t> EncodeBits(std::span<const BitRecord> bits) {
  // Backwards from the last bit: the state after it is 256, the smallest that needs no byte
  // after it; a byte goes out whenever the state is too large for the bit before, and the
  // decoder, reading forwards, takes it in just after that bit.
  std::vector<std::uint8_t> taken;  // in the order the encoder gives them: reversed
  std::uint32_t state = 256;
  for (std::size_t k = bits.size(); k-- > 0;) {
    const std::uint32_t p = bits[k].probability;
    const std::uint32_t f = bits[k].bit ? p : 256 - p;
    const std::uint32_t c = bits[k].bit ? 0 : p;
    if (state >= 256 * f) {
      taken.push_back(static_cast<std::uint8_t>(state & 0xFF));
      state >>= 8;
    }
    state = state / f * 256 + state % f + c;
  }
  std::vector<std::uint8_t> stream;
  stream.reserve(taken.size() + 2);
  stream.push_back(static_cast<std::uint8_t>(state & 0xFF));
  stream.push_back(static_cast<std::uint8_t>(state >> 8));
  stream.insert(stream.end(), taken.rbegin(), taken.rend());
  return stream;
}

bool Decoder::Start() {
  if (stream.size() < 2) {
    cutOff = true;
    cutAt = stream.size();
    return false;
  }
  state = static_cast<std::uint16_t>(stream[0] | stream[1] << 8);
  next = 2;
  return true;
}

bool Decoder::Bit(std::uint8_t& probability) {
  const unsigned s = state & 0xFFu;
  const unsigned high = state >> 8;
  const unsigned p = probability;
  const bool bit = s < p;
  const unsigned f = bit ? p : 256 - p;
  const unsigned c = bit ? 0 : p;
  state = static_cast<std::uint16_t>(f * high + s - c);
  probability = Moved(probability, bit);
  if (state < 256) {
    if (next >= stream.size()) {
      cutOff = true;
      cutAt = next;
      return bit;
    }
    state = static_cast<std::uint16_t>(state << 8 | stream[next++]);
  }
  return bit;
}

double BitCost(std::uint8_t probability, bool bit) {
  const double p = probability / 256.0;
  return -std::log2(bit ? p : 1.0 - p);
}

}  // namespace screen_adaptive
