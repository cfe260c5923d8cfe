// The reader of the input file: hands out its bytes one at a time from 1024-byte blocks read
// through a handle, and one 1Ah at its end. A failure goes back to the caller, who decides what
// it means for the run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform.h"

namespace scrgrab {

inline constexpr std::uint16_t kBlockSize = 1024;
inline constexpr std::uint8_t kEndMarker = 0x1A;

struct InputReader {
  std::array<std::uint8_t, kBlockSize> block{};
  std::uint16_t blockPos = kBlockSize;   // index in block of the next byte to hand out
  std::uint16_t blockCount = kBlockSize; // bytes the last read placed in block
  bool endSeen = false;                  // the end marker has been handed out
  platform::FileHandle file;
};

enum class InputFailureKind : std::uint8_t {
  None,
  ReadFailed, // the system refused a read
  PastTheEnd, // a byte was asked for after the end marker, and the file had no more
};

struct InputFailure {
  InputFailureKind kind = InputFailureKind::None;
  int systemError = 0; // the system's reason of a failed read
};

// Takes the handle of a newly opened input: the block counts as used up, so
// the next byte asked for reads a block; endSeen keeps its value.
void ResetInputReader(InputReader& reader, platform::FileHandle file);

// The next byte of the input file, 1Ah once at its end. After a failed read, or a read past
// the end after the end marker, there is no byte and failure says why.
std::optional<std::uint8_t> ReadInputByte(InputReader& reader, InputFailure& failure);

} // namespace scrgrab
