// Whole runs of scrgrab with --png: the picture of the captured screen (read back by libpng, dot
// for dot the screen drawn with the tests' font, blinking or with the bright backgrounds a SAUCE
// record asks for), IMAGE.ASM and the console text as without it; the font refused before anything
// is done; the PNG never left half written, on a full disk, a full device or a closed pipe.
#include <gtest/gtest.h>

#include <string>

#include "picture_fixture.h"
#include "psf_font.h"
#include "sauce_fixture.h"
#include "screen_picture.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;
using scrgrab_test::Bytes;
using scrgrab_test::kArt;
using scrgrab_test::ReadFileBytes;
using scrgrab_test::RunProgram;
using scrgrab_test::ScratchDir;
using scrgrab_test::Text;
using scrgrab_test::WriteFileBytes;
namespace fs = std::filesystem;

// Directory iteration has no fixed order, so the names are sorted to compare equal to a
// written-out list. The order is by byte value, which puts IMAGE.ASM before art.ans. Names that
// begin with a dot are returned too, so a temporary file left behind would show up here.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The program's path goes in front of the arguments, and the run is tied to the scratch folder, so
// bare names such as art.ans mean files in it.
scrgrab_test::ProgramResult Scrgrab(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{scrgrab_test::ProgramPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(dir, argv);
}

// Art whose blinking cells show whether bit 7 blinks: a blinking red-on-blue field.
const std::string kBlinkArt = kArt + "\x1b[0;5;31;44m\xDB blink \x1b[0m";

// Flag bit 0 of a SAUCE record asks for iCE colours: bit 7 of an attribute then means a bright
// background instead of blinking. The record goes behind the art, whose own bytes stay as they
// are.
Bytes WithIceRecord(const std::string& art) {
  Bytes bytes = scrgrab_test::ToBytes(art);
  sauce_fixture::Fields fields;
  fields.flags = 1;
  const Bytes tail = sauce_fixture::Tail(fields);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// cellWidth and brightBackgrounds are not passed to the program; the expected picture is drawn
// with them. They have to agree with args and with the record inside art, so a new case must set
// both sides together.
struct PictureCase {
  const char* label;
  Bytes art;
  std::vector<std::string> args;  // around the art's name, art.ans
  int cellWidth;
  bool brightBackgrounds;
};

// GoogleTest finds this overload through the namespace of PictureCase; without it a failing case
// would be printed as the raw bytes of the struct.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.label; }

class PictureRun : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureRun, ShowsTheCapturedScreenAndChangesNothingElse) {
  const PictureCase& c = GetParam();
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", c.art);
  WriteFileBytes(dir.path() / "font.psf", picture_fixture::Psf1());
  // The run without --png supplies the reference: its listing, console text and standard error are
  // what the run with the picture must repeat.
  const auto plain = Scrgrab(dir.path(), {"art.ans"});
  ASSERT_EQ(plain.exitCode, 0);
  const Bytes listing = ReadFileBytes(dir.path() / "IMAGE.ASM");
  // If the old listing stayed, it could pass for the second run's when that run wrote none.
  fs::remove(dir.path() / "IMAGE.ASM");

  const auto run = Scrgrab(dir.path(), c.args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, plain.err);
  EXPECT_EQ(Text(run.out), Text(plain.out));
  EXPECT_EQ(ReadFileBytes(dir.path() / "IMAGE.ASM"), listing);

  const dos_console::ConsoleFont font = dos_console::ReadConsoleFont(picture_fixture::Psf1()).font;
  // The expected picture is built in the test process from the art and the font bytes, not from
  // anything the program wrote.
  const Bytes cells = scrgrab_test::ScreenMemory(scrgrab_test::DisplayedScreen(c.art));
  const dos_console::ScreenPicture want = dos_console::DrawScreenPicture(cells, font, {c.cellWidth, c.brightBackgrounds});
  const picture_fixture::DecodedPng png = picture_fixture::DecodePng(ReadFileBytes(dir.path() / "art.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_TRUE(png.indexed);
  // The size is settled before the dots are compared, since the loop below uses one index for both
  // pictures. The height is 25 rows of 16 dots; the width is 720 for nine-dot cells and 640 for
  // eight-dot cells.
  ASSERT_EQ(png.width, 80 * c.cellWidth);
  ASSERT_EQ(png.height, 400);
  // The drawn picture holds colour numbers and the decoded PNG holds RGB values, so kTextColours
  // translates between them.
  for (std::size_t i = 0; i < want.dots.size(); ++i)
    ASSERT_EQ(png.dots[i], dos_console::kTextColours[want.dots[i]]) << "dot " << i % 720 << "," << i / 720;
  // The blinking field: a dot of the blank at row 4 column 21: blue, or
  // bright blue for iCE colours.
  const std::size_t dot = static_cast<std::size_t>(4 * 16 * png.width + 21 * c.cellWidth + 3);
  // With nine-dot cells the index is 4 * 16 * 720 + 21 * 9 + 3 = 46272, a dot on the top line of
  // that cell. The colours are written out here, so this check still holds the picture to account
  // if DrawScreenPicture itself changes.
  EXPECT_EQ(png.dots[dot], c.brightBackgrounds ? 0x5555FFu : 0x0000AAu);
}

// The cases also vary how options are given: before or after the art's name, with the value as the
// next word or behind an equals sign. The first and third differ in the record, not in the art's
// text, so the brighter background comes from the record.
const PictureCase kPictures[] = {
    {"NineDots", scrgrab_test::ToBytes(kBlinkArt), {"--png", "art.png", "--font", "font.psf", "art.ans"}, 9, false},
    {"EightDotsAfterTheName", scrgrab_test::ToBytes(kBlinkArt), {"art.ans", "--png-dots", "8", "--font=font.psf", "--png=art.png"}, 8, false},
    {"IceRecordBrightensBackgrounds", WithIceRecord(kBlinkArt), {"--font", "font.psf", "--png", "art.png", "art.ans"}, 9, true},
};

// GoogleTest wants parameter names that are unique in the suite and made of letters, digits and
// underscores; labels must keep to that.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureRun, testing::ValuesIn(kPictures),
                         [](const auto& p) { return std::string(p.param.label); });

// With - the PNG is standard output, alone: the console's bytes do not go there.
TEST(PictureRuns, DashWritesThePngAloneToStandardOutput) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", scrgrab_test::ToBytes(kArt));
  // The font is a gzipped PSF2 file here, where the cases above load a plain PSF1.
  WriteFileBytes(dir.path() / "font.psf", picture_fixture::Gzip(picture_fixture::Psf2()));
  // This run writes the same picture to a file, as the reference for the bytes on standard output.
  ASSERT_EQ(Scrgrab(dir.path(), {"--font", "font.psf", "--png", "art.png", "art.ans"}).exitCode, 0);
  const auto run = Scrgrab(dir.path(), {"--font", "font.psf", "--png", "-", "art.ans"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  // Comparing the whole output rules out console text before or after the PNG. It also requires
  // two runs on the same input to give identical PNG bytes.
  EXPECT_EQ(run.out, ReadFileBytes(dir.path() / "art.png"));
  EXPECT_TRUE(fs::exists(dir.path() / "IMAGE.ASM"));
}

// err is compared exactly. When listingWritten is false, the test also expects standard output to
// be empty.
struct FailureCase {
  const char* label;
  std::vector<std::string> args;  // art.ans, font.psf (the tests' font), small.psf (8x8) are there
  int exitCode;
  std::string err;
  bool listingWritten;  // IMAGE.ASM is complete
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class PictureFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(PictureFailure, LeavesNoPicture) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", scrgrab_test::ToBytes(kArt));
  WriteFileBytes(dir.path() / "font.psf", picture_fixture::Psf1());
  // A well-formed font whose glyphs are 8 dots high, so the refusal is about its size and not
  // about damage.
  WriteFileBytes(dir.path() / "small.psf", picture_fixture::Psf1({.height = 8}));
  const auto run = Scrgrab(dir.path(), c.args);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.err, c.err);
  std::vector<std::string> files{"art.ans", "font.psf", "small.psf"};
  // The expected names must be in the sorted order that Listing returns, hence IMAGE.ASM at the
  // front.
  if (c.listingWritten) files.insert(files.begin(), "IMAGE.ASM");
  EXPECT_EQ(Listing(dir.path()), files);
  // A refusal that leaves no listing must also come before the display, so no art may have reached
  // standard output.
  if (!c.listingWritten) {
    EXPECT_EQ(Text(run.out), "");
  }
}

// Exit 1 is for the command line, 4 for the font and 5 for the PNG. FolderMissing alone has a
// listing, because there the PNG fails after IMAGE.ASM is complete. PngIsTheListing is refused in
// lower case too, although a case-sensitive file system would keep the two names apart.
const FailureCase kFailures[] = {
    {"FontMissing", {"--png", "a.png", "--font", "none.psf", "art.ans"}, 4,
     "scrgrab: none.psf: cannot open: No such file or directory; nothing written\n", false},
    {"FontOfOtherSize", {"--png", "a.png", "--font", "small.psf", "art.ans"}, 4,
     "scrgrab: small.psf: not a console font of the text screen: its glyphs are 8x8 dots; the text screen takes "
     "8x16; nothing written\n",
     false},
    {"PngWithoutName", {"art.ans", "--png"}, 1, "scrgrab: --png needs a value\n", false},
    {"DotsOfTen", {"--png", "a.png", "--png-dots", "10", "art.ans"}, 1,
     "scrgrab: --png-dots takes 9 (as VGA draws text) or 8 ('10' given)\n", false},
    {"FontWithoutPng", {"--font", "font.psf", "art.ans"}, 1, "scrgrab: --font changes only the picture: give --png too\n", false},
    {"PngIsTheInput", {"--png", "art.ans", "--font", "font.psf", "art.ans"}, 1,
     "scrgrab: --png art.ans would replace the file shown, 'art.ans'\n", false},
    {"PngIsTheListing", {"--png", "image.asm", "--font", "font.psf", "art.ans"}, 1,
     "scrgrab: --png image.asm would replace IMAGE.ASM\n", false},
    {"FolderMissing", {"--png", "none/a.png", "--font", "font.psf", "art.ans"}, 5,
     "scrgrab: none/a.png: cannot create a file in its folder: No such file or directory\n", true},
};

INSTANTIATE_TEST_SUITE_P(Failures, PictureFailure, testing::ValuesIn(kFailures),
                         [](const auto& p) { return std::string(p.param.label); });

// A full disk under the PNG: the older picture stays as it was, no part of the new one is left.
TEST(PictureWrites, FullDiskKeepsTheOlderPicture) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", scrgrab_test::ToBytes(kArt));
  WriteFileBytes(dir.path() / "font.psf", picture_fixture::Psf1());
  // These bytes are not a PNG, so a replaced or partly overwritten file cannot compare equal to
  // them.
  const Bytes older(3000, 0x42);
  WriteFileBytes(dir.path() / "art.png", older);
  // The fault is aimed at .art.png.part*, the temporary name the new picture is written under, not
  // at art.png. The ASAN option is needed because AddressSanitizer otherwise stops a program that
  // has another library preloaded ahead of its runtime.
  const auto run = RunProgram(dir.path(), {"env", "LD_PRELOAD="s + SCRGRAB_FAULT_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0",
                                           "FAULT_FILE=.art.png.part*", "FAULT_WRITE_AT=100", scrgrab_test::ProgramPath(),
                                           "--png", "art.png", "--font", "font.psf", "art.ans"});
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.err, "scrgrab: art.png: cannot write: No space left on device\n");
  EXPECT_EQ(ReadFileBytes(dir.path() / "art.png"), older);
  // The listing was finished before the picture failed, so it stays; the temporary file must be
  // gone.
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"IMAGE.ASM", "art.ans", "art.png", "font.psf"}));
}

