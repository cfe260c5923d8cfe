// Packing a whole screen (any number of 80-column rows, up to 64 KiB) into one screen model
// stream: a little-endian word of the screen's byte count, then the range coder's bits, most
// significant first, every bit of every byte coded with the model's probability (the
// attributes first, then the characters). The unpacking and its faults are in model_unpack.h.
// Memory only; the output depends on the input alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace screen_model {

struct PackedScreen {
  bool ok = false;            // false when the screen is no whole number of rows, or too large
  std::vector<std::uint8_t> stream;
  double idealBits = 0;       // the sum of -log2 of the probabilities coded, for a report
};

PackedScreen PackScreen(std::span<const std::uint8_t> screen);

}  // namespace screen_model
