// Packing a VGA picture (320x200 palette indices) and its 6-bit palette into one picture mix
// stream: the used palette entries, then each pixel as "the left one", "the one above" or its
// rank among the used entries, every decision predicted by the model of mix_model.h. There are
// no matches: the contexts from the row above see repeated elements. The unpacking and its
// faults are in mix_unpack.h. Memory only; the output depends on the input alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace picture_mix {

struct PackedPicture {
  bool ok = false;  // false when the pixels are not 64000 or the palette not 768 values 0 to 63
  std::vector<std::uint8_t> stream;
  std::size_t colours = 0;   // palette entries the pixels use
  std::size_t literals = 0;  // pixels coded by their rank
  std::size_t decisions = 0;
  double paletteBits = 0;  // what the palette's decisions cost at their probabilities
  double idealBits = 0;    // what every decision cost at its probability
};

// The palette as the VGA DAC takes it: 256 entries of R, G, B, each 0 to 63; entries the pixels
// do not use are not stored. A picture of noise packs to more than its 64000 bytes, more than
// the 8086 routine reads from one segment: the caller compares the stream with the pixels' size.
PackedPicture PackPicture(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> palette);

}  // namespace picture_mix
