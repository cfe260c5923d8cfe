// Unpacking an adaptive screen stream decision by decision, as the routine does, with the
// faults it refuses and their places.
#include "adaptive_unpack.h"

#include "adaptive_code.h"
#include "adaptive_pack.h"

namespace screen_adaptive {
namespace {

// Mirrors the packer's Coder: each decision must be asked at the same table entry and in the same
// order as it was coded, since every bit moves its probability and one misplaced decision would
// put all later ones out of step.
struct Reader {
  Decoder decoder;
  Table table = StartTable();

  // A bit that came out before the decoder ran short still counts as failed, so callers must not
  // use it after false.
  bool Bit(std::size_t entry, bool& bit) {
    bit = decoder.Bit(table[entry]);
    return !decoder.cutOff;
  }
  bool Tree(std::size_t base, std::uint8_t& value) {
    unsigned node = 1;
    while (node < 256) {
      bool bit = false;
      if (!Bit(base + node, bit)) return false;
      node = node * 2 + (bit ? 1u : 0u);
    }
    // After eight bits node is 256 to 511, its leading 1 having moved up to bit 8, and the cast
    // drops it: character 41h ends as node 141h.
    value = static_cast<std::uint8_t>(node);
    return true;
  }
  // false with tooLong set when the code has more value bits than most.
  bool Gamma(std::size_t base, int most, std::uint32_t& value, bool& tooLong) {
    value = 1;
    for (int k = 0;; ++k) {
      bool more = false;
      if (!Bit(GammaPlace(base, k), more)) return false;
      if (!more) return true;
      // Tested only after a further 1-flag, so exactly most value bits are still accepted and no
      // place past the code's own is touched. Decisions 1, 0, 1, 1, 0 give 1, 2, then 5.
      if (k == most) {
        tooLong = true;
        return false;
      }
      bool bit = false;
      if (!Bit(GammaPlace(base, k) + 1, bit)) return false;
      value = value * 2 + (bit ? 1u : 0u);
    }
  }
};

}  // namespace

UnpackedScreen UnpackScreen(std::span<const std::uint8_t> stream, std::size_t screenBytes) {
  UnpackedScreen out;
  if (!IsScreenSize(screenBytes)) {
    out.fault = UnpackFault::kBadScreenSize;
    return out;
  }
  out.bytes.assign(screenBytes, 0);
  Reader reader;
  reader.decoder.stream = stream;
  std::size_t at = 0;
  // Takes the places at the moment of the call, so at must not be advanced past the failing byte
  // beforehand.
  auto fail = [&](UnpackFault fault) {
    out.fault = fault;
    out.streamOffset = reader.decoder.cutOff ? reader.decoder.cutAt : reader.decoder.next;
    out.screenOffset = at;
    out.consumed = reader.decoder.next;
    return out;
  };
  if (!reader.decoder.Start()) return fail(UnpackFault::kStreamCutOff);
  bool tooLong = false;
  for (;;) {
    bool match = false;
    if (!reader.Bit(kMatchFlag, match)) return fail(UnpackFault::kStreamCutOff);
    if (!match) {
      std::uint8_t character = 0, attribute = 0;
      if (!reader.Tree(kCharacterTree, character)) return fail(UnpackFault::kStreamCutOff);
      // Here at is even, as tokens write whole cells, and so is the screen size; room for the
      // character thus means room for the attribute, which is stored below without a test.
      if (at >= screenBytes) return fail(UnpackFault::kOutsideScreen);
      out.bytes[at++] = character;
      bool same = false;
      if (!reader.Bit(kSameAttribute, same)) return fail(UnpackFault::kStreamCutOff);
      if (same) {
        // The character is already stored, so at is odd: 1 in the first cell, which has no
        // attribute before it, and 3 in the second, whose at - 2 is byte 1.
        if (at < 2) return fail(UnpackFault::kBeforeStart);
        attribute = out.bytes[at - 2];
      } else if (!reader.Tree(kAttributeTree, attribute)) {
        return fail(UnpackFault::kStreamCutOff);
      }
      out.bytes[at++] = attribute;
      continue;
    }
    std::uint32_t offset = 0, length = 0;
    if (!reader.Gamma(kOffsetCode, kOffsetBits, offset, tooLong))
      return fail(tooLong ? UnpackFault::kCodeTooLong : UnpackFault::kStreamCutOff);
    if (offset == kEndOffset) break;
    // Sixteen value bits can spell 65537 to 131071, past the end code.
    if (offset > kEndOffset) return fail(UnpackFault::kCodeTooLong);
    if (!reader.Gamma(kLengthCode, kLengthBits, length, tooLong))
      return fail(tooLong ? UnpackFault::kCodeTooLong : UnpackFault::kStreamCutOff);
    const std::size_t back = std::size_t{offset} * kCellBytes;
    if (back > at) return fail(UnpackFault::kBeforeStart);
    // Bytes go one by one in rising order because a match may overlap its own output: offset 1
    // with length 79 spreads one cell along the rest of a row.
    for (std::size_t k = 0; k < std::size_t{length} * kCellBytes; ++k) {
      if (at >= screenBytes) return fail(UnpackFault::kOutsideScreen);
      out.bytes[at] = out.bytes[at - back];
      ++at;
    }
  }
  if (at < screenBytes) return fail(UnpackFault::kScreenShort);
  out.consumed = reader.decoder.next;
  // The screen is complete at this point, so bytes holds all of it even though a fault is
  // reported.
  if (reader.decoder.next < stream.size()) {
    out.fault = UnpackFault::kBytesAfterEnd;
    out.streamOffset = reader.decoder.next;
    out.screenOffset = at;
  }
  return out;
}

std::string FaultText(const UnpackedScreen& unpacked) {
  const std::string places =
      " (stream byte " + std::to_string(unpacked.streamOffset) + ", screen offset " + std::to_string(unpacked.screenOffset) + ")";
  switch (unpacked.fault) {
    case UnpackFault::kNone: return "";
    // No places here, as the size is refused before any of the stream is read; 65440 is 409 rows
    // of 160.
    case UnpackFault::kBadScreenSize: return "the screen size is no whole number of 160-byte rows up to 65440 bytes";
    case UnpackFault::kStreamCutOff: return "the stream is cut off" + places;
    case UnpackFault::kCodeTooLong: return "an offset or length code is longer than the routine's table" + places;
    case UnpackFault::kBeforeStart: return "a copy from before the screen's first byte" + places;
    case UnpackFault::kOutsideScreen: return "a byte past the screen's last one" + places;
    case UnpackFault::kScreenShort: return "the stream ends before the screen is full" + places;
    case UnpackFault::kBytesAfterEnd: return "bytes after the stream's end" + places;
  }
  return "";
}

}  // namespace screen_adaptive
