// A real DOS console as the judge of the emulated one: each file is shown
// by DOSSHOW.COM (tests/oracle/dosshow.asm) in a fresh DOSBox, whose screen
// memory must equal, cell by cell, the screen that scrgrab lists in
// IMAGE.ASM (assembled by NASM). Where this console deliberately does what
// DOSBox's console does not, the case says how and expects the difference.
#include <gtest/gtest.h>

#include <string>

#include "outside_tools.h"

namespace {

using namespace std::string_literals;
using scrgrab_test::Bytes;
using scrgrab_test::ToBytes;

// One file to show, with the name its test gets. The label becomes the last part of the gtest test
// name, so it must be unique in the table and hold only letters, digits and underscores.
struct OracleCase {
  const char* label;
  Bytes file;
  // Null, the value when a table entry leaves it out, demands equal screens. Any text turns the
  // check round: the screens must then differ, and the text is printed as the reason.
  const char* deliberateDifference = nullptr; // how DOSBox differs, when it does on purpose
};

// GTEST_SKIP returns from this helper only, not from the test that called it, so a caller must
// look at IsSkipped() afterwards and return by itself. NASM is looked for first, so when both
// tools are missing only NASM is named.
void SkipWithoutTools() {
  if (scrgrab_test::NasmProgram().empty()) {
    GTEST_SKIP() << "NASM is missing: no DOS program and no assembled IMAGE.ASM";
  }
  if (scrgrab_test::DosboxProgram().empty()) {
    GTEST_SKIP() << "DOSBox is missing: no real DOS console to compare with";
  }
}

// gtest finds this overload by argument-dependent lookup and prints the label for a parameter
// instead of dumping the bytes of the struct.
void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.label; }

class DosboxOracleTest : public testing::TestWithParam<OracleCase> {};

TEST_P(DosboxOracleTest, ScreenMatchesTheDosConsole) {
  SkipWithoutTools();
  // Without this return the test body would go on after the skip and try to run the missing tools.
  if (IsSkipped()) {
    return;
  }
  const OracleCase& c = GetParam();
  std::string why;
  const std::optional<Bytes> ours = scrgrab_test::CapturedScreen(c.file, why);
  // A fatal assertion, because *ours is dereferenced below; it also ends the test before DOSBox is
  // started for nothing.
  ASSERT_TRUE(ours.has_value()) << why;
  const std::optional<Bytes> dos = scrgrab_test::DosboxScreen(c.file, why);
  ASSERT_TRUE(dos.has_value()) << why;
  if (c.deliberateDifference == nullptr) {
    EXPECT_EQ(*ours, *dos) << "cells that differ from DOSBox:\n" << scrgrab_test::ScreenDifferences(*ours, *dos);
  } else {
    // Fails as soon as the two screens agree, so a note that no longer holds is noticed. It proves
    // only that some cell differs, not that the cause is the one described, which is why the
    // differing cells are printed even when the test passes.
    EXPECT_NE(*ours, *dos) << "expected DOSBox to differ: " << c.deliberateDifference;
    std::cout << "[ note     ] deliberate difference from DOSBox: " << c.deliberateDifference << "\n"
              << scrgrab_test::ScreenDifferences(*ours, *dos, 4);
  }
}

