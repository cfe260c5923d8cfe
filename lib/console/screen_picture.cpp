// The picture of a text screen (see header).
#include "screen_picture.h"

#include "text_screen.h"

namespace dos_console {
namespace {

// VGA's line graphics enable: the glyphs that join their neighbours across the cell gap.
bool RepeatsEighthColumn(std::uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

}  // namespace

ScreenPicture DrawScreenPicture(std::span<const std::uint8_t> cells, const ConsoleFont& font,
                                const PictureStyle& style) {
  // Any width other than 8 counts as 9, so the loops below have just two cases.
  const int cellWidth = style.cellWidth == 8 ? 8 : 9;
  const std::size_t rowBytes = kScreenColumns * 2;
  // Integer division drops an unfinished row: 4000 bytes give 25 rows, 170 give 1, fewer than 160
  // an empty picture.
  const int rows = static_cast<int>(cells.size() / rowBytes);
  ScreenPicture picture;
  picture.width = kScreenColumns * cellWidth;
  picture.height = rows * kGlyphHeight;
  // The loops write exactly this many dots through one advancing pointer, unchecked, so their
  // order and counts must match width and height.
  picture.dots.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  std::uint8_t* dot = picture.dots.data();
  for (int row = 0; row < rows; ++row) {
    const std::uint8_t* line = cells.data() + static_cast<std::size_t>(row) * rowBytes;
    for (int scan = 0; scan < kGlyphHeight; ++scan) {
      for (int column = 0; column < kScreenColumns; ++column) {
        const std::uint8_t character = line[2 * column];
        const std::uint8_t attribute = line[2 * column + 1];
        const std::uint8_t ink = attribute & 0x0F;
        // The shift binds before the mask: attribute 9Fh gives paper 1 when bit 7 blinks, 9 with
        // bright backgrounds.
        const auto paper = static_cast<std::uint8_t>(attribute >> 4 & (style.brightBackgrounds ? 0x0F : 0x07));
        const unsigned bits = font.glyphs[static_cast<std::size_t>(character) * kGlyphHeight + static_cast<std::size_t>(scan)];
        for (int x = 0; x < 8; ++x) *dot++ = (bits >> (7 - x) & 1u) != 0 ? ink : paper;
        // Bit 0 is the eighth dot: a C4h row of FFh becomes nine ink dots, while a letter's ninth
        // stays paper.
        if (cellWidth == 9) *dot++ = RepeatsEighthColumn(character) && (bits & 1u) != 0 ? ink : paper;
      }
    }
  }
  return picture;
}

}  // namespace dos_console
