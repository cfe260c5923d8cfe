// Packing a screen (see header): each plane parsed optimally and written with the code's writer.
#include "screen_pack.h"

#include "lz_code.h"
#include "optimal_parse.h"

namespace screen_lz {

std::string_view OrderName(Order order) { return order == Order::kPlanes ? "planes" : "interleaved"; }

// The four helpers agree so that an offset of o cells spans 2 * o screen bytes in both orders:
// unit 2 with stride 1, or unit 1 with stride 2.
std::size_t PlaneCount(Order order) { return order == Order::kPlanes ? 2 : 1; }
std::size_t PlaneFirst(Order order, std::size_t plane) { return order == Order::kPlanes ? plane : 0; }
std::size_t PlaneStride(Order order) { return order == Order::kPlanes ? 2 : 1; }
std::size_t CellUnit(Order order) { return order == Order::kPlanes ? 1 : 2; }

std::vector<std::uint8_t> PlaneBytes(std::span<const std::uint8_t> screen, Order order, std::size_t plane) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t at = PlaneFirst(order, plane); at < screen.size(); at += PlaneStride(order)) bytes.push_back(screen[at]);
  return bytes;
}

// The upper limit is 409 whole rows, 65440 bytes; zero is refused because it would pass the row
// test.
bool IsScreenSize(std::size_t bytes) { return bytes > 0 && bytes % kRowBytes == 0 && bytes <= kMaxScreenBytes; }

PackedScreen PackScreen(std::span<const std::uint8_t> screen, Order order) {
  PackedScreen packed;
  if (!IsScreenSize(screen.size())) return packed;
  // One writer serves both planes: free bits of the last bit byte carry over into the next plane,
  // so a reader must keep its leftover bits too.
  StreamWriter w;
  for (std::size_t plane = 0; plane < PlaneCount(order); ++plane) {
    const std::vector<std::uint8_t> bytes = PlaneBytes(screen, order, plane);
    const Parse parse = OptimalParse(bytes, CellUnit(order));
    std::size_t at = 0;
    for (std::size_t i = 0; i < parse.tokens.size(); ++i) {
      const Token& t = parse.tokens[i];
      if (t.offset == 0) {
        // Token 0 gets no flag, matching the 8 bits OptimalParse charges at position 0.
        if (i > 0) WriteBit(w, 0);
        WriteLiteral(w, bytes[at]);
      } else {
        WriteMatch(w, t.offset, t.length);
      }
      at += t.length;
    }
    WriteEnd(w);
    // Summed over the planes, this equals codeBits + 8 * literalBytes; unused bits of the last bit
    // byte are not counted.
    packed.reckonedBits += parse.bits;
    packed.tokens += parse.tokens.size();
  }
  packed.ok = true;
  packed.stream = std::move(w.bytes);
  packed.codeBits = w.codeBits;
  packed.literalBytes = w.literalBytes;
  return packed;
}

}  // namespace screen_lz
