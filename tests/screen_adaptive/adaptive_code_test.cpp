// The coder alone: the bits EncodeBits writes come back from the routine's decoder, every one of
// them and every byte read; a probability moves as the routine's 8-bit arithmetic moves it and
// stays within 7 to 248; and the stream is hardly longer than the ideal bits of what it holds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "adaptive_code.h"

namespace {

using namespace screen_adaptive;

struct BitsCase {
  const char* name;
  std::size_t count;
  bool skewed;  // bits drawn with the chance their probability says, as a good model makes them
};

void PrintTo(const BitsCase& c, std::ostream* os) { *os << c.name; }

std::vector<BitRecord> RandomBits(unsigned seed, std::size_t count, bool skewed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> probability(7, 248);
  std::vector<BitRecord> bits(count);
  for (BitRecord& b : bits) {
    b.probability = static_cast<std::uint8_t>(probability(rng));
    b.bit = skewed ? rng() % 256 < b.probability : (rng() & 1) != 0;
  }
  return bits;
}

const BitsCase kBits[] = {
    {"empty", 0, false},        {"one_bit", 1, false},       {"two_bits", 2, false},
    {"even_100", 100, false},   {"even_20000", 20000, false}, {"skewed_100", 100, true},
    {"skewed_20000", 20000, true},
};

class CoderRoundTrip : public ::testing::TestWithParam<BitsCase> {};

TEST_P(CoderRoundTrip, DecodesEveryBitAndReadsEveryByte) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::vector<BitRecord> bits = RandomBits(seed, GetParam().count, GetParam().skewed);
    const std::vector<std::uint8_t> stream = EncodeBits(bits);
    ASSERT_GE(stream.size(), 2u);
    Decoder decoder{stream};
    ASSERT_TRUE(decoder.Start());
    for (std::size_t k = 0; k < bits.size(); ++k) {
      std::uint8_t probability = bits[k].probability;
      ASSERT_EQ(decoder.Bit(probability), bits[k].bit) << "seed " << seed << ", bit " << k;
      ASSERT_FALSE(decoder.cutOff) << "seed " << seed << ", bit " << k;
      ASSERT_EQ(probability, Moved(bits[k].probability, bits[k].bit));
    }
    EXPECT_EQ(decoder.next, stream.size()) << "seed " << seed;
    // One bit more wants a byte the stream does not have, or decodes from what the state holds.
    if (decoder.state < 256) {
      std::uint8_t probability = 128;
      decoder.Bit(probability);
      EXPECT_TRUE(decoder.cutOff);
      EXPECT_EQ(decoder.cutAt, stream.size());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bits, CoderRoundTrip, ::testing::ValuesIn(kBits),
                         [](const auto& param) { return std::string(param.param.name); });

// The stream is the ideal bits of what it holds, the 16 bits of the state word, and the rounding
// of the 16-bit state, 8 bits above a probability's 8: it costs on average under 0.005 bits a
// decision (measured over 20000 random bits: 0.0061 at most) and drifts either way by up to
// about 16 bits over a few hundred decisions. The bound: 16 bits and 1/100 bit a decision.
bool NearTheIdealBits(double codedBits, double idealBits, std::size_t decisions) {
  return std::abs(codedBits - 16 - idealBits) <= 16 + static_cast<double>(decisions) / 100;
}

TEST(EncodeBits, IsTheIdealBitsAndTheState) {
  for (const std::size_t count : {1u, 5u, 100u, 1000u, 20000u}) {
    for (const bool skewed : {false, true}) {
      for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::vector<BitRecord> bits = RandomBits(seed, count, skewed);
        double ideal = 0;
        for (const BitRecord& b : bits) ideal += BitCost(b.probability, b.bit);
        const double coded = 8.0 * static_cast<double>(EncodeBits(bits).size());
        EXPECT_TRUE(NearTheIdealBits(coded, ideal, count))
            << count << " bits, seed " << seed << ": " << coded << " coded, " << ideal << " ideal";
      }
    }
  }
}

TEST(EncodeBits, WritesTheEmptyStreamAsTheStateAlone) {
  EXPECT_EQ(EncodeBits({}), (std::vector<std::uint8_t>{0x00, 0x01}));
  Decoder decoder{};
  EXPECT_FALSE(decoder.Start());
  EXPECT_TRUE(decoder.cutOff);
  EXPECT_EQ(decoder.cutAt, 0u);
}

// The routine's move: AH = p * 32 / 256 (p / 8), taken from p after a 0; after a 1, AH - 31
// (as a byte) taken from p.
std::uint8_t RoutineMove(std::uint8_t p, bool bit) {
  std::uint8_t ah = static_cast<std::uint8_t>(p * 32 >> 8);
  if (bit) ah = static_cast<std::uint8_t>(ah - 31);
  return static_cast<std::uint8_t>(p - ah);
}

TEST(Moved, MovesAsTheRoutineAndStaysWithin7To248) {
  for (int start = 7; start <= 248; ++start) {
    const auto p = static_cast<std::uint8_t>(start);
    for (const bool bit : {false, true}) {
      const std::uint8_t moved = Moved(p, bit);
      EXPECT_EQ(moved, RoutineMove(p, bit)) << start << " after a " << bit;
      EXPECT_GE(moved, 7) << start << " after a " << bit;
      EXPECT_LE(moved, 248) << start << " after a " << bit;
      if (bit) {
        EXPECT_GE(moved, p) << start;
      } else {
        EXPECT_LE(moved, p) << start;
      }
    }
  }
  // The ends are reached: a run of 0s from the top comes down to 7, a run of 1s from the bottom
  // up to 248, and there they stay.
  std::uint8_t low = 248, high = 7;
  for (int k = 0; k < 100; ++k) low = Moved(low, false), high = Moved(high, true);
  EXPECT_EQ(low, 7);
  EXPECT_EQ(high, 248);
}

}  // namespace
