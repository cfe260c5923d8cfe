// Unpacking a screen LZ stream the way the 8086 routine does (the same 16-bit arithmetic, bit by
// bit), refusing what the routine would do wrong: reading past the stream's end, writing outside
// the screen, copying from before a plane's start or from bytes not yet written, a plane that
// ends short of its bytes, and bytes left after the last end code. Memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen_pack.h"

namespace screen_lz {

enum class UnpackFault {
  kNone,
  kBadScreenSize,   // the size asked for is no whole number of rows, or too large
  kStreamCutOff,    // the stream ends where a bit or a literal byte is still to be read
  kOutsideScreen,   // a byte would go past the plane's last place
  kBeforeStart,     // a match would copy from before the plane's first byte
  kNotYetWritten,   // a match would copy from its own place or beyond (offset 0 or less)
  kPlaneShort,      // an end code comes before the plane is full
  kBytesAfterEnd,   // the stream goes on after the last end code
};

struct UnpackedScreen {
  UnpackFault fault = UnpackFault::kNone;
  std::vector<std::uint8_t> bytes;  // the screen; what was written up to a fault, 0 elsewhere
  std::size_t streamOffset = 0;     // the fault's place in the stream: the byte being read
  std::size_t screenOffset = 0;     // the fault's place on the screen: where the byte would go
  std::size_t plane = 0;            // the plane of the fault (0 the first)
  std::size_t consumed = 0;         // stream bytes read
  std::size_t tokens = 0;           // literals and matches decoded, the end codes apart
};

UnpackedScreen UnpackScreen(std::span<const std::uint8_t> stream, Order order, std::size_t screenBytes);

// One line naming the fault and its places, for a message; empty when there is none.
std::string FaultText(const UnpackedScreen& unpacked);

}  // namespace screen_lz
