// The picture of the screen for a terminal: glyphs, colours, row ends.
#include <gtest/gtest.h>

#include <string>

#include "terminal_preview.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

// Checks the preview from its smallest parts up to whole screens. The first tables cover single
// characters turned into UTF-8 and single attributes turned into escape sequences. The later tests
// feed ANSI art to DisplayedScreen, pass the resulting screen to DrawScreenPreview and compare the
// complete text. FitPreview stands between the two where the terminal's size or the lack of colour
// limits what is drawn.
struct GlyphCase {
  std::uint8_t character;
  std::string utf8;
};

class Cp437Test : public testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437Test, ShowsTheCodePage437Glyph) {
  std::string out;
  scrgrab::AppendUtf8(out, scrgrab::Cp437CodePoint(GetParam().character));
  // The cast makes a failure print the number; a std::uint8_t would be streamed as a raw
  // character.
  EXPECT_EQ(out, GetParam().utf8) << "character " << int{GetParam().character};
}

// Codes below 20h have pictures here instead of acting as controls, so 0Dh is a note and 1Bh an
// arrow. 00h shows as a blank, and FFh as a no-break space, which is a different code point from
// 20h.
INSTANTIATE_TEST_SUITE_P(Glyphs, Cp437Test,
                         testing::Values(GlyphCase{0x00, " "}, GlyphCase{0x01, "☺"}, GlyphCase{0x03, "♥"},
                                         GlyphCase{0x0D, "♪"}, GlyphCase{0x1B, "←"}, GlyphCase{0x1F, "▼"},
                                         GlyphCase{0x20, " "}, GlyphCase{'A', "A"}, GlyphCase{0x7E, "~"},
                                         GlyphCase{0x7F, "⌂"}, GlyphCase{0x80, "Ç"}, GlyphCase{0x9E, "₧"},
                                         GlyphCase{0xB0, "░"}, GlyphCase{0xB1, "▒"}, GlyphCase{0xB2, "▓"},
                                         GlyphCase{0xC4, "─"}, GlyphCase{0xCD, "═"}, GlyphCase{0xDB, "█"},
                                         GlyphCase{0xDC, "▄"}, GlyphCase{0xDF, "▀"}, GlyphCase{0xE1, "ß"},
                                         GlyphCase{0xFE, "■"}, GlyphCase{0xFF, "\u00A0"}));

struct AttributeCase {
  std::uint8_t attribute;
  std::string selection;
};

class AttributeSelectionTest : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeSelectionTest, SelectsSixteenColoursAndBlink) {
  EXPECT_EQ(scrgrab::AttributeSelection(GetParam().attribute), GetParam().selection);
}

// The attribute keeps blue in bit 0 and red in bit 2, the reverse of the ANSI numbering, so 01h
// gives 34 and 04h gives 31. In 9Ch the low half is bright red (91), bits 4 to 6 are blue (44) and
// bit 7 adds the blink (5).
INSTANTIATE_TEST_SUITE_P(Attributes, AttributeSelectionTest,
                         testing::Values(AttributeCase{0x07, "\x1b[0;37;40m"}, AttributeCase{0x0F, "\x1b[0;97;40m"},
                                         AttributeCase{0x01, "\x1b[0;34;40m"}, AttributeCase{0x04, "\x1b[0;31;40m"},
                                         AttributeCase{0x06, "\x1b[0;33;40m"}, AttributeCase{0x0E, "\x1b[0;93;40m"},
                                         AttributeCase{0x1F, "\x1b[0;97;44m"}, AttributeCase{0x70, "\x1b[0;30;47m"},
                                         AttributeCase{0x9C, "\x1b[0;91;44;5m"}, AttributeCase{0x30, "\x1b[0;30;46m"}));

TEST(TerminalPreviewTest, DrawsEveryRowAndResetsColoursAtItsEnd) {
  const dos_console::TextScreen screen = scrgrab_test::DisplayedScreen(scrgrab_test::ToBytes(
      "A\x1b[5;1;31;44m\xDB\x1b[0m" "B\x1b[25;80H\x1b[32mZ"s));
  const std::string preview = scrgrab::DrawScreenPreview(screen);

  // A row selects a colour at its start and again only where the attribute changes, so a blank row
  // has a single selection before its 80 blanks.
  const std::string blankRow = "\x1b[0;37;40m" + std::string(80, ' ') + "\x1b[0m\r\n";
  // The Z at the bottom right wrapped and scrolled: the picture moved up a row.
  std::string expected;
  // The scroll pushed out the row with A and B. That leaves 23 blank rows, the row with the Z and
  // a new bottom row, 25 in all. The new row is grey on black although green was selected when it
  // came in.
  for (int row = 0; row < 23; ++row) {
    expected += blankRow;
  }
  expected += "\x1b[0;37;40m" + std::string(79, ' ') + "\x1b[0;32;40mZ\x1b[0m\r\n";
  expected += blankRow;
  EXPECT_EQ(preview, expected);

  const dos_console::TextScreen top = scrgrab_test::DisplayedScreen(scrgrab_test::ToBytes(
      "A\x1b[5;1;31;44m\xDB\x1b[0m" "B"s));
  // The row is longer than a blank one because of two more colour selections and the three UTF-8
  // bytes of the block. It takes 120 bytes, and blankRow.size() + 40 is 136, so its row end is
  // inside the piece.
  const std::string firstRow = scrgrab::DrawScreenPreview(top).substr(0, blankRow.size() + 40);
  EXPECT_EQ(firstRow.substr(0, firstRow.find("\r\n") + 2),
            "\x1b[0;37;40mA\x1b[0;91;44;5m█\x1b[0;37;40mB" + std::string(77, ' ') + "\x1b[0m\r\n");
}

