// A VGA picture (mode 13h, 320x200 dots of 256 colours) as scrpack packs it: read from the bytes
// of a PNG or PCX file, packed in each picture layout (adaptive: one adaptive picture stream;
// mix: one picture mix stream, smaller and far slower to unpack) with the DAC's 6-bit palette,
// checked by unpacking it again, the choice among them, the report's lines on them, and the PNG of
// --png. Memory and text only: the driver reads and writes the files.
#pragma once

#include <array>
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

// In the order the report lists them.
enum class PictureLayout { kAdaptive, kMix };
inline constexpr std::array<PictureLayout, 2> kPictureLayouts = {PictureLayout::kAdaptive, PictureLayout::kMix};

// "adaptive", "mix": the names -l takes and the report gives.
std::string_view PictureLayoutName(PictureLayout layout);
std::optional<PictureLayout> PictureLayoutFromName(std::string_view name);

// One layout's stream of the picture, and the code an intro gets with it.
struct PictureResult {
  PictureLayout layout = PictureLayout::kAdaptive;
  bool fits = true;    // false: the stream is more than one segment's routine can read (see whyNot)
  std::string whyNot;
  std::vector<std::uint8_t> stream;
  std::size_t colours = 0;        // palette entries the dots use
  std::size_t unpackerBytes = 0;  // the routines and the two entries
  std::size_t WholeBytes() const { return stream.size() + unpackerBytes; }
};

// The stream of the picture and its palette as the DAC takes it, in the layout; nullopt when the
// packer refuses (it never should for a picture the readers give).
std::optional<PictureResult> PackVgaPicture(const vga_picture::Picture& picture, PictureLayout layout);

// Empty when the stream unpacks, by its layout's library, to the picture's dots and to the DAC's
// values of every entry they use; else what differs.
std::string VerifyPicture(const PictureResult& result, const vga_picture::Picture& picture);

// The PNG of --png: the picture as the VGA shows it once the .inc's palette is in the DAC. The
// dots keep their indices; the palette runs up to the highest entry they use, each used entry
// the DAC's 6-bit values shown back as 8 bits (vga_picture::ShownValue), the others black, as
// the .inc's table leaves them. Empty when libpng fails.
std::vector<std::uint8_t> PicturePng(const vga_picture::Picture& picture);

// The DOSBox speeds the times are given at: the slow machine the default must serve, and a
// fast one, where the mix layout is meant to run.
inline constexpr unsigned kSlowCycles = 3000;
inline constexpr unsigned kFastCycles = 50000;
// The default takes no layout slower than this at kSlowCycles while a faster one is there.
inline constexpr unsigned kSlowestPictureDefaultMs = 2000;

// The estimated time the layout's routine takes on a stream of that many bytes at DOSBox
// cycles=fixed `cycles` (kSlowCycles or kFastCycles), in ms; where each estimate comes from is at
// its definition.
unsigned PictureUnpackMs(PictureLayout layout, std::size_t streamBytes, unsigned cycles = kSlowCycles);
// The same as text, to the nearest 100 ms: "about 700 ms", "about 11.6 s".
std::string PictureUnpackTime(PictureLayout layout, std::size_t streamBytes, unsigned cycles = kSlowCycles);

// The default's choice among the results that fit: the smallest whole among those within
// kSlowestPictureDefaultMs at kSlowCycles; when none is, the fastest. Null when none fits.
const PictureResult* DefaultPictureChoice(const std::vector<PictureResult>& results);

// The report's lines: what the input was taken for ("by its content" or "as asked"), the
// picture's size and palette, a line for each layout, their times, a note on what a slower or
// forced layout would cost or save, the choice and its size (these last three not when the
// layout asked for does not fit).
std::string PictureReportLines(const std::string& inputName, vga_picture::PictureKind kind, const std::string& reason,
                               const vga_picture::Picture& picture, const std::vector<PictureResult>& results,
                               const PictureResult& chosen, bool forced);

}  // namespace scrpack