// Standard output that takes no PNG, a full device or a pipe nobody reads: the message, exit 5.
TEST(PictureWrites, StandardOutputThatFailsIsReported) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", scrgrab_test::ToBytes(kArt));
  WriteFileBytes(dir.path() / "font.psf", picture_fixture::Psf1());
  // The shell hands its first extra word over as $0 and the rest as $@, so no quoting of paths is
  // needed. Because of exec, the exit code is the program's own. /dev/full accepts the open and
  // refuses writes with "No space left on device".
  const auto full = RunProgram(dir.path(), {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full", scrgrab_test::ProgramPath(),
                                            "--png", "-", "--font", "font.psf", "art.ans"});
  EXPECT_EQ(full.exitCode, 5);
  EXPECT_EQ(full.err, "scrgrab: standard output: cannot write the PNG: No space left on device\n");
  // A SIGPIPE left at its default would end the program without a message, so exit 5 with this
  // text shows that the write error itself was handled.
  const auto closed = picture_fixture::RunIntoClosedPipe(
      dir.path().string(), {scrgrab_test::ProgramPath(), "--png", "-", "--font", "font.psf", "art.ans"});
  EXPECT_EQ(closed.exitCode, 5);
  EXPECT_EQ(closed.err, "scrgrab: standard output: cannot write the PNG: Broken pipe\n");
}