// A small deterministic generator of ANSI screens that use only what both
// consoles agree on: glyphs, the control bytes, cursor moves, save and
// restore, erasing, colours (at most 10 parameters, each below 256) and 0Ch.
Bytes RandomAnsi(std::uint32_t seed, int tokens) {
  // The product wraps modulo 2^32. The shifts and XORs below map 0 to 0 for ever, so the state
  // must not start there; the added 1 makes seed 0 start from 1.
  std::uint32_t state = seed * 2654435761u + 1u;
  // Steps the captured state and returns a value from 0 to n - 1, so n must not be 0. All choices
  // draw from this one sequence: adding, removing or moving a call changes everything generated
  // after it, and with it the Random cases.
  const auto next = [&state](std::uint32_t n) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % n;
  };
  // Bytes that are drawn as glyphs. 00h, 07h to 0Ah, 0Ch, 0Dh, 1Ah and 1Bh are left out: most of
  // them act as controls and have branches of their own below, and 1Ah would end the display and
  // hide the rest.
  static const std::string kGlyphs =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 !#$%&'()*+,-./:;<=>?@[]^_`{|}~\"\\"
      "\x01\x02\x03\x04\x05\x06\x0B\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1C\x1D\x1E\x1F\x7F"
      "\x80\x9A\xA0\xAE\xAF\xB0\xB1\xB2\xB3\xBA\xBB\xBC\xC4\xC8\xC9\xCD\xDB\xDC\xDD\xDE\xDF\xE0\xFE\xFF"s;
  // The 0 must stay first and appear once, since the choice of the last parameter works by
  // skipping index 0.
  static const unsigned kRendition[] = {0, 1, 5, 7, 30, 31, 32, 33, 34, 35, 36, 37,
                                        40, 41, 42, 43, 44, 45, 46, 47, 2, 4, 22, 39, 49};
  std::string out;
  for (int t = 0; t < tokens; ++t) {
    const std::uint32_t kind = next(100);
    // The limits must rise, and the gap between two of them is the share in percent: 35 for glyph
    // runs, 18 for colours (72 to 89), 9 for the in-range cursor positions at the end.
    if (kind < 35) {
      for (std::uint32_t n = 1 + next(12); n > 0; --n) {
        out += kGlyphs[next(static_cast<std::uint32_t>(kGlyphs.size()))];
      }
    } else if (kind < 40) {
      out += "\r\n";
    } else if (kind < 43) {
      out += '\n';
    } else if (kind < 45) {
      out += "\r-"; // a glyph after it: see LineFeedAfterCarriageReturnAndMove
    } else if (kind < 48) {
      out += '\t';
    } else if (kind < 50) {
      out += '\b';
    } else if (kind < 51) {
      out += '\a';
    } else if (kind < 58) {
      out += "\x1b[";
      // Row and column can each be missing, 0 or too large (rows up to 29, columns up to 89), so
      // defaults and clamping are compared as well.
      if (next(4) != 0) {
        out += std::to_string(next(30));
      }
      if (next(3) != 0) {
        out += ";" + std::to_string(next(90));
      }
      out += next(2) == 0 ? 'H' : 'f';
    } else if (kind < 66) {
      out += "\x1b[";
      // One time in three the count is left out, and it can also be 0.
      if (next(3) != 0) {
        out += std::to_string(next(30));
      }
      out += "ABCD"[next(4)];
    } else if (kind < 68) {
      // The two are drawn independently, so a restore may come before any save.
      out += next(2) == 0 ? "\x1b[s" : "\x1b[u";
    } else if (kind < 69) {
      out += "\x1b[2J";
    } else if (kind < 72) {
      out += next(2) == 0 ? "\x1b[K" : "\x1b[0K";
    } else if (kind < 90) {
      out += "\x1b[";
      // The last parameter is never 0: see ResetKeepsCellAttributes.
      for (std::uint32_t n = 1 + next(5); n > 0; --n) {
        // n counts down, so n == 1 is the last parameter. The draw gives 0 to 23: earlier
        // parameters use indexes 0 to 23, the last one 1 to 24, which can never pick the 0.
        out += std::to_string(kRendition[(n > 1 ? 0 : 1) + next(std::size(kRendition) - 1)]);
        out += n > 1 ? ";" : "";
      }
      out += 'm';
    } else if (kind < 91) {
      // Seven times in eight this token adds nothing, which leaves about one form feed in 800
      // tokens.
      out += next(8) == 0 ? "\x0c=" : ""; // 0Ch goes out as 0Dh: a glyph after it too
    } else {
      // Always on the screen, rows 1 to 25 and columns 1 to 80, unlike the positions drawn above.
      out += "\x1b[" + std::to_string(next(25) + 1) + ";" + std::to_string(next(80) + 1) + "H";
    }
  }
  return ToBytes(out);
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += text;
  }
  return out;
}

