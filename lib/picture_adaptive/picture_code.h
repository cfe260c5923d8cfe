// The adaptive picture code's model: where each decision's probability lives (as the 8086
// routine keeps them), how a probability moves after a bit, the pixel's neighbours and the
// context they give; the coder of decisions into stream words and back is word_ans's. Memory only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "word_ans.h"

namespace picture_adaptive {

inline constexpr std::size_t kWidth = 320;
inline constexpr std::size_t kHeight = 200;
inline constexpr std::size_t kPixels = kWidth * kHeight;
inline constexpr std::size_t kColours = 256;
inline constexpr std::size_t kPaletteBytes = 3 * kColours;  // R, G, B of each entry, 0 to 63

// Probabilities are words, the chance of a 1 in 65536ths, all 8000h at the start. The small
// table (its index in words):
inline constexpr std::size_t kFlagsPerContext = 4;  // left, above, match, one unused
inline constexpr std::size_t kContexts = 32;
inline std::size_t LeftFlag(unsigned context) { return context * kFlagsPerContext; }
inline std::size_t AboveFlag(unsigned context) { return context * kFlagsPerContext + 1; }
inline std::size_t MatchFlag(unsigned context) { return context * kFlagsPerContext + 2; }
inline constexpr std::size_t kRepeatFlag = 128;  // 1: the match's offset is the last match's
// The two Elias-gamma codes: at base + 2k the flag "a further bit" of step k, at base + 2k + 1
// that bit (the value's bits from the top, after its leading 1); 16 steps, values below 65536.
inline constexpr std::size_t kOffsetCode = 130;
inline constexpr std::size_t kLengthCode = 162;
inline constexpr int kGammaSteps = 16;
// The palette: for each entry whether it is used, with the previous entry's answer as context,
// and after a used entry's flag its R, G and B as the difference from the previous used entry's
// (modulo 64), each channel a tree of 6 bits (node n, 1 to 63, at its base + n). (The routine keeps the channel
// trees beside the literal trees, each byte of a probability in a page of its own.)
inline constexpr std::size_t kUsedFlag = 194;
inline constexpr std::size_t kChannelTree = 196;  // + 64 * channel
inline constexpr std::size_t kSmallTableWords = kChannelTree + 3 * 64;
// The literal trees: for each left pixel's index L, a tree for the literal's rank among the used
// entries (the first used entry's rank 0), as many bits as the ranks need, at least 1 (node n at
// L * 256 + n).
inline constexpr std::size_t kTreeWords = kColours * 256;
// The bits of a rank when `used` entries are used.
int RankBits(std::size_t used);

inline constexpr std::uint16_t kStartProbability = 0x8000;
// The trees' probabilities, the literals' and the channels', start a little above: 8080h, both
// bytes 80h, which the routine sets with one fill of their 132,608 bytes.
inline constexpr std::uint16_t kTreeStartProbability = 0x8080;
// The small table as every stream starts it: kStartProbability, the channel trees
// kTreeStartProbability.
std::vector<std::uint16_t> StartingSmallTable();
// How far a probability moves toward a decision: 1/32 for the flags, the gamma codes and the
// used entries, 1/8 for the literal and channel trees, which see few decisions each.
inline constexpr int kFlagRate = 5;
inline constexpr int kTreeRate = 3;
// The offset of a repeated match before any match: 32768, the value every word of the routine's
// table starts with (the row above, 320, saved nothing on the real pictures).
inline constexpr std::uint32_t kFirstRepeat = 0x8000;

// The probability after a bit: toward 65535 by (65535 - p) >> rate after a 1, toward 0 by
// p >> rate after a 0; from 8000h it stays within 7 to 65528.
std::uint16_t Moved(std::uint16_t probability, bool bit, int rate);

// What the routine looks at before a pixel: the left one (0 for the first pixel), and the
// context of five agreements. In the first row and at the first pixel of the second (i < 321)
// the one above counts as the left one and the context is 1Eh (bit 0 clear: a bit that would
// tell a run there saved less than the routine's bytes for it).
struct Neighbours {
  std::uint8_t left = 0;
  std::uint8_t above = 0;
  unsigned context = 0;  // bit 4 left = above, 3 above = above-right, 2 left = above-left,
                         // 1 above = above-left, 0 left = the one before it
};
Neighbours NeighboursAt(std::span<const std::uint8_t> pixels, std::size_t at);

// The coder is the word-wise ANS coder the picture codes share.
using word_ans::BitCost;
using word_ans::BitRecord;
using word_ans::Decoder;
using word_ans::EncodeBits;
using word_ans::kFinalState;

// Decodes one bit at its probability and moves the probability by the rate; the decoder's
// cutOff when the word after it is missing.
bool DecodeBit(Decoder& decoder, std::uint16_t& probability, int rate);

}  // namespace picture_adaptive
