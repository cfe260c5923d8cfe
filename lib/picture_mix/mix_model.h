// The picture mix code's model, shared by the packer and the unpacker so that both
// predict every decision alike: the pixel's neighbours, the four contexts of each kind of
// decision hashed into four tables of adaptive counters, the mixer that joins their stretched
// probabilities with a weight set chosen by the decision (the coder of decisions into stream
// words and back is word_ans's). Integer arithmetic only, in the 8086 routine's order of
// updates and 16-bit wrap, so that the routine gives the same pixels. Memory only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "word_ans.h"

namespace picture_mix {

inline constexpr std::size_t kWidth = 320;
inline constexpr std::size_t kHeight = 200;
inline constexpr std::size_t kPixels = kWidth * kHeight;
inline constexpr std::size_t kColours = 256;
inline constexpr std::size_t kPaletteBytes = 3 * kColours;  // R, G, B of each entry, 0 to 63

// Each decision mixes four inputs; input j's counters are a table of its own of 32768 words
// (64 KiB: the routine keeps each in a segment of its own).
inline constexpr std::size_t kInputs = 4;
inline constexpr std::size_t kTableWords = 32768;
inline constexpr std::uint16_t kHashFactor = 0x9E35;
inline constexpr std::uint16_t kContextStep = 0x2F01;  // context k's hash starts at (k + 1) * this
inline constexpr std::int16_t kFirstWeight = 2500;

// The weight sets: the left flag's by the agreement context, the above flag's the same from 32,
// a rank's bits by how many are coded from 64, the used flags' at 72, a channel's bits at
// 80 + 8 * channel + bits coded.
inline constexpr unsigned kAboveSets = 32;
inline constexpr unsigned kRankSets = 64;
inline constexpr unsigned kUsedSet = 72;
inline constexpr unsigned kChannelSets = 80;
inline constexpr std::size_t kWeightSets = 104;

// The squash of every mixed logit x (-2048..2047) and its inverse, as screen_model builds them.
inline constexpr int kSquashBias = 2048;
struct Tables {
  std::array<std::int16_t, 4096> stretch{};  // by p (1/4096): 8x
  std::array<std::uint16_t, 4096> squash{};  // by x + 2048: p, 1..4095
};
const Tables& MixTables();

// A context's hash: from (number + 1) * kContextStep, each byte added and the sum multiplied by
// kHashFactor, 16 bits.
std::uint16_t Hash(unsigned number, std::span<const std::uint8_t> bytes);

// What the routine looks at before a pixel: its left neighbour L, the one before it LL, the one
// above A, above-left AL and above-right AR, and the agreement context of five bits (4 L = A,
// 3 A = AR, 2 L = AL, 1 A = AL, 0 LL = L). For the first 321 pixels every neighbour above
// counts as L (0 before the first pixel) and bits 4 to 1 are set.
struct Neighbours {
  std::uint8_t left = 0, above = 0, aboveLeft = 0, aboveRight = 0;
  unsigned context = 0;
};
Neighbours NeighboursAt(std::span<const std::uint8_t> pixels, std::size_t at);

// The four contexts of a pixel's flags, of its rank, of a used flag (each the used answers of
// the eight entries before it, the latest in bit 0) and of a channel's difference (the channel, the
// difference it had in the previous used entry, the difference coded just before, the previous
// used entry's value of the channel).
using Bases = std::array<std::uint16_t, kInputs>;
Bases FlagBases(const Neighbours& n);
Bases RankBases(const Neighbours& n);
Bases UsedBases(unsigned history);
Bases ChannelBases(unsigned channel, unsigned lastDifference, unsigned codedBefore, unsigned previousValue);

// The fewest bits that hold every rank of `used` entries, at least 1.
int RankBits(std::size_t used);

struct Model {
  std::vector<std::uint16_t> counters = std::vector<std::uint16_t>(kInputs * kTableWords, 0x8000);  // p << 4 | count
  std::array<std::array<std::int16_t, kInputs>, kWeightSets> weights = [] {
    std::array<std::array<std::int16_t, kInputs>, kWeightSets> w{};
    for (auto& weightSet : w) weightSet.fill(kFirstWeight);
    return w;
  }();
  Bases bases{};
  std::array<std::size_t, kInputs> slots{};
  std::array<std::int16_t, kInputs> stretched{};
  unsigned set = 0;

  // The probability (1..4095, in 1/4096) that the decision at tree node `node` (a byte) is 1.
  std::uint16_t Predict(unsigned node, unsigned weightSet);
  // After the decision: the weights learn from the error, then the counters move toward it.
  void Update(std::uint16_t p, bool bit);
};

// The coder takes a 16-bit probability of a 1: the mixer's 12 bits shifted up by 4.
inline std::uint16_t CoderProbability(std::uint16_t p) { return static_cast<std::uint16_t>(p << 4); }

// The coder is the word-wise ANS coder the picture codes share.
using word_ans::BitCost;
using word_ans::BitRecord;
using word_ans::Decoder;
using word_ans::EncodeBits;
using word_ans::kFinalState;

}  // namespace picture_mix
