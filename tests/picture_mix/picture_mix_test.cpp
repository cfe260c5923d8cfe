// The picture mix library: whole pictures packed and unpacked again (the made ones and the real
// ones beside the clone: every pixel, the palette of the used entries and 0 for the others, the
// stream read to its end, the same stream on every packing); what is no picture refused; and
// streams the unpacker must refuse at their places: cut off anywhere, bytes after the end, a
// rank past the used entries and a decision no pixel reads, the last two coded by hand through
// the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mix_model.h"
#include "mix_pack.h"
#include "mix_unpack.h"
#include "test_pictures.h"

namespace {

using namespace picture_mix;
using picture_adaptive_test::Bytes;
using picture_adaptive_test::TestPicture;

const std::filesystem::path kSourceRoot = PICTURE_MIX_SOURCE_ROOT;

class PictureMixRoundTrip : public ::testing::TestWithParam<TestPicture> {};

TEST_P(PictureMixRoundTrip, UnpacksToThePictureAndItsUsedPalette) {
  const TestPicture& picture = GetParam();
  if (picture.pixels.empty())
    GTEST_SKIP() << "no pictures in " << picture_adaptive_test::SharedPictureFolder(kSourceRoot).string();
  const PackedPicture packed = PackPicture(picture.pixels, picture.palette);
  ASSERT_TRUE(packed.ok);
  const UnpackedPicture back = UnpackPicture(packed.stream);
  ASSERT_EQ(back.fault, UnpackFault::kNone) << FaultText(back);
  EXPECT_TRUE(back.pixels == picture.pixels) << "the pixels differ";
  EXPECT_EQ(picture_adaptive_test::PaletteDifference(picture, back.palette), -1) << "the first palette byte that differs";
  EXPECT_EQ(back.consumed, packed.stream.size());
  EXPECT_EQ(PackPicture(picture.pixels, picture.palette).stream, packed.stream) << "packing again differs";
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureMixRoundTrip, ::testing::ValuesIn(picture_adaptive_test::AllPictures(kSourceRoot)),
                         [](const auto& param) { return param.param.name; });

TEST(PictureMixPack, OneColourTakesAFewBytes) {
  const TestPicture picture = picture_adaptive_test::MadePictures().at(0);
  ASSERT_EQ(picture.name, "one_colour");
  const PackedPicture packed = PackPicture(picture.pixels, picture.palette);
  ASSERT_TRUE(packed.ok);
  EXPECT_LE(packed.stream.size(), 120u);
  EXPECT_EQ(packed.colours, 1u);
  EXPECT_EQ(packed.literals, 1u);
}

TEST(PictureMixPack, TheWorkedStreamOfTheFormat) {
  // docs/FORMAT.md shows these 22 bytes.
  Bytes palette(kPaletteBytes, 0);
  palette[21] = 49;
  palette[22] = 27;
  palette[23] = 1;
  const PackedPicture packed = PackPicture(Bytes(kPixels, 7), palette);
  ASSERT_TRUE(packed.ok);
  EXPECT_EQ(packed.stream, (Bytes{0x49, 0xC4, 0x0E, 0x00, 0xDB, 0x55, 0x93, 0xC2, 0x43, 0xA8, 0x73, 0x64, 0x73, 0x64,
                                  0x73, 0x64, 0x73, 0x64, 0x73, 0x64, 0x70, 0x64}));
  EXPECT_EQ(packed.decisions, 256u + 18u + 1u + 64000u);
}

TEST(PictureMixPack, RefusesWhatIsNoPicture) {
  const Bytes pixels(kPixels, 1), palette(kPaletteBytes, 63);
  EXPECT_TRUE(PackPicture(pixels, palette).ok);
  EXPECT_FALSE(PackPicture(Bytes(kPixels - 1, 1), palette).ok);
  EXPECT_FALSE(PackPicture(Bytes(kPixels + 1, 1), palette).ok);
  EXPECT_FALSE(PackPicture(pixels, Bytes(kPaletteBytes - 3, 0)).ok);
  Bytes bright = palette;
  bright[5] = 64;  // an unused entry's value still counts
  EXPECT_FALSE(PackPicture(pixels, bright).ok);
}

// Decisions coded through the model as the packer codes them, with any values.
struct HandCoder {
  Model model;
  std::vector<BitRecord> bits;
  void Tree(const Bases& bases, unsigned start, unsigned value, unsigned set) {
    model.bases = bases;
    int depth = 0;
    for (unsigned s = start; s < 256; s <<= 1) ++depth;
    unsigned node = start;
    for (int k = depth - 1; k >= 0; --k, ++set) {
      const bool bit = (value >> k & 1u) != 0;
      const std::uint16_t p = model.Predict(node & 0xFF, set);
      bits.push_back({CoderProbability(p), bit});
      model.Update(p, bit);
      node = node * 2 + (bit ? 1u : 0u);
    }
  }
  // Entries 0 to used - 1 used, each colour (1, 2, 3).
  void Palette(unsigned used) {
    unsigned history = 0;
    std::array<unsigned, 3> previous{}, last{};
    unsigned before = 0;
    for (unsigned entry = 0; entry < kColours; ++entry) {
      const unsigned bit = entry < used ? 1 : 0;
      Tree(UsedBases(history), 0x80, bit, kUsedSet);
      history = (history << 1 | bit) & 0xFF;
      if (bit == 0) continue;
      for (unsigned c = 0; c < 3; ++c) {
        const unsigned d = (c + 1 - previous[c]) & 63u;
        Tree(ChannelBases(c, last[c], before, previous[c]), 4, d, kChannelSets + 8 * c);
        previous[c] = c + 1;
        last[c] = before = d;
      }
    }
  }
  // The first pixel a literal of rank `rank`, every other one the left one: a picture of entry
  // `rank` where there is one.
  void Pixels(unsigned used, unsigned rank) {
    const Bytes pixels(kPixels, static_cast<std::uint8_t>(rank));
    const unsigned start = 256u >> RankBits(used);
    for (std::size_t at = 0; at < kPixels; ++at) {
      const Neighbours n = NeighboursAt(pixels, at);
      Tree(FlagBases(n), 0x80, at == 0 ? 0 : 1, n.context);
      if (at == 0) Tree(RankBases(n), start, rank, kRankSets);  // A is L: no above flag
    }
  }
};

TEST(PictureMixUnpack, AHandStreamUnpacks) {
  HandCoder coder;
  coder.Palette(3);
  coder.Pixels(3, 2);
  const Bytes stream = EncodeBits(coder.bits);
  const UnpackedPicture back = UnpackPicture(stream);
  ASSERT_EQ(back.fault, UnpackFault::kNone) << FaultText(back);
  EXPECT_EQ(back.pixels, Bytes(kPixels, 2));
  Bytes palette(kPaletteBytes, 0);
  for (std::size_t at = 0; at < 9; ++at) palette[at] = static_cast<std::uint8_t>(at % 3 + 1);
  EXPECT_EQ(back.palette, palette);
}

TEST(PictureMixUnpack, ARankPastTheUsedEntriesIsABadCodeAtItsPixel) {
  HandCoder coder;
  coder.Palette(3);
  coder.Pixels(3, 3);  // two bits hold rank 3, which no entry has
  const UnpackedPicture back = UnpackPicture(EncodeBits(coder.bits));
  EXPECT_EQ(back.fault, UnpackFault::kBadCode);
  EXPECT_EQ(back.pixelOffset, 0u);
}

TEST(PictureMixUnpack, ADecisionNoPixelReadsIsABadCodeAfterTheLast) {
  HandCoder coder;
  coder.Palette(3);
  coder.Pixels(3, 1);
  coder.bits.push_back({0x8000, true});
  const UnpackedPicture back = UnpackPicture(EncodeBits(coder.bits));
  EXPECT_EQ(back.fault, UnpackFault::kBadCode);
  EXPECT_EQ(back.pixelOffset, kPixels);
  EXPECT_EQ(back.pixels, Bytes(kPixels, 1));
}

TEST(PictureMixUnpack, EveryCutOfAStreamIsCutOffWhereItWasCut) {
  const TestPicture picture = picture_adaptive_test::MadePictures().at(4);
  const Bytes stream = PackPicture(picture.pixels, picture.palette).stream;
  ASSERT_GT(stream.size(), 16u);
  for (std::size_t size = 0; size < stream.size(); size += size < 64 ? 1 : 97) {
    const UnpackedPicture back = UnpackPicture(std::span(stream).first(size));
    ASSERT_EQ(back.fault, UnpackFault::kStreamCutOff) << "cut to " << size;
    EXPECT_EQ(back.streamOffset, size);
    EXPECT_LE(back.pixelOffset, kPixels);
  }
}

TEST(PictureMixUnpack, BytesAfterTheEndAreRefusedAfterThePicture) {
  const TestPicture picture = picture_adaptive_test::MadePictures().at(4);
  Bytes stream = PackPicture(picture.pixels, picture.palette).stream;
  const std::size_t size = stream.size();
  stream.push_back(0);
  const UnpackedPicture back = UnpackPicture(stream);
  EXPECT_EQ(back.fault, UnpackFault::kBytesAfterEnd);
  EXPECT_EQ(back.streamOffset, size);
  EXPECT_EQ(back.pixelOffset, kPixels);
  EXPECT_TRUE(back.pixels == picture.pixels);
}

TEST(PictureMixUnpack, FaultTextNamesThePlaces) {
  UnpackedPicture cut;
  cut.fault = UnpackFault::kStreamCutOff;
  cut.streamOffset = 12;
  cut.pixelOffset = 345;
  EXPECT_EQ(FaultText(cut), "the stream is cut off (stream byte 12, pixel 345)");
  EXPECT_EQ(FaultText(UnpackedPicture{}), "");
}

}  // namespace
