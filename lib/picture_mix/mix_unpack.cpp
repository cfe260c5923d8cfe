// Unpacking a picture mix stream (see header).
#include "mix_unpack.h"

#include <array>

#include "mix_model.h"

namespace picture_mix {
namespace {

// Rebuilds palette and pixels by running the packer's model in step with the decoder: each bit is
// predicted, decoded at that probability and then learned from. The counters, weights and coder
// state carry over from the palette into the pixels, so contexts, weight sets and order must match
// the packer's exactly. The first fault stops the decoding and returns the partial picture.
struct Reader {
  Decoder decoder;
  Model model;

  // The tree from node `start` (see the packer's); false when the stream is cut off.
  bool Tree(const Bases& bases, unsigned start, unsigned set, unsigned& value) {
    model.bases = bases;
    unsigned node = start;
    // The start node sets the number of bits, since the walk ends when its leading 1 reaches bit
    // 8: one bit from 0x80, six from 4.
    while (node < 256) {
      const std::uint16_t p = model.Predict(node, set++);
      const bool bit = decoder.Bit(CoderProbability(p));
      // The decoder returns a bit even when its refill fails, so the flag has to be tested after
      // each one.
      if (decoder.cutOff) return false;
      // Update relies on the slots and inputs the last Predict left in the model, so the two must
      // stay paired.
      model.Update(p, bit);
      node = node * 2 + (bit ? 1u : 0u);
    }
    // Drops the leading 1 only: from start 4 the bits 000101 end at 261, giving 5. Low bits of the
    // start node above the decoded ones remain.
    value = node & 0xFF;
    return true;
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
    out.streamOffset = reader.decoder.cutOff ? reader.decoder.cutAt : reader.decoder.next;
    out.pixelOffset = at;
    out.consumed = reader.decoder.next;
    return out;
  };
  if (!reader.decoder.Start()) return fail(UnpackFault::kStreamCutOff);

  std::vector<std::uint8_t> entries;  // the used ones, by rank
  unsigned history = 0;
  std::array<unsigned, 3> previous{}, lastDifference{};
  unsigned codedBefore = 0;
  for (std::size_t entry = 0; entry < kColours; ++entry) {
    unsigned bit = 0;
    if (!reader.Tree(UsedBases(history), 0x80, kUsedSet, bit)) return fail(UnpackFault::kStreamCutOff);
    // Keeps the last eight answers, the latest in bit 0, as the next flag's context.
    history = (history << 1 | bit) & 0xFF;
    if (bit == 0) continue;
    entries.push_back(static_cast<std::uint8_t>(entry));
    for (unsigned channel = 0; channel < 3; ++channel) {
      unsigned difference = 0;
      if (!reader.Tree(ChannelBases(channel, lastDifference[channel], codedBefore, previous[channel]), 4,
                       kChannelSets + 8 * channel, difference))
        return fail(UnpackFault::kStreamCutOff);
      previous[channel] = (previous[channel] + difference) & 63u;
      // This is kept per channel, while codedBefore runs across channels, so R sees the B
      // difference of the previous used entry. Both change only after the read that uses their old
      // values.
      lastDifference[channel] = difference;
      codedBefore = difference;
      out.palette[3 * entry + channel] = static_cast<std::uint8_t>(previous[channel]);
    }
  }

  // Five entries need 3 bits, so the walk starts at 32.
  const unsigned rankStart = 256u >> RankBits(entries.size());
  for (; at < kPixels; ++at) {
    const Neighbours n = NeighboursAt(out.pixels, at);
    const Bases flags = FlagBases(n);
    unsigned bit = 0;
    if (!reader.Tree(flags, 0x80, n.context, bit)) return fail(UnpackFault::kStreamCutOff);
    if (bit != 0) {
      out.pixels[at] = n.left;
      continue;
    }
    if (n.above != n.left) {
      if (!reader.Tree(flags, 0x81, kAboveSets + n.context, bit)) return fail(UnpackFault::kStreamCutOff);
      // Starting from 0x81 leaves its low 1 above the answer, so the value is 2 or 3 and only bit
      // 0 counts.
      if ((bit & 1u) != 0) {
        out.pixels[at] = n.above;
        continue;
      }
    }
    unsigned value = 0;
    if (!reader.Tree(RankBases(n), rankStart, kRankSets, value)) return fail(UnpackFault::kStreamCutOff);
    // With five entries, ranks 5 to 7 can still be decoded but have no entry.
    if (value >= entries.size()) return fail(UnpackFault::kBadCode);
    out.pixels[at] = entries[value];
  }
  out.consumed = reader.decoder.next;
  // The encoder starts from this state and works backwards, so an intact stream must end in it.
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
    case UnpackFault::kBytesAfterEnd: return "bytes after the stream's end" + places;
  }
  return "";
}

}  // namespace picture_mix
