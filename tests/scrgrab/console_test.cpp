// The emulated console: bytes in as the capture sends them, cells and cursor
// out, one row per rule of the console.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "test_support.h"
#include "console_parser.h"
#include "graphic_rendition.h"
#include "text_screen.h"

namespace {

using namespace std::string_literals;
using dos_console::Cell;
using dos_console::CellAt;
using dos_console::TextScreen;

// Text starting at a cell, every character with one attribute.
struct Span {
  int row;
  int column;
  std::string text;
  std::uint8_t attribute;
};

struct ConsoleCase {
  const char* label;
  std::string input;
  std::vector<Span> spans; // every other cell is a blank with fillAttribute
  int cursorRow;
  int cursorColumn;
  std::uint8_t fillAttribute = 0x07;
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.label; }

std::string Describe(const Cell& cell) {
  std::ostringstream text;
  text << std::hex << "char " << int{cell.character} << " attr " << int{cell.attribute};
  return text.str();
}

class ConsoleTest : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleTest, LaysOutTheBytes) {
  const ConsoleCase& c = GetParam();
  const TextScreen screen = scrgrab_test::DisplayedScreen(scrgrab_test::ToBytes(c.input));

  std::vector<Cell> expected(dos_console::kScreenCells, Cell{0x20, c.fillAttribute});
  for (const Span& span : c.spans) {
    for (std::size_t i = 0; i < span.text.size(); ++i) {
      const auto index = static_cast<std::size_t>(span.row * 80 + span.column) + i;
      expected[index] = Cell{static_cast<std::uint8_t>(span.text[i]), span.attribute};
    }
  }
  int wrong = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const Cell& want = expected[static_cast<std::size_t>(row * 80 + column)];
      const Cell& got = CellAt(screen, row, column);
      if ((want.character != got.character || want.attribute != got.attribute) && ++wrong <= 5) {
        ADD_FAILURE() << "row " << row << " column " << column << ": want " << Describe(want) << ", got "
                      << Describe(got);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "cells that differ";
  EXPECT_EQ(screen.cursor.row, c.cursorRow) << "cursor row";
  EXPECT_EQ(screen.cursor.column, c.cursorColumn) << "cursor column";
}

const std::string k80 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&()*+-./:<>?@_";

const ConsoleCase kConsoleCases[] = {
    // Start: all blanks with 07h, cursor home.
    {"StartIsCleared", ""s, {}, 0, 0},
    // Glyphs: stored with the current attribute, cursor moves right.
    {"Glyphs", "AB"s, {{0, 0, "AB", 0x07}}, 0, 2},
    {"EveryOtherByteIsAGlyph", "\x00\x01\x0B\x0E\x1F\x7F\xDB\xFF"s, {{0, 0, "\x00\x01\x0B\x0E\x1F\x7F\xDB\xFF"s, 0x07}}, 0, 8},
    // Wrap on: past column 79 to column 0 of the next row, at once.
    {"WrapAfterColumn79", k80, {{0, 0, k80, 0x07}}, 1, 0},
    {"WrapCarriesOn", k80 + "xy", {{0, 0, k80, 0x07}, {1, 0, "xy", 0x07}}, 1, 2},
    // Wrap off: the last column is overwritten.
    {"WrapOffQuestionMark", "\x1b[?7l"s + k80 + "XYZ", {{0, 0, k80.substr(0, 79) + "Z", 0x07}}, 0, 79},
    {"WrapOffEquals", "\x1b[=7l"s + k80 + "Q", {{0, 0, k80.substr(0, 79) + "Q", 0x07}}, 0, 79},
    {"WrapOffNoMarker", "\x1b[7l"s + k80 + "Q", {{0, 0, k80.substr(0, 79) + "Q", 0x07}}, 0, 79},
    {"WrapOnAgain", "\x1b[=7l\x1b[=7h"s + k80 + "Q", {{0, 0, k80, 0x07}, {1, 0, "Q", 0x07}}, 1, 1},
    {"OtherModesIgnored", "\x1b[=3l\x1b[?25l"s + k80 + "Q", {{0, 0, k80, 0x07}, {1, 0, "Q", 0x07}}, 1, 1},
    // Moving down past row 24 scrolls; the new row is blanks with 07h.
    {"WrapScrolls", "top\x1b[25;80H\x1b[44mXY"s, {{23, 79, "X", 0x17}, {24, 0, "Y", 0x17}}, 24, 1},
    {"LineFeedScrolls", "\x1b[2;1Hsecond\x1b[25;1H\x1b[41mA\nB"s,
     {{0, 0, "second", 0x07}, {23, 0, "A", 0x47}, {24, 0, "B", 0x47}}, 24, 1},
    // Control bytes.
    {"BellShowsNothing", "A\aB"s, {{0, 0, "AB", 0x07}}, 0, 2},
    {"BackspaceMovesLeft", "AB\bC"s, {{0, 0, "AC", 0x07}}, 0, 2},
    {"BackspaceErasesNothing", "AB\b"s, {{0, 0, "AB", 0x07}}, 0, 1},
    {"BackspaceStopsAtColumn0", "\b\bX"s, {{0, 0, "X", 0x07}}, 0, 1},
    {"TabToNextStop", "A\tB\tC"s, {{0, 0, "A       B       C", 0x07}}, 0, 17},
    {"TabBlanksTakeAttribute", "\x1b[44mA\t"s, {{0, 0, "A       ", 0x17}}, 0, 8},
    {"TabFromAStop", "\x1b[1;9H\x1b[41m\tX"s, {{0, 8, "        X", 0x47}}, 0, 17},
    {"TabAtColumn79Wraps", "\x1b[1;80H\x1b[42m\tX"s, {{0, 79, " ", 0x27}, {1, 0, "X", 0x27}}, 1, 1},
    {"LineFeedStartsNewLine", "AB\nC"s, {{0, 0, "AB", 0x07}, {1, 0, "C", 0x07}}, 1, 1},
    {"CarriageReturn", "AB\rC"s, {{0, 0, "CB", 0x07}}, 0, 1},
    // ESC and anything but '[': both dropped.
    {"EscapeOtherDropped", "A\x1bxB\x1b" "cC"s, {{0, 0, "ABC", 0x07}}, 0, 3},
    {"EscapeEscapeDropped", "\x1b\x1b[1mX"s, {{0, 0, "[1mX", 0x07}}, 0, 4},
    // Cursor position: counted from 1, 0 or missing is 1, clamped.
    {"CursorPosition", "\x1b[5;10HX"s, {{4, 9, "X", 0x07}}, 4, 10},
    {"CursorPositionF", "\x1b[3;5fX"s, {{2, 4, "X", 0x07}}, 2, 5},
    {"CursorHome", "abc\x1b[HX"s, {{0, 0, "Xbc", 0x07}}, 0, 1},
    {"CursorZeroIsOne", "\x1b[3;4H\x1b[0;0HX"s, {{0, 0, "X", 0x07}}, 0, 1},
    {"CursorEmptyRow", "\x1b[;5HX"s, {{0, 4, "X", 0x07}}, 0, 5},
    {"CursorRowOnly", "\x1b[3HX"s, {{2, 0, "X", 0x07}}, 2, 1},
    {"CursorClamped", "\x1b[99;999HX"s, {{23, 79, "X", 0x07}}, 24, 0},
    {"LargeValuesClamp", "\x1b[99999999999;5HX"s, {{24, 4, "X", 0x07}}, 24, 5},
    {"ParameterNotModulo256", "\x1b[257;2HX"s, {{24, 1, "X", 0x07}}, 24, 2},
    // Relative moves: 0 or missing is 1, stop at the edge, never scroll.
    {"CursorUp", "\x1b[10;10H\x1b[3AX"s, {{6, 9, "X", 0x07}}, 6, 10},
    {"CursorUpDefault", "\x1b[10;10H\x1b[AX\x1b[0AY"s, {{8, 9, "X", 0x07}, {7, 10, "Y", 0x07}}, 7, 11},
    {"CursorUpStops", "\x1b[2;1Hrow1\x1b[99AX"s, {{0, 4, "X", 0x07}, {1, 0, "row1", 0x07}}, 0, 5},
    {"CursorDown", "\x1b[2BX"s, {{2, 0, "X", 0x07}}, 2, 1},
    {"CursorDownNeverScrolls", "top\x1b[99BX\x1b[BY"s, {{0, 0, "top", 0x07}, {24, 3, "XY", 0x07}}, 24, 5},
    {"CursorRight", "\x1b[5CX\x1b[CY"s, {{0, 5, "X", 0x07}, {0, 7, "Y", 0x07}}, 0, 8},
    {"CursorRightStops", "\x1b[200CX"s, {{0, 79, "X", 0x07}}, 1, 0},
    {"CursorLeft", "abcdef\x1b[3DX\x1b[0DY"s, {{0, 0, "abcYef", 0x07}}, 0, 4},
    {"CursorLeftStops", "abc\x1b[99DX"s, {{0, 0, "Xbc", 0x07}}, 0, 1},
    // Save and restore.
    {"SaveRestore", "\x1b[5;5H\x1b[s\x1b[1;1HA\x1b[uX"s, {{0, 0, "A", 0x07}, {4, 4, "X", 0x07}}, 4, 5},
    {"RestoreWithoutSave", "\x1b[5;5H\x1b[uX"s, {{0, 0, "X", 0x07}}, 0, 1},
    // Erase the screen: blanks with the current attribute, cursor home.
    {"EraseScreen", "abc\x1b[10;10H\x1b[44m\x1b[2JX"s, {{0, 0, "X", 0x17}}, 0, 1, 0x17},
    {"EraseScreenAnyParameter", "abc\x1b[5;5H\x1b[0J"s, {}, 0, 0},
    // Erase to the end of the row: blanks with the current attribute, cursor stays.
    {"EraseToEndOfRow", "abcdef\x1b[2;1Hxyz\x1b[1;3H\x1b[41m\x1b[K"s,
     {{0, 0, "ab", 0x07}, {0, 2, std::string(78, ' '), 0x47}, {1, 0, "xyz", 0x07}}, 0, 2},
    {"EraseToEndOfRowAnyParameter", "abcdef\x1b[1;3H\x1b[1K"s, {{0, 0, "ab", 0x07}}, 0, 2},
    // Graphic rendition.
    {"BrightRed", "\x1b[1;31mX"s, {{0, 0, "X", 0x0C}}, 0, 1},
    {"Blink", "\x1b[5mX"s, {{0, 0, "X", 0x87}}, 0, 1},
    {"ReverseIs70", "\x1b[1;31;44m\x1b[7mX"s, {{0, 0, "X", 0x70}}, 0, 1},
    {"ForegroundAndBackground", "\x1b[34;42mX"s, {{0, 0, "X", 0x21}}, 0, 1},
    {"AnsiColourOrder", "\x1b[30mA\x1b[31mB\x1b[32mC\x1b[33mD\x1b[34mE\x1b[35mF\x1b[36mG\x1b[37mH"s,
     {{0, 0, "A", 0x00}, {0, 1, "B", 0x04}, {0, 2, "C", 0x02}, {0, 3, "D", 0x06},
      {0, 4, "E", 0x01}, {0, 5, "F", 0x05}, {0, 6, "G", 0x03}, {0, 7, "H", 0x07}}, 0, 8},
    {"BackgroundKeepsBlinkAndBright", "\x1b[5;1m\x1b[46mX"s, {{0, 0, "X", 0xBF}}, 0, 1},
    {"ForegroundKeepsBright", "\x1b[1m\x1b[32mX"s, {{0, 0, "X", 0x0A}}, 0, 1},
    {"ParametersInTurn", "\x1b[7;1;5mX"s, {{0, 0, "X", 0xF8}}, 0, 1},
    {"NoParameterIsReset", "\x1b[1;44m\x1b[mX"s, {{0, 0, "X", 0x07}}, 0, 1},
    {"EmptyParameterIsZero", "\x1b[1;44m\x1b[;31mX"s, {{0, 0, "X", 0x04}}, 0, 1},
    {"EmptyLastParameterIsZero", "\x1b[1;31;mX\x1b[1;mY\x1b[5;mZ"s, {{0, 0, "XYZ", 0x07}}, 0, 3},
    {"OthersIgnored", "\x1b[2;4;8;38;39;48;49;90;300mX"s, {{0, 0, "X", 0x07}}, 0, 1},
    {"ManyParameters", "\x1b[0;0;0;0;0;0;0;0;0;0;0;0;1;31mX"s, {{0, 0, "X", 0x0C}}, 0, 1},
    // Quoted text and key reassignment.
    {"QuotedTextSkipped", "\x1b[0;\"hello;31m\";65pX"s, {{0, 0, "X", 0x07}}, 0, 1},
    {"QuotedTextInsideSgr", "\x1b[1\"x\"mX"s, {{0, 0, "X", 0x0F}}, 0, 1},
    {"KeyReassignmentNoEffect", "\x1b[65;66pX"s, {{0, 0, "X", 0x07}}, 0, 1},
    // Any other final byte is ignored, and ends the sequence.
    {"UnknownFinalIgnored", "\x1b[5zX"s, {{0, 0, "X", 0x07}}, 0, 1},
    {"ControlByteIsFinal", "AB\x1b[5\rC"s, {{0, 0, "ABC", 0x07}}, 0, 3},
    {"MarkerOnlyAfterBracket", "\x1b[7=hX"s, {{0, 0, "hX", 0x07}}, 0, 2},
    // A sequence cut off by the end of the file does nothing.
    {"CutOffSequence", "AB\x1b[1;31"s, {{0, 0, "AB", 0x07}}, 0, 2},
    {"CutOffEscape", "AB\x1b"s, {{0, 0, "AB", 0x07}}, 0, 2},
    {"CutOffQuote", "AB\x1b[\"mm"s, {{0, 0, "AB", 0x07}}, 0, 2},
    // The capture's own bytes: 0Ch clears and becomes 0Dh, 1Ah ends the display.
    {"FormFeedClears", "ABC\nDEF\x0cX"s, {{0, 0, "X", 0x07}}, 0, 1},
    {"FormFeedKeepsAttribute", "\x1b[1;31mAB\x0c" "C"s, {{0, 0, "C", 0x0C}}, 0, 1},
    {"FormFeedEndsSequence", "\x1b[31\x0cX"s, {{0, 0, "X", 0x07}}, 0, 1},
    {"EndMarkerStops", "AB\x1a" "CD"s, {{0, 0, "AB", 0x07}}, 0, 2},
};

INSTANTIATE_TEST_SUITE_P(Rules, ConsoleTest, testing::ValuesIn(kConsoleCases),
                         [](const testing::TestParamInfo<ConsoleCase>& tp) { return std::string(tp.param.label); });

} // namespace

