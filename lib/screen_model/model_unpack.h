// Unpacking a screen model stream the way the 8086 routine does (the same tables, the same
// 16-bit arithmetic, bit by bit), refusing what the routine would do wrong: a byte count that is
// no screen or not the one expected, reading past the stream's end, bytes left after the last
// one the routine reads. Memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace screen_model {

enum class UnpackFault {
  kNone,
  kBadScreenSize,  // the count in the stream is no whole number of rows, too large, or not the
                   // size asked for
  kStreamCutOff,   // the stream ends where a bit is still to be read
  kBytesAfterEnd,  // the stream goes on after the last byte the routine reads
};

struct UnpackedScreen {
  UnpackFault fault = UnpackFault::kNone;
  std::vector<std::uint8_t> bytes;  // the screen; what was decoded up to a fault, 0 elsewhere
  std::size_t streamOffset = 0;     // the fault's place in the stream
  std::size_t screenOffset = 0;     // the screen byte being decoded at the fault
  std::size_t consumed = 0;         // stream bytes read
};

// The stream's own count says the size; screenBytes is the size the caller expects.
UnpackedScreen UnpackScreen(std::span<const std::uint8_t> stream, std::size_t screenBytes);

// One line naming the fault and its places, for a message; empty when there is none.
std::string FaultText(const UnpackedScreen& unpacked);

}  // namespace screen_model
