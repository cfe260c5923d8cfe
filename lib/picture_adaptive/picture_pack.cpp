// Packing a picture: the model walked forwards as the routine walks it, each decision recorded
// with its probability, then the ANS coder run backwards over them.
#include "picture_pack.h"

#include <algorithm>
#include <array>

#include "picture_code.h"

namespace picture_adaptive {
namespace {

// Matches shorter than this are not tried, and a match must save more than kLeastSaving bits
// over its pixels one by one: what it saves is reckoned at the flags' probabilities of the
// moment, and a match also takes from the flags the pixels they would have learnt from (on the
// real pictures with the lazy parse below, 4 and 4 give the least of the lengths 3 to 8 and
// margins 2 to 10).
constexpr std::size_t kShortestMatch = 4;
constexpr double kLeastSaving = 4;
constexpr std::size_t kLongestMatch = 65535;
// A match found is put off by a pixel when the best match from the next pixel, less that pixel
// coded on its own, saves more than it less this margin (a lazy parse: 0.6 % less over the
// pictures, 5 % on a sheet of small elements).
constexpr double kLazyMargin = -2;
// How many earlier places with the same three pixels are tried, nearest first, and how far a
// match's saving is reckoned.
constexpr int kCandidates = 256;
constexpr std::size_t kReckonedPixels = 4096;

struct Coder {
  std::vector<std::uint16_t> small = StartingSmallTable();
  std::vector<std::uint16_t> trees = std::vector<std::uint16_t>(kTreeWords, kTreeStartProbability);
  std::vector<BitRecord> bits;
  double ideal = 0;

  void Code(std::uint16_t& probability, bool bit, int rate) {
    bits.push_back({probability, bit});
    ideal += BitCost(probability, bit);
    probability = Moved(probability, bit, rate);
  }
  void Tree(std::uint16_t* tree, unsigned value, int depth, int rate) {
    unsigned node = 1;
    for (int k = depth - 1; k >= 0; --k) {
      const bool bit = (value >> k & 1u) != 0;
      Code(tree[node], bit, rate);
      node = node * 2 + (bit ? 1u : 0u);
    }
  }
  void Gamma(std::size_t base, std::uint32_t value) {
    int width = 0;
    while ((value >> width) > 1) ++width;
    for (int k = 0; k < width; ++k) {
      Code(small[base + 2 * static_cast<std::size_t>(k)], true, kFlagRate);
      Code(small[base + 2 * static_cast<std::size_t>(k) + 1], (value >> (width - 1 - k) & 1u) != 0, kFlagRate);
    }
    Code(small[base + 2 * static_cast<std::size_t>(width)], false, kFlagRate);
  }

  std::array<unsigned, kColours> rank{};  // of each used entry
  int rankBits = 8;

