// Unpacking an adaptive picture stream decision by decision, as the routine does, with the
// faults it refuses and their places.
#include "picture_unpack.h"

#include <array>

#include "picture_code.h"

namespace picture_adaptive {
namespace {

// Rebuilds a picture by replaying the packer's decisions in order: a used flag for each of the 256
// palette entries, with three channel differences after a 1, then pixels until all 64000 are
// filled. One decoder and one set of adaptive probabilities run through the whole stream, so a
// decision read out of order would spoil those after it. Each pixel's context comes from pixels
// already written, which makes the output buffer part of the model's state. The first fault ends
// the work and returns what was decoded so far with its places.
struct Reader {
  Decoder decoder;
  std::vector<std::uint16_t> small = StartingSmallTable();
  std::vector<std::uint16_t> trees = std::vector<std::uint16_t>(kTreeWords, kTreeStartProbability);

  bool Bit(std::uint16_t& probability, int rate, bool& bit) {
    bit = DecodeBit(decoder, probability, rate);
    return !decoder.cutOff;
  }
  // Walks from node 1, where each bit picks the child 2n or 2n + 1, so every prefix of bits has
  // its own probability and tree[0] is never touched. At depth 6 the bits 000101 end at node 69,
  // and 69 - 64 gives 5.
  bool Tree(std::uint16_t* tree, int depth, int rate, unsigned& value) {
    unsigned node = 1;
    for (int k = 0; k < depth; ++k) {
      bool bit = false;
      if (!Bit(tree[node], rate, bit)) return false;
      node = node * 2 + (bit ? 1u : 0u);
    }
    value = node - (1u << depth);
    return true;
  }
  // false with tooLong set when the code has more steps than the table.
  bool Gamma(std::size_t base, std::uint32_t& value, bool& tooLong) {
    // The leading 1 is implied, so the value is at least 1. Each 1 flag brings one more bit and a
    // 0 ends the code: 1,0,1,1,0 reads as 2, then 5, then stop.
    value = 1;
    for (std::size_t k = 0;; ++k) {
      bool more = false;
      if (!Bit(small[base + 2 * k], kFlagRate, more)) return false;
      if (!more) return true;
      // The last step's flag must be 0; a 1 there would lead past this code's probabilities.
      if (k + 1 == kGammaSteps) {
        tooLong = true;
        return false;
      }
      bool bit = false;
      if (!Bit(small[base + 2 * k + 1], kFlagRate, bit)) return false;
      value = value * 2 + (bit ? 1u : 0u);
    }
  }
};

}  // namespace

UnpackedPicture UnpackPicture(std::span<const std::uint8_t> stream) {
  UnpackedPicture out;
  out.pixels.assign(kPixels, 0);
  out.palette.assign(kPaletteBytes, 0);
  Reader reader;
  reader.decoder.stream = stream;
  std::size_t at = 0;
  auto fail = [&](UnpackFault fault) {
    out.fault = fault;
    // After a cut the place is the missing byte, otherwise the next unread one.
    out.streamOffset = reader.decoder.cutOff ? reader.decoder.cutAt : reader.decoder.next;
    out.pixelOffset = at;
    out.consumed = reader.decoder.next;
    return out;
  };
  if (!reader.decoder.Start()) return fail(UnpackFault::kStreamCutOff);

  // Whether the preceding entry was used picks the flag's probability, as used entries tend to
  // adjoin.
  std::size_t before = 0;
  std::vector<std::uint8_t> entries;  // the used ones, by rank
  std::array<unsigned, 3> previous{};
  for (std::size_t entry = 0; entry < kColours; ++entry) {
    bool used = false;
    if (!reader.Bit(reader.small[kUsedFlag + before], kFlagRate, used)) return fail(UnpackFault::kStreamCutOff);
    before = used ? 1 : 0;
    if (!used) continue;
    entries.push_back(static_cast<std::uint8_t>(entry));
    for (std::size_t channel = 0; channel < 3; ++channel) {
      unsigned difference = 0;
      if (!reader.Tree(&reader.small[kChannelTree + 64 * channel], 6, kTreeRate, difference))
        return fail(UnpackFault::kStreamCutOff);
      // Differences wrap modulo 64: 60 plus 8 gives 4. The mask also keeps any stream's values
      // within 0 to 63.
      previous[channel] = (previous[channel] + difference) & 63u;
      out.palette[3 * entry + channel] = static_cast<std::uint8_t>(previous[channel]);
    }
  }

  // The rank width depends on the number of used entries, so the palette must be complete first.
  const int rankBits = RankBits(entries.size());
  std::uint32_t lastOffset = kFirstRepeat;
  bool tooLong = false;
  while (at < kPixels) {
    const Neighbours n = NeighboursAt(out.pixels, at);
    std::uint16_t* flags = &reader.small[LeftFlag(n.context)];
    bool bit = false;
    if (!reader.Bit(flags[0], kFlagRate, bit)) return fail(UnpackFault::kStreamCutOff);
    if (bit) {
      out.pixels[at++] = n.left;
      continue;
    }
    // When both neighbours are equal, the 0 just read has already ruled that colour out, so no
    // flag is stored.
    if (n.above != n.left) {
      if (!reader.Bit(flags[1], kFlagRate, bit)) return fail(UnpackFault::kStreamCutOff);
      if (bit) {
        out.pixels[at++] = n.above;
        continue;
      }
    }
    if (!reader.Bit(flags[2], kFlagRate, bit)) return fail(UnpackFault::kStreamCutOff);
    if (!bit) {
      unsigned value = 0;
      // The left pixel's colour selects one of the trees, each 256 words apart.
      if (!reader.Tree(&reader.trees[std::size_t{n.left} * 256], rankBits, kTreeRate, value))
        return fail(UnpackFault::kStreamCutOff);
      // The rank bits can hold more values than there are entries: with 5 entries and 3 bits, 5 to
      // 7 would index past the end.
      if (value >= entries.size()) return fail(UnpackFault::kBadCode);
      out.pixels[at++] = entries[value];
      continue;
    }
    if (!reader.Bit(reader.small[kRepeatFlag], kFlagRate, bit)) return fail(UnpackFault::kStreamCutOff);
    // A new offset goes straight into lastOffset, so a later repeat flag reuses it.
    if (!bit && !reader.Gamma(kOffsetCode, lastOffset, tooLong))
      return fail(tooLong ? UnpackFault::kBadCode : UnpackFault::kStreamCutOff);
    std::uint32_t length = 0;
    if (!reader.Gamma(kLengthCode, length, tooLong))
      return fail(tooLong ? UnpackFault::kBadCode : UnpackFault::kStreamCutOff);
    if (lastOffset > at) return fail(UnpackFault::kBeforeStart);
    // Comparing with the pixels left avoids a sum; at is below kPixels here, so the subtraction
    // cannot wrap.
    if (length > kPixels - at) return fail(UnpackFault::kPastEnd);
    // One pixel at a time and upwards, because a match may overlap its own output: offset 1 with
    // length 4 repeats the left pixel four times.
    for (std::uint32_t k = 0; k < length; ++k, ++at) out.pixels[at] = out.pixels[at - lastOffset];
  }
  out.consumed = reader.decoder.next;
  // Only a stream decoded in full gets here, so a fault from these last checks gives pixel 64000.
  if (reader.decoder.state != kFinalState) return fail(UnpackFault::kBadCode);
  if (reader.decoder.next < stream.size()) return fail(UnpackFault::kBytesAfterEnd);
  return out;
}

std::string FaultText(const UnpackedPicture& unpacked) {
  const std::string places = " (stream byte " + std::to_string(unpacked.streamOffset) + ", pixel " +
                             std::to_string(unpacked.pixelOffset) + ")";
  switch (unpacked.fault) {
    case UnpackFault::kNone: return "";
    case UnpackFault::kStreamCutOff: return "the stream is cut off" + places;
    case UnpackFault::kBadCode: return "a code the packer never writes" + places;
    case UnpackFault::kBeforeStart: return "a match from before the first pixel" + places;
    case UnpackFault::kPastEnd: return "a match past the last pixel" + places;
    case UnpackFault::kBytesAfterEnd: return "bytes after the stream's end" + places;
  }
  return "";
}

}  // namespace picture_adaptive
