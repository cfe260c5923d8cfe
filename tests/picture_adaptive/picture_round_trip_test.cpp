// Whole pictures packed and unpacked again: the made ones and the real ones beside the clone.
// The stream must give back every pixel and the palette of the used entries (0 for the others),
// be read to its end, and be the same on every packing; a picture that is no 320x200 picture,
// or a palette value past 63, is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_code.h"
#include "picture_pack.h"
#include "picture_unpack.h"
#include "test_pictures.h"

namespace {

using namespace picture_adaptive;
using picture_adaptive_test::Bytes;
using picture_adaptive_test::TestPicture;

const std::filesystem::path kSourceRoot = PICTURE_ADAPTIVE_SOURCE_ROOT;

class PictureRoundTrip : public ::testing::TestWithParam<TestPicture> {};

TEST_P(PictureRoundTrip, UnpacksToThePictureAndItsUsedPalette) {
  const TestPicture& picture = GetParam();
  if (picture.pixels.empty())
    GTEST_SKIP() << "no pictures in " << picture_adaptive_test::SharedPictureFolder(kSourceRoot).string();
  const PackedPicture packed = PackPicture(picture.pixels, picture.palette);
  ASSERT_TRUE(packed.ok);
  const UnpackedPicture back = UnpackPicture(packed.stream);
  ASSERT_EQ(back.fault, UnpackFault::kNone) << FaultText(back);
  EXPECT_EQ(back.pixels, picture.pixels);
  EXPECT_EQ(picture_adaptive_test::PaletteDifference(picture, back.palette), -1) << "the first palette byte that differs";
  EXPECT_EQ(back.consumed, packed.stream.size());
  EXPECT_EQ(PackPicture(picture.pixels, picture.palette).stream, packed.stream) << "packing again differs";
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureRoundTrip, ::testing::ValuesIn(picture_adaptive_test::AllPictures(kSourceRoot)),
                         [](const auto& param) { return param.param.name; });

TEST(PicturePack, OneColourTakesAFewBytes) {
  const TestPicture picture = picture_adaptive_test::MadePictures().at(0);
  ASSERT_EQ(picture.name, "one_colour");
  const PackedPicture packed = PackPicture(picture.pixels, picture.palette);
  ASSERT_TRUE(packed.ok);
  EXPECT_LE(packed.stream.size(), 24u);
  EXPECT_EQ(packed.colours, 1u);
}

TEST(PicturePack, TheWorkedStreamOfTheFormat) {
  // docs/FORMAT.md decodes these 14 bytes decision by decision.
  Bytes palette(kPaletteBytes, 0);
  palette[21] = 49;
  palette[22] = 27;
  palette[23] = 1;
  const PackedPicture packed = PackPicture(Bytes(kPixels, 7), palette);
  ASSERT_TRUE(packed.ok);
  EXPECT_EQ(packed.stream, (Bytes{0x1F, 0xB3, 0xFF, 0x00, 0x95, 0x12, 0xB0, 0x3A, 0x1A, 0xCF, 0x00, 0x20, 0x00, 0x00}));
  EXPECT_EQ(packed.matches, 1u);
  EXPECT_EQ(packed.literals, 1u);
}

TEST(PicturePack, RepeatedTilesAreMatches) {
  const TestPicture picture = picture_adaptive_test::MadePictures().at(5);
  ASSERT_EQ(picture.name, "sprite_sheet");
  const PackedPicture packed = PackPicture(picture.pixels, picture.palette);
  ASSERT_TRUE(packed.ok);
  EXPECT_GT(packed.matchPixels, 64000u / 2);
  EXPECT_LT(packed.stream.size(), 4000u);
}

TEST(PicturePack, RefusesWhatIsNoPicture) {
  const Bytes pixels(kPixels, 1), palette(kPaletteBytes, 63);
  EXPECT_TRUE(PackPicture(pixels, palette).ok);
  EXPECT_FALSE(PackPicture(Bytes(kPixels - 1, 1), palette).ok);
  EXPECT_FALSE(PackPicture(Bytes(kPixels + 1, 1), palette).ok);
  EXPECT_FALSE(PackPicture(pixels, Bytes(kPaletteBytes - 3, 0)).ok);
  Bytes bright = palette;
  bright[5] = 64;  // an unused entry's value still counts
  EXPECT_FALSE(PackPicture(pixels, bright).ok);
}

}  // namespace
