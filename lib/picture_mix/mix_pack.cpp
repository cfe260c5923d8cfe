// Packing a picture: the model walked forwards as the routine walks it, each decision recorded
// with its probability, then the ANS coder run backwards over them.
#include "mix_pack.h"

#include <algorithm>
#include <array>

#include "mix_model.h"

namespace picture_mix {
namespace {

struct Coder {
  Model model;
  std::vector<BitRecord> bits;
  double ideal = 0;

  // The bits of `value` below `start`'s leading 1 from the top, from tree node `start` on, the
  // weight set moving on by one a bit.
  void Tree(const Bases& bases, unsigned start, unsigned value, unsigned set) {
    model.bases = bases;
    int depth = 0;
    for (unsigned s = start; s < 256; s <<= 1) ++depth;
    unsigned node = start;
    for (int k = depth - 1; k >= 0; --k, ++set) {
      const bool bit = (value >> k & 1u) != 0;
      const std::uint16_t p = model.Predict(node & 0xFF, set);
      bits.push_back({CoderProbability(p), bit});
      ideal += BitCost(CoderProbability(p), bit);
      model.Update(p, bit);
      node = node * 2 + (bit ? 1u : 0u);
    }
  }
};

}  // namespace

PackedPicture PackPicture(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> palette) {
  PackedPicture out;
  if (pixels.size() != kPixels || palette.size() != kPaletteBytes) return out;
  if (std::any_of(palette.begin(), palette.end(), [](std::uint8_t v) { return v > 63; })) return out;
  std::array<bool, kColours> used{};
  for (const std::uint8_t index : pixels) used[index] = true;

  Coder coder;
  std::array<unsigned, kColours> rank{};
  // Each entry's used flag, and after a 1 its R, G and B as differences from the previous used
  // entry's.
  unsigned history = 0;
  std::array<unsigned, 3> previous{}, lastDifference{};
  unsigned codedBefore = 0;
  for (std::size_t entry = 0; entry < kColours; ++entry) {
    coder.Tree(UsedBases(history), 0x80, used[entry] ? 1 : 0, kUsedSet);
    history = (history << 1 | (used[entry] ? 1u : 0u)) & 0xFF;
    if (!used[entry]) continue;
    rank[entry] = static_cast<unsigned>(out.colours++);
    for (unsigned channel = 0; channel < 3; ++channel) {
      const unsigned value = palette[3 * entry + channel];
      const unsigned difference = (value - previous[channel]) & 63u;
      coder.Tree(ChannelBases(channel, lastDifference[channel], codedBefore, previous[channel]), 4, difference,
                 kChannelSets + 8 * channel);
      previous[channel] = value;
      lastDifference[channel] = difference;
      codedBefore = difference;
    }
  }
  out.paletteBits = coder.ideal;

  const unsigned rankStart = 256u >> RankBits(out.colours);
  for (std::size_t at = 0; at < kPixels; ++at) {
    const Neighbours n = NeighboursAt(pixels, at);
    const std::uint8_t value = pixels[at];
    const Bases flags = FlagBases(n);
    coder.Tree(flags, 0x80, value == n.left ? 1 : 0, n.context);
    if (value == n.left) continue;
    if (n.above != n.left) {
      coder.Tree(flags, 0x81, value == n.above ? 1 : 0, kAboveSets + n.context);
      if (value == n.above) continue;
    }
    coder.Tree(RankBases(n), rankStart, rank[value], kRankSets);
    ++out.literals;
  }
  out.decisions = coder.bits.size();
  out.idealBits = coder.ideal;
  out.stream = EncodeBits(coder.bits);
  out.ok = true;
  return out;
}

}  // namespace picture_mix
