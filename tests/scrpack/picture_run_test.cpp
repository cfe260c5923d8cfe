// Whole runs of scrpack with --png: the picture of what its viewer shows (every cell of a raw
// screen dot for dot as VGA draws it with the tests' font, blinking or with --no-blink bright
// backgrounds; the colours --same-look rewrote looking as before; a tall piece as one tall
// picture), the report on standard error when the PNG is standard output, and the font or a
// failed write leaving nothing written.
#include <gtest/gtest.h>

#include <string>

#include "picture_fixture.h"
#include "psf_font.h"
#include "sauce_fixture.h"
#include "screen_picture.h"
#include "screen_source.h"
#include "scrpack_test_support.h"

namespace {

using namespace std::string_literals;
using scrpack_test::Bytes;
using scrpack_test::FolderListing;
using scrpack_test::ReadFileBytes;
using scrpack_test::RunScrpack;
using scrpack_test::ScratchDir;
using scrpack_test::WriteFileBytes;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Every attribute with characters that run through all 256.
Bytes EveryAttributeScreen() {
  Bytes screen;
  for (int i = 0; i < 2000; ++i) {
    screen.push_back(static_cast<std::uint8_t>(i * 11 + i / 256));
    screen.push_back(static_cast<std::uint8_t>(i));
  }
  return screen;
}

picture_fixture::DecodedPng ReadPng(const fs::path& path) { return picture_fixture::DecodePng(ReadFileBytes(path)); }

dos_console::ConsoleFont TestFont() { return dos_console::ReadConsoleFont(picture_fixture::Psf2()).font; }

void ExpectPicture(const picture_fixture::DecodedPng& png, const Bytes& cells, int cellWidth, bool bright) {
  const dos_console::ScreenPicture want = dos_console::DrawScreenPicture(cells, TestFont(), {cellWidth, bright});
  ASSERT_TRUE(png.ok);
  EXPECT_TRUE(png.indexed);
  ASSERT_EQ(png.width, want.width);
  ASSERT_EQ(png.height, want.height);
  for (std::size_t i = 0; i < want.dots.size(); ++i)
    ASSERT_EQ(png.dots[i], dos_console::kTextColours[want.dots[i]]) << "dot " << i % 720 << "," << i / 720;
}

struct RawCase {
  const char* label;
  std::vector<std::string> options;
  int cellWidth;
  bool brightBackgrounds;
};

void PrintTo(const RawCase& c, std::ostream* os) { *os << c.label; }

class RawPicture : public testing::TestWithParam<RawCase> {};

TEST_P(RawPicture, IsEveryCellAsVgaDrawsIt) {
  const RawCase& c = GetParam();
  ScratchDir dir;
  const Bytes screen = EveryAttributeScreen();
  WriteFileBytes(dir.path() / "screen.bin", screen);
  WriteFileBytes(dir.path() / "font.psf.gz", picture_fixture::Gzip(picture_fixture::Psf2()));
  std::vector<std::string> args{"screen.bin", "--png", "screen.png", "--font", "font.psf.gz"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const auto r = RunScrpack(dir.path(), args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(", screen.png ("), std::string::npos) << r.out;
  const picture_fixture::DecodedPng png = ReadPng(dir.path() / "screen.png");
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(png.width, 80 * c.cellWidth);
  ASSERT_EQ(png.height, 400);
  // Worked out from the font's rows, not by the renderer.
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < png.width; ++x) {
      const std::size_t cell = static_cast<std::size_t>(y / 16 * 80 + x / c.cellWidth);
      ASSERT_EQ(png.dots[static_cast<std::size_t>(y * png.width + x)],
                picture_fixture::CellDot(screen[2 * cell], screen[2 * cell + 1], x % c.cellWidth, y % 16, c.cellWidth,
                                         c.brightBackgrounds))
          << "dot " << x << "," << y;
    }
}

const RawCase kRaw[] = {
    {"Blinking", {}, 9, false},
    {"NoBlinkBrightBackgrounds", {"--no-blink"}, 9, true},
    {"EightDots", {"--png-dots", "8", "-c"}, 8, false},
};

INSTANTIATE_TEST_SUITE_P(Raw, RawPicture, testing::ValuesIn(kRaw), [](const auto& p) { return std::string(p.param.label); });

// iCE-colour art packed with --same-look: the viewer shows bright backgrounds, and so does the
// picture, which is the picture of the screen before the rewrite.
TEST(Picture, SameLookLooksTheSame) {
  ScratchDir dir;
  Bytes art = scrpack_test::ToBytes("\x1b[0;5;44;33m iCE \x1b[0;1;5;41m bright \x1b[0m\r\n\x1b[35m   \xDB\xDB plain\r\n");
  sauce_fixture::Fields fields;
  fields.flags = 1;
  const Bytes tail = sauce_fixture::Tail(fields);
  art.insert(art.end(), tail.begin(), tail.end());
  WriteFileBytes(dir.path() / "art.ans", art);
  WriteFileBytes(dir.path() / "font.psf", picture_fixture::Psf1());
  const auto r = RunScrpack(dir.path(), {"art.ans", "--same-look", "--png", "art.png", "--font", "font.psf"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const scrpack::SourceScreen screen = scrpack::ScreenFromInput(scrpack::InputKind::kAnsi, art);
  ExpectPicture(ReadPng(dir.path() / "art.png"), Bytes(screen.bytes.begin(), screen.bytes.end()), 9, true);
}

// --rows all: the piece as one picture, 16 dots a row.
TEST(Picture, TallPieceIsOneTallPicture) {
  ScratchDir dir;
  const std::string piece = scrpack_test::TallPiece(70);
  WriteFileBytes(dir.path() / "tall.ans", scrpack_test::ToBytes(piece));
  WriteFileBytes(dir.path() / "font.psf", picture_fixture::Psf1());
  const auto r = RunScrpack(dir.path(), {"tall.ans", "--rows", "all", "--png", "tall.png", "--font", "font.psf"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const scrpack::TallScreen tall = scrpack::TallScreenFromInput(scrpack::InputKind::kAnsi, scrpack_test::ToBytes(piece));
  ASSERT_GT(tall.rows, 60u);
  const picture_fixture::DecodedPng png = ReadPng(dir.path() / "tall.png");
  EXPECT_EQ(png.height, static_cast<int>(tall.rows) * 16);
  ExpectPicture(png, tall.bytes, 9, false);
}

// With - the PNG is standard output, the report goes to standard error.
TEST(Picture, DashPutsThePngOnStandardOutputAndTheReportOnStandardError) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "screen.bin", EveryAttributeScreen());
  WriteFileBytes(dir.path() / "font.psf", picture_fixture::Psf1());
  const auto file = RunScrpack(dir.path(), {"screen.bin", "--png", "screen.png", "--font", "font.psf"});
  ASSERT_EQ(file.exitCode, 0) << file.err;
  const auto dash = RunScrpack(dir.path(), {"screen.bin", "--png", "-", "--font", "font.psf"});
  ASSERT_EQ(dash.exitCode, 0) << dash.err;
  const Bytes png = ReadFileBytes(dir.path() / "screen.png");
  EXPECT_EQ(dash.out, std::string(png.begin(), png.end()));
  const std::string wrote = "screen.png (" + std::to_string(png.size()) + " bytes)";
  std::string report = file.out;
  report.replace(report.find(wrote), wrote.size(), "standard output (" + std::to_string(png.size()) + " bytes)");
  EXPECT_EQ(dash.err, report);
}

// scrpack with the fault shim preloaded, set up by faults.
scrpack_test::ProgramResult WithFaults(const fs::path& dir, const std::vector<std::string>& faults,
                                       const std::vector<std::string>& args) {
  std::vector<std::string> argv{"env", "LD_PRELOAD="s + SCRPACK_FAULT_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0"};
  argv.insert(argv.end(), faults.begin(), faults.end());
  argv.push_back(SCRPACK_PROGRAM);
  argv.insert(argv.end(), args.begin(), args.end());
  return scrpack_test::RunProgram(dir, argv);
}

// Nothing written when the font is missing or the PNG cannot be written: the include neither.
TEST(Picture, NoFontOrFailedWriteLeavesNothing) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "screen.bin", EveryAttributeScreen());
  WriteFileBytes(dir.path() / "font.psf", picture_fixture::Psf1());
  const Names inputs{"font.psf", "screen.bin"};

  const auto input = RunScrpack(dir.path(), {"screen.bin", "--png", "./screen.bin", "--font", "font.psf"});
  EXPECT_EQ(input.exitCode, 1);
  EXPECT_EQ(input.err, "scrpack: --png ./screen.bin would replace the input (see scrpack --help)\n");
  EXPECT_EQ(FolderListing(dir.path()), inputs);

  const auto noFont = RunScrpack(dir.path(), {"screen.bin", "-c", "--png", "s.png", "--font", "none.psf"});
  EXPECT_EQ(noFont.exitCode, 8);
  EXPECT_EQ(noFont.err, "scrpack: none.psf: cannot open: No such file or directory; nothing written\n");
  EXPECT_EQ(noFont.out, "");
  EXPECT_EQ(FolderListing(dir.path()), inputs);

  const auto full = WithFaults(dir.path(), {"FAULT_FILE=.s.png.part*", "FAULT_WRITE_AT=200"},
                               {"screen.bin", "-c", "--png", "s.png", "--font", "font.psf"});
  EXPECT_EQ(full.exitCode, 5);
  EXPECT_EQ(full.err, "scrpack: s.png: cannot write: No space left on device\n");
  EXPECT_TRUE(full.out.ends_with("nothing written\n")) << full.out;
  EXPECT_EQ(FolderListing(dir.path()), inputs);

  const auto device = scrpack_test::RunProgram(
      dir.path(), {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full", SCRPACK_PROGRAM, "screen.bin", "--png", "-", "--font", "font.psf"});
  EXPECT_EQ(device.exitCode, 5);
  EXPECT_TRUE(device.err.starts_with("scrpack: standard output: cannot write the PNG: No space left on device\n"))
      << device.err;
  EXPECT_TRUE(device.err.ends_with("nothing written\n")) << device.err;
  EXPECT_EQ(FolderListing(dir.path()), inputs);

  const auto closed = picture_fixture::RunIntoClosedPipe(
      dir.path().string(), {SCRPACK_PROGRAM, "screen.bin", "--png", "-", "--font", "font.psf"});
  EXPECT_EQ(closed.exitCode, 5);
  EXPECT_TRUE(closed.err.starts_with("scrpack: standard output: cannot write the PNG: Broken pipe\n")) << closed.err;
  EXPECT_EQ(FolderListing(dir.path()), inputs);
}

}  // namespace

namespace {

// The README's pictures of the samples are what scrpack draws of them with the system's font,
// dot for dot (demo.sh makes them again).
TEST(Picture, ReadmePicturesAreTheSamplesDrawn) {
  const fs::path system = "/usr/share/consolefonts/default8x16.psf.gz";
  if (!fs::exists(system)) GTEST_SKIP() << system << " is not installed (Debian package console-data)";
  for (const char* name : {"scrgrab-demo", "bbs-menu", "logo-art"}) {
    ScratchDir dir;
    const fs::path sample = scrpack_test::SourceRoot() / "samples" / (std::string(name) + ".ans");
    fs::copy_file(sample, dir.path() / "art.ans");
    const auto r = RunScrpack(dir.path(), {"art.ans", "--png", "art.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const picture_fixture::DecodedPng drawn = ReadPng(dir.path() / "art.png");
    const picture_fixture::DecodedPng shown = ReadPng(scrpack_test::SourceRoot() / "docs" / "pictures" / (std::string(name) + ".png"));
    ASSERT_TRUE(drawn.ok && shown.ok) << name;
    EXPECT_EQ(drawn.width, shown.width) << name;
    EXPECT_TRUE(drawn.dots == shown.dots) << name << ": docs/pictures/" << name << ".png is not what demo.sh draws";
  }
}

}  // namespace