// Called while kOracleCases is being initialised, so the sample is read even when its own test is
// filtered out.
Bytes Sample() { return scrgrab_test::ReadFileBytes(scrgrab_test::ProjectRoot() / "samples" / "scrgrab-demo.ans"); }

// Exactly 80 different characters, one full row, so a glyph shifted by even one column shows up as
// a difference. It must stay above kOracleCases, whose initialisation uses it.
const std::string k80 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&()*+-./:<>?@_";

// Literals holding a 00h byte need the s suffix, or the text would stop there. A literal is split
// where a hex digit follows an escape: "\x1b" "7C" would otherwise be read as one escape. As an
// example of the arithmetic, ScrollByWrap starts at row 25, column 75: six characters of k80 fill
// the row, the wrap scrolls the screen, the other 74 go on the new bottom row, and "after" ends in
// column 79.
const OracleCase kOracleCases[] = {
    {"GlyphsAndWrap", ToBytes(k80 + k80.substr(0, 30) + "\x00\x01\x02\x7F\xB0\xDB\xFF\x0B\x0E\x1F\x00"s)},
    {"ControlBytes", ToBytes("bell\a!\r\nback\b\bX\b\b\b\b\b\bY\r\n\x1b[44mtab\tA\tBC\tD\r\n\ttwo\r\ncr\rCR\nlf"s)},
    {"TabAtTheEndOfARow", ToBytes("\x1b[1;77H\x1b[42mxy\tz\x1b[3;73H\tq"s)},
    {"ScrollByLineFeeds", ToBytes(Repeat("\x1b[1;3" "4mline\x1b[0;41m end\r\n", 30) + "\x1b[43mlast")},
    {"ScrollByWrap", ToBytes("top\x1b[25;75H\x1b[45m" + k80 + "\x1b[0mafter")},
    {"CursorPositions",
     ToBytes("\x1b[5;10Ha\x1b[HB\x1b[0;0HC\x1b[;20fd\x1b[12He\x1b[99;99Hf\x1b[25;1Hg\x1b[3;255Hh\x1b[200;5Hi"s)},
    {"RelativeMoves", ToBytes("\x1b[10;40Hx\x1b[3Aa\x1b[Ab\x1b[0Bc\x1b[5Cd\x1b[0De\x1b[99Af\x1b[99Dg"
                              "\x1b[99Bh\x1b[99Ci\x1b[20;1H\x1b[2Cj\x1b[Dk"s)},
    {"SaveAndRestore", ToBytes("\x1b[7;7H\x1b[sfirst\x1b[20;20Hsecond\x1b[uX\x1b[u\x1b[2BY"s)},
    {"EraseScreen", ToBytes("text\r\nmore\x1b[10;10H\x1b[1;44m\x1b[2Jafter\x1b[0;42m\x1b[Jagain"s)},
    {"EraseRow", ToBytes(k80 + k80 + "\x1b[1;20H\x1b[41m\x1b[K\x1b[2;70H\x1b[0;46m\x1b[0K\x1b[5;1H\x1b[2K."s)},
    {"Colours", ToBytes("\x1b[30;47mk\x1b[31;40mr\x1b[32mg\x1b[33my\x1b[34mb\x1b[35mm\x1b[36mc\x1b[37mw"
                        "\x1b[40mK\x1b[41mR\x1b[42mG\x1b[43mY\x1b[44mB\x1b[45mM\x1b[46mC\x1b[47mW"
                        "\x1b[0m\x1b[1mbright\x1b[5mblink\x1b[0;5;1;36;41mall\x1b[7mrev\x1b[1;7mrb\x1b[mreset"
                        "\x1b[1;44m\x1b[;31mempty\x1b[0;0;0;0;0;0;0;1;33;41mten\x1b[2;4;22;39;49mignored"s)},
    {"EmptyLastParameter", ToBytes("\x1b[1;31;mX\x1b[1;mY\x1b[5;mZ"s)},
    {"EscapeWithoutBracket", ToBytes("A\x1bxB\x1b" "7C\x1b\x1b[1mD\x1b(E"s)},
    {"UnknownFinals", ToBytes("a\x1b[5zb\x1b[1;2Xc\x1b[31\rd\x1b[4\ne\x1b[33\x1b[1mf"s)},
    {"FormFeed", ToBytes("\x1b[1;31mpage one\r\n\x0cred\x1b[44m\x0c" "blue\x1b[3\x0cX"s)},
    {"EndMarker", ToBytes("shown \x1b[32mgreen\x1a" "\x1b[2Jhidden"s)},
    {"CutOffSequence", ToBytes("text\x1b[1;3"s)},
    {"CutOffEscape", ToBytes("text\x1b"s)},
    {"FullRowsThenLineEnds", ToBytes(Repeat("\x1b[0;1;3" "6;44m" + k80 + "\x1b[0m\r\n", 14))},
    {"ArtStyle", ToBytes("\x1b[0m\x1b[2J\x1b[1;1H" +
                         Repeat("\x1b[0;34m\xDC\xDC\x1b[1;44m\xB0\xB1\xB2\x1b[3C\x1b[0;31;41m\xDB\x1b[1m\xDF\xDF"
                                "\x1b[0;5;30;47m\xC4\xC4\x1b[0m\x1b[2C\xFA", 40) +
                         "\r\n\x1b[0;1mdone\x1b[0m\r\n\x1a" "SAUCE00 trailing record"s)},
    {"Sample", Sample()},
    {"Random1", RandomAnsi(1, 400)},
    {"Random2", RandomAnsi(2, 400)},
    {"Random3", RandomAnsi(3, 800)},
    {"Random4", RandomAnsi(4, 1600)},
    {"ParametersModulo256", ToBytes("\x1b[263mX\x1b[0m\x1b[257;2HY"s),
     "DOSBox keeps parameters modulo 256 (263 acts as 7, row 257 as row 1); here large values clamp"},
    {"MoreThanTenParameters", ToBytes("\x1b[0;0;0;0;0;0;0;0;0;0;1mX"s),
     "DOSBox keeps at most 10 parameters (the 11th, 1, is lost); here every one counts"},
    {"ResetKeepsCellAttributes", ToBytes("\x1b[44m\x1b[2J\x1b[0mABC\x1b[1CD\x1b[31;0mE\x1b[0;1mF"s),
     "after ESC[m whose last parameter is 0, DOSBox draws glyphs keeping the attribute the cell had, "
     "until an ESC[m ending in another parameter; here they get 07h"},
    {"ModeMarker", ToBytes("\x1b[=7hA\x1b[?7hB"s), "DOSBox knows no '=' or '?' marker and prints the '7h' after it"},
    {"WrapOff", ToBytes("\x1b[7l" + k80 + "XYZ"), "DOSBox has no wrap-off mode"},
    {"LineFeedAfterCarriageReturnAndMove", ToBytes("AB\r\x1b[5C\nX"s),
     "DOSBox lets a line feed keep the column when the last byte it drew was a carriage return "
     "(CR, ESC[5C, LF leaves the cursor on column 5); here a line feed always goes to column 0"},
    {"KeyReassignment", ToBytes("\x1b[65;\"dir\";13pX"s), "DOSBox prints the strings of a key reassignment"},
};

// Names each test by its label instead of its index, as in
// Files/DosboxOracleTest.ScreenMatchesTheDosConsole/Sample, so a filter keeps working when entries
// are added or moved.
INSTANTIATE_TEST_SUITE_P(Files, DosboxOracleTest, testing::ValuesIn(kOracleCases),
                         [](const testing::TestParamInfo<OracleCase>& tp) { return std::string(tp.param.label); });

} // namespace
