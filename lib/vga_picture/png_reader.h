// Reading a VGA picture from the bytes of a PNG file, through libpng: an indexed picture as its
// indices and palette, a grey or truecolour one of at most 256 colours as indices into a palette
// of its colours in the order they first appear. libpng's errors and warnings stay inside: a
// fault comes back with libpng's words, the warnings in a list. A file that is not such a
// picture of 320x200 dots is refused with the reason (what is read and what is refused:
// vga_picture.h). Memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vga_picture.h"

namespace vga_picture {

enum class PngFault {
  kNone,
  kNotPng,            // no PNG signature
  kCutShort,          // the file ends before its IEND chunk
  kDamaged,           // libpng refused it: a bad CRC, damaged compressed data, a bad chunk
  kWrongSize,         // not 320 x 200 dots
  kTooManyColours,    // a grey or truecolour picture of more than 256 colours
  kNotOpaque,         // a dot that is not fully opaque
  kIndexPastPalette,  // a dot's index is past the end of the palette
};

struct PngReading {
  PngFault fault = PngFault::kNone;
  Picture picture;            // the picture when there is no fault; empty pixels otherwise
  std::uint32_t width = 0;    // the header's size, once read
  std::uint32_t height = 0;
  std::size_t colours = 0;    // the picture's distinct colours, for kTooManyColours
  int x = 0;                  // the dot of kNotOpaque and kIndexPastPalette
  int y = 0;
  int index = 0;              // kIndexPastPalette: the dot's index and the palette's entries
  int paletteEntries = 0;
  std::string libpngText;     // kDamaged: what libpng said
  std::vector<std::string> warnings;  // libpng's warnings (the first few), whatever the fault
};

// The picture of a PNG file's bytes.
PngReading ReadPng(std::span<const std::uint8_t> file);

// One line saying why the file is refused; empty when it is not.
std::string FaultText(const PngReading& reading);

}  // namespace vga_picture
