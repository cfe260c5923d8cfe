// --same-look on memory: every rewritten screen is compared with the original through the tests'
// own model of what mode 3 shows with the VGA font (each cell's glyph, and the colour of its
// foreground and background pixels in the blink's on and off phases), so that a changed glyph or
// a visible colour fails; and the rewrite never packs larger in any layout it was made for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "layout_packer.h"
#include "same_look.h"
#include "scrpack_test_support.h"
#include "screen_source.h"

namespace {

using scrpack::Layout;
using scrpack::ScreenBytes;

std::string Difference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, bool brightBackgrounds) {
  return scrpack_test::LookDifference(scrpack_test::Bytes(a.begin(), a.end()), scrpack_test::Bytes(b.begin(), b.end()),
                                      brightBackgrounds);
}

ScreenBytes FromAnsi(const char* sample) {
  return scrpack::ScreenFromAnsi(scrpack_test::ReadFileBytes(scrpack_test::SourceRoot() / "samples" / sample)).bytes;
}

// Every glyph kind, with and without bit 7, under a colour for each row; in the bits no one
// sees (a blank's foreground and blink, a steady block's background), scattered values that
// break every run.
ScreenBytes EveryKindOfCell() {
  ScreenBytes screen{};
  const std::uint8_t characters[] = {0x20, 0x00, 0xFF, 0xDB, 'A', 0xB1, 0xDC, 0x20, 0xDB};
  std::uint32_t noise = 12345;
  for (std::size_t cell = 0; cell < scrpack::kScreenCells; ++cell) {
    noise = noise * 1103515245U + 12345U;
    const std::uint8_t scattered = static_cast<std::uint8_t>(noise >> 16);
    const std::uint8_t c = characters[(cell / 3) % 9];
    const std::uint8_t row = static_cast<std::uint8_t>(0x1E + (cell / 80 % 4) * 0x10 + (cell / 80 % 7 == 0 ? 0x80 : 0));
    std::uint8_t a = row;
    if (c == 0x20 || c == 0x00 || c == 0xFF) a = static_cast<std::uint8_t>((row & 0x70) | (scattered & 0x8F));
    if (c == 0xDB && (row & 0x80) == 0) a = static_cast<std::uint8_t>((row & 0x0F) | (scattered & 0x70));
    screen[2 * cell] = c;
    screen[2 * cell + 1] = a;
  }
  return screen;
}

struct LookCase {
  const char* label;
  ScreenBytes screen;
  bool brightBackgrounds;
  std::optional<Layout> layout;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.label; }

const LookCase kCases[] = {
    {"MenuBlinking", FromAnsi("bbs-menu.ans"), false, std::nullopt},
    {"MenuBrightBackgrounds", FromAnsi("bbs-menu.ans"), true, std::nullopt},
    {"LogoBrightBackgrounds", FromAnsi("logo-art.ans"), true, std::nullopt},
    {"LogoInSegments", FromAnsi("logo-art.ans"), false, Layout::kSegments},
    {"MenuInAdaptive", FromAnsi("bbs-menu.ans"), false, Layout::kAdaptive},
    {"EveryKindBlinking", EveryKindOfCell(), false, std::nullopt},
    {"EveryKindBrightBackgrounds", EveryKindOfCell(), true, std::nullopt},
    {"EveryKindInPlanes", EveryKindOfCell(), false, Layout::kPlanes},
    {"EveryKindInterleaved", EveryKindOfCell(), true, Layout::kInterleaved},
};

class SameLookTable : public testing::TestWithParam<LookCase> {};

