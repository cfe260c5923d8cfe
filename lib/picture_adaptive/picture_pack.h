// Packing a VGA picture (320x200 palette indices) and its 6-bit palette into one adaptive
// picture stream: the used palette entries, then each pixel as "the left one", "the one above",
// a match (an earlier run of pixels, at the last match's offset or a new one) or a literal
// index, every decision coded with its probability. The parse is lazy: at each pixel the match
// that saves the most bits over coding its pixels one by one, at the probabilities of the
// moment, if it saves more than a margin and the next pixel's best match would not save more.
// The unpacking and its faults are in picture_unpack.h. Memory only; the output depends on the
// input alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace picture_adaptive {

struct PackedPicture {
  bool ok = false;  // false when the pixels are not 64000 or the palette not 768 values 0 to 63
  std::vector<std::uint8_t> stream;
  std::size_t colours = 0;    // palette entries the pixels use
  std::size_t matches = 0;    // matches coded, and the pixels they cover
  std::size_t matchPixels = 0;
  std::size_t literals = 0;   // pixels coded by their index
  double paletteBits = 0;     // what the palette's decisions cost at their probabilities
  double idealBits = 0;       // what every decision cost at its probability
};

// The palette as the VGA DAC takes it: 256 entries of R, G, B, each 0 to 63; entries the
// pixels do not use are not stored. A picture of noise packs to more than its 64000 bytes (up to
// about 67 KB), more than the 8086 routine can read from one segment: the caller compares the
// stream with the pixels' own size.
PackedPicture PackPicture(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> palette);

}  // namespace picture_adaptive
