// Streams the unpacker must refuse, each with its fault and its places: every cut of a real
// stream, bytes after the end, and streams made by hand through the probability tables in the
// order the unpacker reads them (a match from before the first pixel or past the last, a gamma
// code longer than the table, a literal's rank past the used entries, a decision after the last
// pixel). A hand stream that says a picture right must unpack to it, so the hand coding is the
// unpacker's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture_code.h"
#include "picture_pack.h"
#include "picture_unpack.h"
#include "test_pictures.h"

namespace {

using namespace picture_adaptive;
using picture_adaptive_test::Bytes;

struct HandStream {
  std::vector<std::uint16_t> small = StartingSmallTable();
  std::vector<std::uint16_t> trees = std::vector<std::uint16_t>(kTreeWords, kTreeStartProbability);
  std::vector<BitRecord> bits;

  void Decide(std::uint16_t& probability, bool bit, int rate) {
    bits.push_back({probability, bit});
    probability = Moved(probability, bit, rate);
  }
  void Flag(std::size_t entry, bool bit) { Decide(small[entry], bit, kFlagRate); }
  void Tree(std::uint16_t* tree, unsigned value, int depth) {
    unsigned node = 1;
    for (int k = depth - 1; k >= 0; --k) {
      const bool bit = (value >> k & 1u) != 0;
      Decide(tree[node], bit, kTreeRate);
      node = node * 2 + (bit ? 1u : 0u);
    }
  }
  // value's bits after its leading 1, each after a flag 1; then the flag 0.
  void Gamma(std::size_t base, std::uint32_t value) {
    int width = 0;
    while ((value >> width) > 1) ++width;
    for (int k = 0; k < width; ++k) {
      Flag(base + 2 * static_cast<std::size_t>(k), true);
      Flag(base + 2 * static_cast<std::size_t>(k) + 1, (value >> (width - 1 - k) & 1u) != 0);
    }
    Flag(base + 2 * static_cast<std::size_t>(width), false);
  }
  // Entries 0 to count - 1 used, each black.
  void Palette(std::size_t count) {
    std::size_t before = 0;
    for (std::size_t entry = 0; entry < kColours; ++entry) {
      Flag(kUsedFlag + before, entry < count);
      before = entry < count ? 1 : 0;
      if (entry < count)
        for (std::size_t channel = 0; channel < 3; ++channel) Tree(&small[kChannelTree + 64 * channel], 0, 6);
    }
  }
  // At a pixel whose left and above neighbours agree (the first row): the flags before a
  // literal or a match.
  void NotLeft(unsigned context, bool match) {
    Flag(LeftFlag(context), false);
    Flag(MatchFlag(context), match);
  }
  Bytes Stream() const { return EncodeBits(bits); }
};

constexpr unsigned kFirstPixels = 0x1E;  // the context of pixels 0 and 1

// Pixel 0 a literal of rank `rank` among `used` entries.
HandStream FirstLiteral(std::size_t used, unsigned rank) {
  HandStream hand;
  hand.Palette(used);
  hand.NotLeft(kFirstPixels, false);
  hand.Tree(&hand.trees[0], rank, RankBits(used));
  return hand;
}

// The whole picture: pixel 0 of entry 0, then one match of the rest from 1 back.
HandStream WholePicture() {
  HandStream hand = FirstLiteral(1, 0);
  hand.NotLeft(kFirstPixels, true);
  hand.Flag(kRepeatFlag, false);
  hand.Gamma(kOffsetCode, 1);
  hand.Gamma(kLengthCode, kPixels - 1);
  return hand;
}

TEST(PictureUnpack, AHandStreamOfAWholePictureUnpacks) {
  const Bytes stream = WholePicture().Stream();
  const UnpackedPicture u = UnpackPicture(stream);
  ASSERT_EQ(u.fault, UnpackFault::kNone) << FaultText(u);
  EXPECT_EQ(u.pixels, Bytes(kPixels, 0));
  EXPECT_EQ(u.consumed, stream.size());
}

struct FaultCase {
  const char* name;
  HandStream hand;
  UnpackFault fault;
  std::size_t pixel;
};
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

std::vector<FaultCase> FaultCases() {
  std::vector<FaultCase> cases;
  {
    HandStream hand;  // the row above, before any match, is before the first pixel
    hand.Palette(1);
    hand.NotLeft(kFirstPixels, true);
    hand.Flag(kRepeatFlag, true);
    hand.Gamma(kLengthCode, 5);
    cases.push_back({"repeat_before_start", hand, UnpackFault::kBeforeStart, 0});
  }
  {
    HandStream hand = FirstLiteral(1, 0);
    hand.NotLeft(kFirstPixels, true);
    hand.Flag(kRepeatFlag, false);
    hand.Gamma(kOffsetCode, 2);
    hand.Gamma(kLengthCode, 5);
    cases.push_back({"offset_before_start", hand, UnpackFault::kBeforeStart, 1});
  }
  {
    HandStream hand = FirstLiteral(1, 0);
    hand.NotLeft(kFirstPixels, true);
    hand.Flag(kRepeatFlag, false);
    hand.Gamma(kOffsetCode, 1);
    hand.Gamma(kLengthCode, kPixels);
    cases.push_back({"match_past_end", hand, UnpackFault::kPastEnd, 1});
  }
  {
    HandStream hand = FirstLiteral(1, 0);
    hand.NotLeft(kFirstPixels, true);
    hand.Flag(kRepeatFlag, false);
    for (int k = 0; k < kGammaSteps; ++k) {
      hand.Flag(kOffsetCode + 2 * static_cast<std::size_t>(k), true);
      if (k + 1 < kGammaSteps) hand.Flag(kOffsetCode + 2 * static_cast<std::size_t>(k) + 1, false);
    }
    cases.push_back({"gamma_too_long", hand, UnpackFault::kBadCode, 1});
  }
  cases.push_back({"rank_past_used", FirstLiteral(3, 3), UnpackFault::kBadCode, 0});
  {
    HandStream hand = WholePicture();
    hand.Flag(0, true);  // a decision no pixel reads
    cases.push_back({"decision_after_last_pixel", hand, UnpackFault::kBadCode, kPixels});
  }
  return cases;
}

class PictureUnpackFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PictureUnpackFault, IsRefusedAtItsPlace) {
  const FaultCase& c = GetParam();
  Bytes stream = c.hand.Stream();
  // Enough words after the fault for the coder to go on reading.
  stream.resize(stream.size() + 64, 0x55);
  const UnpackedPicture u = UnpackPicture(stream);
  EXPECT_EQ(u.fault, c.fault) << FaultText(u);
  EXPECT_EQ(u.pixelOffset, c.pixel);
  EXPECT_LE(u.streamOffset, stream.size());
  EXPECT_FALSE(FaultText(u).empty());
  for (std::size_t at = c.pixel; at < kPixels; ++at) ASSERT_EQ(u.pixels[at], 0) << "pixel " << at << " written";
}