TEST_P(SameLookTable, LooksTheSameAndPacksNoLarger) {
  const LookCase& c = GetParam();
  const scrpack::SameLook look = scrpack::FindSameLook(c.screen, c.brightBackgrounds, c.layout);
  EXPECT_EQ(Difference(c.screen, look.screen, c.brightBackgrounds), "");
  std::size_t changed = 0;
  for (std::size_t cell = 0; cell < scrpack::kScreenCells; ++cell)
    if (look.screen[2 * cell + 1] != c.screen[2 * cell + 1]) ++changed;
  EXPECT_EQ(look.changedCells, changed);
  // The figures are the packers' own: the rewritten screen in the layout asked for (or every one).
  std::size_t smallest = 0;
  for (const Layout l : scrpack::kLayouts) {
    if (c.layout && l != *c.layout) continue;
    const scrpack::LayoutResult r = scrpack::PackLayout(l, look.screen);
    if (r.fits && (smallest == 0 || r.WholeBytes() < smallest)) smallest = r.WholeBytes();
  }
  EXPECT_EQ(look.wholeAfter, smallest);
  if (look.wholeBefore != 0) {
    EXPECT_LE(look.wholeAfter, look.wholeBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, SameLookTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LookCase>& p) { return std::string(p.param.label); });

// The crafted screen has colours no one sees in every run, and the rewrite makes it pack smaller.
TEST(SameLook, RewritesWhatCannotBeSeenAndSaves) {
  for (const bool bright : {false, true}) {
    const scrpack::SameLook look = scrpack::FindSameLook(EveryKindOfCell(), bright, std::nullopt);
    EXPECT_GT(look.changedCells, 0U);
    EXPECT_LT(look.wholeAfter, look.wholeBefore);
  }
}

// The census counts cell 0 too: a screen whose only colour no one sees is in its first cell.
TEST(SameLook, FindsTheFreeBitsOfTheFirstCell) {
  ScreenBytes screen{};
  for (std::size_t cell = 0; cell < scrpack::kScreenCells; ++cell) screen[2 * cell] = 'A', screen[2 * cell + 1] = 0x1E;
  screen[0] = ' ';
  screen[1] = 0x1F;  // a blank's foreground: no one sees it
  const scrpack::SameLook look = scrpack::FindSameLook(screen, false, std::nullopt);
  EXPECT_EQ(look.cellsWithFreeBits, 1U);
  EXPECT_EQ(look.changedCells, 1U);
  EXPECT_EQ(look.screen[1], 0x1E);
  EXPECT_LT(look.wholeAfter, look.wholeBefore);
  EXPECT_EQ(scrpack::SameLookLine(look, true, false).rfind("same look: 1 cell changed (colours no one sees, with blinking): ", 0), 0U)
      << scrpack::SameLookLine(look, true, false);
}

// A screen, and a piece one row taller, in a buffer of their own bytes and no more, whose first
// and last cells have free bits and neighbours that disagree: the rewrite reads no byte before or
// past them (the sanitizer build sees any that it does), and still looks the same.
TEST(SameLook, ReadsNoByteOutsideTheScreen) {
  for (const std::size_t rows : {std::size_t{25}, std::size_t{26}}) {
    for (const bool bright : {false, true}) {
      SCOPED_TRACE(std::to_string(rows) + " rows" + (bright ? ", bright backgrounds" : ", blinking"));
      std::vector<std::uint8_t> piece(rows * 160);
      const std::size_t cells = piece.size() / 2;
      for (std::size_t cell = 0; cell < cells; ++cell) {
        piece[2 * cell] = static_cast<std::uint8_t>('A' + cell % 7);
        piece[2 * cell + 1] = static_cast<std::uint8_t>(0x07 + cell / 80 % 3 * 0x10);
      }
      piece[0] = ' ', piece[1] = 0x1F;
      piece[3] = 0x2E;
      piece[2 * cells - 4] = 'A', piece[2 * cells - 3] = 0x3E;
      piece[2 * cells - 2] = ' ', piece[2 * cells - 1] = 0x4F;
      const scrpack::SameLook look = scrpack::FindSameLook(piece, bright, std::nullopt);
      ASSERT_EQ(look.screen.size(), piece.size());
      EXPECT_GE(look.cellsWithFreeBits, 2U);
      EXPECT_EQ(scrpack_test::LookDifference(piece, look.screen, bright), "");
      EXPECT_LE(look.wholeAfter, look.wholeBefore);
    }
  }
}

// The model's own check fails a rewrite that shows: a blank's background, a steady block's
// blink, a blinking block's background, a glyph.
TEST(SameLook, TheModelSeesVisibleChanges) {
  ScreenBytes a{};
  a[0] = 0x20, a[1] = 0x17;
  a[2] = 0xDB, a[3] = 0x17;
  a[4] = 0xDB, a[5] = 0x97;
  a[6] = 'A', a[7] = 0x07;
  const auto changed = [&a](std::size_t offset, std::uint8_t value) {
    ScreenBytes b = a;
    b[offset] = value;
    return b;
  };
  EXPECT_EQ(Difference(a, changed(1, 0x1F), false), "") << "a blank's foreground";
  EXPECT_EQ(Difference(a, changed(1, 0x9F), false), "") << "a blank's blink";
  EXPECT_NE(Difference(a, changed(1, 0x97), true), "") << "bit 7 of a blank is its background with iCE colours";
  EXPECT_NE(Difference(a, changed(1, 0x27), false), "") << "a blank's background";
  EXPECT_EQ(Difference(a, changed(3, 0x47), false), "") << "a steady block's background";
  EXPECT_NE(Difference(a, changed(3, 0x97), false), "") << "a steady block made to blink";
  EXPECT_EQ(Difference(a, changed(3, 0x97), true), "") << "bit 7 is a block's background with iCE colours";
  EXPECT_NE(Difference(a, changed(5, 0xA7), false), "") << "a blinking block's background";
  EXPECT_NE(Difference(a, changed(6, 'B'), false), "") << "a glyph";
}

}  // namespace

