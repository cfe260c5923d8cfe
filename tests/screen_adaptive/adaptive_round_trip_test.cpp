// Whole screens packed and unpacked again: the samples and the shared screens as the console
// shows them, random bytes, one value everywhere, every cell different, text, of 1 to 409 rows;
// the stream against the ideal bits of its decisions and against the same tokens coded by hand;
// the sizes refused; the same bytes twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "adaptive_code.h"
#include "adaptive_pack.h"
#include "adaptive_unpack.h"
#include "hand_stream.h"
#include "model_test_screens.h"
#include "test_screens.h"

namespace {

using namespace screen_adaptive;
using screen_adaptive_test::Bytes;

struct ScreenCase {
  std::string name;   // a test name
  Bytes screen;
  std::string skip;   // why there is no screen to pack
  std::string fault;  // the console's reason, for an .ans it cannot show
};

std::vector<ScreenCase> MakeScreens() {
  using namespace screen_lz_test;
  using screen_model_test::TextScreen;
  const std::filesystem::path root = SCREEN_ADAPTIVE_SOURCE_ROOT;
  std::vector<ScreenCase> cases;
  for (const NamedScreen& s : SampleScreens(root)) cases.push_back({s.name, s.bytes, "", s.fault});
  const std::vector<NamedScreen> shared = SharedScreens(root);
  if (shared.empty())
    cases.push_back({"bbs_art", {}, "no shared art in " + SharedArtFolder(root).string() +
                                        " (this clone has no ../shared/art beside it): its screens are left out", ""});
  for (const NamedScreen& s : shared) cases.push_back({s.name, s.bytes, "", s.fault});
  cases.push_back({"random_bytes_1_row", RandomBytes(31, 1), "", ""});
  cases.push_back({"random_bytes_25_rows", RandomBytes(32, 25), "", ""});
  cases.push_back({"random_bytes_409_rows", RandomBytes(33, 409), "", ""});
  cases.push_back({"one_value_1_row", OneValue(1), "", ""});
  cases.push_back({"one_value_25_rows", OneValue(25), "", ""});
  cases.push_back({"zeros_25_rows", OneValue(25, 0, 0), "", ""});
  cases.push_back({"all_ones_25_rows", OneValue(25, 0xFF, 0xFF), "", ""});
  cases.push_back({"one_value_409_rows", OneValue(409), "", ""});
  cases.push_back({"every_cell_different_1_row", EveryCellDifferent(1), "", ""});
  cases.push_back({"every_cell_different_25_rows", EveryCellDifferent(25), "", ""});
  cases.push_back({"every_cell_different_409_rows", EveryCellDifferent(409), "", ""});
  cases.push_back({"random_cells_3_values_25_rows", RandomCells(34, 25, 3, 30), "", ""});
  cases.push_back({"random_cells_200_values_51_rows", RandomCells(35, 51, 200, 3), "", ""});
  for (const std::size_t rows : {1u, 2u, 3u, 25u, 26u, 50u, 103u, 204u, 408u, 409u})
    cases.push_back({"text_" + std::to_string(rows) + "_rows", TextScreen(36 + static_cast<unsigned>(rows), rows), "", ""});
  return cases;
}

const std::vector<ScreenCase>& Screens() {
  static const std::vector<ScreenCase> all = MakeScreens();
  return all;
}

class ScreenRoundTrip : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ScreenRoundTrip, UnpacksToTheScreen) {
  const ScreenCase& c = Screens()[GetParam()];
  if (!c.skip.empty()) GTEST_SKIP() << c.skip;
  ASSERT_TRUE(c.fault.empty()) << c.name << ": " << c.fault;
  const PackedScreen packed = PackScreen(c.screen);
  ASSERT_TRUE(packed.ok);

  const UnpackedScreen unpacked = UnpackScreen(packed.stream, c.screen.size());
  ASSERT_EQ(unpacked.fault, UnpackFault::kNone) << FaultText(unpacked);
  EXPECT_EQ(FaultText(unpacked), "");
  EXPECT_EQ(unpacked.consumed, packed.stream.size());
  ASSERT_EQ(unpacked.bytes.size(), c.screen.size());
  const auto differ = std::mismatch(unpacked.bytes.begin(), unpacked.bytes.end(), c.screen.begin());
  EXPECT_TRUE(differ.first == unpacked.bytes.end())
      << "unpacked bytes differ from screen offset " << differ.first - unpacked.bytes.begin();

