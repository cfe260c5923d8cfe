// Fuzz target: any bytes as a screen of 1 to 4 rows (the bytes over and over until the rows are
// full), packed in both orders. Each stream must be as long as its reckoned bits say and unpack
// to the screen, taking every byte of it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "require.h"
#include "screen_pack.h"
#include "screen_unpack.h"

using fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace screen_lz;
  if (size < 2) return 0;
  // First byte: the rows less 1 (bits 0 and 1); then the bytes the screen repeats.
  std::vector<std::uint8_t> screen((1 + (data[0] & 3)) * kRowBytes);
  for (std::size_t at = 0; at < screen.size(); ++at) screen[at] = data[1 + at % (size - 1)];

  for (Order order : {Order::kInterleaved, Order::kPlanes}) {
    const PackedScreen packed = PackScreen(screen, order);
    Require(packed.ok, "whole rows pack");
    Require(packed.stream.size() == packed.literalBytes + (packed.codeBits + 7) / 8,
            "the stream holds the literal bytes and the bit bytes, no more");
    Require(packed.reckonedBits == packed.codeBits + 8 * packed.literalBytes, "the reckoned bits are written");
    const UnpackedScreen u = UnpackScreen(packed.stream, order, screen.size());
    Require(u.fault == UnpackFault::kNone && u.bytes == screen, "the stream unpacks to the screen");
    Require(u.consumed == packed.stream.size(), "the whole stream is read");
  }
  return 0;
}
