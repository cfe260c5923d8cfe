// Streams the unpacker must refuse, each with its fault and its places: every cut of valid
// streams, a byte after the end code, sizes that are no screen, and one hand-made stream for
// each other fault, alone and with more decisions after it.
#include <gtest/gtest.h>

#include <functional>
#include <random>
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
using screen_adaptive_test::HandStream;

std::string Places(std::size_t stream, std::size_t screen) {
  return " (stream byte " + std::to_string(stream) + ", screen offset " + std::to_string(screen) + ")";
}

struct CutCase {
  std::string name;
  Bytes screen;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

// Generated screens and the first sample (the round trips take every sample whole).
std::vector<CutCase> CutCases() {
  using namespace screen_lz_test;
  const NamedScreen sample = SampleScreens(SCREEN_ADAPTIVE_SOURCE_ROOT).at(0);
  return {{"random_bytes_1_row", RandomBytes(41, 1)},
          {"one_value_2_rows", OneValue(2)},
          {"every_cell_different_3_rows", EveryCellDifferent(3)},
          {"text_25_rows", screen_model_test::TextScreen(42, 25)},
          {sample.name, sample.bytes}};
}

class EveryCut : public ::testing::TestWithParam<CutCase> {};

// A cut stream decodes as the whole one until it wants the byte at the cut: the fault is there,
// the screen is right up to the place it gives and untouched after it, and a longer cut gets no
// less far.
TEST_P(EveryCut, IsCutOffAtItsEnd) {
  const Bytes& screen = GetParam().screen;
  ASSERT_FALSE(screen.empty()) << "no sample screen";
  const PackedScreen packed = PackScreen(screen);
  ASSERT_TRUE(packed.ok);
  std::size_t reached = 0;
  for (std::size_t length = 0; length < packed.stream.size(); ++length) {
    const std::span<const std::uint8_t> cut(packed.stream.data(), length);
    const UnpackedScreen u = UnpackScreen(cut, screen.size());
    ASSERT_EQ(u.fault, UnpackFault::kStreamCutOff) << "cut at " << length;
    ASSERT_EQ(u.streamOffset, length);
    // The state word is read whole or not at all.
    ASSERT_EQ(u.consumed, length < 2 ? 0 : length);
    ASSERT_EQ(FaultText(u), "the stream is cut off" + Places(length, u.screenOffset));
    ASSERT_EQ(u.bytes.size(), screen.size());
    ASSERT_LE(u.screenOffset, screen.size()) << "cut at " << length;  // the screen's size in the end code
    ASSERT_TRUE(std::equal(u.bytes.begin(), u.bytes.begin() + static_cast<std::ptrdiff_t>(u.screenOffset), screen.begin()))
        << "cut at " << length;
    ASSERT_TRUE(std::all_of(u.bytes.begin() + static_cast<std::ptrdiff_t>(u.screenOffset), u.bytes.end(),
                            [](std::uint8_t b) { return b == 0; }))
        << "cut at " << length;
    ASSERT_GE(u.screenOffset, reached) << "cut at " << length;
    reached = u.screenOffset;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryCut, ::testing::ValuesIn(CutCases()),
                         [](const auto& param) { return param.param.name; });

TEST(UnpackScreen, RefusesAByteAfterTheEnd) {
  const Bytes screen = screen_model_test::TextScreen(43, 2);
  const PackedScreen packed = PackScreen(screen);
  ASSERT_TRUE(packed.ok);
  for (const std::uint8_t extra : {std::uint8_t{0}, std::uint8_t{0xFF}}) {
    Bytes stream = packed.stream;
    stream.push_back(extra);
    const UnpackedScreen u = UnpackScreen(stream, screen.size());
    EXPECT_EQ(u.fault, UnpackFault::kBytesAfterEnd);
    EXPECT_EQ(u.streamOffset, packed.stream.size());
    EXPECT_EQ(u.screenOffset, screen.size());
    EXPECT_EQ(u.consumed, packed.stream.size());
    EXPECT_EQ(u.bytes, screen);
    EXPECT_EQ(FaultText(u), "bytes after the stream's end" + Places(packed.stream.size(), screen.size()));
  }
}

TEST(UnpackScreen, RefusesASizeThatIsNoScreen) {
  const Bytes stream = PackScreen(screen_lz_test::OneValue(1)).stream;
  for (const std::size_t size : {0u, 1u, 80u, 159u, 161u, 4001u, 65439u, 65441u, 65600u}) {
    const UnpackedScreen u = UnpackScreen(stream, size);
    EXPECT_EQ(u.fault, UnpackFault::kBadScreenSize) << size;
    EXPECT_TRUE(u.bytes.empty()) << size;
    EXPECT_EQ(FaultText(u), "the screen size is no whole number of 160-byte rows up to 65440 bytes") << size;
  }
  // A size that is a screen, but not the stream's, is the stream's fault.
  EXPECT_EQ(UnpackScreen(stream, 320).fault, UnpackFault::kScreenShort);
  EXPECT_EQ(UnpackScreen(stream, 65440).fault, UnpackFault::kScreenShort);
}

struct HostileCase {
  const char* name;
  std::size_t rows;
  // Every decision up to the one that shows the fault, and no more.
  std::function<void(HandStream&)> code;
  UnpackFault fault;
  std::size_t screenOffset;
  const char* text;  // FaultText before the places
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// A full row of one cell: the cell and 79 copies of it.
void FullRow(HandStream& s) {
  s.Literal('A', 0x1E);
  s.Match(1, 79);
}

const char* const kTooLong = "an offset or length code is longer than the routine's table";
const char* const kBefore = "a copy from before the screen's first byte";
const char* const kOutside = "a byte past the screen's last one";
const char* const kShort = "the stream ends before the screen is full";

const HostileCase kHostile[] = {
    {"offset_of_17_bits", 1,
     [](HandStream& s) {
       s.Literal('A', 0x1E);
       s.Decide(kMatchFlag, true);
       s.Gamma(kOffsetCode, 1u << 16, false);     // 16 bits after the leading 1, and
       s.Decide(GammaPlace(kOffsetCode, 16), true);  // the flag of a 17th
     },
     UnpackFault::kCodeTooLong, 2, kTooLong},
    {"offset_past_the_end_code", 1,
     [](HandStream& s) {
       s.Literal('A', 0x1E);
       s.Decide(kMatchFlag, true);
       s.Gamma(kOffsetCode, kEndOffset + 1);  // 16 bits, but not the end's
     },
     UnpackFault::kCodeTooLong, 2, kTooLong},
    {"offset_of_17_bits_first", 1,
     [](HandStream& s) {
       s.Decide(kMatchFlag, true);
       s.Gamma(kOffsetCode, 1u << 16, false);
       s.Decide(GammaPlace(kOffsetCode, 16), true);
     },
     UnpackFault::kCodeTooLong, 0, kTooLong},
    {"length_of_16_bits", 1,
     [](HandStream& s) {
       s.Literal('A', 0x1E);
       s.Decide(kMatchFlag, true);
       s.Gamma(kOffsetCode, 1);
       s.Gamma(kLengthCode, 1u << 15, false);
       s.Decide(GammaPlace(kLengthCode, 15), true);
     },
     UnpackFault::kCodeTooLong, 2, kTooLong},
    {"match_first", 1, [](HandStream& s) { s.Match(1, 1); }, UnpackFault::kBeforeStart, 0, kBefore},
    {"match_a_cell_before_the_screen", 1,
     [](HandStream& s) {
       s.Literal('A', 0x1E);
       s.Match(2, 1);
     },
     UnpackFault::kBeforeStart, 2, kBefore},
    {"match_far_before_the_screen", 2,
     [](HandStream& s) {
       FullRow(s);
       s.Match(81, 80);
     },
     UnpackFault::kBeforeStart, 160, kBefore},
    {"attribute_as_before_first", 1, [](HandStream& s) { s.LiteralAsBefore('A'); }, UnpackFault::kBeforeStart, 1,
     kBefore},
    {"match_past_the_last_cell", 1,
     [](HandStream& s) {
       s.Literal('A', 0x1E);
       s.Match(1, 80);
     },
     UnpackFault::kOutsideScreen, 160, kOutside},
    {"match_of_32767_cells", 1,
     [](HandStream& s) {
       s.Literal('A', 0x1E);
       s.Match(1, 32767);
     },
     UnpackFault::kOutsideScreen, 160, kOutside},
    {"literal_past_the_last_cell", 1,
     [](HandStream& s) {
       FullRow(s);
       s.Decide(kMatchFlag, false);
       s.Tree(kCharacterTree, 'B');
     },
     UnpackFault::kOutsideScreen, 160, kOutside},
    {"end_first", 1, [](HandStream& s) { s.End(); }, UnpackFault::kScreenShort, 0, kShort},
    {"end_after_a_cell", 1,
     [](HandStream& s) {
       s.Literal('A', 0x1E);
       s.End();
     },
     UnpackFault::kScreenShort, 2, kShort},
    {"end_after_a_row_of_409", 409,
     [](HandStream& s) {
       FullRow(s);
       s.End();
     },
     UnpackFault::kScreenShort, 160, kShort},
};

class Hostile : public ::testing::TestWithParam<HostileCase> {};

// The fault shows at the last decision coded, when the decoder has read every byte; with random
// decisions after it, where the decoder stands after that decision.
TEST_P(Hostile, IsRefusedWithItsPlaces) {
  const HostileCase& c = GetParam();
  const std::size_t screenBytes = c.rows * kRowBytes;
  HandStream hand;
  c.code(hand);
  const Bytes alone = hand.Stream();
  const UnpackedScreen u = UnpackScreen(alone, screenBytes);
  EXPECT_EQ(u.fault, c.fault);
  EXPECT_EQ(u.streamOffset, alone.size());
  EXPECT_EQ(u.screenOffset, c.screenOffset);
  EXPECT_EQ(FaultText(u), c.text + Places(alone.size(), c.screenOffset));
  ASSERT_EQ(u.bytes.size(), screenBytes);
  // What was written before the fault: the cell 'A' on 1Eh, over and over.
  for (std::size_t at = 0; at < c.screenOffset; ++at) ASSERT_EQ(u.bytes[at], at % 2 == 0 ? 'A' : 0x1E) << at;

  const std::size_t faultBits = hand.bits.size();
  std::mt19937 rng(44);
  for (int k = 0; k < 400; ++k) hand.Decide(rng() % kTableBytes, (rng() & 1) != 0);
  const Bytes longer = hand.Stream();
  Decoder decoder{longer};
  ASSERT_TRUE(decoder.Start());
  for (std::size_t k = 0; k < faultBits; ++k) {
    std::uint8_t probability = hand.bits[k].probability;
    ASSERT_EQ(decoder.Bit(probability), hand.bits[k].bit);
  }
  ASSERT_LT(decoder.next, longer.size());
  const UnpackedScreen v = UnpackScreen(longer, screenBytes);
  EXPECT_EQ(v.fault, c.fault);
  EXPECT_EQ(v.streamOffset, decoder.next);
  EXPECT_EQ(v.consumed, decoder.next);
  EXPECT_EQ(v.screenOffset, c.screenOffset);
  EXPECT_EQ(FaultText(v), c.text + Places(decoder.next, c.screenOffset));
  EXPECT_EQ(v.bytes, u.bytes);
}

INSTANTIATE_TEST_SUITE_P(Streams, Hostile, ::testing::ValuesIn(kHostile),
                         [](const auto& param) { return std::string(param.param.name); });

// The hand-made streams are streams the unpacker takes when they say a whole screen.
TEST(HandStream, FullRowIsTheScreenAndThePackersStream) {
  HandStream hand;
  FullRow(hand);
  hand.End();
  const Bytes stream = hand.Stream();
  const UnpackedScreen u = UnpackScreen(stream, kRowBytes);
  ASSERT_EQ(u.fault, UnpackFault::kNone) << FaultText(u);
  EXPECT_EQ(u.bytes, screen_lz_test::OneValue(1, 'A', 0x1E));
  EXPECT_EQ(stream, PackScreen(u.bytes).stream);
}

}  // namespace
