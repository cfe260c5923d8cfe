// The PNG reader on files libpng writes: indexed pictures at every depth, grey and truecolour
// pictures whose colours become a palette in the order they appear, alpha and tRNS; and the
// files it must refuse: too many colours, transparency, indices past the palette, other sizes,
// huge headers, bad CRCs, damaged data and every cut of a file.
#include <gtest/gtest.h>
#include <png.h>

#include <string>

#include "picture_files.h"
#include "png_reader.h"

namespace {

using namespace picture_files;
using vga_picture::Picture;
using vga_picture::PngFault;
using vga_picture::ReadPng;

// Dots are numbered row by row, 64000 in all, so dot (17, 3) is number 3 * 320 + 17 = 977. The
// cases below use this to reach a single dot.
constexpr std::size_t kDots = vga_picture::kDots;

// The picture's dots as grey or RGB(A) samples of the depth: each channel's value v written as
// v (8 bits), v << 8 with a low byte that differs dot by dot (16 bits), or v scaled down.
std::vector<std::uint16_t> Samples(const Picture& picture, int channels, int depth) {
  std::vector<std::uint16_t> samples;
  for (std::size_t at = 0; at < kDots; ++at) {
    const std::size_t entry = picture.pixels[at];
    for (int c = 0; c < channels; ++c) {
      const bool alpha = (channels == 2 && c == 1) || (channels == 4 && c == 3);
      // Grey pictures take the red component, so their palette should have three equal components.
      // Alpha is always full, and tests that need transparency change single samples afterwards.
      const std::uint16_t v = alpha ? 255 : picture.palette[3 * entry + static_cast<std::size_t>(channels < 3 ? 0 : c)];
      if (depth == 16)
        samples.push_back(static_cast<std::uint16_t>(v << 8 | (alpha ? 0xFF : at * 7 & 0xFF)));
      else
        samples.push_back(static_cast<std::uint16_t>(v / (255 / ((1 << depth) - 1))));
    }
  }
  return samples;
}

// A pattern of grey levels: entry i is level (top - i) of the depth, as 8 bits.
Picture GreyPattern(int colours, int depth) {
  Picture picture = Pattern(colours);
  const int top = (1 << std::min(depth, 8)) - 1;
  for (int i = 0; i < colours; ++i) {
    // With 3 colours at 2 bits, top is 3 and the levels 3, 2, 1 become 255, 170 and 85, which
    // Samples turns back into 3, 2, 1.
    const auto v = static_cast<std::uint8_t>((top - i) * (255 / top));
    for (int c = 0; c < 3; ++c) picture.palette[3 * static_cast<std::size_t>(i) + static_cast<std::size_t>(c)] = v;
  }
  return picture;
}

// Returns the shape rather than the file, so that a case can change a sample, interlacing or
// transparency before WritePng. The palette stays empty, so this is for the grey and RGB types
// only.
PngShape ColourShape(const Picture& picture, int colourType, int depth) {
  PngShape shape;
  shape.colourType = colourType;
  shape.bitDepth = depth;
  const int channels = colourType == PNG_COLOR_TYPE_GRAY ? 1 : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                       : colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
  shape.samples = Samples(picture, channels, depth);
  return shape;
}

// The same shape that IndexedPng writes, handed out so that a case can add alphas or interlacing
// first.
PngShape IndexedShape(const Picture& picture, int depth, int entries) {
  PngShape shape;
  shape.bitDepth = depth;
  shape.palette.assign(picture.palette.begin(), picture.palette.begin() + 3 * entries);
  shape.samples.assign(picture.pixels.begin(), picture.pixels.end());
  return shape;
}

// Changes the count alone; the colours of the added entries stay as the picture has them.
Picture WithEntries(Picture picture, int entries) {
  picture.paletteEntries = entries;
  return picture;
}

// One file and the exact picture the reader should give for it; the name becomes part of the
// test's name.
struct ReadCase {
  std::string name;
  Bytes file;
  Picture expected;
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it the whole case
// would be dumped as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// The files are built when GoogleTest expands the parameters, before the first test runs, so an
// exception from WritePng here stops the whole program and not just one case.
std::vector<ReadCase> ReadCases() {
  std::vector<ReadCase> cases;
  cases.push_back({"indexed_8_bits_256_entries", IndexedPng(Pattern(256), 8, 256), Pattern(256)});
  cases.push_back({"indexed_8_bits_5_entries", IndexedPng(Pattern(5), 8, 5), Pattern(5)});
  cases.push_back({"indexed_4_bits", IndexedPng(Pattern(16), 4, 16), Pattern(16)});
  // Three entries at 2 bits leave index 3 without a colour, but no dot uses it.
  cases.push_back({"indexed_2_bits_3_entries", IndexedPng(Pattern(3), 2, 3), Pattern(3)});
  cases.push_back({"indexed_1_bit", IndexedPng(Pattern(2), 1, 2), Pattern(2)});
  {
    PngShape shape = IndexedShape(Pattern(200), 8, 200);
    shape.interlaced = true;
    cases.push_back({"indexed_interlaced", WritePng(shape), Pattern(200)});
  }
  {
    // A transparent entry no dot uses does not matter.
    PngShape shape = IndexedShape(Pattern(4), 8, 5);
    // The dots use indices 0 to 3 and only entry 4 has alpha 0. The reading must still count 5
    // entries, which is why the expected picture is changed by WithEntries.
    shape.alphas = {255, 255, 255, 255, 0};
    cases.push_back({"indexed_unused_entry_transparent", WritePng(shape), WithEntries(Pattern(4), 5)});
  }
  // Exactly 256 colours, the most that fit. The file has no palette, so the result equals
  // Pattern(256) only if colours are numbered as they first appear.
  cases.push_back({"rgb_256_colours", WritePng(ColourShape(Pattern(256), PNG_COLOR_TYPE_RGB, 8)), Pattern(256)});
  cases.push_back({"rgb_1_colour", WritePng(ColourShape(Pattern(1), PNG_COLOR_TYPE_RGB, 8)), Pattern(1)});
  cases.push_back({"rgba_opaque", WritePng(ColourShape(Pattern(100), PNG_COLOR_TYPE_RGB_ALPHA, 8)), Pattern(100)});
  // The low bytes differ dot by dot: 16-bit colours that are one colour at 8 bits.
  cases.push_back({"rgb_16_bits", WritePng(ColourShape(Pattern(50), PNG_COLOR_TYPE_RGB, 16)), Pattern(50)});
  cases.push_back({"rgba_16_bits", WritePng(ColourShape(Pattern(7), PNG_COLOR_TYPE_RGB_ALPHA, 16)), Pattern(7)});
  {
    PngShape shape = ColourShape(Pattern(64), PNG_COLOR_TYPE_RGB, 8);
    // The order that counts is that of the finished picture, not of the file. The first Adam7 pass
    // holds every eighth dot, so numbering colours as they arrive would give the colour of dot (8,
    // 0) index 1 instead of 8.
    shape.interlaced = true;
    cases.push_back({"rgb_interlaced", WritePng(shape), Pattern(64)});
  }
  {
    PngShape shape = ColourShape(Pattern(9), PNG_COLOR_TYPE_RGB, 8);
    // No entry matches (1, 2, 3): the one with blue 3 has red 3 * 37 + 5 = 116.
    shape.transparentColour = std::array<std::uint16_t, 3>{1, 2, 3};
    cases.push_back({"rgb_transparent_colour_unused", WritePng(shape), Pattern(9)});
  }
  cases.push_back({"grey_8_bits", WritePng(ColourShape(GreyPattern(256, 8), PNG_COLOR_TYPE_GRAY, 8)), GreyPattern(256, 8)});
  cases.push_back({"grey_4_bits", WritePng(ColourShape(GreyPattern(16, 4), PNG_COLOR_TYPE_GRAY, 4)), GreyPattern(16, 4)});
  cases.push_back({"grey_2_bits", WritePng(ColourShape(GreyPattern(3, 2), PNG_COLOR_TYPE_GRAY, 2)), GreyPattern(3, 2)});
  cases.push_back({"grey_1_bit", WritePng(ColourShape(GreyPattern(2, 1), PNG_COLOR_TYPE_GRAY, 1)), GreyPattern(2, 1)});
  // The 120 levels run from 255 down to 136, and the low bytes vary, so only the high bytes may
  // decide which dots are equal.
  cases.push_back({"grey_16_bits", WritePng(ColourShape(GreyPattern(120, 8), PNG_COLOR_TYPE_GRAY, 16)), GreyPattern(120, 8)});
  cases.push_back({"grey_alpha_opaque", WritePng(ColourShape(GreyPattern(30, 8), PNG_COLOR_TYPE_GRAY_ALPHA, 8)),
                   GreyPattern(30, 8)});
  {
    PngShape shape = ColourShape(GreyPattern(100, 8), PNG_COLOR_TYPE_GRAY, 8);
    // Level 0 is marked transparent, but the darkest of the 100 levels is 255 - 99 = 156.
    shape.transparentGrey = 0;
    cases.push_back({"grey_transparent_level_unused", WritePng(shape), GreyPattern(100, 8)});
  }
  return cases;
}

class PngRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PngRead, GivesThePicture) {
  const ReadCase& c = GetParam();
  const vga_picture::PngReading r = ReadPng(c.file);
  // Stops here on a fault, as the picture is only worth comparing after a good read. The fault
  // text is printed to explain a failure.
  ASSERT_EQ(r.fault, PngFault::kNone) << FaultText(r);
  EXPECT_EQ(FaultText(r), "");
  EXPECT_EQ(r.warnings, std::vector<std::string>{});
  ASSERT_EQ(r.picture.pixels.size(), kDots);
  // Compared as one truth value, so a mismatch does not print the dots.
  EXPECT_TRUE(r.picture.pixels == c.expected.pixels);
  EXPECT_EQ(r.picture.paletteEntries, c.expected.paletteEntries);
  // Compares the whole palette, so the entries past paletteEntries must match the expected picture
  // as well.
  EXPECT_EQ(r.picture.palette, c.expected.palette);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Made, PngRead, ::testing::ValuesIn(ReadCases()),
                         [](const auto& test) { return test.param.name; });

// A file the reader must refuse, with the fault and the message it must give. The text is the full
// message unless textStartsOnly is set.
struct RefusalCase {
  std::string name;
  Bytes file;
  PngFault fault;
  std::string text;
  bool textStartsOnly = false;  // libpng's own words follow
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Gives a signature and an IHDR chunk with a correct CRC, 33 bytes in all. The values are not
// checked, so headers that libpng would refuse to write can be made, and the reader has to object
// to the values and not to the CRC.
Bytes Header(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colourType) {
  Bytes ihdr;
  for (const std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> shift & 0xFF));
  ihdr.insert(ihdr.end(), {depth, colourType, 0, 0, 0});
  Bytes png = kPngSignature;
  const Bytes chunk = PngChunk("IHDR", ihdr);
  png.insert(png.end(), chunk.begin(), chunk.end());
  return png;
}

// Takes the first file by value, so the caller's own bytes stay as they were and calls can be
// nested.
Bytes Append(Bytes png, const Bytes& more) {
  png.insert(png.end(), more.begin(), more.end());
  return png;
}

// A small PNG: 320x200 dots of one index, at 1 bit.
Bytes SmallPng() { return IndexedPng(OneIndex(0), 1, 2); }

std::vector<RefusalCase> RefusalCases() {
  std::vector<RefusalCase> cases;
  {
    PngShape shape = ColourShape(Pattern(256), PNG_COLOR_TYPE_RGB, 8);
    // Dot (300, 0) had entry 144 with green 248; it becomes (1, 248, 232). The only entry with
    // blue 232 has red 141, so this colour is new, while entry 144 still appears at (144, 0).
    shape.samples[3 * 300 + 2] = 1000 & 0xFF;  // a 257th colour at (300, 0)
    shape.samples[3 * 300] = 1;
    cases.push_back({"rgb_257_colours", WritePng(shape), PngFault::kTooManyColours,
                     "the picture has 257 colours; a VGA picture has at most 256"});
  }
  {
    PngShape shape;
    shape.colourType = PNG_COLOR_TYPE_RGB;
    // Red and green together hold the dot's number, so all 64000 colours differ. The expected
    // message gives the full count, so the reader has to go on counting after the 257th.
    for (std::size_t at = 0; at < kDots; ++at)
      shape.samples.insert(shape.samples.end(), {static_cast<std::uint16_t>(at >> 8), static_cast<std::uint16_t>(at & 0xFF), 0});
    cases.push_back({"rgb_every_dot_a_colour", WritePng(shape), PngFault::kTooManyColours,
                     "the picture has 64000 colours; a VGA picture has at most 256"});
  }
  {
    PngShape shape = ColourShape(Pattern(3), PNG_COLOR_TYPE_RGB_ALPHA, 8);
    // The alpha sample of dot (17, 3). 254 is one step below opaque, so nearly opaque must be
    // refused too.
    shape.samples[4 * (3 * 320 + 17) + 3] = 254;
    cases.push_back({"rgba_one_dot_not_opaque", WritePng(shape), PngFault::kNotOpaque,
                     "the pixel at (17, 3) is not opaque; a VGA picture has no transparency"});
  }
  {
    PngShape shape = ColourShape(GreyPattern(3, 8), PNG_COLOR_TYPE_GRAY_ALPHA, 16);
    // The very last alpha sample of the picture, which shows that the check reaches the end.
    shape.samples[2 * (199 * 320 + 319) + 1] = 0;
    cases.push_back({"grey_alpha_16_bits_last_dot_transparent", WritePng(shape), PngFault::kNotOpaque,
                     "the pixel at (319, 199) is not opaque; a VGA picture has no transparency"});
  }
  {
    PngShape shape = IndexedShape(Pattern(4), 8, 4);
    // A tRNS chunk may be shorter than the palette, and entries without an alpha are opaque. Entry
    // 1 is the only one that is not, and its first dot is (1, 0).
    shape.alphas = {255, 128};
    cases.push_back({"indexed_used_entry_transparent", WritePng(shape), PngFault::kNotOpaque,
                     "the pixel at (1, 0) is not opaque; a VGA picture has no transparency"});
  }
  {
    const Picture picture = Pattern(9);
    PngShape shape = ColourShape(picture, PNG_COLOR_TYPE_RGB, 8);
    // Bytes 6 to 8 are the colour of entry 2, which first appears at (2, 0).
    shape.transparentColour = std::array<std::uint16_t, 3>{picture.palette[6], picture.palette[7], picture.palette[8]};
    cases.push_back({"rgb_transparent_colour_used", WritePng(shape), PngFault::kNotOpaque,
                     "the pixel at (2, 0) is not opaque; a VGA picture has no transparency"});
  }
  {
    // Entries 0 to 3 have levels 3, 2, 1, 0, so the first dot of level 0 is (3, 0). The
    // transparent grey is given at the file's own depth, not scaled to 8 bits.
    PngShape shape = ColourShape(GreyPattern(4, 2), PNG_COLOR_TYPE_GRAY, 2);
    shape.transparentGrey = 0;  // level 0 is entry 3's
    cases.push_back({"grey_transparent_level_used", WritePng(shape), PngFault::kNotOpaque,
                     "the pixel at (3, 0) is not opaque; a VGA picture has no transparency"});
  }
  // Two bits can hold index 3 although the palette ends at entry 2. The top row starts 0, 1, 2, 3,
  // so (3, 0) is the first dot at fault.
  cases.push_back({"index_past_palette", IndexedPng(Pattern(4), 2, 3), PngFault::kIndexPastPalette,
                   "the pixel at (3, 0) has colour index 3, past the palette's 3 entries"});
  // One dot too narrow, one line too many, double size and a single dot. These are complete and
  // valid files, so only their size can be the reason for refusal.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{319, 200}, {320, 201}, {640, 400}, {1, 1}}) {
    PngShape shape;
    shape.width = w;
    shape.height = h;
    shape.bitDepth = 1;
    shape.palette = {0, 0, 0, 255, 255, 255};
    shape.samples.assign(static_cast<std::size_t>(w * h), 1);
    cases.push_back({"size_" + std::to_string(w) + "x" + std::to_string(h), WritePng(shape), PngFault::kWrongSize,
                     "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; a VGA picture is 320 x 200"});
  }
  // Follows the handmade headers so that the files have an IDAT and an IEND chunk. It holds
  // nowhere near the data such sizes need, so the wrong size has to be found from the header
  // alone.
  const Bytes tail = Append(PngChunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}), PngChunk("IEND", {}));
  cases.push_back({"header_65535x65535", Append(Header(65535, 65535, 8, 0), tail), PngFault::kWrongSize,
                   "the picture is 65535 x 65535 pixels; a VGA picture is 320 x 200"});
  // The greatest width PNG allows. With four channels of 16 bits a row would take 8 bytes a dot,
  // about 16 GiB, so the size must be judged before any row is allocated.
  cases.push_back({"header_widest", Append(Header(0x7FFFFFFF, 1, 16, 6), tail), PngFault::kWrongSize,
                   "the picture is 2147483647 x 1 pixels; a VGA picture is 320 x 200"});
  // A width of 0 is not valid in PNG, so this is a damaged file and not one of the wrong size. The
  // rest of the message is libpng's, hence only its start is compared.
  cases.push_back({"header_width_0", Append(Header(0, 200, 8, 0), tail), PngFault::kDamaged, "a damaged PNG file: ", true});
  cases.push_back({"header_bad_depth", Append(Header(320, 200, 7, 3), tail), PngFault::kDamaged, "a damaged PNG file: ",
                   true});
  cases.push_back({"no_image_data", Append(Header(320, 200, 8, 0), PngChunk("IEND", {})), PngFault::kDamaged,
                   "a damaged PNG file: ", true});
  cases.push_back({"empty", {}, PngFault::kNotPng, "not a PNG file (it does not start with the PNG signature)"});
  // A valid picture file of another format: its first byte is 0x0A, not 0x89.
  cases.push_back({"a_pcx_file", EncodePcx(OneIndex(0)), PngFault::kNotPng,
                   "not a PNG file (it does not start with the PNG signature)"});
  {
    Bytes png = SmallPng();
    // Skips length and type (8 bytes) and the 13 data bytes to the last byte of the CRC. Flipping
    // a bit always makes the CRC differ from the data.
    png[FindChunk(png, "IHDR") + 8 + 13 + 3] ^= 1;
    cases.push_back({"bad_crc_in_ihdr", png, PngFault::kDamaged, "a damaged PNG file: IHDR: CRC error"});
  }
  {
    Bytes png = SmallPng();
    const std::size_t idat = FindChunk(png, "IDAT");
    // Reads only the lowest byte of the length, which is enough while the IDAT data stays under
    // 256 bytes. A single-colour picture at 1 bit compresses well below that.
    const std::size_t length = png[idat + 3];
    // The first CRC byte comes right after the data, so the compressed data stays intact and only
    // the checksum fails.
    png[idat + 8 + length] ^= 0x80;
    cases.push_back({"bad_crc_in_idat", png, PngFault::kDamaged, "a damaged PNG file: IDAT: CRC error"});
  }
  {
    // The compressed data garbled, its CRC made good again.
    const Bytes good = IndexedPng(Pattern(256), 8, 256);
    const std::size_t idat = FindChunk(good, "IDAT");
    const std::size_t length = std::size_t{good[idat + 2]} << 8 | good[idat + 3];
    Bytes data(good.begin() + static_cast<std::ptrdiff_t>(idat + 8),
               good.begin() + static_cast<std::ptrdiff_t>(idat + 8 + length));
    // The first two bytes, the zlib header, are kept so that the fault lies inside the compressed
    // stream. Each byte touched does change: b * 13 + 7 equals b modulo 256 only if 12 * b is odd,
    // which cannot be.
    for (std::size_t at = 2; at < data.size(); at += 5) data[at] = static_cast<std::uint8_t>(data[at] * 13 + 7);
    Bytes png(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(idat));
    // PngChunk computes a new CRC for the garbled data, so the CRC check passes and the
    // decompressor has to find the damage. The rest of the file resumes 12 + length bytes after
    // the start of the old chunk.
    png = Append(Append(png, PngChunk("IDAT", data)),
                 Bytes(good.begin() + static_cast<std::ptrdiff_t>(idat + 12 + length), good.end()));
    cases.push_back({"garbled_idat", png, PngFault::kDamaged, "a damaged PNG file: ", true});
  }
  return cases;
}

class PngRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PngRefusal, SaysWhy) {
  const RefusalCase& c = GetParam();
  const vga_picture::PngReading r = ReadPng(c.file);
  EXPECT_EQ(r.fault, c.fault) << FaultText(r);
  if (c.textStartsOnly) {
    // Comparing with substr also copes with a message shorter than the expected start: it yields
    // what is there and the test fails normally.
    EXPECT_EQ(FaultText(r).substr(0, c.text.size()), c.text);
    EXPECT_FALSE(r.libpngText.empty());
  } else {
    EXPECT_EQ(FaultText(r), c.text);
  }
  // A refused file must not leave a partly read picture behind, even when the fault is only found
  // at the last dot.
  EXPECT_TRUE(r.picture.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(Made, PngRefusal, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& test) { return test.param.name; });

// Every cut of a small file, and cuts of a larger one: the signature's cuts are no PNG, every
// other is cut short, whichever chunk it falls in.
TEST(PngCut, EveryCutIsCutShort) {
  const Bytes small = SmallPng();
  const Bytes large = WritePng(ColourShape(Pattern(256), PNG_COLOR_TYPE_RGB, 8));
  // Both files must read well when whole, or a refusal of their cuts would prove nothing.
  ASSERT_EQ(ReadPng(small).fault, PngFault::kNone);
  ASSERT_EQ(ReadPng(large).fault, PngFault::kNone);
  // Each cut is a pointer and a length, so the files are not copied; small and large must outlive
  // the list.
  std::vector<std::pair<const Bytes*, std::size_t>> cuts;
  // The full length is left out, as that file is valid.
  for (std::size_t length = 0; length < small.size(); ++length) cuts.emplace_back(&small, length);
  // 8 leaves the signature alone, 20 falls inside IHDR, 33 is right after it and 45 is in the
  // chunk that follows. IEND is the last 12 bytes, so the final three cuts take one byte more than
  // it, exactly it, and its last CRC byte.
  for (const std::size_t length : {std::size_t{8}, std::size_t{20}, std::size_t{33}, std::size_t{45}, large.size() / 3,
                                   large.size() / 2, large.size() - 13, large.size() - 12, large.size() - 1})
    cuts.emplace_back(&large, length);
  for (const auto& [file, length] : cuts) {
    const vga_picture::PngReading r = ReadPng(std::span(file->data(), length));
    // Fewer than 8 bytes cannot hold the signature, so such a file is not known to be a PNG at
    // all; from 8 on the signature is complete.
    if (length < 8) {
      EXPECT_EQ(r.fault, PngFault::kNotPng) << "cut at " << length;
    } else {
      EXPECT_EQ(r.fault, PngFault::kCutShort) << "cut at " << length << " of " << file->size() << ": " << FaultText(r);
      EXPECT_EQ(FaultText(r), "the file is cut short: it ends before its IEND chunk");
    }
  }
}

// Bytes after the IEND chunk are not the picture's; a damaged ancillary chunk is skipped with a
// warning that comes back in the reading, and nothing is printed.
TEST(PngExtras, TrailingBytesAndWarnings) {
  const Bytes png = IndexedPng(Pattern(16), 4, 16);
  const vga_picture::PngReading trailing = ReadPng(Append(png, {1, 2, 3, 4, 5}));
  ASSERT_EQ(trailing.fault, PngFault::kNone) << FaultText(trailing);
  EXPECT_TRUE(trailing.picture.pixels == Pattern(16).pixels);

  const std::size_t idat = FindChunk(png, "IDAT");
  Bytes text = PngChunk("tEXt", {'T', 'i', 't', 'l', 'e', 0, 'x'});
  // Flips a bit in the last CRC byte. The lower-case first letter of tEXt marks the chunk as
  // ancillary, so a reader may do without it.
  text.back() ^= 1;
  Bytes damaged(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(idat));
  // The chunk goes in just before IDAT, so the reader meets it before the image data and has to
  // carry on past it.
  damaged = Append(Append(damaged, text), Bytes(png.begin() + static_cast<std::ptrdiff_t>(idat), png.end()));
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const vga_picture::PngReading r = ReadPng(damaged);
  // Fetching the captured text also ends the capture. Both are fetched before the ASSERT below,
  // which may leave the test early and would otherwise leave the streams redirected.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(r.fault, PngFault::kNone) << FaultText(r);
  EXPECT_TRUE(r.picture.pixels == Pattern(16).pixels);
  // Exactly one warning, in libpng's words with the chunk's name in front, so the caller can learn
  // of the damage although the read succeeded.
  EXPECT_EQ(r.warnings, std::vector<std::string>{"tEXt: CRC error"});
}

}  // namespace