  // The tokens coded by hand, from the stream's description, are the stream, bit for bit; the
  // decisions are the ones the packer counted and their ideal bits the ones it reckoned.
  const screen_adaptive_test::HandStream hand = screen_adaptive_test::TokensByHand(c.screen, packed.tokens);
  EXPECT_TRUE(hand.Stream() == packed.stream) << "the tokens coded by hand give another stream";
  EXPECT_EQ(hand.bits.size(), packed.decisions);
  double ideal = 0;
  for (const BitRecord& b : hand.bits) ideal += BitCost(b.probability, b.bit);
  EXPECT_NEAR(ideal, packed.idealBits, 1e-6 * ideal);

  // The stream is the ideal bits of its decisions and the 16 bits of the coder's state word,
  // give or take the state's rounding (adaptive_code_test has the bound and its reason; on the
  // real screens measured from 12 bits under to 35 bits over, 0.0044 bits a decision at most).
  const double coded = 8.0 * static_cast<double>(packed.stream.size());
  EXPECT_LE(std::abs(coded - 16 - packed.idealBits), 16 + static_cast<double>(packed.decisions) / 100)
      << "ideal bits " << packed.idealBits << ", decisions " << packed.decisions;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenRoundTrip, ::testing::Range<std::size_t>(0, Screens().size()),
                         [](const auto& param) { return Screens()[param.param].name; });

// What the code is for: a screen of one value in a few bytes, a text screen of random words in
// much less than its size, and random bytes in hardly more than theirs.
TEST(PackScreen, PacksWhatRepeatsAndLittleMoreThanNoiseTakes) {
  using namespace screen_lz_test;
  EXPECT_LT(PackScreen(OneValue(25)).stream.size(), 16u);
  EXPECT_LT(PackScreen(OneValue(409)).stream.size(), 16u);
  EXPECT_LT(PackScreen(screen_model_test::TextScreen(3, 25)).stream.size(), 4000u * 2 / 5);
  const Bytes noise = RandomBytes(4, 25);
  EXPECT_LT(PackScreen(noise).stream.size(), noise.size() + noise.size() / 12);
}

// The row of docs/FORMAT.md's worked example, which decodes it decision by decision: `Hi!` on
// 1Eh, then 77 spaces on 07h. Its stream pins the table's places, the moves and the coder.
TEST(PackScreen, PacksTheDocumentedRow) {
  Bytes row;
  for (std::size_t cell = 0; cell < 80; ++cell) {
    row.push_back(cell < 3 ? static_cast<std::uint8_t>("Hi!"[cell]) : std::uint8_t{' '});
    row.push_back(cell < 3 ? 0x1E : 0x07);
  }
  const Bytes documented = {0xFD, 0x05, 0xE1, 0x85, 0xDC, 0x54, 0xB7, 0xCA, 0xA2, 0xA6, 0xC1, 0x55, 0x55, 0x35, 0x00};
  const PackedScreen packed = PackScreen(row);
  ASSERT_TRUE(packed.ok);
  EXPECT_EQ(packed.stream, documented);
  EXPECT_EQ(packed.decisions, 105u);
  const UnpackedScreen unpacked = UnpackScreen(documented, row.size());
  EXPECT_EQ(unpacked.fault, UnpackFault::kNone) << FaultText(unpacked);
  EXPECT_EQ(unpacked.bytes, row);
}

TEST(PackScreen, RefusesWhatIsNoScreen) {
  const std::size_t kSizes[] = {0, 1, 2, 80, 159, 161, 319, 4001, 65439, 65441, 65536, 65600, 65760};
  for (const std::size_t size : kSizes) {
    const Bytes screen(size, 0x41);
    const PackedScreen packed = PackScreen(screen);
    EXPECT_FALSE(packed.ok) << size << " bytes";
    EXPECT_TRUE(packed.stream.empty()) << size << " bytes";
    EXPECT_FALSE(IsScreenSize(size)) << size << " bytes";
  }
  EXPECT_TRUE(PackScreen(Bytes(160, 0x41)).ok);
  EXPECT_TRUE(PackScreen(Bytes(65440, 0x41)).ok);  // 409 rows, the most
}

TEST(PackScreen, GivesTheSameBytesEveryTime) {
  for (const Bytes& screen : {screen_model_test::TextScreen(5, 25), screen_lz_test::RandomCells(6, 25, 8, 6)}) {
    const PackedScreen first = PackScreen(screen);
    const PackedScreen second = PackScreen(screen);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.stream, second.stream);
    EXPECT_EQ(first.idealBits, second.idealBits);
    EXPECT_EQ(first.parses, second.parses);
  }
}

}  // namespace