// The default font, where the system has it (CI installs console-data): the picture's glyphs
// are the file's.
TEST(PictureRuns, DefaultFontIsTheSystemsVgaFont) {
  const fs::path system = "/usr/share/consolefonts/default8x16.psf.gz";
  if (!fs::exists(system)) GTEST_SKIP() << system << " is not installed (Debian package console-data)";
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", scrgrab_test::ToBytes(kArt));
  const auto run = Scrgrab(dir.path(), {"--png", "art.png", "art.ans"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const dos_console::FontReading font = dos_console::ReadConsoleFont(ReadFileBytes(system));
  ASSERT_TRUE(font.ok);
  const Bytes cells = scrgrab_test::ScreenMemory(scrgrab_test::DisplayedScreen(scrgrab_test::ToBytes(kArt)));
  // The empty options stand for the drawing defaults, which must match what the program uses when
  // --png-dots is not given.
  const dos_console::ScreenPicture want = dos_console::DrawScreenPicture(cells, font.font, {});
  const picture_fixture::DecodedPng png = picture_fixture::DecodePng(ReadFileBytes(dir.path() / "art.png"));
  ASSERT_TRUE(png.ok);
  // A picture of another size must stop the test here, before png.dots is indexed by the count of
  // the expected dots.
  ASSERT_EQ(png.dots.size(), want.dots.size());
  for (std::size_t i = 0; i < want.dots.size(); ++i) ASSERT_EQ(png.dots[i], dos_console::kTextColours[want.dots[i]]);
}

}  // namespace
