// The shared real pictures: each NAME.png, and each NAME.pcx where there is one, read gives the
// dots of NAME.raw and the colours of NAME.pal; a PCX that is not 320x200 is refused with its
// size.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "pcx_reader.h"
#include "picture_detect.h"
#include "picture_files.h"
#include "png_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace picture_files;

// Each .png or .pcx file in the shared folder becomes one test. The folder is listed when the
// suite is instantiated. Each test then reads its file with the reader its extension selects and
// compares the result with the .raw and .pal files of the same stem. A file named in kRefused must
// instead give exactly the fault text listed there. When no file is found, a single placeholder
// case carries the reason for skipping.
const fs::path kSourceRoot = VGA_PICTURE_SOURCE_ROOT;

struct SharedCase {
  std::string name;  // NAME.kind
  fs::path file;
  // Empty for a case that runs; otherwise the message the test skips with.
  std::string skip;
};

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

std::vector<SharedCase> SharedCases() {
  const fs::path folder = SharedPictureFolder(kSourceRoot);
  std::vector<SharedCase> cases;
  std::error_code error;
  // With the error_code overload, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string extension = entry.path().extension().string();
    // The match is case-sensitive. The dot is dropped and an underscore joins the parts, so a.png
    // becomes a_png: test names may hold only letters, digits and underscores.
    if (extension == ".png" || extension == ".pcx")
      cases.push_back({entry.path().stem().string() + "_" + extension.substr(1), entry.path(), ""});
  }
  // Directory order is unspecified; sorting keeps the tests in the same order from run to run.
  std::sort(cases.begin(), cases.end(), [](const SharedCase& a, const SharedCase& b) { return a.name < b.name; });
  if (cases.empty())
    cases.push_back({"shared_pictures", {},
                     "no shared pictures in " + folder.string() +
                         " (this clone has no ../shared/art beside it): they are left out"});
  return cases;
}

// The shared files that are no VGA picture, and why.
const std::map<std::string, std::string> kRefused = {
    {"jnb_menu_pcx", "the picture is 400 x 256 pixels; a VGA picture is 320 x 200"}};

class SharedPicture : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedPicture, GivesTheRawDotsAndPalette) {
  const SharedCase& c = GetParam();
  if (!c.skip.empty()) GTEST_SKIP() << c.skip;
  const Bytes file = ReadFileBytes(c.file);
  const bool png = c.file.extension() == ".png";
  EXPECT_EQ(vga_picture::DetectPicture(file), png ? vga_picture::PictureKind::kPng : vga_picture::PictureKind::kPcx);
  vga_picture::Picture picture;
  std::string fault;
  if (png) {
    vga_picture::PngReading r = vga_picture::ReadPng(file);
    fault = FaultText(r);
    picture = std::move(r.picture);
  } else {
    vga_picture::PcxReading r = vga_picture::ReadPcx(file);
    fault = FaultText(r);
    picture = std::move(r.picture);
    if (fault.empty()) {
      EXPECT_EQ(picture.paletteEntries, 256);
    }
  }
  // The key includes the kind, so a refusal covers one file and not its sibling of the other kind.
  if (const auto refused = kRefused.find(c.name); refused != kRefused.end()) {
    EXPECT_EQ(fault, refused->second);
    return;
  }
  ASSERT_EQ(fault, "");
  fs::path stem = c.file;
  const Bytes raw = ReadFileBytes(stem.replace_extension(".raw"));
  const Bytes pal = ReadFileBytes(stem.replace_extension(".pal"));
  ASSERT_EQ(raw.size(), vga_picture::kDots);
  ASSERT_EQ(pal.size(), 768u);
  // std::mismatch below is given no end for raw, so the sizes must be equal first.
  ASSERT_EQ(picture.pixels.size(), raw.size());
  const auto differ = std::mismatch(picture.pixels.begin(), picture.pixels.end(), raw.begin());
  EXPECT_TRUE(differ.first == picture.pixels.end()) << "dots differ from dot " << differ.first - picture.pixels.begin();
  // A PNG's palette may end after the last entry it uses; a PCX has all 256.
  const std::bitset<256> used = vga_picture::UsedEntries(picture);
  for (std::size_t entry = 0; entry < 256; ++entry) {
    if (!used[entry] && png) continue;
    // Three bytes per entry: entry 5 compares bytes 15 to 17.
    for (std::size_t c3 = 3 * entry; c3 < 3 * entry + 3; ++c3) EXPECT_EQ(picture.palette[c3], pal[c3]) << "entry " << entry;
  }
  EXPECT_LE(static_cast<std::size_t>(used.count()), static_cast<std::size_t>(picture.paletteEntries));
}

INSTANTIATE_TEST_SUITE_P(Shared, SharedPicture, ::testing::ValuesIn(SharedCases()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
