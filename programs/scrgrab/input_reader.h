// The reader of the input file: hands out its bytes one at a time from
// 1024-byte blocks, and one 1Ah at its end.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform.h"

namespace scrgrab {

struct CaptureRun;

inline constexpr std::uint16_t kBlockSize = 1024;
inline constexpr std::uint8_t kEndMarker = 0x1A;

struct InputReader {
  std::array<std::uint8_t, kBlockSize> block{};
  std::uint16_t blockPos = kBlockSize;   // index in block of the next byte to hand out
  std::uint16_t blockCount = kBlockSize; // bytes the last read placed in block
  bool endSeen = false;                  // the end marker has been handed out
  platform::FileHandle file;
};

// Takes the handle of a newly opened input: the block counts as used up, so
// the next byte asked for reads a block; endSeen keeps its value.
void ResetInputReader(InputReader& reader, platform::FileHandle file);

// The next byte of the input file, 1Ah once at its end. A failed read, or a
// read past the end after the end marker, stops the run with ErrorStop(3);
// then there is no byte.
std::optional<std::uint8_t> ReadInputByte(CaptureRun& run);

} // namespace scrgrab
