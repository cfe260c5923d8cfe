// The picture mix code's model and coder, shared by the packer and the unpacker so that both
// predict every decision alike: the pixel's neighbours, the four contexts of each kind of
// decision hashed into four tables of adaptive counters, the mixer that joins their stretched
// probabilities with a weight set chosen by the decision, and the ANS coder that turns
// decisions into stream words and back. Integer arithmetic only, in the 8086 routine's order of
// updates and 16-bit wrap, so that the routine gives the same pixels. Memory only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

struct BitRecord {
  std::uint16_t probability;  // of a 1, in 1/65536
  bool bit;
};

// The stream: the coder's 32-bit state as two words (low word first, each low byte first), then
// the words it takes in, in the order the routine reads them; after the last decision the
// decoder's state is kFinalState.
inline constexpr std::uint32_t kFinalState = 0x10000;
std::vector<std::uint8_t> EncodeBits(std::span<const BitRecord> bits);

// The routine's decoder: with s = x mod 65536 the bit is 1 when s < p, and x becomes
// f * (x >> 16) + s - c (f = p, c = 0 for a 1; f = 65536 - p, c = p for a 0); then, when
// x < 65536, x = x * 65536 + the next word.
struct Decoder {
  std::span<const std::uint8_t> stream;
  std::size_t next = 0;
  std::uint32_t state = 0;
  bool cutOff = false;
  std::size_t cutAt = 0;  // the offset of the first byte missing

  bool Start();
  bool Bit(std::uint16_t probability);
};

// Bits the coder spends on a bit at a probability, ideally.
double BitCost(std::uint16_t probability, bool bit);

}  // namespace picture_mix
