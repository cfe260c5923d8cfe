// The unpacker (see header): the routine's decoder, its code and range in 16 bits, one stream
// bit shifted in per doubling of the range.
#include "model_unpack.h"

#include "screen_model.h"

namespace screen_model {
namespace {

// `at` counts bytes taken whole, so a byte with bits still unread is already counted as consumed.
struct Reader {
  std::span<const std::uint8_t> stream;
  std::size_t at = 0;
  unsigned bitsLeft = 0;
  std::uint8_t bitByte = 0;
  bool cutOff = false;

  // Past the end it yields 0 and latches cutOff, so callers may read several bits and check once
  // afterwards.
  unsigned Bit() {
    if (bitsLeft == 0) {
      if (at >= stream.size()) {
        cutOff = true;
        return 0;
      }
      bitByte = stream[at++];
      bitsLeft = 8;
    }
    --bitsLeft;
    return (unsigned{bitByte} >> bitsLeft) & 1u;
  }
};

}  // namespace

UnpackedScreen UnpackScreen(std::span<const std::uint8_t> stream, std::size_t screenBytes) {
  UnpackedScreen out;
  Reader r{stream};
  auto fail = [&](UnpackFault fault, std::size_t screenAt) {
    out.fault = fault;
    out.streamOffset = r.at;
    out.screenOffset = screenAt;
    out.consumed = r.at;
    return out;
  };
  if (stream.size() < 2) {
    r.at = stream.size();
    return fail(UnpackFault::kStreamCutOff, 0);
  }
  // Bytes A0 0F give 0x0FA0 = 4000, which is 25 rows of 160.
  const std::size_t size = stream[0] | std::size_t{stream[1]} << 8;
  r.at = 2;
  if (!IsScreenSize(size) || size != screenBytes) {
    out.streamOffset = 0;
    out.fault = UnpackFault::kBadScreenSize;
    return out;
  }
  out.bytes.assign(size, 0);
  std::uint32_t code = 0;
  for (int i = 0; i < 16; ++i) code = code << 1 | r.Bit();
  // Screen offset 1 is the first attribute, the first byte to be decoded.
  if (r.cutOff) return fail(UnpackFault::kStreamCutOff, 1);
  std::uint32_t range = 0xFFFF;
  Model model = NewModel();
  for (std::size_t plane = 0; plane < 2; ++plane) {
    for (std::size_t at = 1 - plane; at < size; at += 2) {
      BeginByte(model, out.bytes, at, plane);
      unsigned c0 = 1;
      for (unsigned k = 0; k < 8; ++k) {
        const std::uint16_t p = Predict(model, plane, k, c0);
        // With range 0xFFFF and p = 2048, bound is 32767: a 1 leaves range 32767 and takes one
        // doubling, a 0 leaves 32768 and takes none.
        const std::uint32_t bound = (range * (std::uint32_t{p} << 4)) >> 16;
        unsigned bit = 0;
        if (code < bound) {
          bit = 1;
          range = bound;
        } else {
          code -= bound;
          range -= bound;
        }
        while (range < 0x8000) {
          range <<= 1;
          code = (code << 1 | r.Bit()) & 0xFFFF;
        }
        if (r.cutOff) return fail(UnpackFault::kStreamCutOff, at);
        // Needs the set, slots and stretched inputs that Predict left for this same bit.
        Update(model, p, bit);
        c0 = c0 << 1 | bit;
      }
      // c0 now holds nine bits and the cast drops the leading 1. Later contexts read this byte, so
      // it is stored before the next BeginByte.
      out.bytes[at] = static_cast<std::uint8_t>(c0);
    }
  }
  out.consumed = r.at;
  // Padding bits in the last byte raise no fault, as that byte is already counted; the decoded
  // screen is kept either way.
  if (r.at != stream.size()) {
    out.fault = UnpackFault::kBytesAfterEnd;
    out.streamOffset = r.at;
  }
  return out;
}

// A one-byte stream reports its end at byte 1 while screen byte 0 is decoded.
std::string FaultText(const UnpackedScreen& u) {
  switch (u.fault) {
    case UnpackFault::kNone: return "";
    case UnpackFault::kBadScreenSize: return "the stream's byte count is not the screen's";
    case UnpackFault::kStreamCutOff:
      return "the stream ends at byte " + std::to_string(u.streamOffset) + " while screen byte " +
             std::to_string(u.screenOffset) + " is decoded";
    case UnpackFault::kBytesAfterEnd:
      return "the stream goes on after byte " + std::to_string(u.streamOffset) + ", its last";
  }
  return "";
}

}  // namespace screen_model
