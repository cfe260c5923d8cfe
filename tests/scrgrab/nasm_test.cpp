// NASM as a real reader of IMAGE.ASM: "nasm -f bin" must turn the listing
// into exactly the 4000 bytes of the screen.
#include <gtest/gtest.h>

#include <string>

#include "outside_tools.h"

namespace {

using namespace std::string_literals;
using scrgrab_test::Bytes;

// The sample comes from the project's own folder and not from the build folder, so ProjectRoot has
// to lead to a source tree that holds samples/scrgrab-demo.ans.
Bytes ReadSample() {
  return scrgrab_test::ReadFileBytes(scrgrab_test::ProjectRoot() / "samples" / "scrgrab-demo.ans");
}

// The label becomes the last part of the test's name, so gtest needs it to be unique and made of
// letters, digits and underscores.
struct NasmCase {
  const char* label;
  Bytes file;
};

void PrintTo(const NasmCase& c, std::ostream* os) { *os << c.label; }

class NasmTest : public testing::TestWithParam<NasmCase> {};

TEST_P(NasmTest, ListingAssemblesIntoTheScreen) {
  if (scrgrab_test::NasmProgram().empty()) {
    GTEST_SKIP() << "NASM is missing: IMAGE.ASM cannot be assembled";
  }
  std::string why;
  const std::optional<Bytes> assembled = scrgrab_test::CapturedScreen(GetParam().file, why);
  ASSERT_TRUE(assembled.has_value()) << why;
  const Bytes expected = scrgrab_test::ScreenMemory(scrgrab_test::DisplayedScreen(GetParam().file));
  // This stops the test on a wrong size, because ScreenDifferences reads 4000 bytes of both
  // screens without looking at their sizes.
  ASSERT_EQ(assembled->size(), 4000u);
  EXPECT_EQ(*assembled, expected) << scrgrab_test::ScreenDifferences(*assembled, expected);
}

// Each of the 64 colour pairs starts with a reset, so bold and blink from the pair before do not
// leak into it. It then puts out A plain, B bold and C bold and blinking. The 192 letters fill two
// rows and 32 cells, so nothing scrolls off.
Bytes EveryAttribute() {
  std::string text;
  for (int bg = 40; bg <= 47; ++bg) {
    for (int fg = 30; fg <= 37; ++fg) {
      text += "\x1b[0;" + std::to_string(fg) + ";" + std::to_string(bg) + "mA\x1b[1mB\x1b[5mC";
    }
  }
  return scrgrab_test::ToBytes(text);
}

INSTANTIATE_TEST_SUITE_P(Screens, NasmTest,
                         testing::Values(NasmCase{"Empty", {}}, NasmCase{"EveryAttribute", EveryAttribute()},
                                         NasmCase{"Sample", ReadSample()}),
                         [](const testing::TestParamInfo<NasmCase>& tp) { return std::string(tp.param.label); });

// Every character value that the console draws as a glyph, in the first
// 1999 cells with attribute 07h: the screen is known without the console.
TEST(NasmScreenTest, EveryGlyphValueStandsAtItsPlace) {
  if (scrgrab_test::NasmProgram().empty()) {
    GTEST_SKIP() << "NASM is missing: IMAGE.ASM cannot be assembled";
  }
  Bytes file;
  // One pass over the 256 values keeps 248 of them, so 1999 cells take eight full passes (1984
  // bytes) and 15 bytes of a ninth.
  for (int i = 0; file.size() < 1999; ++i) {
    const auto b = static_cast<std::uint8_t>(i % 256);
    if (b != 0x07 && b != 0x08 && b != 0x09 && b != 0x0A && b != 0x0C && b != 0x0D && b != 0x1A && b != 0x1B) {
      file.push_back(b);
    }
  }
  Bytes expected;
  for (const std::uint8_t b : file) {
    expected.push_back(b);
    expected.push_back(0x07);
  }
  // The last cell keeps the blank of a cleared screen. A character written there would wrap the
  // cursor and scroll the first row away.
  expected.push_back(0x20);
  expected.push_back(0x07);
  std::string why;
  const std::optional<Bytes> assembled = scrgrab_test::CapturedScreen(file, why);
  ASSERT_TRUE(assembled.has_value()) << why;
  EXPECT_EQ(*assembled, expected) << scrgrab_test::ScreenDifferences(*assembled, expected);
}

} // namespace
