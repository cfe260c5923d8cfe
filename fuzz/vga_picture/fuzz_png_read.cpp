// Fuzz target: any bytes as a PNG file, after a first byte whose bit 0 leaves the chunks' CRCs
// as they are; otherwise each chunk's CRC is mended first. A reading has a text exactly when it
// has a fault, libpng's words with a fault libpng found, a few warnings at most and no picture
// with a fault; a picture is 320x200 dots of indices inside its palette, and reads the same
// again.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "png_reader.h"
#include "require.h"

using fuzzing::Require;

namespace {

void MendCrcs(std::vector<std::uint8_t>& png) {
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    if (length > png.size() - at - 12) return;
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, static_cast<uInt>(length + 4)));
    for (std::size_t i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i) & 0xFF);
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vga_picture;
  if (size < 1) return 0;
  std::vector<std::uint8_t> file(data + 1, data + size);
  if ((data[0] & 1) == 0) MendCrcs(file);
  const PngReading r = ReadPng(file);
  Require(FaultText(r).empty() == (r.fault == PngFault::kNone), "a text for every fault");
  Require(r.warnings.size() <= 4, "a few warnings at most");
  if (r.fault == PngFault::kDamaged) Require(!r.libpngText.empty(), "libpng's words with its fault");
  if (r.fault != PngFault::kNone) {
    Require(r.picture.pixels.empty(), "no picture with a fault");
    return 0;
  }
  Require(r.width == 320 && r.height == 200 && r.picture.pixels.size() == kDots, "a whole picture");
  Require(r.picture.paletteEntries >= 1 && r.picture.paletteEntries <= 256, "a palette of 1 to 256 entries");
  for (const std::uint8_t index : r.picture.pixels) Require(index < r.picture.paletteEntries, "indices inside the palette");
  const PngReading again = ReadPng(file);
  Require(again.fault == PngFault::kNone && again.picture.pixels == r.picture.pixels &&
              again.picture.palette == r.picture.palette && again.picture.paletteEntries == r.picture.paletteEntries,
          "the same picture again");
  return 0;
}
