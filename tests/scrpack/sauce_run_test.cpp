// Whole runs of scrpack on ANSI art that carries a SAUCE record: the record's lines in the report
// (title, author, group, and the notes of iCE colours, a width other than 80, another font, a
// record not taken), its lines in the .inc's header, and the viewer's blink choice: the .COM
// must be byte for byte the one of the art without its record, with or without --no-blink.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sauce_fixture.h"
#include "scrpack_test_support.h"

namespace {

using sauce_fixture::Fields;
using scrpack_test::Bytes;
using scrpack_test::ReadFileBytes;
using scrpack_test::ReadText;
using scrpack_test::RunScrpack;
using scrpack_test::ScratchDir;
using scrpack_test::WriteFileBytes;
namespace fs = std::filesystem;

// Bright backgrounds in iCE colours (bit 7 of the attribute) behind text.
const std::string kArt = "\x1b[0;5;44;33m iCE \x1b[0;1;5;41m bright \x1b[0m\r\n\xDB\xDB plain\r\n";

const char kSauceLine[] = "sauce: title \"Blue Hour\", author \"mira\", group \"North Light\", date 1996-04-12\n";
const char kIceComNote[] =
    "note: the SAUCE record asks for iCE colours (attribute bit 7 a bright background, not blinking); "
    "the viewer shows bright backgrounds\n";
const char kIceIncludeLine[] =
    "; iCE colours: attribute bit 7 is a bright background; turn blinking off (INT 10h AX=1003h, BL=0).\n";

struct SauceRun {
  const char* label;
  Fields fields;
  bool record;                    // false: the record is cut short, no record taken
  std::vector<std::string> options;
  std::string lines;              // the report's lines between "screen:" and the first layout
  bool brightBackgrounds;         // the .COM is the record-less art's with --no-blink
};

void PrintTo(const SauceRun& c, std::ostream* os) { *os << c.label; }

Fields Ice() {
  Fields f;
  f.flags = 0x01;
  return f;
}

Fields WideInAnotherFont() {
  Fields f;
  f.width = 160;
  f.font = "IBM EGA43";
  f.comments = {"a comment"};
  return f;
}

const SauceRun kRuns[] = {
    {"IceGivesBrightBackgrounds", Ice(), true, {"--com"}, std::string(kSauceLine) + kIceComNote, true},
    {"IceWithBlinkBlinks", Ice(), true, {"--com", "--blink"},
     std::string(kSauceLine) +
         "note: the SAUCE record asks for iCE colours (attribute bit 7 a bright background, not blinking); "
         "the viewer blinks, as --blink asks\n",
     false},
    {"IceWithNoBlinkStays", Ice(), true, {"--com", "--no-blink"}, std::string(kSauceLine) + kIceComNote, true},
    {"IceWithoutComTellsTheIntro", Ice(), true, {},
     std::string(kSauceLine) +
         "note: the SAUCE record asks for iCE colours (attribute bit 7 a bright background, not blinking); "
         "an intro turns blinking off with INT 10h AX=1003h, BL=0\n",
     false},
    {"NoIceBlinks", Fields{}, true, {"--com"}, kSauceLine, false},
    {"NoIceWithNoBlink", Fields{}, true, {"--com", "--no-blink"}, kSauceLine, true},
    {"WideInAnotherFont", WideInAnotherFont(), true, {"--com"},
     "sauce: title \"Blue Hour\", author \"mira\", group \"North Light\", date 1996-04-12, 1 comment line\n"
     "note: the SAUCE record gives the art 160 columns; the console wraps at 80, as DOS does, so the screen "
     "may not look as drawn\n"
     "note: the SAUCE record names the font \"IBM EGA43\"; the screen is packed for the VGA font of text mode 3, "
     "and DOS shows it so\n",
     false},
    {"CutShortIsNoRecord", Ice(), false, {"--com"}, "note: a SAUCE record cut short (118 of 128 bytes); none taken\n",
     false},
};

class SauceRuns : public testing::TestWithParam<SauceRun> {};

TEST_P(SauceRuns, ReportIncludeAndViewerFollowTheRecord) {
  const SauceRun& c = GetParam();
  ScratchDir dir;
  Bytes art = sauce_fixture::WithRecord(kArt, c.fields);
  if (!c.record) art.resize(art.size() - 10);
  WriteFileBytes(dir.path() / "art.ans", art);
  WriteFileBytes(dir.path() / "plain.ans", Bytes(kArt.begin(), kArt.end()));
  std::vector<std::string> args{"art.ans"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const auto r = RunScrpack(dir.path(), args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::size_t screenLine = r.out.find("\nscreen: ");
  const std::size_t afterScreen = r.out.find('\n', screenLine + 1) + 1;
  const std::size_t firstLayout = std::min(r.out.find("layout "), r.out.find("same look: "));
  ASSERT_NE(screenLine, std::string::npos);
  EXPECT_EQ(r.out.substr(afterScreen, firstLayout - afterScreen), c.lines) << r.out;

  const std::string include = ReadText(dir.path() / "art.inc");
  const std::size_t headerEnd = include.find("\n\n");
  const std::string header = include.substr(0, headerEnd);
  if (c.record) {
    EXPECT_NE(header.find("\n; Title: Blue Hour\n; Author: mira\n; Group: North Light\n"), std::string::npos) << header;
  } else {
    EXPECT_EQ(header.find("; Title:"), std::string::npos) << header;
  }
  EXPECT_EQ(header.find(kIceIncludeLine) != std::string::npos, c.record && (c.fields.flags & 1) != 0) << header;

  // The record never reaches the screen, and the viewer blinks or not as the case says.
  std::vector<std::string> plainArgs{"plain.ans", "--com"};
  if (c.brightBackgrounds) plainArgs.push_back("--no-blink");
  ASSERT_EQ(RunScrpack(dir.path(), plainArgs).exitCode, 0);
  if (std::find(c.options.begin(), c.options.end(), "--com") != c.options.end()) {
    EXPECT_EQ(ReadFileBytes(dir.path() / "art.COM"), ReadFileBytes(dir.path() / "plain.COM"));
  }
}

INSTANTIATE_TEST_SUITE_P(Records, SauceRuns, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<SauceRun>& p) { return std::string(p.param.label); });

// Titles are code page 437 text: the report and the .inc give their glyphs in UTF-8.
TEST(SauceRuns, TheTitleIsGivenInItsGlyphs) {
  ScratchDir dir;
  Fields f;
  f.title = "Caf\x82 \xAE\xB0\xAF";
  WriteFileBytes(dir.path() / "art.ans", sauce_fixture::WithRecord(kArt, f));
  const auto r = RunScrpack(dir.path(), {"art.ans"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nsauce: title \"Café «░»\", author \"mira\""), std::string::npos) << r.out;
  EXPECT_NE(ReadText(dir.path() / "art.inc").find("\n; Title: Café «░»\n"), std::string::npos);
}

// A record that fills in no text field says so, and the .inc's header gets no empty lines.
TEST(SauceRuns, ARecordOfEmptyFields) {
  ScratchDir dir;
  Fields f;
  f.title = f.author = f.group = f.date = "";
  WriteFileBytes(dir.path() / "art.ans", sauce_fixture::WithRecord(kArt, f));
  const auto r = RunScrpack(dir.path(), {"art.ans"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nsauce: a record with no title, author, group or date\n"), std::string::npos) << r.out;
  const std::string include = ReadText(dir.path() / "art.inc");
  EXPECT_EQ(include.substr(0, include.find("\n\n")).find("; Title"), std::string::npos);
}

// A record with no 1Ah before it is shown by the display too, as DOS shows it; the report says so.
TEST(SauceRuns, ARecordWithoutTheEndMarkIsShownAndNoted) {
  ScratchDir dir;
  Bytes art = sauce_fixture::WithRecord(kArt, Fields{});
  art.erase(art.begin() + static_cast<std::ptrdiff_t>(kArt.size()));
  WriteFileBytes(dir.path() / "art.ans", art);
  const auto r = RunScrpack(dir.path(), {"art.ans"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(std::string("\n") + kSauceLine +
                       "note: no 1Ah end mark stands before the SAUCE record, so the display shows its bytes too, "
                       "as DOS does\n"),
            std::string::npos)
      << r.out;
}

TEST(SauceRuns, BlinkNeedsTheViewerAndNoNoBlink) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", Bytes(kArt.begin(), kArt.end()));
  const auto alone = RunScrpack(dir.path(), {"--blink", "art.ans"});
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_EQ(alone.err, "scrpack: --blink changes only the viewer and the picture: give --com or --png too (see scrpack --help)\n");
  const auto both = RunScrpack(dir.path(), {"--blink", "--no-blink", "-c", "art.ans"});
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_EQ(both.err, "scrpack: --blink and --no-blink ask for opposite things: give one (see scrpack --help)\n");
}

}  // namespace
