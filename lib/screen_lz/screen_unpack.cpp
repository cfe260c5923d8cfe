// The unpacker (see header). Its registers are the routine's: ax the code being read, bx the
// match's displacement less 64, cx the count; each step below names the instructions it stands
// for.
#include "screen_unpack.h"

#include "lz_code.h"

namespace screen_lz {
namespace {

struct Reader {
  std::span<const std::uint8_t> stream;
  std::size_t at = 0;       // si
  unsigned bitsLeft = 0;    // bits of the current bit byte not yet taken (dl's sentinel)
  std::uint8_t bitByte = 0;
  bool cutOff = false;

  bool Byte(std::uint8_t& out) {
    if (at >= stream.size()) {
      cutOff = true;
      return false;
    }
    out = stream[at++];
    return true;
  }
  // add dl, dl / jnz / mov dl, [si] / inc si / adc dl, dl
  unsigned Bit() {
    if (bitsLeft == 0) {
      if (!Byte(bitByte)) return 0;
      bitsLeft = 8;
    }
    --bitsLeft;
    return (unsigned{bitByte} >> bitsLeft) & 1u;
  }
};

std::uint16_t Shift(std::uint16_t ax, unsigned bit) { return static_cast<std::uint16_t>((unsigned{ax} << 1) | bit); }

}  // namespace

UnpackedScreen UnpackScreen(std::span<const std::uint8_t> stream, Order order, std::size_t screenBytes) {
  UnpackedScreen out;
  if (!IsScreenSize(screenBytes)) {
    out.fault = UnpackFault::kBadScreenSize;
    return out;
  }
  out.bytes.assign(screenBytes, 0);
  Reader r{stream};
  const std::size_t stride = PlaneStride(order);
  // The fault's stream place is the byte last read, or for a cut-off stream its end.
  auto fail = [&](UnpackFault fault, std::size_t screenAt) {
    out.fault = fault;
    out.streamOffset = r.cutOff || r.at == 0 ? r.at : r.at - 1;
    out.screenOffset = screenAt;
    out.consumed = r.at;
    return out;
  };
  for (std::size_t plane = 0; plane < PlaneCount(order); ++plane) {
    out.plane = plane;
    const std::size_t first = PlaneFirst(order, plane);
    const std::size_t end = screenBytes / PlaneCount(order) * stride + first;  // one stride past its last
    std::size_t di = first;
    bool literal = true;  // a plane begins with a literal
    for (;;) {
      if (literal) {
        std::uint8_t value = 0;  // movsb
        if (!r.Byte(value)) return fail(UnpackFault::kStreamCutOff, di);
        if (di >= end) return fail(UnpackFault::kOutsideScreen, di);
        out.bytes[di] = value;
        di += stride;
        ++out.tokens;
      }
      const unsigned flag = r.Bit();  // call .bit / jnc .literal
      if (r.cutOff) break;
      literal = flag == 0;
      if (literal) continue;
      std::uint16_t ax = 0xFFFE;  // mov ax, -2 / mov cx, 5 / call .low: 5 bits, then pairs
      for (unsigned i = 0; i < kOffsetFirstBits && !r.cutOff; ++i) ax = Shift(ax, r.Bit());
      while (!r.cutOff && r.Bit() != 0 && !r.cutOff) ax = Shift(ax, r.Bit());
      if (r.cutOff) break;
      if (((ax >> 15) & 1u) != ((ax >> 14) & 1u)) {  // add ax, ax / jo: the end code
        if (di != end) return fail(UnpackFault::kPlaneShort, di);
        break;
      }
      const auto displacement = static_cast<std::int16_t>(static_cast<std::uint16_t>(ax * 2 + 64));  // [bx+di+64]
      std::uint16_t n = 1;  // call .gamma
      while (!r.cutOff && r.Bit() != 0 && !r.cutOff) n = Shift(n, r.Bit());
      if (r.cutOff) break;
      std::size_t count = static_cast<std::uint16_t>(n + 1);  // xchg ax, cx / inc cx
      if (count == 0) count = 65536;                           // loop runs 64 Ki times
      if (displacement >= 0) return fail(UnpackFault::kNotYetWritten, di);
      const auto back = static_cast<std::size_t>(-static_cast<int>(displacement));
      if (back > di - first) return fail(UnpackFault::kBeforeStart, di);
      ++out.tokens;
      for (; count > 0; --count) {
        if (di >= end) return fail(UnpackFault::kOutsideScreen, di);
        out.bytes[di] = out.bytes[di - back];
        di += stride;
      }
    }
    if (r.cutOff) return fail(UnpackFault::kStreamCutOff, di);
  }
  out.consumed = r.at;
  if (r.at != stream.size()) {
    out.fault = UnpackFault::kBytesAfterEnd;
    out.streamOffset = r.at;
  }
  return out;
}

std::string FaultText(const UnpackedScreen& u) {
  const std::string at = "at stream byte " + std::to_string(u.streamOffset) + ", screen offset " +
                         std::to_string(u.screenOffset) + " (plane " + std::to_string(u.plane + 1) + ")";
  switch (u.fault) {
    case UnpackFault::kNone: return "";
    case UnpackFault::kBadScreenSize: return "the screen size is no whole number of 160-byte rows up to 65440 bytes";
    case UnpackFault::kStreamCutOff: return "the stream ends inside a code " + at;
    case UnpackFault::kOutsideScreen: return "a byte would be written outside the screen " + at;
    case UnpackFault::kBeforeStart: return "a match copies from before the start of its plane " + at;
    case UnpackFault::kNotYetWritten: return "a match copies from bytes not yet written " + at;
    case UnpackFault::kPlaneShort: return "the plane ends before it is full " + at;
    case UnpackFault::kBytesAfterEnd:
      return "the stream goes on after its last end code, at stream byte " + std::to_string(u.streamOffset);
  }
  return "";
}

}  // namespace screen_lz
