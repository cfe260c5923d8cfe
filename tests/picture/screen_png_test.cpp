// The programs' picture files: the PNG read back by libpng gives the renderer's dots, in an
// indexed image of the smallest bit depth, and an indexed picture's own indices and palette
// (refused when they do not agree); the font file found, read and refused with the
// message a user needs; the PNG written whole or not at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "picture_fixture.h"
#include "screen_png.h"

namespace {

using picture_fixture::Bytes;
namespace fs = std::filesystem;

class Scratch {
 public:
  Scratch() {
    path_ = fs::temp_directory_path() / ("picture_test." + std::to_string(::getpid()) + "." +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

dos_console::ConsoleFont TestFont() { return dos_console::ReadConsoleFont(picture_fixture::Psf1()).font; }

struct PngCase {
  const char* label;
  std::vector<std::uint8_t> attributes;  // the cells' attributes in turn, row by row
  int rows;
  int cellWidth;
  int bitDepth;  // the smallest that holds the colours the picture uses
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.label; }

class PngTest : public testing::TestWithParam<PngCase> {};

TEST_P(PngTest, ReadsBackAsTheRenderersDots) {
  const PngCase& c = GetParam();
  Bytes cells;
  for (int i = 0; i < c.rows * 80; ++i) {
    cells.push_back(static_cast<std::uint8_t>(i * 13));
    cells.push_back(c.attributes[static_cast<std::size_t>(i) % c.attributes.size()]);
  }
  const dos_console::ScreenPicture picture = dos_console::DrawScreenPicture(cells, TestFont(), {c.cellWidth, true});
  const Bytes png = screen_png::EncodePng(picture);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(int{png[24]}, c.bitDepth);  // the header's bit depth
  EXPECT_EQ(int{png[25]}, 3);           // and colour type: a palette
  const picture_fixture::DecodedPng decoded = picture_fixture::DecodePng(png);
  ASSERT_TRUE(decoded.ok);
  EXPECT_TRUE(decoded.indexed);
  ASSERT_EQ(decoded.width, picture.width);
  ASSERT_EQ(decoded.height, picture.height);
  ASSERT_EQ(decoded.dots.size(), picture.dots.size());
  for (std::size_t i = 0; i < decoded.dots.size(); ++i)
    ASSERT_EQ(decoded.dots[i], dos_console::kTextColours[picture.dots[i]]) << "dot " << i % 720 << "," << i / 720;
}

const PngCase kPngs[] = {
    {"OneColour", {0x77}, 25, 9, 1},
    {"TwoColours", {0x1E}, 25, 9, 1},
    {"FourColours", {0x1E, 0x4A}, 25, 9, 2},
    {"FiveColours", {0x1E, 0x4A, 0x4C}, 25, 8, 4},
    {"SixteenColours", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, 25, 9, 4},
    {"EveryAttributeTall", {}, 400, 9, 4},
};

std::vector<PngCase> PngCases() {
  std::vector<PngCase> cases(std::begin(kPngs), std::end(kPngs));
  for (int a = 0; a < 256; ++a) cases.back().attributes.push_back(static_cast<std::uint8_t>(a));
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngTest, testing::ValuesIn(PngCases()),
                         [](const auto& p) { return std::string(p.param.label); });

// An indexed picture (as a VGA picture) of a palette of `entries` colours, each its own; the dots
// run through every index.
struct IndexedCase {
  int entries;
  int bitDepth;  // the smallest that holds every entry
};

class IndexedPngTest : public testing::TestWithParam<IndexedCase> {};

TEST_P(IndexedPngTest, KeepsTheIndicesAndThePalette) {
  const IndexedCase& c = GetParam();
  const int width = 37;  // rows that end inside a byte at every depth below 8
  const int height = 11;
  Bytes palette;
  for (int e = 0; e < c.entries; ++e)
    for (const int v : {e, 255 - e, e * 3 % 256}) palette.push_back(static_cast<std::uint8_t>(v));
  Bytes indices;
  for (int k = 0; k < width * height; ++k) indices.push_back(static_cast<std::uint8_t>(k * 7 % c.entries));
  const Bytes png = screen_png::EncodeIndexedPng(width, height, indices, palette);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(int{png[24]}, c.bitDepth);
  EXPECT_EQ(int{png[25]}, 3);
  const picture_fixture::DecodedPng decoded = picture_fixture::DecodePng(png);
  ASSERT_TRUE(decoded.ok);
  EXPECT_TRUE(decoded.indexed);
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, height);
  for (std::size_t k = 0; k < indices.size(); ++k) {
    const std::size_t e = 3 * std::size_t{indices[k]};
    ASSERT_EQ(decoded.dots[k], std::uint32_t{palette[e]} << 16 | std::uint32_t{palette[e + 1]} << 8 | palette[e + 2])
        << "dot " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, IndexedPngTest,
                         testing::Values(IndexedCase{1, 1}, IndexedCase{2, 1}, IndexedCase{3, 2}, IndexedCase{16, 4},
                                         IndexedCase{17, 8}, IndexedCase{256, 8}),
                         [](const auto& p) { return std::to_string(p.param.entries); });

TEST(IndexedPng, WhatDoesNotAgreeGivesNothing) {
  const Bytes palette(6, 0x80);  // two entries
  EXPECT_TRUE(screen_png::EncodeIndexedPng(2, 2, Bytes{0, 1, 1, 2}, palette).empty());  // index past the palette
  EXPECT_TRUE(screen_png::EncodeIndexedPng(2, 2, Bytes{0, 1, 1}, palette).empty());     // too few dots
  EXPECT_TRUE(screen_png::EncodeIndexedPng(2, 2, Bytes(4, 0), Bytes{}).empty());        // no palette
  EXPECT_TRUE(screen_png::EncodeIndexedPng(2, 2, Bytes(4, 0), Bytes(3 * 257, 0)).empty());
  EXPECT_FALSE(screen_png::EncodeIndexedPng(2, 2, Bytes{0, 1, 1, 0}, palette).empty());
}

TEST(FontFile, IsReadPlainOrCompressed) {
  Scratch dir;
  WriteFile(dir.path() / "plain.psf", picture_fixture::Psf2());
  WriteFile(dir.path() / "packed.psf.gz", picture_fixture::Gzip(picture_fixture::Psf1()));
  const Bytes table = picture_fixture::GlyphTable();
  for (const char* name : {"plain.psf", "packed.psf.gz"}) {
    const screen_png::FontLoad load = screen_png::LoadFont((dir.path() / name).string());
    ASSERT_TRUE(load.ok) << load.problem;
    EXPECT_TRUE(std::equal(table.begin(), table.end(), load.font.glyphs.begin(), load.font.glyphs.end()));
  }
}

TEST(FontFile, ProblemsNameTheFileAndTheWayOut) {
  Scratch dir;
  const std::string missing = (dir.path() / "default8x16.psf.gz").string();
  // The default font missing: the package that installs it, and --font.
  const screen_png::FontLoad noDefault = screen_png::LoadFont("", missing);
  EXPECT_FALSE(noDefault.ok);
  EXPECT_EQ(noDefault.problem, missing + ": the console font is not installed (Debian's console-data package has it; "
                                         "or give another 8x16 PSF font with --font FILE)");
  // A font asked for by name that is not there.
  const screen_png::FontLoad noFont = screen_png::LoadFont(missing);
  EXPECT_EQ(noFont.problem, missing + ": cannot open: No such file or directory");
  // A font of the wrong size.
  const std::string small = (dir.path() / "small.psf").string();
  WriteFile(small, picture_fixture::Psf1({.height = 8}));
  EXPECT_EQ(screen_png::LoadFont(small).problem,
            small + ": not a console font of the text screen: its glyphs are 8x8 dots; the text screen takes 8x16");
  // A folder is no font.
  EXPECT_FALSE(screen_png::LoadFont(dir.path().string()).ok);
}

TEST(PngFile, IsWrittenWholeInPlace) {
  Scratch dir;
  const fs::path name = dir.path() / "art.png";
  WriteFile(name, Bytes(10000, 0x55));  // an older picture, replaced
  const Bytes png{0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_EQ(screen_png::WritePng(name.string(), png), "");
  EXPECT_EQ(ReadFile(name), png);
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"art.png"});
}

TEST(PngFile, NoFolderLeavesNothing) {
  Scratch dir;
  const fs::path name = dir.path() / "no-such-folder" / "art.png";
  EXPECT_EQ(screen_png::WritePng(name.string(), Bytes{1, 2, 3}),
            name.string() + ": cannot create a file in its folder: No such file or directory");
  EXPECT_TRUE(Listing(dir.path()).empty());
}

TEST(PngFile, DeviceIsNotReplaced) {
  EXPECT_EQ(screen_png::WritePng("/dev/full", Bytes{1, 2, 3}).rfind("/dev/full: cannot be replaced: ", 0), 0u);
}

}  // namespace
