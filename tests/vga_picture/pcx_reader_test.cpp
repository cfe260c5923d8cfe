// The PCX reader on files of the tests' own encoder: plain, padded lines, runs across lines, a
// window away from the origin, bytes before the palette; and the files it must refuse, each
// with its reason: the header's fields, the size, the bytes a line, the end palette, a run past
// the picture's data, data cut short and every cut of a file.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "pcx_reader.h"
#include "picture_files.h"

namespace {

using namespace picture_files;
using vga_picture::PcxFault;
using vga_picture::Picture;
using vga_picture::ReadPcx;

// Bars of one colour 100 dots long, so that runs cross line ends.
Picture Bars() {
  Picture picture = Pattern(256);
  for (std::size_t at = 0; at < vga_picture::kDots; ++at) picture.pixels[at] = static_cast<std::uint8_t>(at / 100 * 29);
  return picture;
}

struct ReadCase {
  std::string name;
  Picture picture;
  PcxShape shape;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

std::vector<ReadCase> ReadCases() {
  const auto shaped = [](auto change) {
    PcxShape shape;
    change(shape);
    return shape;
  };
  return {
      {"pattern_256_colours", Pattern(256), {}},
      {"one_index", OneIndex(0xC5), {}},
      {"bars", Bars(), {}},
      {"bars_runs_across_lines", Bars(), shaped([](PcxShape& s) { s.runsAcrossLines = true; })},
      {"one_index_runs_across_lines", OneIndex(7), shaped([](PcxShape& s) { s.runsAcrossLines = true; })},
      {"lines_of_322_bytes", Pattern(256), shaped([](PcxShape& s) { s.lineBytes = 322; })},
      {"lines_of_400_bytes_runs_across", Bars(), shaped([](PcxShape& s) {
         s.lineBytes = 400;
         s.runsAcrossLines = true;
       })},
      {"window_at_100_50", Pattern(40), shaped([](PcxShape& s) {
         s.xmin = 100;
         s.ymin = 50;
       })},
      {"bytes_before_the_palette", Pattern(256), shaped([](PcxShape& s) { s.gapBytes = 17; })},
  };
}

class PcxRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PcxRead, GivesThePicture) {
  const ReadCase& c = GetParam();
  const vga_picture::PcxReading r = ReadPcx(EncodePcx(c.picture, c.shape));
  ASSERT_EQ(r.fault, PcxFault::kNone) << FaultText(r);
  EXPECT_EQ(FaultText(r), "");
  ASSERT_EQ(r.picture.pixels.size(), vga_picture::kDots);
  EXPECT_TRUE(r.picture.pixels == c.picture.pixels);
  EXPECT_EQ(r.picture.palette, c.picture.palette);
  EXPECT_EQ(r.picture.paletteEntries, 256);
}

INSTANTIATE_TEST_SUITE_P(Made, PcxRead, ::testing::ValuesIn(ReadCases()), [](const auto& test) { return test.param.name; });

struct RefusalCase {
  std::string name;
  Bytes file;
  PcxFault fault;
  std::string text;
  std::size_t offset = 0;  // for the faults in the data
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

Bytes Shaped(void (*change)(PcxShape&)) {
  PcxShape shape;
  change(shape);
  return EncodePcx(Pattern(256), shape);
}

std::vector<RefusalCase> RefusalCases() {
  std::vector<RefusalCase> cases = {
      {"manufacturer_0Bh", Shaped([](PcxShape& s) { s.manufacturer = 0x0B; }), PcxFault::kNotPcx,
       "not a PCX file (its first byte is 0Bh, not 0Ah)"},
      {"version_3", Shaped([](PcxShape& s) { s.version = 3; }), PcxFault::kNotVersion5,
       "PCX version 3: only version 5 has the 256-colour palette of a VGA picture"},
      {"encoding_0", Shaped([](PcxShape& s) { s.encoding = 0; }), PcxFault::kNotRle,
       "PCX encoding 0: only the RLE encoding (1) is read"},
      {"4_bits", Shaped([](PcxShape& s) { s.bits = 4; }), PcxFault::kNotEightBits, "4 bits a pixel; a VGA picture has 8"},
      {"3_planes", Shaped([](PcxShape& s) { s.planes = 3; }), PcxFault::kNotOnePlane,
       "3 colour planes; a VGA picture has one plane of 8-bit indices"},
      {"width_321", Shaped([](PcxShape& s) { s.width = 321; }), PcxFault::kWrongSize,
       "the picture is 321 x 200 pixels; a VGA picture is 320 x 200"},
      {"height_199", Shaped([](PcxShape& s) { s.height = 199; }), PcxFault::kWrongSize,
       "the picture is 320 x 199 pixels; a VGA picture is 320 x 200"},
      {"header_65535x65535", Shaped([](PcxShape& s) { s.width = s.height = 65535; }), PcxFault::kWrongSize,
       "the picture is 65535 x 65535 pixels; a VGA picture is 320 x 200"},
      {"window_backwards", Shaped([](PcxShape& s) {
         s.xmin = 10;
         s.width = -5;
       }),
       PcxFault::kWrongSize, "the header gives no picture (its right or bottom edge is before its left or top edge)"},
      {"lines_of_321_bytes", Shaped([](PcxShape& s) { s.lineBytes = 321; }), PcxFault::kBadLineBytes,
       "321 bytes a line; a line of 320 pixels takes an even number of bytes, 320 or more"},
      {"lines_of_318_bytes", Shaped([](PcxShape& s) { s.lineBytes = 318; }), PcxFault::kBadLineBytes,
       "318 bytes a line; a line of 320 pixels takes an even number of bytes, 320 or more"},
  };
  const char kNoPalette[] =
      "the file does not end with a 256-colour palette (0Ch and 768 bytes): it is cut short, or not a picture of 256 "
      "colours";
  {
    Bytes file = EncodePcx(Pattern(256));
    file[file.size() - 769] = 0x0D;
    cases.push_back({"palette_mark_missing", file, PcxFault::kNoPalette, kNoPalette});
  }
  {
    Bytes file = EncodePcx(Pattern(256));
    file.pop_back();
    cases.push_back({"palette_one_byte_short", file, PcxFault::kNoPalette, kNoPalette});
  }
  {
    const Bytes file = EncodePcx(Pattern(2));
    cases.push_back({"header_only", Bytes(file.begin(), file.begin() + 128), PcxFault::kNoPalette, kNoPalette});
  }
  cases.push_back({"empty", {}, PcxFault::kTooShort, "the file is 0 bytes long, shorter than a PCX header (128 bytes)"});
  cases.push_back({"a_png_file", IndexedPng(Pattern(2), 1, 2), PcxFault::kNotPcx, "not a PCX file (its first byte is 89h, not 0Ah)"});
  {
    // One index coded as one stream: 1015 runs of 63 and a last one of 55, made one longer.
    PcxShape shape;
    shape.runsAcrossLines = true;
    Bytes file = EncodePcx(OneIndex(9), shape);
    const std::size_t last = kPcxHeaderBytes + 2 * 1015;
    if (file[last] != (0xC0 | 55)) throw std::logic_error("the encoder's runs are not the ones counted");
    file[last] += 1;
    cases.push_back({"run_past_the_end", file, PcxFault::kRunPastEnd,
                     "the run at byte " + std::to_string(last) + " goes past the end of the picture's data", last});
    // Lines padded to 322 bytes with the same index: 1022 runs of 63 and a last one of 14, made
    // as long as the others.
    shape.lineBytes = 322;
    shape.padValue = 9;
    file = EncodePcx(OneIndex(9), shape);
    const std::size_t end = file.size() - 769 - 2;
    if (file[end] != (0xC0 | 14)) throw std::logic_error("the encoder's runs are not the ones counted");
    file[end] = 0xC0 | 63;
    cases.push_back({"padded_run_past_the_end", file, PcxFault::kRunPastEnd,
                     "the run at byte " + std::to_string(end) + " goes past the end of the picture's data", end});
  }
  return cases;
}

class PcxRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PcxRefusal, SaysWhy) {
  const RefusalCase& c = GetParam();
  const vga_picture::PcxReading r = ReadPcx(c.file);
  EXPECT_EQ(r.fault, c.fault) << FaultText(r);
  EXPECT_EQ(FaultText(r), c.text);
  if (c.offset != 0) {
    EXPECT_EQ(r.offset, c.offset);
  }
  EXPECT_TRUE(r.picture.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(Made, PcxRefusal, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& test) { return test.param.name; });

// A picture whose file has no byte 0Ch anywhere, so that no cut can look like the end palette.
Picture NoMarkPicture() {
  Picture picture = Bars();
  for (std::uint8_t& v : picture.pixels)
    if (v == 0x0C) v = 0x0D;
  for (std::uint8_t& v : picture.palette)
    if (v == 0x0C) v = 0x0D;
  return picture;
}

// Every cut of a whole file: short of the header it is too short, after that it has no end
// palette.
TEST(PcxCut, EveryCutOfTheFileIsRefused) {
  const Bytes file = EncodePcx(NoMarkPicture());
  ASSERT_EQ(ReadPcx(file).fault, PcxFault::kNone);
  for (std::size_t length = 0; length < file.size(); ++length) {
    const vga_picture::PcxReading r = ReadPcx(std::span(file.data(), length));
    EXPECT_EQ(r.fault, length < 128 ? PcxFault::kTooShort : PcxFault::kNoPalette) << "cut at " << length;
  }
}

// The data cut at a table of lengths, the palette kept: the data ends where it was cut, even
// in the middle of a run's two bytes.
TEST(PcxCut, DataCutShortEndsWhereItWasCut) {
  for (const bool across : {false, true}) {
    PcxShape shape;
    shape.runsAcrossLines = across;
    const Picture picture = Bars();
    const Bytes data = PcxData(picture, shape);
    const Bytes whole = EncodePcx(picture, shape);
    for (const std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, data.size() / 2,
                                   data.size() / 2 + 1, data.size() - 2, data.size() - 1}) {
      Bytes file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kPcxHeaderBytes + keep));
      file.insert(file.end(), whole.end() - 769, whole.end());
      const vga_picture::PcxReading r = ReadPcx(file);
      EXPECT_EQ(r.fault, PcxFault::kDataCut) << "data cut to " << keep << ": " << FaultText(r);
      EXPECT_EQ(r.offset, kPcxHeaderBytes + keep);
      EXPECT_EQ(FaultText(r), "the picture's data ends at byte " + std::to_string(kPcxHeaderBytes + keep) +
                                  ", before its 200 lines are complete");
    }
  }
}

}  // namespace
