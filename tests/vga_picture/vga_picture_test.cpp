// The picture's used entries, its DAC palette and the colours the DAC shows, and the kind of a
// file told by its first bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "picture_detect.h"
#include "picture_files.h"
#include "vga_picture.h"

namespace {

using namespace picture_files;
using vga_picture::Picture;
using vga_picture::PictureKind;

// Checks the palette and detection functions on small inputs built in memory, so no picture files
// are needed. The palette tests take a generated picture, overwrite chosen dots or palette bytes
// and compare the result with values worked out by hand. The loss and detection tests are tables
// of named cases, each run as its own test.
TEST(UsedEntries, AreTheIndicesThatOccur) {
  Picture picture = OneIndex(4);
  picture.pixels[0] = 0;
  picture.pixels[vga_picture::kDots - 1] = 255;
  picture.pixels[1000] = 128;
  const std::bitset<256> used = vga_picture::UsedEntries(picture);
  // Four is the filler index 4 plus the three dots set above, so the count together with the loop
  // below shows that no other entry is marked. The first and last dots are among them to cover
  // both ends of the scan.
  EXPECT_EQ(used.count(), 4u);
  for (const std::size_t entry : {0u, 4u, 128u, 255u}) EXPECT_TRUE(used[entry]) << entry;
  EXPECT_EQ(vga_picture::UsedEntries(Pattern(256)).count(), 256u);
}

TEST(DacPalette, TakesTheSixHighBits) {
  Picture picture = OneIndex(0);
  // The cast wraps at 256, so the 768 bytes run through every byte value three times.
  for (std::size_t at = 0; at < 768; ++at) picture.palette[at] = static_cast<std::uint8_t>(at);
  const std::array<std::uint8_t, 768> dac = vga_picture::DacPalette(picture);
  for (std::size_t at = 0; at < 768; ++at) EXPECT_EQ(dac[at], (at & 0xFF) >> 2) << at;
}

// Each DAC value shows as the nearest 8-bit value of its share of 63, the text colours' values
// among them, and gives itself back in the DAC.
TEST(ShownValue, IsTheNearestOfTheShareOf63) {
  for (int v = 0; v < 64; ++v) {
    const std::uint8_t shown = vga_picture::ShownValue(static_cast<std::uint8_t>(v));
    // Being nearest means an error of at most half a step; multiplied by 63 that is 31.5, so 31 in
    // whole numbers. For v = 11, 45 * 63 - 11 * 255 = 30 passes, while 44 would give -33 and fail.
    EXPECT_LE(std::abs(shown * 63 - v * 255), 31) << v;
    // The DAC keeps the six high bits, so the shown value must shift back to v: 45 >> 2 is 11.
    EXPECT_EQ(shown >> 2, v);
  }
  EXPECT_EQ(vga_picture::ShownValue(0x2A), 0xAA);
  EXPECT_EQ(vga_picture::ShownValue(0x15), 0x55);
  EXPECT_EQ(vga_picture::ShownValue(0x3F), 0xFF);
  EXPECT_EQ(vga_picture::ShownValue(11), 45);  // 44.52: not 44, as repeating the high bits gives
}

struct LossCase {
  std::string name;
  // Entry times 3 plus 0 for red, 1 for green or 2 for blue: 5 is the blue of entry 1.
  std::size_t component;  // the palette byte changed
  std::uint8_t value;
  bool loses;
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class DacLoss : public ::testing::TestWithParam<LossCase> {};

// A picture of entries 0 and 1 (every component a multiple of 4) with one palette byte changed.
TEST_P(DacLoss, OnlyUsedEntriesCount) {
  const LossCase& c = GetParam();
  Picture picture = OneIndex(0);
  picture.pixels[5] = 1;
  // 0x80 has its two low bits clear, so only the byte changed next can lose anything.
  picture.palette.fill(0x80);
  picture.palette[c.component] = c.value;
  EXPECT_EQ(vga_picture::LosesBitsInDac(picture), c.loses);
}

// Entries 0 and 1 own bytes 0 to 5, so a low bit set there counts as a loss, while byte 6 opens
// the unused entry 2. The two low bits are tried separately, by 0x81 and 0x02.
INSTANTIATE_TEST_SUITE_P(Cases, DacLoss,
                         ::testing::Values(LossCase{"all_multiples_of_4", 0, 0xFC, false},
                                           LossCase{"used_red_low_bit", 0, 0x81, true},
                                           LossCase{"used_blue_bit_1", 5, 0x02, true},
                                           LossCase{"unused_entry_low_bits", 6, 0x03, false},
                                           LossCase{"last_unused_entry_low_bits", 767, 0xFF, false}),
                         [](const auto& test) { return test.param.name; });

struct DetectCase {
  std::string name;
  Bytes head;
  PictureKind kind;
};

// Prints the name in place of the bytes, since head may hold a whole encoded file.
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

class Detect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detect, TellsTheKind) { EXPECT_EQ(vga_picture::DetectPicture(GetParam().head), GetParam().kind); }

// Just the four leading bytes; the version 0 and 3 cases show that these are enough for a PCX to
// be recognised.
Bytes PcxHead(std::uint8_t version, std::uint8_t encoding, std::uint8_t bits) { return {0x0A, version, encoding, bits}; }

// Versions 1 and 6 are refused with the same encoding and bits that pass with 0 and 3, so there
// the version byte alone decides. The cut and empty heads must give kUnknown even though they are
// shorter than the bytes looked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, Detect,
    ::testing::Values(DetectCase{"png_file", IndexedPng(Pattern(2), 1, 2), PictureKind::kPng},
                      DetectCase{"png_signature_alone", kPngSignature, PictureKind::kPng},
                      DetectCase{"png_signature_cut", Bytes(kPngSignature.begin(), kPngSignature.end() - 1),
                                 PictureKind::kUnknown},
                      DetectCase{"png_signature_damaged", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\r'}, PictureKind::kUnknown},
                      DetectCase{"pcx_file", EncodePcx(Pattern(2)), PictureKind::kPcx},
                      DetectCase{"pcx_version_0", PcxHead(0, 1, 8), PictureKind::kPcx},
                      DetectCase{"pcx_version_3", PcxHead(3, 1, 8), PictureKind::kPcx},
                      DetectCase{"pcx_version_1", PcxHead(1, 1, 8), PictureKind::kUnknown},
                      DetectCase{"pcx_version_6", PcxHead(6, 1, 8), PictureKind::kUnknown},
                      DetectCase{"pcx_not_rle", PcxHead(5, 0, 8), PictureKind::kUnknown},
                      DetectCase{"pcx_4_bits", PcxHead(5, 1, 4), PictureKind::kUnknown},
                      DetectCase{"pcx_head_cut", {0x0A, 5, 1}, PictureKind::kUnknown},
                      DetectCase{"empty", {}, PictureKind::kUnknown},
                      DetectCase{"text", {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!'}, PictureKind::kUnknown}),
    [](const auto& test) { return test.param.name; });

TEST(KindName, NamesEachKind) {
  EXPECT_EQ(vga_picture::KindName(PictureKind::kPng), "png");
  EXPECT_EQ(vga_picture::KindName(PictureKind::kPcx), "pcx");
  EXPECT_EQ(vga_picture::KindName(PictureKind::kUnknown), "unknown");
}

}  // namespace
