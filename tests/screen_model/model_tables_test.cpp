// The model's fixed tables against what the 8086 routine relies on: squash a rising curve
// within 1..4095 that follows the Laplace curve it stands for, stretch its inverse (the least x
// whose squash reaches p, times 8) rising and in 16 bits, and the mixer's products of them within
// 16 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "model_tables.h"
#include "screen_model.h"

namespace {

using namespace screen_model;

int Squash(int x) { return Tables().squash[static_cast<std::size_t>(x + kSquashBias)]; }

TEST(Squash, RisesWithin1To4095AndReachesBothEnds) {
  for (int x = -2048; x <= 2047; ++x) {
    ASSERT_GE(Squash(x), 1) << x;
    ASSERT_LE(Squash(x), 4095) << x;
    if (x > -2048) {
      ASSERT_GE(Squash(x), Squash(x - 1)) << x;
    }
  }
  EXPECT_EQ(Squash(-2048), 1);
  // The stretch search stops at the first x whose squash reaches p: for p = 4095 that is here.
  EXPECT_EQ(Squash(2047), 4095);
}

TEST(Squash, FollowsTheLaplaceCurveAndIsSymmetric) {
  for (int x = -2048; x <= 2047; ++x) {
    const double half = 0.5 * std::exp(-std::abs(x) / 256.0);
    const double p = 4096.0 * (x < 0 ? half : 1.0 - half);
    ASSERT_NEAR(Squash(x), p, 2.5) << x;
    if (x > 0) {
      ASSERT_EQ(Squash(x) + Squash(-x), 4096) << x;
    }
  }
}

TEST(Stretch, IsTheLeastXWhoseSquashReachesPTimes8) {
  int previous = -16384;
  for (int p = 0; p < 4096; ++p) {
    const int s = Tables().stretch[static_cast<std::size_t>(p)];
    ASSERT_EQ(s % 8, 0) << p;
    const int x = s / 8;
    ASSERT_GE(x, -2048) << p;
    ASSERT_LE(x, 2047) << p;
    ASSERT_GE(Squash(x), p) << p;
    if (x > -2048) {
      ASSERT_LT(Squash(x - 1), p) << p;
    }
    ASSERT_GE(s, previous) << p;
    previous = s;
  }
  EXPECT_EQ(Tables().stretch[0], -16384);
}

// The routine multiplies 16 by 16 bits and keeps the high word: every stretch times a weight
// (any 16-bit value) and times an error (-4095..4095) has a high word within 16 bits, and the
// error update moves a weight by at most 1024.
TEST(Stretch, ProductsOfTheMixerKeepTheirHighWordIn16Bits) {
  for (int p = 0; p < 4096; ++p) {
    const std::int32_t s = Tables().stretch[static_cast<std::size_t>(p)];
    ASSERT_LE(std::abs((s * -32768) >> 16), 8192) << p;
    ASSERT_LE(std::abs((s * 32767) >> 16), 8192) << p;
    ASSERT_LE(std::abs((s * 4095) >> 16), 1024) << p;
    ASSERT_LE(std::abs((s * -4095) >> 16), 1024) << p;
  }
}

TEST(Contexts, DescriptorsCloseEveryContextAndFitTheMixer) {
  for (std::size_t plane = 0; plane < 2; ++plane) {
    const auto d = ContextDescriptors(plane);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back(), kEndPlane);
    std::size_t contexts = 0;
    for (std::size_t i = 0; i + 1 < d.size(); ++i) {
      if (d[i] == kEndContext) {
        ++contexts;
        continue;
      }
      ASSERT_NE(d[i], kEndPlane) << plane << " " << i;
      // Only bytes known before this one: earlier cells, or the cell's own attribute for a
      // character (attributes are all coded first).
      const int offset = DescriptorOffset(d[i]);
      if (plane == 0) {
        EXPECT_LT(offset, 0) << i;
      } else {
        EXPECT_TRUE(offset < 0 || offset == 1) << i;
      }
    }
    EXPECT_EQ(d[d.size() - 2], kEndContext);
    EXPECT_GE(contexts, 1u);
    EXPECT_LE(contexts, kMaxInputs);
  }
  EXPECT_EQ(DescriptorOffset(0xFF), -2);
  EXPECT_EQ(DescriptorOffset(0xB0), -160);
  EXPECT_EQ(DescriptorOffset(0x00), 1);
}

}  // namespace
