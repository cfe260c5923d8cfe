// The picture of a screen, dot by dot, against the dots a VGA draws, worked out from the test
// font's rows: every attribute (each colour as foreground and background, blink on and off) with
// every character, 9 and 8 dots a cell, blinking and bright backgrounds; the ninth column of the
// line glyphs; the 16 colours; pieces taller than the screen.
#include <gtest/gtest.h>

#include <string>

#include "picture_fixture.h"
#include "psf_font.h"
#include "screen_picture.h"

namespace {

using picture_fixture::Bytes;

dos_console::ConsoleFont TestFont() {
  const dos_console::FontReading reading = dos_console::ReadConsoleFont(picture_fixture::Psf2());
  EXPECT_TRUE(reading.ok) << reading.fault;
  return reading.font;
}

// Cell i of the screen has attribute i mod 256 and a character that runs through all 256 in
// another order, so that every character meets many attributes.
Bytes TableOfCells(int rows) {
  Bytes cells;
  for (int i = 0; i < rows * 80; ++i) {
    cells.push_back(static_cast<std::uint8_t>(i * 7 + i / 256));
    cells.push_back(static_cast<std::uint8_t>(i));
  }
  return cells;
}

std::uint32_t Dot(const dos_console::ScreenPicture& picture, int x, int y) {
  return dos_console::kTextColours.at(picture.dots.at(static_cast<std::size_t>(y * picture.width + x)));
}

struct StyleCase {
  const char* label;
  int cellWidth;
  bool brightBackgrounds;
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.label; }

class PictureTest : public testing::TestWithParam<StyleCase> {};

TEST_P(PictureTest, EveryDotIsTheOneVgaDraws) {
  const StyleCase& style = GetParam();
  const Bytes cells = TableOfCells(25);
  const dos_console::ScreenPicture picture =
      dos_console::DrawScreenPicture(cells, TestFont(), {style.cellWidth, style.brightBackgrounds});
  ASSERT_EQ(picture.width, 80 * style.cellWidth);
  ASSERT_EQ(picture.height, 400);
  ASSERT_EQ(picture.dots.size(), static_cast<std::size_t>(picture.width * picture.height));
  int wrong = 0;
  for (int y = 0; y < picture.height && wrong < 5; ++y) {
    for (int x = 0; x < picture.width && wrong < 5; ++x) {
      const std::size_t cell = static_cast<std::size_t>(y / 16 * 80 + x / style.cellWidth);
      const std::uint8_t character = cells[2 * cell];
      const std::uint8_t attribute = cells[2 * cell + 1];
      const std::uint32_t want = picture_fixture::CellDot(character, attribute, x % style.cellWidth, y % 16,
                                                          style.cellWidth, style.brightBackgrounds);
      if (Dot(picture, x, y) != want) {
        ADD_FAILURE() << "dot " << x << "," << y << " of character " << int{character} << " attribute "
                      << int{attribute};
        ++wrong;
      }
    }
  }
}

const StyleCase kStyles[] = {{"NineDotsBlinking", 9, false},
                             {"NineDotsBrightBackgrounds", 9, true},
                             {"EightDotsBlinking", 8, false},
                             {"EightDotsBrightBackgrounds", 8, true}};

INSTANTIATE_TEST_SUITE_P(Styles, PictureTest, testing::ValuesIn(kStyles),
                         [](const auto& p) { return std::string(p.param.label); });

// A few cells written out by hand: the ninth column of C0h, C4h, DFh (ink) and E0h (paper), the
// blink bit as the background's low 3 bits or a bright background, brown as VGA shows it.
struct DotCase {
  const char* label;
  std::uint8_t character;
  std::uint8_t attribute;
  int x;
  bool brightBackgrounds;
  std::uint32_t colour;
};

void PrintTo(const DotCase& c, std::ostream* os) { *os << c.label; }

class NinthColumnTest : public testing::TestWithParam<DotCase> {};

TEST_P(NinthColumnTest, HasTheColourOfVga) {
  const DotCase& c = GetParam();
  Bytes cells(160, 0);
  cells[2 * 5] = c.character;
  cells[2 * 5 + 1] = c.attribute;
  const dos_console::ScreenPicture picture = dos_console::DrawScreenPicture(cells, TestFont(), {9, c.brightBackgrounds});
  for (int y = 0; y < 16; ++y) EXPECT_EQ(Dot(picture, 5 * 9 + c.x, y), c.colour) << "scan line " << y;
}

// The test font's C0h, C4h, DFh and E0h are solid glyphs.
const DotCase kDots[] = {
    {"C0hRepeatsItsEighthColumn", 0xC0, 0x1E, 8, false, 0xFFFF55},
    {"C4hRepeatsItsEighthColumn", 0xC4, 0x6E, 8, false, 0xFFFF55},
    {"DFhRepeatsItsEighthColumn", 0xDF, 0x4A, 8, false, 0x55FF55},
    {"E0hHasBackgroundThere", 0xE0, 0x6E, 8, false, 0xAA5500},
    {"E0hFirstColumnIsInk", 0xE0, 0x6E, 0, false, 0xFFFF55},
    {"BlinkBitBlinksOverGrey", 0xE0, 0xF1, 8, false, 0xAAAAAA},
    {"BlinkBitBrightensWhite", 0xE0, 0xF1, 8, true, 0xFFFFFF},
    {"BlinkingGlyphIsInItsVisiblePhase", 0xC4, 0x9C, 8, false, 0xFF5555},
};

INSTANTIATE_TEST_SUITE_P(Cells, NinthColumnTest, testing::ValuesIn(kDots),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(PictureColours, AreTheSixteenOfVgaText) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dos_console::kTextColours[static_cast<std::size_t>(i)], picture_fixture::VgaColour(i));
}

// A piece of 400 rows is one picture 6400 dots high, each row where it belongs; a part of a row
// at the end is no row.
TEST(TallPicture, HoldsEveryRowInItsPlace) {
  Bytes cells = TableOfCells(400);
  cells.resize(cells.size() + 100, 0x41);
  const dos_console::ScreenPicture picture = dos_console::DrawScreenPicture(cells, TestFont(), {});
  ASSERT_EQ(picture.width, 720);
  ASSERT_EQ(picture.height, 6400);
  for (const int row : {0, 24, 25, 257, 399}) {
    for (const int column : {0, 41, 79}) {
      const std::size_t cell = static_cast<std::size_t>(row * 80 + column);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x)
          ASSERT_EQ(Dot(picture, column * 9 + x, row * 16 + y),
                    picture_fixture::CellDot(cells[2 * cell], cells[2 * cell + 1], x, y, 9, false))
              << "row " << row << " column " << column;
    }
  }
}

}  // namespace
