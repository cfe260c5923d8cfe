// The fixtures of the picture tests, shared by the console, scrgrab and scrpack tests: a console
// font of the tests' own (every glyph different, its rows known), laid out as PSF 1 or PSF 2 and
// compressed with gzip; a PNG decoded by libpng; the dots a VGA draws for a cell, worked out here
// from the font's rows; and a run of a program whose standard output is a pipe nobody reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace picture_fixture {

using Bytes = std::vector<std::uint8_t>;

// Row r of glyph g of the test font. Glyphs C0h, C4h, DFh and E0h are solid (every dot set), so
// that their ninth column shows plainly; as in every PC font, 00h, 20h and FFh are blank and DBh
// is solid (what --same-look relies on); the rest have a pattern of their own.
std::uint8_t GlyphRow(int g, int r);
// The 4096 bytes of the font's 256 glyphs.
Bytes GlyphTable();

struct PsfShape {
  int glyphs = 256;
  int width = 8;
  int height = 16;
  bool unicodeTable = false;  // a table of code points follows the glyphs
};
Bytes Psf1(const PsfShape& shape = {});
Bytes Psf2(const PsfShape& shape = {});
Bytes Gzip(const Bytes& bytes);

// The 16 text colours as a VGA shows them, from the card's DAC values, written out here.
std::uint32_t VgaColour(int index);

// The colour of dot (x, y) of cell (character, attribute), the cell 9 or 8 dots wide, as VGA text
// mode draws it with the test font.
std::uint32_t CellDot(std::uint8_t character, std::uint8_t attribute, int x, int y, int cellWidth,
                      bool brightBackgrounds);

struct DecodedPng {
  bool ok = false;
  bool indexed = false;  // colour type 3, a palette
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> dots;  // 0xRRGGBB, row by row
};
DecodedPng DecodePng(const Bytes& png);

struct PipeRun {
  int exitCode = -1;
  std::string err;
};
// argv run in dir with standard output on a pipe whose reading end is closed before it starts.
PipeRun RunIntoClosedPipe(const std::string& dir, const std::vector<std::string>& argv);

}  // namespace picture_fixture
