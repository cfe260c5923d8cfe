// Streams the unpacker must refuse, each with its fault and its places: one small hand-made
// stream for every kind of fault, every cut of valid streams, bytes after the last end code, and
// valid streams unpacked to a screen of another size.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lz_code.h"
#include "screen_pack.h"
#include "screen_unpack.h"
#include "test_screens.h"

namespace {

using namespace screen_lz;
using screen_lz_test::Bytes;

const std::filesystem::path kSourceRoot = SCREEN_LZ_SOURCE_ROOT;

// A match whose offset code is given bit by bit, as the routine reads it into AX: the 5 first
// bits, then one bit after each 1-flag, then the 0; and a length of 2.
void WriteRawMatch(StreamWriter& w, const std::string& first5, const std::string& paired) {
  WriteBit(w, 1);
  for (char b : first5) WriteBit(w, b == '1');
  for (char b : paired) {
    WriteBit(w, 1);
    WriteBit(w, b == '1');
  }
  WriteBit(w, 0);
  WriteGamma(w, 1);
}

// A plane of one row (80 bytes), full and ended: a literal and 79 copies, in bytes 0 to 6 (the
// end code leaves 3 bits of byte 6).
void FullPlane(StreamWriter& w, std::uint8_t value) {
  WriteLiteral(w, value);
  WriteMatch(w, 1, 79);
  WriteEnd(w);
}

struct HostileCase {
  const char* name;
  Order order;
  std::function<void(StreamWriter&)> write;
  UnpackFault fault;
  std::size_t streamOffset;
  std::size_t screenOffset;
  std::size_t plane;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const Order kI = Order::kInterleaved;
const Order kP = Order::kPlanes;

// All on a screen of one row (160 bytes); the bit bytes and literals are counted in the comments.
// In the attributes' cases the characters take bytes 0 to 6 and the attributes' literal byte 7,
// and their bits go on in byte 6, then 8.
const HostileCase kHostile[] = {
    {"empty_stream", kI, [](StreamWriter&) {}, UnpackFault::kStreamCutOff, 0, 0, 0},
    // The literal 0, then no byte for the next token's flag.
    {"cut_after_the_first_literal", kI, [](StreamWriter& w) { WriteLiteral(w, 'A'); },
     UnpackFault::kStreamCutOff, 1, 1, 0},
    // Byte 1 holds the flag, the offset's 5 first bits and its first pair: the next flag is cut.
    {"cut_inside_an_offset_code", kI,
     [](StreamWriter& w) {
       WriteLiteral(w, 'A');
       for (int i = 0; i < 8; ++i) WriteBit(w, 1);
     },
     UnpackFault::kStreamCutOff, 2, 1, 0},
    {"cut_before_the_attributes", kP, [](StreamWriter& w) { FullPlane(w, 'A'); },
     UnpackFault::kStreamCutOff, 7, 1, 1},
    // 161 bytes: literals 0 and 2, the literal flag in byte 1 and the match's flag, 6 offset
    // bits and 15 length bits in bytes 1, 3 and 4.
    {"match_past_the_last_row", kI,
     [](StreamWriter& w) {
       WriteLiteral(w, 'A');
       WriteBit(w, 0);
       WriteLiteral(w, 0x07);
       WriteMatch(w, 1, 159);
       WriteEnd(w);
     },
     UnpackFault::kOutsideScreen, 4, 160, 0},
    // The characters full (byte 0, bits in bytes 1 to 3), then the literal flag and byte 4.
    {"literal_past_the_characters", kP,
     [](StreamWriter& w) {
       WriteLiteral(w, 'A');
       WriteMatch(w, 1, 79);
       WriteBit(w, 0);
       WriteLiteral(w, 'B');
       WriteEnd(w);
     },
     UnpackFault::kOutsideScreen, 4, 160, 0},
    {"match_past_the_attributes", kP,
     [](StreamWriter& w) {
       FullPlane(w, 'A');
       WriteLiteral(w, 0x1E);
       WriteMatch(w, 1, 80);
       WriteEnd(w);
     },
     UnpackFault::kOutsideScreen, 10, 161, 1},
    // One byte out, a match of one cell (2 bytes) back: the flag, 6 and 1 bits in byte 1.
    {"match_before_the_start", kI,
     [](StreamWriter& w) {
       WriteLiteral(w, 'A');
       WriteMatch(w, 1, 2);
       WriteEnd(w);
     },
     UnpackFault::kBeforeStart, 1, 1, 0},
    {"match_before_the_characters", kP,
     [](StreamWriter& w) {
       WriteLiteral(w, 'A');
       WriteMatch(w, 2, 2);
       WriteEnd(w);
     },
     UnpackFault::kBeforeStart, 1, 2, 0},
    // The characters lie before the attributes on the screen, but not in their plane.
    {"match_before_the_attributes", kP,
     [](StreamWriter& w) {
       FullPlane(w, 'A');
       WriteLiteral(w, 0x1E);
       WriteMatch(w, 2, 2);
       WriteEnd(w);
     },
     UnpackFault::kBeforeStart, 8, 3, 1},
    // 11 pairs leave AX = FFE0h, -32: a displacement of 0, the byte itself (30 bits in 1 to 4).
    {"match_from_its_own_place", kI,
     [](StreamWriter& w) {
       WriteLiteral(w, 'A');
       WriteRawMatch(w, "11111", "11111100000");
       WriteEnd(w);
     },
     UnpackFault::kNotYetWritten, 4, 1, 0},
    // 10 pairs of 0 leave AX = 0: no end code (no overflow), 64 bytes ahead (28 bits).
    {"match_from_ahead", kI,
     [](StreamWriter& w) {
       WriteLiteral(w, 'A');
       WriteRawMatch(w, "00000", "0000000000");
       WriteEnd(w);
     },
     UnpackFault::kNotYetWritten, 4, 1, 0},
    // The end code's 25 bits in bytes 1 to 4.
    {"end_after_one_byte", kI,
     [](StreamWriter& w) {
       WriteLiteral(w, 'A');
       WriteEnd(w);
     },
     UnpackFault::kPlaneShort, 4, 1, 0},
    {"end_after_one_attribute", kP,
     [](StreamWriter& w) {
       FullPlane(w, 'A');
       WriteLiteral(w, 0x1E);
       WriteEnd(w);
     },
     UnpackFault::kPlaneShort, 10, 3, 1},
    {"a_byte_after_the_end", kP,
     [](StreamWriter& w) {
       FullPlane(w, 'A');
       FullPlane(w, 0x1E);
       w.bytes.push_back(0);
     },
     UnpackFault::kBytesAfterEnd, 0, 0, 1},
};

class HostileStream : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileStream, IsRefusedWithItsPlaces) {
  const HostileCase& c = GetParam();
  StreamWriter w;
  c.write(w);
  const UnpackedScreen u = UnpackScreen(w.bytes, c.order, kRowBytes);
  EXPECT_EQ(u.fault, c.fault) << FaultText(u);
  // The place of bytes after the end is where they start.
  const std::size_t streamOffset = c.fault == UnpackFault::kBytesAfterEnd ? w.bytes.size() - 1 : c.streamOffset;
  EXPECT_EQ(u.streamOffset, streamOffset);
  if (c.fault != UnpackFault::kBytesAfterEnd) {
    EXPECT_EQ(u.screenOffset, c.screenOffset);
  }
  EXPECT_EQ(u.plane, c.plane);
  const std::string text = FaultText(u);
  EXPECT_NE(text.find("stream byte " + std::to_string(streamOffset)), std::string::npos) << text;
  // The planes are counted from 1 in the text: 1 the characters (or the screen), 2 the attributes.
  if (c.fault != UnpackFault::kBytesAfterEnd) {
    EXPECT_NE(text.find("screen offset " + std::to_string(c.screenOffset) + " (plane " + std::to_string(c.plane + 1) + ")"),
              std::string::npos)
        << text;
  }
  ASSERT_EQ(u.bytes.size(), kRowBytes);
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileStream, ::testing::ValuesIn(kHostile),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FaultText, NamesEachFaultItsOwnWayAndNoneForNone) {
  EXPECT_EQ(FaultText(UnpackedScreen{}), "");
  std::vector<std::string> texts;
  for (UnpackFault f : {UnpackFault::kBadScreenSize, UnpackFault::kStreamCutOff, UnpackFault::kOutsideScreen,
                        UnpackFault::kBeforeStart, UnpackFault::kNotYetWritten, UnpackFault::kPlaneShort,
                        UnpackFault::kBytesAfterEnd}) {
    UnpackedScreen u;
    u.fault = f;
    texts.push_back(FaultText(u));
    EXPECT_FALSE(texts.back().empty());
    EXPECT_EQ(texts.back().find('\n'), std::string::npos);
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
}

// The screens whose streams are cut: the samples, and a screen of 26 rows.
std::vector<Bytes> CutScreens() {
  std::vector<Bytes> screens;
  for (const auto& s : screen_lz_test::SampleScreens(kSourceRoot)) screens.push_back(s.bytes);
  screens.push_back(screen_lz_test::RandomCells(11, 26, 7, 15));
  return screens;
}

class CutStream : public ::testing::TestWithParam<Order> {};

// Each cut is refused at its end, with what was written up to its screen place: every byte of
// the earlier planes and of its plane before that place as in the screen, the others 0.
TEST_P(CutStream, EveryCutEndsTheStreamInsideACode) {
  const Order order = GetParam();
  for (const Bytes& screen : CutScreens()) {
    ASSERT_FALSE(screen.empty());
    const PackedScreen packed = PackScreen(screen, order);
    ASSERT_TRUE(packed.ok);
    for (std::size_t cut = 0; cut < packed.stream.size(); ++cut) {
      const std::span<const std::uint8_t> part(packed.stream.data(), cut);
      const UnpackedScreen u = UnpackScreen(part, order, screen.size());
      ASSERT_EQ(u.fault, UnpackFault::kStreamCutOff) << "cut at " << cut;
      ASSERT_EQ(u.streamOffset, cut);
      ASSERT_EQ(u.consumed, cut);
      for (std::size_t at = 0; at < screen.size(); ++at) {
        const std::size_t plane = order == Order::kPlanes ? at % 2 : 0;
        const bool written = plane < u.plane || (plane == u.plane && at < u.screenOffset);
        ASSERT_EQ(u.bytes[at], written ? screen[at] : 0) << "cut at " << cut << ", screen offset " << at;
      }
    }
  }
}

// Any byte after the end is refused at its place, and the screen is whole.
TEST_P(CutStream, ABytePastTheEndIsRefused) {
  const Order order = GetParam();
  for (const Bytes& screen : CutScreens()) {
    PackedScreen packed = PackScreen(screen, order);
    const std::size_t size = packed.stream.size();
    for (std::uint8_t extra : {std::uint8_t{0x00}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
      packed.stream.resize(size);
      packed.stream.push_back(extra);
      const UnpackedScreen u = UnpackScreen(packed.stream, order, screen.size());
      EXPECT_EQ(u.fault, UnpackFault::kBytesAfterEnd);
      EXPECT_EQ(u.streamOffset, size);
      EXPECT_EQ(u.consumed, size);
      EXPECT_EQ(u.bytes, screen);
    }
  }
}

// The stream holds its own end: a screen a row shorter overflows, one a row longer ends short.
TEST_P(CutStream, AnotherScreenSizeIsRefused) {
  const Order order = GetParam();
  const Bytes screen = screen_lz_test::RandomCells(12, 25, 4, 10);
  const PackedScreen packed = PackScreen(screen, order);
  const UnpackedScreen shorter = UnpackScreen(packed.stream, order, screen.size() - kRowBytes);
  EXPECT_EQ(shorter.fault, UnpackFault::kOutsideScreen);
  EXPECT_EQ(shorter.screenOffset, screen.size() - kRowBytes);
  EXPECT_EQ(shorter.plane, 0U);
  const UnpackedScreen longer = UnpackScreen(packed.stream, order, screen.size() + kRowBytes);
  EXPECT_EQ(longer.fault, UnpackFault::kPlaneShort);
  EXPECT_EQ(longer.screenOffset, screen.size());
  EXPECT_EQ(longer.plane, 0U);
}

INSTANTIATE_TEST_SUITE_P(Orders, CutStream, ::testing::Values(Order::kInterleaved, Order::kPlanes),
                         [](const auto& param) { return std::string(OrderName(param.param)); });

}  // namespace
