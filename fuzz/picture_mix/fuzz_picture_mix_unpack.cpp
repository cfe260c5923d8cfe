// Fuzz target: any bytes as a picture mix stream. The unpacker must give a fault with
// places inside the stream and the picture, nothing written from the fault's pixel on, or a
// picture that took the whole stream; a cut must be at the stream's end; a stream that goes on
// after its end must be, up to there, a stream of the same picture; a picture's stream cut short
// must be cut off where it was cut; and a picture must pack again into a stream that unpacks to
// the same pixels and palette.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "mix_model.h"
#include "mix_pack.h"
#include "mix_unpack.h"
#include "require.h"

using fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace picture_mix;
  if (size < 1) return 0;
  // First byte: where a picture's stream is cut (in 256ths); then the stream.
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  const UnpackedPicture u = UnpackPicture(stream);
  Require(FaultText(u).empty() == (u.fault == UnpackFault::kNone), "a text for every fault");
  Require(u.consumed <= stream.size() && u.streamOffset <= stream.size(), "places inside the stream");
  Require(u.pixels.size() == kPixels && u.palette.size() == kPaletteBytes, "the picture and palette have their sizes");
  for (const std::uint8_t v : u.palette) Require(v <= 63, "palette values of 6 bits");
  if (u.fault != UnpackFault::kNone) {
    Require(u.pixelOffset <= kPixels, "places inside the picture");
    for (std::size_t at = u.pixelOffset; at < kPixels; ++at)
      Require(u.pixels[at] == 0, "nothing written from the fault's place on");
  }
  if (u.fault == UnpackFault::kStreamCutOff) {
    Require(u.streamOffset == stream.size(), "a cut is at the stream's end");
    return 0;
  }
  if (u.fault != UnpackFault::kNone && u.fault != UnpackFault::kBytesAfterEnd) return 0;

  const std::span<const std::uint8_t> head = stream.first(u.consumed);
  if (u.fault == UnpackFault::kBytesAfterEnd) {
    Require(u.consumed < stream.size() && u.streamOffset == u.consumed, "bytes after the last one read");
    const UnpackedPicture alone = UnpackPicture(head);
    Require(alone.fault == UnpackFault::kNone && alone.pixels == u.pixels && alone.palette == u.palette,
            "the stream up to its end is the picture's");
  } else {
    Require(u.consumed == stream.size(), "a picture takes the whole stream");
  }
  const std::size_t cut = data[0] * head.size() / 256;
  const UnpackedPicture cutShort = UnpackPicture(head.first(cut));
  Require(cutShort.fault == UnpackFault::kStreamCutOff && cutShort.streamOffset == cut,
          "a picture's stream cut short is cut off where it was cut");

  const PackedPicture again = PackPicture(u.pixels, u.palette);
  Require(again.ok, "the picture packs");
  const UnpackedPicture back = UnpackPicture(again.stream);
  Require(back.fault == UnpackFault::kNone && back.pixels == u.pixels, "the packed picture unpacks to itself");
  // Entries the pixels leave out are not stored; those they use come back.
  std::vector<bool> used(kColours);
  for (const std::uint8_t v : u.pixels) used[v] = true;
  for (std::size_t at = 0; at < kPaletteBytes; ++at)
    Require(back.palette[at] == (used[at / 3] ? u.palette[at] : 0), "the used entries come back");
  return 0;
}
