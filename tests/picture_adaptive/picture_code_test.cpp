// The coder alone: any decisions, at any probabilities the model can reach, come back from the
// stream in their order, the decoder ending in the state every stream ends in; and how a
// probability moves, at its bounds too.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture_code.h"

namespace {

using namespace picture_adaptive;

struct CoderCase {
  const char* name;
  std::uint16_t low, high;  // the probabilities drawn from
  int bits;
};

class CoderRoundTrip : public ::testing::TestWithParam<CoderCase> {};

TEST_P(CoderRoundTrip, GivesBackEveryDecision) {
  const CoderCase& c = GetParam();
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  std::vector<BitRecord> bits;
  for (int k = 0; k < c.bits; ++k) {
    const auto p = static_cast<std::uint16_t>(c.low + next() % (c.high - c.low + 1u));
    // Mostly the likely value, as the model's decisions are.
    const bool likely = p >= 0x8000;
    bits.push_back({p, next() % 16 == 0 ? !likely : likely});
  }
  const std::vector<std::uint8_t> stream = EncodeBits(bits);
  ASSERT_EQ(stream.size() % 2, 0u);
  Decoder decoder;
  decoder.stream = stream;
  ASSERT_TRUE(decoder.Start());
  for (std::size_t k = 0; k < bits.size(); ++k) {
    std::uint16_t p = bits[k].probability;
    ASSERT_EQ(DecodeBit(decoder, p, kFlagRate), bits[k].bit) << "decision " << k;
    ASSERT_FALSE(decoder.cutOff) << "decision " << k;
  }
  EXPECT_EQ(decoder.next, stream.size());
  EXPECT_EQ(decoder.state, kFinalState);
}

INSTANTIATE_TEST_SUITE_P(Probabilities, CoderRoundTrip,
                         ::testing::Values(CoderCase{"even", 0x8000, 0x8000, 5000},
                                           CoderCase{"near_certain_ones", 65528, 65528, 100000},
                                           CoderCase{"near_certain_zeros", 7, 7, 100000},
                                           CoderCase{"any", 7, 65528, 50000},
                                           CoderCase{"none", 0x8000, 0x8000, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Coder, NoDecisionsAreTheFinalStateAlone) {
  EXPECT_EQ(EncodeBits({}), (std::vector<std::uint8_t>{0x00, 0x00, 0x01, 0x00}));
}

TEST(Coder, ProbabilitiesMoveWithinTheirBounds) {
  // A 0 takes p >> rate; a 1 gives the same share of the complement 65535 - p.
  EXPECT_EQ(Moved(0x8000, false, 4), 0x8000 - 0x800);
  EXPECT_EQ(Moved(0x8000, true, 4), 0x8000 + 0x7FF);
  EXPECT_EQ(Moved(0x8000, true, 3), 0x8000 + 0xFFF);
  std::uint16_t low = 0x8000, high = 0x8000;
  for (int k = 0; k < 1000; ++k) {
    low = Moved(low, false, kFlagRate);
    high = Moved(high, true, kFlagRate);
  }
  EXPECT_EQ(low, 31);
  EXPECT_EQ(high, 65504);
  for (int k = 0; k < 1000; ++k) {
    low = Moved(low, false, kTreeRate);
    high = Moved(high, true, kTreeRate);
  }
  EXPECT_EQ(low, 7);
  EXPECT_EQ(high, 65528);
}

TEST(Coder, RankBitsCoverTheUsedEntries) {
  const std::pair<std::size_t, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {17, 5}, {128, 7}, {129, 8}, {256, 8}};
  for (const auto& [used, bits] : cases) EXPECT_EQ(RankBits(used), bits) << used << " entries";
}

}  // namespace
