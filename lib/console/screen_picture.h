// The picture of a text screen as VGA text mode draws it: each cell a glyph of the console font
// in the cell's two colours, 9 dots wide (the ninth column repeating the eighth for the line
// glyphs C0h-DFh, background otherwise) or 8, 16 dots high, in the 16 text colours. Attribute
// bit 7 blinks (the glyph in its visible phase, the background from the low 3 bits) or, with
// bright backgrounds (iCE colours), is the fourth bit of the background. Memory only: cells and
// a font in, a colour index per dot out; any number of 80-column rows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "psf_font.h"

namespace dos_console {

// The 16 text colours as 0xRRGGBB, in attribute order; brown is VGA's AA5500h, not dark yellow.
inline constexpr std::array<std::uint32_t, 16> kTextColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct PictureStyle {
  int cellWidth = 9;               // 9 or 8 dots
  bool brightBackgrounds = false;  // attribute bit 7: bright background instead of blink
};

struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> dots;  // row by row, each a colour index 0-15 into kTextColours
};

// cells: character, attribute, character, attribute..., 80 cells a row, whole rows only (a
// trailing part of a row is left out).
ScreenPicture DrawScreenPicture(std::span<const std::uint8_t> cells, const ConsoleFont& font,
                                const PictureStyle& style);

}  // namespace dos_console
