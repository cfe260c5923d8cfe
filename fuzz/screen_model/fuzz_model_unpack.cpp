// Fuzz target: any bytes as a screen model stream, unpacked to a screen of 1, 2, 3 or 25 rows.
// It must give a fault with places inside the stream and the screen, or a screen that took the
// whole stream; a stream that goes on after its last byte read must be, up to there, a stream of
// the same screen; and a screen must pack again into a stream that unpacks to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model_pack.h"
#include "model_unpack.h"
#include "require.h"
#include "screen_model.h"

using fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace screen_model;
  if (size < 1) return 0;
  // First byte: bits 0 and 1 the rows, bit 2 whether the stream's own count is taken as it is
  // (or made the size asked, so that most inputs reach the model); then the stream.
  const std::size_t rowChoices[] = {1, 2, 3, 25};
  const std::size_t screenBytes = rowChoices[data[0] & 3] * kRowBytes;
  std::vector<std::uint8_t> stream(data + 1, data + size);
  if ((data[0] & 4) == 0 && stream.size() >= 2) {
    stream[0] = static_cast<std::uint8_t>(screenBytes & 0xFF);
    stream[1] = static_cast<std::uint8_t>(screenBytes >> 8);
  }

  const UnpackedScreen u = UnpackScreen(stream, screenBytes);
  Require(u.consumed <= stream.size() && u.streamOffset <= stream.size(), "places inside the stream");
  Require(FaultText(u).empty() == (u.fault == UnpackFault::kNone), "a text for every fault");
  if (u.fault == UnpackFault::kBadScreenSize) {
    Require(stream.size() >= 2 && (stream[0] | std::size_t{stream[1]} << 8) != screenBytes,
            "only a count that is not the size asked is refused");
    return 0;
  }
  Require(stream.size() < 2 || u.bytes.size() == screenBytes, "the screen has its size, whatever the fault");
  Require(u.screenOffset < screenBytes, "places inside the screen");
  if (u.fault == UnpackFault::kStreamCutOff) {
    Require(u.streamOffset == stream.size(), "a cut is at the stream's end");
    return 0;
  }
  const std::span<const std::uint8_t> head = std::span(stream).first(u.consumed);
  if (u.fault == UnpackFault::kBytesAfterEnd) {
    Require(u.consumed < stream.size() && u.streamOffset == u.consumed, "bytes after the last one read");
    const UnpackedScreen alone = UnpackScreen(head, screenBytes);
    Require(alone.fault == UnpackFault::kNone && alone.bytes == u.bytes, "the stream up to its end is the screen's");
  } else {
    Require(u.consumed == stream.size(), "a screen takes the whole stream");
  }

  const PackedScreen again = PackScreen(u.bytes);
  Require(again.ok, "the screen packs");
  const UnpackedScreen back = UnpackScreen(again.stream, screenBytes);
  Require(back.fault == UnpackFault::kNone && back.bytes == u.bytes, "the packed screen unpacks to itself");
  Require(back.consumed == again.stream.size(), "the packed screen's stream is read to its end");
  return 0;
}
