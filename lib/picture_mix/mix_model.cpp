// The picture mix model and coder (see header). Every step is the 8086 routine's, in its order
// and 16-bit wrap.
#include "mix_model.h"

#include <cmath>

namespace picture_mix {
namespace {

Tables Build() {
  Tables t;
  // squash: 1/2 e^(x/256) below x = 0 and 1 - 1/2 e^(-x/256) above, from a 24-bit q = 2^23 that
  // loses 1/256 of itself per step, within 1..4095; stretch: the first x whose squash reaches p.
  std::uint32_t q = 0x800000;
  for (int x = 0; x <= 2048; ++x) {
    t.squash[static_cast<std::size_t>(kSquashBias - x)] = static_cast<std::uint16_t>((q >> 12) + 1);
    if (x < 2048) t.squash[static_cast<std::size_t>(kSquashBias + x)] = static_cast<std::uint16_t>(4095 - (q >> 12));
    q -= q >> 8;
  }
  int x = -kSquashBias;
  for (std::uint32_t p = 0; p < 4096; ++p) {
    while (t.squash[static_cast<std::size_t>(x + kSquashBias)] < p) ++x;
    t.stretch[p] = static_cast<std::int16_t>(8 * x);
  }
  return t;
}

std::uint8_t Byte(unsigned v) { return static_cast<std::uint8_t>(v); }

}  // namespace

const Tables& MixTables() {
  static const Tables tables = Build();
  return tables;
}

std::uint16_t Hash(unsigned number, std::span<const std::uint8_t> bytes) {
  auto h = static_cast<std::uint16_t>((number + 1) * kContextStep);
  for (const std::uint8_t b : bytes) h = static_cast<std::uint16_t>(static_cast<std::uint16_t>(h + b) * unsigned{kHashFactor});
  return h;
}

Neighbours NeighboursAt(std::span<const std::uint8_t> pixels, std::size_t at) {
  Neighbours n;
  if (at < kWidth + 1) {
    n.left = at > 0 ? pixels[at - 1] : 0;
    n.above = n.aboveLeft = n.aboveRight = n.left;
    n.context = 0x1E | (at >= 2 && pixels[at - 2] == n.left ? 1u : 0u);
    return n;
  }
  n.left = pixels[at - 1];
  n.above = pixels[at - kWidth];
  n.aboveLeft = pixels[at - kWidth - 1];
  n.aboveRight = pixels[at - kWidth + 1];
  n.context = (n.left == n.above ? 16u : 0u) | (n.above == n.aboveRight ? 8u : 0u) |
              (n.left == n.aboveLeft ? 4u : 0u) | (n.above == n.aboveLeft ? 2u : 0u) |
              (pixels[at - 2] == n.left ? 1u : 0u);
  return n;
}

Bases FlagBases(const Neighbours& n) {
  const std::uint8_t agree = Byte(n.context);
  const std::uint8_t c0[] = {agree};
  const std::uint8_t c1[] = {n.left, n.above};
  const std::uint8_t c2[] = {n.left, n.above, n.aboveLeft};
  const std::uint8_t c3[] = {n.above, n.aboveRight, agree};
  return {Hash(0, c0), Hash(1, c1), Hash(2, c2), Hash(3, c3)};
}

Bases RankBases(const Neighbours& n) {
  const std::uint8_t c0[] = {n.left};
  const std::uint8_t c1[] = {n.above};
  const std::uint8_t c2[] = {n.left, n.above};
  const std::uint8_t c3[] = {n.aboveRight};
  return {Hash(4, c0), Hash(5, c1), Hash(6, c2), Hash(7, c3)};
}

Bases UsedBases(unsigned history) {
  // Four contexts of the same byte: as many as every decision mixes, and the fewest steps for
  // the routine to set up.
  Bases b{};
  const std::uint8_t c[] = {Byte(history)};
  for (std::size_t j = 0; j < kInputs; ++j) b[j] = Hash(8 + static_cast<unsigned>(j), c);
  return b;
}

Bases ChannelBases(unsigned channel, unsigned lastDifference, unsigned codedBefore, unsigned previousValue) {
  const std::uint8_t c0[] = {Byte(channel)};
  const std::uint8_t c1[] = {Byte(channel), Byte(lastDifference)};
  const std::uint8_t c2[] = {Byte(channel), Byte(codedBefore)};
  const std::uint8_t c3[] = {Byte(channel), Byte(previousValue)};
  return {Hash(12, c0), Hash(13, c1), Hash(14, c2), Hash(15, c3)};
}

int RankBits(std::size_t used) {
  int bits = 1;
  while ((std::size_t{1} << bits) < used) ++bits;
  return bits;
}

std::uint16_t Model::Predict(unsigned node, unsigned weightSet) {
  const Tables& t = MixTables();
  set = weightSet;
  const auto& w = weights[set];
  std::uint16_t x = 0;
  for (std::size_t j = 0; j < kInputs; ++j) {
    // Input j's counter: its base plus twice the node, as a byte offset in its 64 KiB.
    const unsigned offset = static_cast<std::uint16_t>(bases[j] + 2 * node) & 0xFFFEu;
    slots[j] = j * kTableWords + offset / 2;
    const std::int16_t s = t.stretch[counters[slots[j]] >> 4];
    stretched[j] = s;
    const std::int32_t product = std::int32_t{w[j]} * s;
    x = static_cast<std::uint16_t>(x + static_cast<std::uint16_t>(product >> 16));
  }
  int mixed = static_cast<std::int16_t>(x);
  if (mixed > 2047) mixed = 2047;
  if (mixed < -2048) mixed = -2048;
  return t.squash[static_cast<std::size_t>(mixed + kSquashBias)];
}

void Model::Update(std::uint16_t p, bool bit) {
  const int err = (bit ? 4096 : 0) - int{p};
  auto& w = weights[set];
  for (std::size_t j = 0; j < kInputs; ++j) {
    const std::int32_t product = std::int32_t{stretched[j]} * err;
    w[j] = static_cast<std::int16_t>(static_cast<std::uint16_t>(w[j]) + static_cast<std::uint16_t>(product >> 16));
  }
  const std::uint16_t mask = bit ? 0xFFF0 : 0;
  for (std::size_t j = 0; j < kInputs; ++j) {
    std::uint16_t& c = counters[slots[j]];
    const unsigned n = c & 15u;
    const auto q = static_cast<std::uint16_t>(c ^ mask);
    // 2 / (2n + 3) of the way as a 16-bit fraction, so that the routine multiplies.
    const std::uint32_t share = 131072u / (2 * n + 3);
    const auto moved = static_cast<std::uint16_t>(q - (q * share >> 16));
    c = static_cast<std::uint16_t>(((moved & 0xFFF0u) ^ mask) | (n < 15 ? n + 1 : 15));
  }
}

std::vector<std::uint8_t> EncodeBits(std::span<const BitRecord> bits) {
  // Backwards from the last decision: the state after it is 65536, and a word goes out
  // whenever the state is too large for the decision before, which the decoder, reading
  // forwards, takes in just after that decision.
  std::vector<std::uint16_t> taken;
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

bool Decoder::Bit(std::uint16_t probability) {
  const std::uint32_t s = state & 0xFFFF;
  const std::uint32_t high = state >> 16;
  const std::uint32_t p = probability;
  const bool bit = s < p;
  state = (bit ? p : 65536 - p) * high + s - (bit ? 0 : p);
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

}  // namespace picture_mix