  double TreeCost(const std::uint16_t* tree, unsigned value) const {
    double cost = 0;
    unsigned node = 1;
    for (int k = rankBits - 1; k >= 0; --k) {
      const bool bit = (value >> k & 1u) != 0;
      cost += BitCost(tree[node], bit);
      node = node * 2 + (bit ? 1u : 0u);
    }
    return cost;
  }
  double GammaCost(std::size_t base, std::uint32_t value) const {
    int width = 0;
    while ((value >> width) > 1) ++width;
    double cost = 0;
    for (int k = 0; k < width; ++k) {
      cost += BitCost(small[base + 2 * static_cast<std::size_t>(k)], true);
      cost += BitCost(small[base + 2 * static_cast<std::size_t>(k) + 1], (value >> (width - 1 - k) & 1u) != 0);
    }
    return cost + BitCost(small[base + 2 * static_cast<std::size_t>(width)], false);
  }
  // A pixel coded on its own, at the probabilities of the moment.
  double PixelCost(std::span<const std::uint8_t> pixels, std::size_t at) const {
    const Neighbours n = NeighboursAt(pixels, at);
    const std::uint8_t value = pixels[at];
    if (value == n.left) return BitCost(small[LeftFlag(n.context)], true);
    double cost = BitCost(small[LeftFlag(n.context)], false);
    if (n.above != n.left) {
      if (value == n.above) return cost + BitCost(small[AboveFlag(n.context)], true);
      cost += BitCost(small[AboveFlag(n.context)], false);
    }
    return cost + BitCost(small[MatchFlag(n.context)], false) + TreeCost(&trees[std::size_t{n.left} * 256], rank[value]);
  }
};

void CodePalette(Coder& coder, std::span<const std::uint8_t> palette, const std::array<bool, kColours>& used) {
  std::size_t before = 0;
  std::array<unsigned, 3> previous{};
  for (std::size_t entry = 0; entry < kColours; ++entry) {
    coder.Code(coder.small[kUsedFlag + before], used[entry], kFlagRate);
    before = used[entry] ? 1 : 0;
    if (!used[entry]) continue;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      const unsigned value = palette[3 * entry + channel];
      coder.Tree(&coder.small[kChannelTree + 64 * channel], (value - previous[channel]) & 63u, 6, kTreeRate);
      previous[channel] = value;
    }
  }
}

std::size_t MatchLength(std::span<const std::uint8_t> pixels, std::size_t from, std::size_t at) {
  std::size_t length = 0;
  const std::size_t most = std::min(kLongestMatch, kPixels - at);
  while (length < most && pixels[from + length] == pixels[at + length]) ++length;
  return length;
}

}  // namespace

