// Reading a PCX file's header, lines and end palette (see header).
#include "pcx_reader.h"

#include <algorithm>

namespace vga_picture {
namespace {

// Also where the encoded lines start: ReadPcx sets its read position here once the header fields
// are accepted.
constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kPaletteBytes = 768;
constexpr std::uint8_t kPaletteMark = 0x0C;

// Low byte first: 40h 01h gives 40h | 01h << 8 = 320. The caller makes sure that at + 1 is inside
// the file.
int Word(std::span<const std::uint8_t> file, std::size_t at) { return file[at] | file[at + 1] << 8; }

std::string Hex(int value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string{kDigits[value >> 4 & 15], kDigits[value & 15], 'h'};
}

}  // namespace

PcxReading ReadPcx(std::span<const std::uint8_t> file) {
  PcxReading r;
  // Fills in the fault and hands back r as it stands: a width and height already read stay in it
  // for FaultText, and the pixels are still empty because they are moved in only after the last
  // line is decoded.
  const auto refuse = [&r](PcxFault fault, int value = 0, std::size_t offset = 0) {
    r.fault = fault;
    r.value = value;
    r.offset = offset;
    return r;
  };
  // Has to come first: the header fields below are indexed without further checks, up to byte 67.
  if (file.size() < kHeaderBytes) return refuse(PcxFault::kTooShort, 0, file.size());
  if (file[0] != 0x0A) return refuse(PcxFault::kNotPcx, file[0]);
  if (file[1] != 5) return refuse(PcxFault::kNotVersion5, file[1]);
  if (file[2] != 1) return refuse(PcxFault::kNotRle, file[2]);
  if (file[3] != 8) return refuse(PcxFault::kNotEightBits, file[3]);
  if (file[65] != 1) return refuse(PcxFault::kNotOnePlane, file[65]);
  // Both edges belong to the picture, so 0 to 319 is 320 dots. The words are unsigned but the
  // subtraction is in int, so a right edge of 5 with a left edge of 10 gives -4, which FaultText
  // words differently from a merely wrong size.
  r.width = Word(file, 8) - Word(file, 4) + 1;
  r.height = Word(file, 10) - Word(file, 6) + 1;
  if (r.width != kWidth || r.height != kHeight) return refuse(PcxFault::kWrongSize);
  const int lineBytes = Word(file, 66);
  if (lineBytes < kWidth || lineBytes % 2 != 0) return refuse(PcxFault::kBadLineBytes, lineBytes);
  // The size is tested before the mark is looked up, which keeps that index past the header: the
  // smallest file that passes has 128 + 1 + 768 = 897 bytes.
  if (file.size() < kHeaderBytes + 1 + kPaletteBytes || file[file.size() - kPaletteBytes - 1] != kPaletteMark)
    return refuse(PcxFault::kNoPalette);

  // The lines are one stream of bytes, lineBytes a line, of which the first 320 are dots; a run
  // may go on into the next line.
  const std::size_t dataEnd = file.size() - kPaletteBytes - 1;
  const std::size_t line = static_cast<std::size_t>(lineBytes);
  // Counts the padding too, since runs cover it like dots; out below is a position in this padded
  // stream, not in pixels.
  const std::size_t total = line * kHeight;
  std::vector<std::uint8_t> pixels(kDots);
  std::size_t in = kHeaderBytes;
  std::size_t out = 0;
  while (out < total) {
    if (in >= dataEnd) return refuse(PcxFault::kDataCut, 0, dataEnd);
    std::size_t count = 1;
    std::uint8_t value = file[in];
    // Two high bits set mark a run, with its length in the low six: C5h 07h is five bytes of 07h.
    // A run of length 0 writes nothing but still moves in by 2, so the loop always comes nearer to
    // dataEnd.
    if ((value & 0xC0) == 0xC0) {
      // The value byte must also lie before dataEnd, or the palette's mark would be taken for a
      // colour.
      if (in + 1 >= dataEnd) return refuse(PcxFault::kDataCut, 0, dataEnd);
      count = value & 0x3Fu;
      value = file[in + 1];
      // Tested before anything is written; out < total here, so the subtraction cannot wrap. in
      // has not moved yet, so the offset is that of the run's first byte.
      if (count > total - out) return refuse(PcxFault::kRunPastEnd, 0, in);
      in += 2;
    } else {
      in += 1;
    }
    for (const std::size_t end = out + count; out < end; ++out)
      if (const std::size_t column = out % line; column < static_cast<std::size_t>(kWidth))
        pixels[out / line * kWidth + column] = value;
  }
  r.picture.pixels = std::move(pixels);
  std::copy_n(file.end() - kPaletteBytes, kPaletteBytes, r.picture.palette.begin());
  r.picture.paletteEntries = 256;
  return r;
}

std::string FaultText(const PcxReading& r) {
  const std::string value = std::to_string(r.value);
  switch (r.fault) {
    case PcxFault::kNone:
      return "";
    case PcxFault::kTooShort:
      return "the file is " + std::to_string(r.offset) + " bytes long, shorter than a PCX header (128 bytes)";
    case PcxFault::kNotPcx:
      return "not a PCX file (its first byte is " + Hex(r.value) + ", not 0Ah)";
    case PcxFault::kNotVersion5:
      return "PCX version " + value + ": only version 5 has the 256-colour palette of a VGA picture";
    case PcxFault::kNotRle:
      return "PCX encoding " + value + ": only the RLE encoding (1) is read";
    case PcxFault::kNotEightBits:
      return value + " bits a pixel; a VGA picture has 8";
    case PcxFault::kNotOnePlane:
      return value + " colour planes; a VGA picture has one plane of 8-bit indices";
    case PcxFault::kWrongSize:
      if (r.width <= 0 || r.height <= 0)
        return "the header gives no picture (its right or bottom edge is before its left or top edge)";
      return "the picture is " + std::to_string(r.width) + " x " + std::to_string(r.height) +
             " pixels; a VGA picture is 320 x 200";
    case PcxFault::kBadLineBytes:
      return value + " bytes a line; a line of 320 pixels takes an even number of bytes, 320 or more";
    case PcxFault::kNoPalette:
      return "the file does not end with a 256-colour palette (0Ch and 768 bytes): it is cut short, or "
             "not a picture of 256 colours";
    case PcxFault::kRunPastEnd:
      return "the run at byte " + std::to_string(r.offset) + " goes past the end of the picture's data";
    case PcxFault::kDataCut:
      return "the picture's data ends at byte " + std::to_string(r.offset) + ", before its 200 lines are complete";
  }
  return "unknown fault";
}

}  // namespace vga_picture
