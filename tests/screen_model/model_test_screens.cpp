// The screens of the screen model tests (see header).
#include "model_test_screens.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace screen_model_test {
namespace {

// Builds the table of named screens that the round trip test runs through, and the text-like
// screens that other tests also ask for by seed and row count. Real screens come from files under
// the source root, and the generated ones take fixed seeds, so their cells repeat from run to run.
// Each case carries either a screen, a reason to skip its test, or a fault that fails it.
constexpr std::size_t kColumns = 80;

// A screen kept as a file of its bytes; fault says why there is none.
ScreenCase FixtureScreen(const std::string& name, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // An unreadable or empty file becomes a fault and not a skip, so its test fails instead of
  // quietly dropping the case.
  if (!in.is_open() || bytes.empty()) return {name, {}, "", "cannot read " + file.string()};
  return {name, bytes, "", ""};
}

std::vector<ScreenCase> MakeScreens() {
  using namespace screen_lz_test;
  const std::filesystem::path root = SCREEN_MODEL_SOURCE_ROOT;
  std::vector<ScreenCase> cases;
  for (const NamedScreen& s : SampleScreens(root)) cases.push_back({s.name, s.bytes, "", s.fault});
  const std::vector<NamedScreen> shared = SharedScreens(root);
  // An absent folder still leaves one case in the table, with only its skip text set, so the test
  // run reports the gap.
  if (shared.empty())
    cases.push_back({"bbs_art", {}, "no shared art in " + SharedArtFolder(root).string() +
                                        " (this clone has no ../shared/art beside it): its screens are left out", ""});
  for (const NamedScreen& s : shared) cases.push_back({s.name, s.bytes, "", s.fault});
  cases.push_back({"random_bytes_1_row", RandomBytes(11, 1), "", ""});
  cases.push_back({"random_bytes_25_rows", RandomBytes(12, 25), "", ""});
  cases.push_back({"one_value_1_row", OneValue(1), "", ""});
  cases.push_back({"one_value_25_rows", OneValue(25), "", ""});
  cases.push_back({"zeros_25_rows", OneValue(25, 0, 0), "", ""});
  cases.push_back({"all_ones_25_rows", OneValue(25, 0xFF, 0xFF), "", ""});
  cases.push_back({"one_value_408_rows", OneValue(408), "", ""});
  cases.push_back({"every_cell_different_25_rows", EveryCellDifferent(25), "", ""});
  cases.push_back({"every_cell_different_408_rows", EveryCellDifferent(408), "", ""});
  cases.push_back({"random_cells_3_values_25_rows", RandomCells(13, 25, 3, 30), "", ""});
  cases.push_back({"text_1_row", TextScreen(14, 1), "", ""});
  cases.push_back({"text_2_rows", TextScreen(15, 2), "", ""});
  cases.push_back({"text_25_rows", TextScreen(16, 25), "", ""});
  cases.push_back({"text_50_rows", TextScreen(17, 50), "", ""});
  cases.push_back({"text_408_rows", TextScreen(18, 408), "", ""});
  // Found by a search over TextScreen's seeds (207384, 4 rows): its last bit leaves the coder's
  // range at exactly 8000h, the least that needs no more stream bits, and its stream ends on a
  // byte boundary, so that a decoder that doubles the range once more reads past the end.
  cases.push_back(FixtureScreen("text_4_rows_range_at_8000h_at_the_end", RangeAtItsLeastAtTheEnd(root)));
  return cases;
}

}  // namespace

// The letters and colours depend on the exact sequence of rng draws: one draw more, fewer or moved
// changes the screen every seed gives. Raw draws with % give the same values under any standard
// library, which the standard's distributions do not promise.
Bytes TextScreen(unsigned seed, std::size_t rows) {
  std::mt19937 rng(seed);
  const std::uint8_t colours[] = {0x1F, 0x1E, 0x1B, 0x17};
  Bytes screen(rows * kColumns * 2);
  auto put = [&](std::size_t row, std::size_t column, std::uint8_t character, std::uint8_t attribute) {
    screen[2 * (row * kColumns + column)] = character;
    screen[2 * (row * kColumns + column) + 1] = attribute;
  };
  for (std::size_t row = 0; row < rows; ++row) {
    // With one or two rows every row is an edge, so the whole screen is the cell CDh, 1Bh whatever
    // the seed.
    const bool edge = row == 0 || row + 1 == rows;
    const std::uint8_t colour = colours[rng() % 4];
    std::size_t wordLeft = 0;
    for (std::size_t column = 0; column < kColumns; ++column) {
      if (column == 0 || column + 1 == kColumns) {
        put(row, column, edge ? 0xCD : 0xBA, 0x1B);
      } else if (edge) {
        put(row, column, 0xCD, 0x1B);
      } else if (column < 3 || column + 3 > kColumns) {
        put(row, column, ' ', 0x17);
      } else if (wordLeft == 0) {
        // The space goes out now and 2 to 10 letters follow. Words fill columns 3 to 77, so the
        // margin at column 78 may cut the last one short.
        wordLeft = 2 + rng() % 9;
        put(row, column, ' ', 0x17);
      } else {
        --wordLeft;
        put(row, column, static_cast<std::uint8_t>('a' + rng() % 26), colour);
      }
    }
  }
  return screen;
}

std::filesystem::path RangeAtItsLeastAtTheEnd(const std::filesystem::path& sourceRoot) {
  return sourceRoot / "tests" / "screen_model" / "data" / "range-8000h-at-the-end.bin";
}

const std::vector<ScreenCase>& Screens() {
  // Built on the first call and kept, so the indices the tests take as parameters, their names and
  // their screens all refer to the same table.
  static const std::vector<ScreenCase> all = MakeScreens();
  return all;
}

}  // namespace screen_model_test