PackedPicture PackPicture(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> palette) {
  PackedPicture out;
  if (pixels.size() != kPixels || palette.size() != kPaletteBytes) return out;
  if (std::any_of(palette.begin(), palette.end(), [](std::uint8_t v) { return v > 63; })) return out;
  std::array<bool, kColours> used{};
  for (const std::uint8_t index : pixels) used[index] = true;
  out.colours = static_cast<std::size_t>(std::count(used.begin(), used.end(), true));

  Coder coder;
  unsigned ranks = 0;
  for (std::size_t entry = 0; entry < kColours; ++entry)
    if (used[entry]) coder.rank[entry] = ranks++;
  coder.rankBits = RankBits(ranks);
  CodePalette(coder, palette, used);
  out.paletteBits = coder.ideal;

  // Earlier places by the hash of the three pixels from there, newest first.
  constexpr std::size_t kHashSize = 1 << 16;
  std::vector<std::int32_t> head(kHashSize, -1), chain(kPixels, -1);
  auto hash = [&](std::size_t at) {
    return (pixels[at] * 0x9E37u ^ pixels[at + 1] * 0x85EBu ^ pixels[at + 2] * 0xC2B2u) & (kHashSize - 1);
  };
  auto remember = [&](std::size_t at) {
    if (at + 2 >= kPixels) return;
    const std::size_t h = hash(at);
    chain[at] = head[h];
    head[h] = static_cast<std::int32_t>(at);
  };
  std::vector<double> reckoned(kReckonedPixels + 1);
  std::uint32_t lastOffset = kFirstRepeat;

  // The match that saves the most from a pixel on, at the probabilities of the moment (none: length
  // 0). The candidates: the last match's offset, then the nearest places with the same pixels.
  struct Best {
    std::uint32_t offset = 0;  // 0: the last match's
    std::size_t length = 0;
    double saving = 0;
  };
  auto findBest = [&](std::size_t at) {
    const Neighbours n = NeighboursAt(pixels, at);
    std::uint16_t* flags = &coder.small[LeftFlag(n.context)];
    std::uint32_t bestOffset = 0;
    std::size_t bestLength = 0;
    double bestSaving = kLeastSaving;
    if (at + 2 < kPixels) {
      struct Candidate {
        std::uint32_t offset;
        std::size_t length;
        bool repeat;
      };
      std::vector<Candidate> candidates;
      if (lastOffset <= at) {
        const std::size_t length = MatchLength(pixels, at - lastOffset, at);
        if (length >= kShortestMatch) candidates.push_back({lastOffset, length, true});
      }
      int tried = 0;
      for (std::int32_t from = head[hash(at)]; from >= 0 && tried < kCandidates; from = chain[static_cast<std::size_t>(from)], ++tried) {
        const std::size_t length = MatchLength(pixels, static_cast<std::size_t>(from), at);
        if (length >= kShortestMatch) candidates.push_back({static_cast<std::uint32_t>(at - static_cast<std::size_t>(from)), length, false});
        // One that long is as good as any further one, nearer being cheaper.
        if (length >= kReckonedPixels) break;
      }
      std::size_t longest = 0;
      for (const Candidate& c : candidates) longest = std::max(longest, c.length);
      longest = std::min(longest, kReckonedPixels);
      reckoned[0] = 0;
      for (std::size_t k = 0; k < longest; ++k) reckoned[k + 1] = reckoned[k] + coder.PixelCost(pixels, at + k);
      const double flagCost = BitCost(flags[0], false) + (n.above != n.left ? BitCost(flags[1], false) : 0) +
                              BitCost(flags[2], true);
      for (const Candidate& c : candidates) {
        const double matchCost = flagCost + BitCost(coder.small[kRepeatFlag], c.repeat) +
                                 (c.repeat ? 0 : coder.GammaCost(kOffsetCode, c.offset)) +
                                 coder.GammaCost(kLengthCode, static_cast<std::uint32_t>(c.length));
        // Past the reckoned pixels each is taken to cost what they did on average.
        const std::size_t counted = std::min(c.length, kReckonedPixels);
        const double alone = reckoned[counted] * static_cast<double>(c.length) / static_cast<double>(counted);
        const double saving = alone - matchCost;
        if (saving > bestSaving) {
          bestSaving = saving;
          bestOffset = c.repeat ? 0 : c.offset;
          bestLength = c.length;
        }
      }
    }
    return Best{bestOffset, bestLength, bestSaving};
  };
  std::size_t at = 0;
  while (at < kPixels) {
    const Neighbours n = NeighboursAt(pixels, at);
    std::uint16_t* flags = &coder.small[LeftFlag(n.context)];

    Best best = findBest(at);
    if (best.length > 0 && at + 1 < kPixels) {
      const Best next = findBest(at + 1);
      if (next.length > 0 && next.saving - coder.PixelCost(pixels, at) > best.saving + kLazyMargin) best = Best{};
    }
    const std::uint32_t bestOffset = best.offset;
    const std::size_t bestLength = best.length;
    if (bestLength > 0) {
      coder.Code(flags[0], false, kFlagRate);
      if (n.above != n.left) coder.Code(flags[1], false, kFlagRate);
      coder.Code(flags[2], true, kFlagRate);
      coder.Code(coder.small[kRepeatFlag], bestOffset == 0, kFlagRate);
      if (bestOffset != 0) {
        coder.Gamma(kOffsetCode, bestOffset);
        lastOffset = bestOffset;
      }
      coder.Gamma(kLengthCode, static_cast<std::uint32_t>(bestLength));
      ++out.matches;
      out.matchPixels += bestLength;
      for (std::size_t k = 0; k < bestLength; ++k) remember(at + k);
      at += bestLength;
      continue;
    }
    const std::uint8_t value = pixels[at];
    coder.Code(flags[0], value == n.left, kFlagRate);
    if (value != n.left) {
      bool said = false;
      if (n.above != n.left) {
        said = value == n.above;
        coder.Code(flags[1], said, kFlagRate);
      }
      if (!said) {
        coder.Code(flags[2], false, kFlagRate);
        coder.Tree(&coder.trees[std::size_t{n.left} * 256], coder.rank[value], coder.rankBits, kTreeRate);
        ++out.literals;
      }
    }
    remember(at);
    ++at;
  }
  out.idealBits = coder.ideal;
  out.stream = EncodeBits(coder.bits);
  out.ok = true;
  return out;
}

}  // namespace picture_adaptive
