// Streams the unpacker must refuse, each with its fault and its place: every cut of valid
// streams, a byte after the last one read, byte counts that are no screen or not the one asked
// for, and garbage that must give a fault or a screen of the size asked, never more.
#include <gtest/gtest.h>

#include <random>

#include "model_pack.h"
#include "model_test_screens.h"
#include "model_unpack.h"
#include "screen_model.h"

namespace {

using namespace screen_model;
using screen_model_test::Bytes;

// Screen offsets in the order they are coded: the attributes, then the characters.
std::vector<std::size_t> CodingOrder(std::size_t size) {
  std::vector<std::size_t> order;
  for (std::size_t at = 1; at < size; at += 2) order.push_back(at);
  for (std::size_t at = 0; at < size; at += 2) order.push_back(at);
  return order;
}

struct CutCase {
  const char* name;
  Bytes screen;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

std::vector<CutCase> CutCases() {
  using namespace screen_lz_test;
  Bytes sampleRows = SampleScreens(SCREEN_MODEL_SOURCE_ROOT).at(0).bytes;
  sampleRows.resize(sampleRows.empty() ? 0 : 3 * kRowBytes);
  return {{"random_bytes_1_row", RandomBytes(21, 1)},
          {"one_value_2_rows", OneValue(2)},
          {"text_3_rows", screen_model_test::TextScreen(22, 3)},
          {"sample_3_rows", sampleRows}};
}

class EveryCut : public ::testing::TestWithParam<CutCase> {};

// Each prefix shorter than the stream ends where a bit is still to be read, at its own end, and
// what was decoded before the fault is the screen's.
TEST_P(EveryCut, EndsInsideTheStreamAtItsEnd) {
  const Bytes& screen = GetParam().screen;
  ASSERT_FALSE(screen.empty()) << "no sample screen";
  const PackedScreen packed = PackScreen(screen);
  ASSERT_TRUE(packed.ok);
  const std::vector<std::size_t> order = CodingOrder(screen.size());
  std::size_t lastDecoded = 0;
  for (std::size_t length = 0; length < packed.stream.size(); ++length) {
    const std::span<const std::uint8_t> cut(packed.stream.data(), length);
    const UnpackedScreen u = UnpackScreen(cut, screen.size());
    ASSERT_EQ(u.fault, UnpackFault::kStreamCutOff) << "cut at " << length;
    ASSERT_EQ(u.streamOffset, length);
    ASSERT_EQ(u.consumed, length);
    ASSERT_FALSE(FaultText(u).empty());
    if (length < 2) continue;
    ASSERT_EQ(u.bytes.size(), screen.size());
    // The bytes coded before the one at the fault are right, and a longer cut gets no less far.
    std::size_t decoded = 0;
    while (order[decoded] != u.screenOffset) {
      ASSERT_EQ(u.bytes[order[decoded]], screen[order[decoded]]) << "cut at " << length << ", byte " << order[decoded];
      ++decoded;
    }
    ASSERT_GE(decoded, lastDecoded) << "cut at " << length;
    lastDecoded = decoded;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryCut, ::testing::ValuesIn(CutCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(UnpackScreen, RefusesABytePastTheLastOneRead) {
  const Bytes screen = screen_model_test::TextScreen(23, 2);
  const PackedScreen packed = PackScreen(screen);
  ASSERT_TRUE(packed.ok);
  for (const std::uint8_t extra : {std::uint8_t{0}, std::uint8_t{0xFF}}) {
    Bytes stream = packed.stream;
    stream.push_back(extra);
    const UnpackedScreen u = UnpackScreen(stream, screen.size());
    EXPECT_EQ(u.fault, UnpackFault::kBytesAfterEnd);
    EXPECT_EQ(u.streamOffset, packed.stream.size());
    EXPECT_EQ(u.consumed, packed.stream.size());
    EXPECT_EQ(u.bytes, screen);
    EXPECT_EQ(FaultText(u), "the stream goes on after byte " + std::to_string(packed.stream.size()) + ", its last");
  }
}

struct CountCase {
  const char* name;
  std::uint16_t count;  // in the header
  std::size_t asked;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

const CountCase kCounts[] = {
    {"zero", 0, 0},
    {"zero_for_one_row", 0, 160},
    {"half_a_row", 80, 80},
    {"a_byte_short_of_a_row", 159, 159},
    {"a_byte_past_a_row", 161, 161},
    {"two_rows_for_one", 320, 160},
    {"one_row_for_two", 160, 320},
    {"409_rows", 65440, 65440},
    {"410_rows_cut_to_16_bits", 65600 & 0xFFFF, 65600 & 0xFFFF},
    {"ffff", 0xFFFF, 0xFFFF},
    {"one_row_for_410_rows", 160, 65600},
};

class ByteCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ByteCount, IsRefusedWhenNoScreenOrNotTheOneAsked) {
  const CountCase& c = GetParam();
  Bytes stream = PackScreen(screen_lz_test::OneValue(1)).stream;
  stream[0] = static_cast<std::uint8_t>(c.count & 0xFF);
  stream[1] = static_cast<std::uint8_t>(c.count >> 8);
  const UnpackedScreen u = UnpackScreen(stream, c.asked);
  EXPECT_EQ(u.fault, UnpackFault::kBadScreenSize);
  EXPECT_EQ(u.streamOffset, 0u);
  EXPECT_EQ(FaultText(u), "the stream's byte count is not the screen's");
}

INSTANTIATE_TEST_SUITE_P(Counts, ByteCount, ::testing::ValuesIn(kCounts),
                         [](const auto& param) { return std::string(param.param.name); });

// Random bytes behind a right header: a fault inside the stream, or a screen of the size asked.
// A stream that goes on after its last byte read is, up to there, a stream of its screen; any
// screen it gives packs to a stream that gives it back.
TEST(UnpackScreen, TakesGarbageToAFaultOrAScreen) {
  std::mt19937 rng(24);
  std::size_t cutOff = 0;
  std::size_t screens = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const std::size_t size = (1 + rng() % 3) * kRowBytes;
    Bytes stream(2 + rng() % (size + size / 4));
    for (auto& b : stream) b = static_cast<std::uint8_t>(rng() & 0xFF);
    stream[0] = static_cast<std::uint8_t>(size & 0xFF);
    stream[1] = static_cast<std::uint8_t>(size >> 8);
    const UnpackedScreen u = UnpackScreen(stream, size);
    ASSERT_NE(u.fault, UnpackFault::kBadScreenSize) << trial;
    ASSERT_EQ(u.bytes.size(), size) << trial;
    ASSERT_LE(u.streamOffset, stream.size()) << trial;
    ASSERT_LE(u.consumed, stream.size()) << trial;
    ASSERT_LT(u.screenOffset, size) << trial;
    ASSERT_EQ(FaultText(u).empty(), u.fault == UnpackFault::kNone) << trial;
    if (u.fault == UnpackFault::kStreamCutOff) {
      ++cutOff;
      ASSERT_EQ(u.streamOffset, stream.size()) << trial;
      continue;
    }
    ++screens;
    const std::span<const std::uint8_t> head = std::span(stream).first(u.consumed);
    if (u.fault == UnpackFault::kBytesAfterEnd) {
      ASSERT_EQ(u.streamOffset, u.consumed) << trial;
      const UnpackedScreen alone = UnpackScreen(head, size);
      ASSERT_EQ(alone.fault, UnpackFault::kNone) << trial;
      ASSERT_EQ(alone.bytes, u.bytes) << trial;
    }
    const PackedScreen again = PackScreen(u.bytes);
    const UnpackedScreen back = UnpackScreen(again.stream, size);
    ASSERT_EQ(back.fault, UnpackFault::kNone) << trial;
    ASSERT_EQ(back.bytes, u.bytes) << trial;
  }
  // Both ways out were taken.
  EXPECT_GT(cutOff, 20u);
  EXPECT_GT(screens, 20u);
}

}  // namespace
