// Reading a VGA picture from the bytes of a PCX file: the 128-byte header, the RLE-encoded lines
// of 8-bit indices in one plane, and the 256-colour palette at the end of the file. A file that
// is not such a picture of 320x200 dots is refused with the reason and, for faults in the
// data, the byte where it is. Memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "vga_picture.h"

namespace vga_picture {

enum class PcxFault {
  kNone,
  kTooShort,      // fewer bytes than the header
  kNotPcx,        // the first byte is not 0Ah
  kNotVersion5,   // an older version, which has no 256-colour palette
  kNotRle,        // an encoding other than 1 (RLE)
  kNotEightBits,  // other than 8 bits a pixel
  kNotOnePlane,   // more planes (or none): a picture of planes, not of 8-bit indices
  kWrongSize,     // not 320 x 200 dots
  kBadLineBytes,  // the bytes a line are fewer than 320, or an odd number
  kNoPalette,     // the file does not end with 0Ch and the 768 bytes of the palette
  kRunPastEnd,    // a run goes past the end of the picture's data
  kDataCut,       // the data ends before the picture is complete
};

struct PcxReading {
  PcxFault fault = PcxFault::kNone;
  Picture picture;         // the picture when there is no fault; empty pixels otherwise
  int width = 0;           // the header's xmax - xmin + 1 and ymax - ymin + 1, once read
  int height = 0;
  int value = 0;           // the refused header field: version, encoding, bits, planes or
                           // bytes a line
  std::size_t offset = 0;  // the file offset of the run that goes too far, or where the data
                           // ends; the file's size for kTooShort
};

// The picture of a PCX file's bytes. The palette is the file's whole 256 entries.
PcxReading ReadPcx(std::span<const std::uint8_t> file);

// One line saying why the file is refused; empty when it is not.
std::string FaultText(const PcxReading& reading);

}  // namespace vga_picture
