// Fuzz target: any bytes as an adaptive screen stream, unpacked to a screen of the size the
// first byte picks (1, 2, 3, 25 or 409 rows, or a size that is no screen). It must refuse the
// sizes that are no screen and only those; give a fault with places inside the stream and the
// screen, the screen untouched after its place, or a screen that took the whole stream; a stream
// that goes on after its end must be, up to there, a stream of the same screen; a screen's
// stream cut short must be cut off where it was cut; and a screen must pack again into a stream
// that unpacks to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "adaptive_code.h"
#include "adaptive_pack.h"
#include "adaptive_unpack.h"
#include "require.h"

using fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace screen_adaptive;
  if (size < 1) return 0;
  // First byte: bits 0 to 2 the size asked, bits 3 to 7 where a screen's stream is cut; then the
  // stream.
  const std::size_t sizes[] = {160, 320, 480, 4000, 65440, 0, 159, 65600};
  const std::size_t screenBytes = sizes[data[0] & 7];
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  const UnpackedScreen u = UnpackScreen(stream, screenBytes);
  Require(FaultText(u).empty() == (u.fault == UnpackFault::kNone), "a text for every fault");
  Require((u.fault == UnpackFault::kBadScreenSize) == !IsScreenSize(screenBytes),
          "only a size that is no screen is refused as one");
  if (u.fault == UnpackFault::kBadScreenSize) return 0;
  Require(u.consumed <= stream.size() && u.streamOffset <= stream.size(), "places inside the stream");
  Require(u.bytes.size() == screenBytes, "the screen has its size, whatever the fault");
  if (u.fault != UnpackFault::kNone) {
    Require(u.screenOffset <= screenBytes, "places inside the screen");
    for (std::size_t at = u.screenOffset; at < screenBytes; ++at)
      Require(u.bytes[at] == 0, "nothing written from the fault's place on");
  }
  if (u.fault == UnpackFault::kStreamCutOff) {
    Require(u.streamOffset == stream.size(), "a cut is at the stream's end");
    return 0;
  }
  if (u.fault != UnpackFault::kNone && u.fault != UnpackFault::kBytesAfterEnd) return 0;

  const std::span<const std::uint8_t> head = stream.first(u.consumed);
  if (u.fault == UnpackFault::kBytesAfterEnd) {
    Require(u.consumed < stream.size() && u.streamOffset == u.consumed, "bytes after the last one read");
    const UnpackedScreen alone = UnpackScreen(head, screenBytes);
    Require(alone.fault == UnpackFault::kNone && alone.bytes == u.bytes, "the stream up to its end is the screen's");
  } else {
    Require(u.consumed == stream.size(), "a screen takes the whole stream");
  }
  const std::size_t cut = (data[0] >> 3) * head.size() / 32;
  const UnpackedScreen cutShort = UnpackScreen(head.first(cut), screenBytes);
  Require(cutShort.fault == UnpackFault::kStreamCutOff && cutShort.streamOffset == cut,
          "a screen's stream cut short is cut off where it was cut");

  // Packing 409 rows takes seconds under the fuzzer's sanitizers; the round trip tests pack them.
  if (screenBytes > 4000) return 0;
  const PackedScreen again = PackScreen(u.bytes);
  Require(again.ok, "the screen packs");
  const UnpackedScreen back = UnpackScreen(again.stream, screenBytes);
  Require(back.fault == UnpackFault::kNone && back.bytes == u.bytes, "the packed screen unpacks to itself");
  Require(back.consumed == again.stream.size(), "the packed screen's stream is read to its end");
  return 0;
}
