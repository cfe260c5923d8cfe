// The fixtures of the VGA picture tests: pictures made to a pattern whose colours first appear
// in the order of their indices, a PCX encoder of the tests' own (lines padded or not, runs kept
// inside lines or not, any header), PNG files written by libpng from samples of any colour type
// and depth, PNG chunks made by hand, and the shared real pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vga_picture.h"

namespace picture_files {

using Bytes = std::vector<std::uint8_t>;

// A 320x200 picture of the first `colours` indices: the top row starts 0, 1, 2, ..., so each
// index first appears before the next one; the other dots mix them. Entry i of the palette is
// a colour of its own (blue component i); the other entries are 0.
vga_picture::Picture Pattern(int colours);
// A picture of one index with a palette of 256 different colours.
vga_picture::Picture OneIndex(std::uint8_t index);

struct PcxShape {
  int lineBytes = 320;           // the padding bytes after the 320 dots of a line are padValue
  std::uint8_t padValue = 0xAB;
  bool runsAcrossLines = false;  // the lines coded as one stream, not each on its own
  int xmin = 0;
  int ymin = 0;
  int width = 320;  // the header's window; the dots coded are still the picture's 320x200
  int height = 200;
  std::uint8_t manufacturer = 0x0A;
  std::uint8_t version = 5;
  std::uint8_t encoding = 1;
  std::uint8_t bits = 8;
  std::uint8_t planes = 1;
  std::size_t gapBytes = 0;  // bytes between the data and the end palette
};
Bytes EncodePcx(const vga_picture::Picture& picture, const PcxShape& shape = {});
// The RLE bytes of the lines alone, as EncodePcx codes them.
Bytes PcxData(const vga_picture::Picture& picture, const PcxShape& shape = {});
inline constexpr std::size_t kPcxHeaderBytes = 128;

// A PNG of libpng's writing. samples: width * height * channels values, row by row, each at the
// bit depth (indices for colour type 3).
struct PngShape {
  int width = 320;
  int height = 200;
  int colourType = 3;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint8_t> palette;  // R, G, B of each entry (colour type 3)
  std::vector<std::uint8_t> alphas;   // tRNS of palette entries
  std::optional<std::uint16_t> transparentGrey;
  std::optional<std::array<std::uint16_t, 3>> transparentColour;
  std::vector<std::uint16_t> samples;
};
Bytes WritePng(const PngShape& shape);
// The picture as an indexed PNG at the bit depth, with the first `entries` palette entries.
Bytes IndexedPng(const vga_picture::Picture& picture, int bitDepth, int entries);

// One chunk: length, type, data, CRC.
Bytes PngChunk(const std::string& type, const Bytes& data);
inline const Bytes kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Where the chunk of the type starts in a PNG (its length field); npos when there is none.
std::size_t FindChunk(const Bytes& png, const std::string& type);

// The shared real pictures (NAME.raw, NAME.pal, NAME.png, sometimes NAME.pcx): ZARN_SHARED_ART
// names the shared art folder where the project's clone has none beside it.
std::filesystem::path SharedPictureFolder(const std::filesystem::path& sourceRoot);
Bytes ReadFileBytes(const std::filesystem::path& path);

}  // namespace picture_files
