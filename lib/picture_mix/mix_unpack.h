// Unpacking a picture mix stream decision by decision, as the 8086 routine does (the same
// model, the same coder), refusing what the routine would do wrong: reading past the stream's
// end, a rank past the used palette entries, a coder that does not end in the state every
// stream ends in, and bytes left after the end. Memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace picture_mix {

enum class UnpackFault {
  kNone,
  kStreamCutOff,   // the coder wants a byte past the stream's end
  kBadCode,        // a rank past the used entries, or the coder's state at the end not 65536
  kBytesAfterEnd,  // the stream goes on after the last pixel's decisions
};

struct UnpackedPicture {
  UnpackFault fault = UnpackFault::kNone;
  std::vector<std::uint8_t> pixels;   // 64000; what was decoded up to a fault, 0 elsewhere
  std::vector<std::uint8_t> palette;  // 768 values 0 to 63; 0 for the entries not stored
  std::size_t streamOffset = 0;       // the fault's place in the stream: the next byte to read
  std::size_t pixelOffset = 0;        // the fault's place in the picture: the pixel it decodes
  std::size_t consumed = 0;           // stream bytes read
};

UnpackedPicture UnpackPicture(std::span<const std::uint8_t> stream);

// One line naming the fault and its places, for a message; empty when there is none.
std::string FaultText(const UnpackedPicture& unpacked);

}  // namespace picture_mix