namespace {

// "size: ... = 790 bytes, ..." of a report: the chosen whole.
std::size_t ChosenWholeOf(const std::string& report) {
  const std::size_t at = report.find(" bytes of unpacker = ");
  return at == std::string::npos ? 0 : std::stoul(report.substr(at + 21));
}

std::string LineOf(const std::string& report, const std::string& start) {
  const std::size_t at = report.find("\n" + start);
  return at == std::string::npos ? "" : report.substr(at + 1, report.find('\n', at + 1) - at);
}

// The report says what the option would save, and with it what it saved, in the figures of the
// size lines of both runs (in the lz layout, asked for: whether the rewrite pays depends on the
// layout, and the menu's own choice is another); every layout packs the rewritten screen, and
// checks it.
TEST(SameLookRuns, ReportWhatItWouldSaveAndWhatItSaved) {
  scrpack_test::ScratchDir dir;
  std::filesystem::copy_file(scrpack_test::SourceRoot() / "samples" / "bbs-menu.ans", dir.path() / "art.ans");
  const auto plain = scrpack_test::RunScrpack(dir.path(), {"art.ans", "-o", "plain", "-l", "lz"});
  const auto same = scrpack_test::RunScrpack(dir.path(), {"art.ans", "--same-look", "-l", "lz"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_EQ(same.exitCode, 0) << same.err;
  const std::size_t before = ChosenWholeOf(plain.out);
  const std::size_t after = ChosenWholeOf(same.out);
  ASSERT_LT(after, before);
  const scrpack::SameLook look = scrpack::FindSameLook(FromAnsi("bbs-menu.ans"), false, scrpack::Layout::kLz);
  const std::string cells = std::to_string(look.changedCells) + " cells";
  const std::string figures = std::to_string(before) + " bytes";
  EXPECT_EQ(LineOf(plain.out, "same look:"),
            "same look: --same-look would change " + cells + " (colours no one sees, with blinking): " + figures +
                " would be " + std::to_string(after) + " bytes, " + std::to_string(before - after) + " saved\n");
  EXPECT_EQ(LineOf(same.out, "same look:"),
            "same look: " + cells + " changed (colours no one sees, with blinking): " + figures + " before, " +
                std::to_string(after) + " bytes after, " + std::to_string(before - after) + " saved\n");
  for (const char* layout : {"interleaved", "planes", "segments", "lz", "adaptive"}) {
    const auto r = scrpack_test::RunScrpack(dir.path(), {"art.ans", "--same-look", "-l", layout});
    const std::string name = layout;
    EXPECT_EQ(r.exitCode, name == "segments" || name == "lz" || name == "adaptive" ? 0 : 4) << layout << r.err;
  }
}

}  // namespace
