// A VGA picture (mode 13h, 320x200 dots of 256 colours) as scrpack packs it: read from the bytes
// of a PNG or PCX file, packed into one adaptive picture stream with the DAC's 6-bit palette,
// checked by unpacking it again, the report's lines on it, and the PNG of --png. Memory and text
// only: the driver reads and writes the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture_detect.h"
#include "vga_picture.h"

namespace scrpack {

struct PictureInput {
  bool ok = false;
  vga_picture::Picture picture;
  std::string fault;  // the reader's words when it refuses the file
};

// The picture of a file's bytes, read as kind says (kPng or kPcx).
PictureInput ReadPictureFile(vga_picture::PictureKind kind, std::span<const std::uint8_t> content);

// The picture's one layout: its stream, and the code an intro gets with it.
struct PictureResult {
  std::vector<std::uint8_t> stream;
  std::size_t colours = 0;        // palette entries the dots use
  std::size_t unpackerBytes = 0;  // the routines and the two entries
  std::size_t WholeBytes() const { return stream.size() + unpackerBytes; }
};

// The stream of the picture and its palette as the DAC takes it; nullopt when the packer refuses
// (it never should for a picture the readers give).
std::optional<PictureResult> PackVgaPicture(const vga_picture::Picture& picture);

// Empty when the stream unpacks, by the library, to the picture's dots and to the DAC's values of
// every entry they use; else what differs.
std::string VerifyPicture(const PictureResult& result, const vga_picture::Picture& picture);

// The PNG of --png: the picture as the VGA shows it once the .inc's palette is in the DAC. The
// dots keep their indices; the palette runs up to the highest entry they use, each used entry
// the DAC's 6-bit values shown back as 8 bits (vga_picture::ShownValue), the others black, as
// the .inc's table leaves them. Empty when libpng fails.
std::vector<std::uint8_t> PicturePng(const vga_picture::Picture& picture);

// The time the routine takes at DOSBox cycles=fixed 3000 on a stream of that many bytes, "about
// N ms" to the nearest 100 ms: 450 ms and 145 ms a 1000 bytes of stream, a line through the
// times of the shared pictures (docs/BENCHMARKS.md, bench/picture_unpack_time.sh), each within 15 %.
std::string PictureUnpackTime(std::size_t streamBytes);

// The report's lines: what the input was taken for ("by its content" or "as asked"), the
// picture's size and palette, the layout, its time, the choice and its size.
std::string PictureReportLines(const std::string& inputName, vga_picture::PictureKind kind, const std::string& reason,
                               const vga_picture::Picture& picture, const PictureResult& result);

}  // namespace scrpack