// columns and lines are the terminal's size, where 0 stands for unknown; the shown values are the
// part of the 80 by 25 screen that is drawn.
struct FitCase {
  int columns;
  int lines;
  int shownColumns;
  int shownRows;
  bool cut;
};

class FitPreviewTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitPreviewTest, TakesWhatTheTerminalHoldsAndNoMore) {
  const scrgrab::PreviewArea area = scrgrab::FitPreview(GetParam().columns, GetParam().lines, true);
  EXPECT_EQ(area.columns, GetParam().shownColumns);
  EXPECT_EQ(area.rows, GetParam().shownRows);
  EXPECT_EQ(scrgrab::PreviewIsCut(area), GetParam().cut);
}

// An unknown size counts as large enough, and each direction is judged alone: 60 by 0 gives 60
// columns and all 25 rows. A larger terminal does not stretch the picture, and losing one column
// or one row already counts as cut.
INSTANTIATE_TEST_SUITE_P(Sizes, FitPreviewTest,
                         testing::Values(FitCase{80, 25, 80, 25, false}, FitCase{200, 60, 80, 25, false},
                                         FitCase{0, 0, 80, 25, false}, FitCase{60, 25, 60, 25, true},
                                         FitCase{79, 40, 79, 25, true}, FitCase{100, 24, 80, 24, true},
                                         FitCase{1, 1, 1, 1, true}, FitCase{60, 0, 60, 25, true},
                                         FitCase{0, 10, 80, 10, true}));

// C and D sit at columns 60 and 61, on both sides of the edge of a 60-column terminal, and E is on
// the third row, the last one drawn when three lines fit.
const std::string kCornerArt = "A\x1b[1;31m\xDB\x1b[0mB\x1b[2;60HC\x1b[2;61HD\x1b[3;1H\x1b[44mE"s;

TEST(TerminalPreviewTest, CutsEveryRowAtTheTerminalsWidth) {
  const dos_console::TextScreen screen = scrgrab_test::DisplayedScreen(scrgrab_test::ToBytes(kCornerArt));
  const std::string preview = scrgrab::DrawScreenPreview(screen, scrgrab::FitPreview(60, 3, true));
  // Each row still fills 60 columns: 3 + 57, 59 + 1 and 1 + 59. The colour reset stays behind the
  // cut, so no colour runs into the next row.
  const std::string expected =
      "\x1b[0;37;40mA\x1b[0;91;40m█\x1b[0;37;40mB" + std::string(57, ' ') + "\x1b[0m\r\n" +
      "\x1b[0;37;40m" + std::string(59, ' ') + "C\x1b[0m\r\n" + // D at column 61 is left out
      "\x1b[0;37;44mE\x1b[0;37;40m" + std::string(59, ' ') + "\x1b[0m\r\n";
  EXPECT_EQ(preview, expected);
}

TEST(TerminalPreviewTest, WithoutColourDrawsTheGlyphsAlone) {
  const dos_console::TextScreen screen = scrgrab_test::DisplayedScreen(scrgrab_test::ToBytes(kCornerArt));
  const std::string preview = scrgrab::DrawScreenPreview(screen, scrgrab::FitPreview(80, 25, false));
  // No escape sequence is left, not even the reset at the row end. The second row is 59 + 2 + 19 =
  // 80 columns wide.
  std::string expected = "A█B" + std::string(77, ' ') + "\r\n" + std::string(59, ' ') + "CD" +
                         std::string(19, ' ') + "\r\n" + "E" + std::string(79, ' ') + "\r\n";
  for (int row = 3; row < 25; ++row) {
    expected += std::string(80, ' ') + "\r\n";
  }
  EXPECT_EQ(preview, expected);
}

} // namespace

namespace {

// iCE colours: bit 7 selects the bright background (100 to 107) and never blinks; below it the
// attribute reads as without them.
TEST(TerminalPreviewTest, IceColoursMakeBitSevenABrightBackground) {
  // In 9Eh bits 4 to 6 hold 1, blue, which bit 7 lifts from 44 to 104. The same byte without iCE
  // colours keeps 44 and gets the blink instead.
  EXPECT_EQ(scrgrab::AttributeSelection(0x9E, true), "\x1b[0;93;104m");
  EXPECT_EQ(scrgrab::AttributeSelection(0xF0, true), "\x1b[0;30;107m");
  EXPECT_EQ(scrgrab::AttributeSelection(0x1E, true), "\x1b[0;93;44m");
  EXPECT_EQ(scrgrab::AttributeSelection(0x9E, false), "\x1b[0;93;44;5m");
}

} // namespace
