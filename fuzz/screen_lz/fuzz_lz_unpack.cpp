// Fuzz target: any bytes as a screen LZ stream, unpacked in either order to a screen of 1, 2, 3
// or 25 rows. It must give a fault with places inside the stream and the screen, or a screen;
// a screen must pack again, in the same order, into a stream no longer than the one it came from
// (the parse is optimal, and any stream that unpacks is one choice of tokens), which unpacks to
// the same screen.
#include <cstddef>
#include <cstdint>
#include <span>

#include "require.h"
#include "screen_pack.h"
#include "screen_unpack.h"

using fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace screen_lz;
  if (size < 1) return 0;
  // First byte: bit 0 the order, bits 1 and 2 the rows; then the stream.
  const Order order = (data[0] & 1) != 0 ? Order::kPlanes : Order::kInterleaved;
  const std::size_t rowChoices[] = {1, 2, 3, 25};
  const std::size_t screenBytes = rowChoices[(data[0] >> 1) & 3] * kRowBytes;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  const UnpackedScreen u = UnpackScreen(stream, order, screenBytes);
  Require(u.fault != UnpackFault::kBadScreenSize, "whole rows are a screen");
  Require(u.bytes.size() == screenBytes, "the screen has its size, whatever the fault");
  Require(u.consumed <= stream.size() && u.streamOffset <= stream.size(), "places inside the stream");
  Require(u.plane < PlaneCount(order) && u.screenOffset <= screenBytes + 1, "places inside the screen");
  Require(FaultText(u).empty() == (u.fault == UnpackFault::kNone), "a text for every fault");
  if (u.fault != UnpackFault::kNone) return 0;
  Require(u.consumed == stream.size(), "a screen takes the whole stream");

  const PackedScreen again = PackScreen(u.bytes, order);
  Require(again.ok, "the screen packs");
  Require(again.stream.size() <= stream.size(), "the optimal stream is no longer than any other");
  const UnpackedScreen back = UnpackScreen(again.stream, order, screenBytes);
  Require(back.fault == UnpackFault::kNone && back.bytes == u.bytes, "the packed screen unpacks to itself");
  return 0;
}