// A sequence may have any number of parameters; the parser keeps none of
// them, so ten million cost no more than two and mean what they always did.
namespace long_sequences {

static_assert(std::is_trivially_copyable_v<dos_console::ConsoleParser>,
              "the parser holds no storage that could grow with the input");

constexpr long kMany = 10'000'000;

dos_console::TextScreen Fed(const std::vector<std::string>& pieces) {
  auto console = std::make_unique<dos_console::AnsiConsole>();
  dos_console::ResetAnsiConsole(*console);
  for (const std::string& piece : pieces) {
    for (const char c : piece) {
      dos_console::ConsoleFeedByte(*console, static_cast<std::uint8_t>(c));
    }
  }
  return console->screen;
}

std::string Repeated(const std::string& text, long times) {
  std::string out;
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (long i = 0; i < times; ++i) {
    out += text;
  }
  return out;
}

struct LongCase {
  const char* label;
  std::vector<std::string> longForm;
  std::string shortForm;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.label; }

class LongSequenceTest : public testing::TestWithParam<LongCase> {};

TEST_P(LongSequenceTest, GivesTheScreenOfTheShortForm) {
  const TextScreen got = Fed(GetParam().longForm);
  const TextScreen want = Fed({GetParam().shortForm});
  EXPECT_EQ(scrgrab_test::ScreenMemory(got), scrgrab_test::ScreenMemory(want));
  EXPECT_EQ(got.cursor.row, want.cursor.row);
  EXPECT_EQ(got.cursor.column, want.cursor.column);
  EXPECT_EQ(got.attribute, want.attribute);
  EXPECT_EQ(got.wrap, want.wrap);
}

const std::string kSemicolons = std::string(kMany, ';');

const LongCase kLongCases[] = {
    // Only the first two parameters place the cursor.
    {"CursorPosition", {"\x1b[5;10", Repeated(";3", kMany), "HX"}, "\x1b[5;10HX"},
    // Moves take the first parameter alone.
    {"CursorDown", {"\x1b[4", kSemicolons, "BX"}, "\x1b[4BX"},
    // Every parameter of "m" applies in turn: the last ones win, the empty ones reset.
    {"RenditionInTurn", {"\x1b[1;44", Repeated(";5;31", kMany / 2), ";32mX"}, "\x1b[1;44;5;32mX"},
    {"RenditionEmptyOnesReset", {"\x1b[1;44", kSemicolons, "mX"}, "\x1b[0mX"},
    // A 7 anywhere among the parameters of h and l is the wrap mode.
    {"WrapOffDeepInside", {"\x1b[?", kSemicolons, "7", kSemicolons, "l", std::string(85, 'w')}, "\x1b[?7l" + std::string(85, 'w')},
    // Quoted text among them is skipped however long.
    {"QuotedText", {"\x1b[65;\"", std::string(kMany, ';'), "\";66pX"}, "X"},
};

INSTANTIATE_TEST_SUITE_P(TenMillionParameters, LongSequenceTest, testing::ValuesIn(kLongCases),
                         [](const testing::TestParamInfo<LongCase>& tp) { return std::string(tp.param.label); });

// Folding parameters into one change is the same as applying them one at a
// time, for every attribute and every run of three meaningful values.
TEST(GraphicRenditionTest, FoldedChangeIsTheParametersInTurn) {
  std::vector<std::uint16_t> values = {0, 1, 2, 5, 7, 8, 29, 38, 39, 48, 9999};
  for (std::uint16_t p = 30; p <= 47; ++p) {
    values.push_back(p);
  }
  int wrong = 0;
  for (const std::uint16_t a : values) {
    for (const std::uint16_t b : values) {
      for (const std::uint16_t c : values) {
        const dos_console::RenditionChange folded =
            dos_console::AddRenditionParameter(dos_console::AddRenditionParameter(dos_console::AddRenditionParameter({}, a), b), c);
        for (unsigned attribute = 0; attribute < 256; ++attribute) {
          auto inTurn = static_cast<std::uint8_t>(attribute);
          for (const std::uint16_t p : {a, b, c}) {
            inTurn = dos_console::ApplyRenditionChange(inTurn, dos_console::AddRenditionParameter({}, p));
          }
          if (dos_console::ApplyRenditionChange(static_cast<std::uint8_t>(attribute), folded) != inTurn && ++wrong <= 5) {
            ADD_FAILURE() << a << ";" << b << ";" << c << " on attribute " << attribute;
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

} // namespace long_sequences

namespace scrolled_rows {

// Rows that scrolled off the top are counted until the screen is cleared as a whole.
struct ScrollCase {
  const char* label;
  std::string input;
  std::int64_t rowsScrolledOff;
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.label; }

std::string Rows(int count, const std::string& row) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += row;
  }
  return text;
}

const ScrollCase kScrollCases[] = {
    {"TwentyFiveRowsWithoutLastLineEnd", Rows(24, "x\r\n") + "x", 0},
    {"TwentyFiveRowsEndingWithCrLf", Rows(25, "x\r\n"), 1},
    {"ThirtyLineEnds", Rows(30, "\n"), 6},
    {"WrapPastTheLastCell", std::string(2000, 'w') + "!", 1},
    {"CursorMovesNeverScroll", "\x1b[30B\x1b[99;99H\x1b[40A", 0},
    {"EraseScreenForgetsEarlierScrolls", Rows(30, "\n") + "\x1b[2J" + Rows(25, "\n"), 1},
    {"FormFeedForgetsEarlierScrolls", Rows(30, "\n") + "\x0c" + "x", 0},
};

class ScrollCountTest : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollCountTest, CountsRowsScrolledOffTheTop) {
  const ScrollCase& c = GetParam();
  const TextScreen screen = scrgrab_test::DisplayedScreen(scrgrab_test::ToBytes(c.input));
  EXPECT_EQ(screen.rowsScrolledOff, c.rowsScrolledOff);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScrollCountTest, testing::ValuesIn(kScrollCases),
                         [](const auto& param) { return std::string(param.param.label); });

} // namespace scrolled_rows
