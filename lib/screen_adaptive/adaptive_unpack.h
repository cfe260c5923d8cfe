// Unpacking an adaptive screen stream the way the 8086 routine does (the same decisions, the
// same 16-bit coder), refusing what the routine would do wrong or could not do: reading past
// the stream's end, a code longer than the routine's table holds, an attribute "as before"
// for the first cell, a match from before the screen, writing past the screen's last byte, an
// end before the screen is full, and bytes left after the end. Memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace screen_adaptive {

enum class UnpackFault {
  kNone,
  kBadScreenSize,   // the size asked for is no whole number of rows, or too large
  kStreamCutOff,    // the coder wants a byte past the stream's end
  kCodeTooLong,     // an offset or length code with more bits than the table has places for
  kBeforeStart,     // a match copies from before the screen, or the first cell's attribute
                    // is the one before it
  kOutsideScreen,   // a byte would go past the screen's last byte
  kScreenShort,     // the end code comes before the screen is full
  kBytesAfterEnd,   // the stream goes on after the end code
};

struct UnpackedScreen {
  UnpackFault fault = UnpackFault::kNone;
  std::vector<std::uint8_t> bytes;  // the screen; what was written up to a fault, 0 elsewhere
  std::size_t streamOffset = 0;     // the fault's place in the stream: the next byte to read
  std::size_t screenOffset = 0;     // the fault's place on the screen: where the byte would go
  std::size_t consumed = 0;         // stream bytes read
};

UnpackedScreen UnpackScreen(std::span<const std::uint8_t> stream, std::size_t screenBytes);

// One line naming the fault and its places, for a message; empty when there is none.
std::string FaultText(const UnpackedScreen& unpacked);

}  // namespace screen_adaptive