INSTANTIATE_TEST_SUITE_P(HandStreams, PictureUnpackFault, ::testing::ValuesIn(FaultCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PictureUnpack, EveryCutOfAStreamIsCutOffWhereItWasCut) {
  const auto pictures = picture_adaptive_test::MadePictures();
  const PackedPicture packed = PackPicture(pictures.at(5).pixels, pictures.at(5).palette);
  ASSERT_TRUE(packed.ok);
  for (std::size_t cut = 0; cut < packed.stream.size(); ++cut) {
    const UnpackedPicture u = UnpackPicture(std::span(packed.stream).first(cut));
    ASSERT_EQ(u.fault, UnpackFault::kStreamCutOff) << "cut at " << cut << ": " << FaultText(u);
    ASSERT_EQ(u.streamOffset, cut);
    ASSERT_EQ(u.pixelOffset < kPixels, true) << "cut at " << cut;
  }
}

TEST(PictureUnpack, BytesAfterTheEndAreRefusedAfterThePicture) {
  const auto pictures = picture_adaptive_test::MadePictures();
  Bytes stream = PackPicture(pictures.at(4).pixels, pictures.at(4).palette).stream;
  const std::size_t size = stream.size();
  for (const std::size_t extra : {1u, 2u, 7u}) {
    stream.resize(size + extra, 0);
    const UnpackedPicture u = UnpackPicture(stream);
    EXPECT_EQ(u.fault, UnpackFault::kBytesAfterEnd) << extra << " bytes after: " << FaultText(u);
    EXPECT_EQ(u.streamOffset, size);
    EXPECT_EQ(u.pixelOffset, kPixels);
    EXPECT_EQ(u.pixels, pictures.at(4).pixels);
  }
}

TEST(PictureUnpack, FaultTextNamesThePlaces) {
  const UnpackedPicture u = UnpackPicture(Bytes{1, 2, 3});
  EXPECT_EQ(u.fault, UnpackFault::kStreamCutOff);
  EXPECT_EQ(FaultText(u), "the stream is cut off (stream byte 3, pixel 0)");
  EXPECT_EQ(FaultText(UnpackedPicture{}), "");
}

}  // namespace
