// Whole screens packed and unpacked again: the real screens, random bytes, one value
// everywhere, every cell different, text-like screens, of 1 to 408 rows; the stream's length
// against the model's ideal bits, the sizes refused, the same bytes twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model_pack.h"
#include "model_test_screens.h"
#include "model_unpack.h"
#include "screen_model.h"

namespace {

using namespace screen_model;
using screen_model_test::Bytes;
using screen_model_test::Screens;

class ScreenRoundTrip : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ScreenRoundTrip, UnpacksToTheScreen) {
  const screen_model_test::ScreenCase& c = Screens()[GetParam()];
  if (!c.skip.empty()) GTEST_SKIP() << c.skip;
  ASSERT_TRUE(c.fault.empty()) << c.name << ": " << c.fault;
  const PackedScreen packed = PackScreen(c.screen);
  ASSERT_TRUE(packed.ok);
  ASSERT_GE(packed.stream.size(), 4u);
  EXPECT_EQ(packed.stream[0] | packed.stream[1] << 8, static_cast<int>(c.screen.size()));
  // The coder loses little to its 16-bit range: the stream is the ideal bits, the 16 bits of the
  // flush and the header, and a small part more.
  const double codedBits = 8.0 * static_cast<double>(packed.stream.size() - 2);
  EXPECT_LE(codedBits, packed.idealBits * 1.002 + 24) << "ideal bits " << packed.idealBits;
  EXPECT_GE(codedBits, packed.idealBits) << "ideal bits " << packed.idealBits;

  const UnpackedScreen unpacked = UnpackScreen(packed.stream, c.screen.size());
  ASSERT_EQ(unpacked.fault, UnpackFault::kNone) << FaultText(unpacked);
  EXPECT_EQ(FaultText(unpacked), "");
  EXPECT_EQ(unpacked.consumed, packed.stream.size());
  ASSERT_EQ(unpacked.bytes.size(), c.screen.size());
  const auto differ = std::mismatch(unpacked.bytes.begin(), unpacked.bytes.end(), c.screen.begin());
  EXPECT_TRUE(differ.first == unpacked.bytes.end())
      << "unpacked bytes differ from screen offset " << differ.first - unpacked.bytes.begin();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenRoundTrip, ::testing::Range<std::size_t>(0, Screens().size()),
                         [](const auto& param) { return Screens()[param.param].name; });

// What the model is for: a screen of one value packs into a few bytes, a text screen into much
// less than its size, and random bytes into hardly more than theirs.
TEST(PackScreen, PacksWhatRepeatsAndLittleMoreThanNoiseTakes) {
  using namespace screen_lz_test;
  EXPECT_LT(PackScreen(OneValue(25)).stream.size(), 60u);
  EXPECT_LT(PackScreen(screen_model_test::TextScreen(3, 25)).stream.size(), 4000u / 3);
  const Bytes noise = RandomBytes(4, 25);
  EXPECT_LT(PackScreen(noise).stream.size(), noise.size() + noise.size() / 20);
}

TEST(PackScreen, RefusesWhatIsNoScreen) {
  const std::size_t kSizes[] = {0, 1, 80, 159, 161, 319, 4001, 65281, 65440, 65600, 65760};
  for (const std::size_t size : kSizes) {
    const Bytes screen(size, 0x41);
    const PackedScreen packed = PackScreen(screen);
    EXPECT_FALSE(packed.ok) << size << " bytes";
    EXPECT_TRUE(packed.stream.empty()) << size << " bytes";
  }
  EXPECT_TRUE(PackScreen(Bytes(160, 0x41)).ok);
  EXPECT_TRUE(PackScreen(Bytes(65280, 0x41)).ok);  // 408 rows, the most
}

TEST(PackScreen, GivesTheSameBytesEveryTime) {
  const Bytes screen = screen_model_test::TextScreen(5, 25);
  const PackedScreen first = PackScreen(screen);
  const PackedScreen second = PackScreen(screen);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.stream, second.stream);
  EXPECT_EQ(first.idealBits, second.idealBits);
}

}  // namespace
