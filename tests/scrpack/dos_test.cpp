// What the outputs show in a real DOS: one fresh headless DOSBox runs every case in a folder of
// its own, with WATCH.COM (dos/watch.asm) resident: the viewer's key wait saves the screen at
// B800h:0000h and the video state, and AFTER.COM saves the state once the viewer is back in
// DOS. The screen must be the packed one (for ANSI art: what NASM makes of scrgrab's
// IMAGE.ASM), with the cursor hidden, blinking as asked (or as the art's SAUCE record asks for
// iCE colours), and the text mode restored after.
// Crowded screens go through the segments layout, one of them with cuts inside runs that only
// the library's own cut list makes; the model layout's routine builds its tables in the memory
// after the program's segment, and the adaptive layout's its table at DS:F800h, under the viewer
// and under the README's intro; two adaptive screens in one intro share the first one's routine.
// Each layout's .inc, called by dos/returns.asm, returns DI and the segment registers as its
// header says.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "com_builder.h"
#include "sauce_fixture.h"
#include "layout_packer.h"
#include "scrpack_test_support.h"

namespace {

using scrpack_test::Assemble;
using scrpack_test::Bytes;
using scrpack_test::ReadFileBytes;
using scrpack_test::ReadText;
using scrpack_test::RunScrpack;
using scrpack_test::ScratchDir;
using scrpack_test::ScreenOf;
using scrpack_test::WriteFileBytes;
namespace fs = std::filesystem;

struct DosCase {
  const char* label;
  const char* folder;  // 8.3
  std::vector<std::string> args;  // scrpack's, on the input in the folder
  const char* sample;             // the input: ANSI art of samples/, or (nullptr) raw below
  bool intro;                     // run the README's intro instead of the .COM
  bool blinking;
  bool cutsInsideRuns = false;    // the raw screen's .COM laid out by the library, cut by hand
  bool iceRecord = false;         // the sample gets a SAUCE record that asks for iCE colours
  bool sameLook = false;          // the screen shown need only look like the sample's
  // Two screens in one intro (dos/two_screens.asm): this sample, packed as one.inc in the
  // case's layout, is unpacked into memory first and saved; the case's own (two.inc) is shown.
  const char* firstSample = nullptr;
};

void PrintTo(const DosCase& c, std::ostream* os) { *os << c.label; }

// Twelve characters and twelve attributes, half of them with bit 7 (blink or bright background).
Bytes BrightScreen() {
  return ScreenOf("\xB0\xB1\xB2\xDB\xDC\xDF" "ABCxyz", std::string("\x8F\x1E\xCA\x07\xF0\x4E\x9B\x70\xE1\x2D\xB3\x05", 12));
}

// Every character differs from the one before it (100 in turn); the attributes are runs of a
// row each, 14 colours down the screen.
Bytes EveryCellNew() {
  Bytes screen(4000);
  for (std::size_t cell = 0; cell < 2000; ++cell) {
    screen[2 * cell] = static_cast<std::uint8_t>(0x20 + cell % 100);
    screen[2 * cell + 1] = static_cast<std::uint8_t>(0x01 + cell / 80 % 14 * 0x11);
  }
  return screen;
}

// EveryCellNew cut as the greedy rule cuts it, and the attributes also inside their runs: a
// cell into a row, in the middle of rows, a cell before a row's end, and single cells.
std::vector<std::uint8_t> CutInsideRunsCom() {
  scrpack::ScreenBytes screen{};
  const Bytes bytes = EveryCellNew();
  std::copy(bytes.begin(), bytes.end(), screen.begin());
  const std::vector<std::uint8_t> characters = scrpack::PlaneOf(screen, 0);
  const std::vector<std::uint8_t> attributes = scrpack::PlaneOf(screen, 1);
  std::vector<std::size_t> starts = scrpack::SegmentStarts(attributes, scrpack::CutRule::kGreedy);
  for (const std::size_t cut : {1U, 40U, 79U, 500U, 501U, 502U, 1234U, 1999U}) starts.push_back(cut);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  const scrpack::LayoutResult r =
      scrpack::PackSegmentsAt(screen, scrpack::SegmentStarts(characters, scrpack::CutRule::kGreedy), starts);
  if (!r.fits || !scrpack::VerifyLayout(r, screen).empty()) return {};
  return scrpack::ViewerProgram(r, scrpack::ViewerOptions{});
}

const DosCase kCases[] = {
    {"SamplePlanes", "PLANES", {"art.ans", "--com", "-l", "planes"}, "scrgrab-demo.ans", false, true},
    {"SamplePlanesNoBlink", "NOBLINK", {"art.ans", "--com", "--no-blink", "-l", "planes"}, "scrgrab-demo.ans", false, false},
    {"SampleLz", "LZ", {"art.ans", "--com", "-l", "lz"}, "scrgrab-demo.ans", false, true},
    {"MenuLzPlanes", "MENULZ", {"art.ans", "--com", "-l", "lz"}, "bbs-menu.ans", false, true},
    {"ArtLzPlanesNoBlink", "LOGOLZ", {"art.ans", "--com", "--no-blink", "-l", "lz"}, "logo-art.ans", false, false},
    {"SampleModel", "MODEL", {"art.ans", "--com", "-l", "model"}, "scrgrab-demo.ans", false, true},
    {"MenuModelNoBlink", "MENUMOD", {"art.ans", "--com", "--no-blink", "-l", "model"}, "bbs-menu.ans", false, false},
    {"ArtModelInTheReadmeIntro", "LOGOMOD", {"art.ans", "-l", "model"}, "logo-art.ans", true, true},
    {"SampleAdaptive", "ADAPT", {"art.ans", "--com", "-l", "adaptive"}, "scrgrab-demo.ans", false, true},
    {"MenuAdaptive", "MENUADA", {"art.ans", "--com", "-l", "adaptive"}, "bbs-menu.ans", false, true},
    {"ArtAdaptiveNoBlink", "LOGOADA", {"art.ans", "--com", "--no-blink", "-l", "adaptive"}, "logo-art.ans", false, false},
    {"ArtAdaptiveInTheReadmeIntro", "LOGOADAI", {"art.ans", "-l", "adaptive"}, "logo-art.ans", true, true},
    {"SampleInterleaved", "INTER", {"art.ans", "-c", "-l", "interleaved"}, "scrgrab-demo.ans", false, true},
    {"SampleSegments", "SEGS", {"art.ans", "-c", "-l", "segments"}, "scrgrab-demo.ans", false, true},
    {"BrightBackgroundsNoBlink", "BRIGHT", {"art.bin", "--com", "--no-blink"}, nullptr, false, false},
    {"BrightBackgroundsBlinking", "BLINK", {"art.bin", "--com"}, nullptr, false, true},
    {"ReadmeIntro", "INTRO", {"art.ans"}, "scrgrab-demo.ans", true, true},
    {"MenuInSegments", "MENU", {"art.ans", "--com", "-l", "segments"}, "bbs-menu.ans", false, true},
    {"ArtInSegmentsNoBlink", "LOGO", {"art.ans", "--com", "--no-blink", "-l", "segments"}, "logo-art.ans", false, false},
    {"MenuInTheReadmeIntro", "MENUINTR", {"art.ans"}, "bbs-menu.ans", true, true},
    {"EveryCellNewCutInsideRuns", "CUTS", {}, nullptr, false, true, true},
    {"IceRecordGivesBrightBackgrounds", "ICEREC", {"art.ans", "--com"}, "logo-art.ans", false, false, false, true},
    {"MenuLzSameLook", "SAMELOOK", {"art.ans", "--com", "--same-look", "-l", "lz"}, "bbs-menu.ans", false, true, false, false, true},
    {"IceMenuLzSameLook", "ICESAME", {"art.ans", "--com", "--same-look", "-l", "lz"}, "bbs-menu.ans", false, false, false, true, true},
    {"IceRecordWithBlinkBlinks", "ICEBLINK", {"art.ans", "--com", "--blink"}, "logo-art.ans", false, true, false, true},
    {"TwoAdaptiveScreensInOneIntro", "TWOADA", {"art.ans", "-o", "two", "-l", "adaptive"}, "scrgrab-demo.ans", true, true,
     false, false, false, "bbs-menu.ans"},
};

struct Batch {
  std::string skip;
  std::string setupError;
  ScratchDir dir;
  std::map<std::string, Bytes> sampleScreens;  // by the sample's name
};

Batch& TheBatch() {
  static Batch batch;
  return batch;
}

std::string PrepareBatch(Batch& b) {
  const fs::path root = b.dir.path();
  std::string log;
  const fs::path watch = scrpack_test::SourceRoot() / "tests" / "scrpack" / "dos" / "watch.asm";
  if (Assemble(root, {"-o", "WATCH.COM", watch.string()}, log) != 0 ||
      Assemble(root, {"-DAFTER", "-o", "AFTER.COM", watch.string()}, log) != 0)
    return "watch.asm does not assemble: " + log;
  // Each sample's screen as scrgrab captures it and NASM assembles it.
  for (const DosCase& c : kCases) {
    for (const char* sample : {c.sample, c.firstSample}) {
      if (sample == nullptr || b.sampleScreens.count(sample) > 0) continue;
      fs::copy_file(scrpack_test::SourceRoot() / "samples" / sample, root / "art.ans", fs::copy_options::overwrite_existing);
      const auto grab = scrpack_test::RunScrgrab(root, {"art.ans"});
      if (grab.exitCode != 0) return "scrgrab failed: " + grab.err;
      if (Assemble(root, {"-o", "IMAGE.BIN", "IMAGE.ASM"}, log) != 0) return "IMAGE.ASM does not assemble: " + log;
      b.sampleScreens[sample] = ReadFileBytes(root / "IMAGE.BIN");
    }
  }
  std::vector<std::string> commands{"WATCH.COM"};
  for (const DosCase& c : kCases) {
    const fs::path dir = root / c.folder;
    fs::create_directory(dir);
    if (c.cutsInsideRuns) {
      const Bytes com = CutInsideRunsCom();
      if (com.empty()) return std::string(c.label) + ": the library did not pack the screen";
      WriteFileBytes(dir / "art.COM", com);
      commands.insert(commands.end(), {std::string("CD \\") + c.folder, "art.COM", "\\AFTER.COM"});
      continue;
    }
    if (c.sample != nullptr) {
      fs::copy_file(scrpack_test::SourceRoot() / "samples" / c.sample, dir / "art.ans");
      if (c.iceRecord) {
        sauce_fixture::Fields ice;
        ice.flags = 0x01;
        Bytes art = ReadFileBytes(dir / "art.ans");
        const Bytes record = sauce_fixture::Tail(ice);
        art.insert(art.end(), record.begin(), record.end());
        WriteFileBytes(dir / "art.ans", art);
      }
    } else {
      WriteFileBytes(dir / "art.bin", BrightScreen());
    }
    const auto r = RunScrpack(dir, c.args);
    if (r.exitCode != 0) return std::string(c.label) + ": scrpack failed: " + r.err;
    // Each case shows the layout it is named after (lz in the order it names).
    const std::string label = c.label;
    const char* wanted = label.find("Lz") != std::string::npos         ? "\nchosen: lz (as asked)\n"
                         : label.find("Model") != std::string::npos    ? "\nchosen: model (as asked)\n"
                         : label.find("Adaptive") != std::string::npos ? "\nchosen: adaptive (as asked)\n"
                         : label.find("Segments") != std::string::npos ? "\nchosen: segments (as asked)\n"
                                                                       : "\nchosen: ";
    if (c.sample != nullptr && r.out.find(wanted) == std::string::npos)
      return label + ": the screen is not packed as the case says: " + r.out;
    if (label.find("LzPlanes") != std::string::npos && r.out.find("(characters, then attributes)") == std::string::npos)
      return label + ": the lz stream is not in planes order: " + r.out;
    std::string program = "art.COM";
    if (c.firstSample != nullptr) {
      fs::copy_file(scrpack_test::SourceRoot() / "samples" / c.firstSample, dir / "first.ans");
      std::vector<std::string> first{"first.ans", "-o", "one"};
      first.insert(first.end(), std::find(c.args.begin(), c.args.end(), "-l"), c.args.end());
      const auto one = RunScrpack(dir, first);
      if (one.exitCode != 0) return label + ": scrpack failed on the first screen: " + one.err;
      if (one.out.find(wanted) == std::string::npos) return label + ": the first screen is not packed as the case says: " + one.out;
      const fs::path intro = scrpack_test::SourceRoot() / "tests" / "scrpack" / "dos" / "two_screens.asm";
      if (Assemble(dir, {"-o", "TWO.COM", intro.string()}, log) != 0) return "two_screens.asm does not assemble: " + log;
      program = "TWO.COM";
    } else if (c.intro) {
      fs::copy_file(scrpack_test::SourceRoot() / "programs" / "scrpack" / "intro_example.asm", dir / "intro.asm");
      if (Assemble(dir, {"-o", "INTRO.COM", "intro.asm"}, log) != 0) return "the intro does not assemble: " + log;
      program = "INTRO.COM";
    }
    commands.insert(commands.end(), {std::string("CD \\") + c.folder, program, "\\AFTER.COM"});
  }
  if (!scrpack_test::RunDosbox(root, commands, log)) return "DOSBox did not end normally: " + log;
  return "";
}

class InDosbox : public testing::TestWithParam<DosCase> {
 protected:
  static void SetUpTestSuite() {
    Batch& b = TheBatch();
    b.skip = scrpack_test::DosSkipReason();
    if (b.skip.empty()) b.setupError = PrepareBatch(b);
  }
};

TEST_P(InDosbox, ShowsThePackedScreenAndRestoresTheTextMode) {
  Batch& b = TheBatch();
  if (!b.skip.empty()) GTEST_SKIP() << b.skip;
  ASSERT_EQ(b.setupError, "");
  const DosCase& c = GetParam();
  const fs::path dir = b.dir.path() / c.folder;
  const Bytes expected = c.cutsInsideRuns ? EveryCellNew() : c.sample != nullptr ? b.sampleScreens[c.sample] : BrightScreen();
  ASSERT_EQ(expected.size(), 4000U);
  const Bytes shown = ReadFileBytes(dir / "SHOWN.BIN");
  ASSERT_EQ(shown.size(), 4000U) << "the program never waited for a key";
  if (c.sameLook) {
    EXPECT_EQ(scrpack_test::LookDifference(expected, shown, !c.blinking), "");
    EXPECT_NE(shown, expected) << "--same-look rewrote nothing";
  } else {
    std::size_t first = 0;
    while (first < 4000 && shown[first] == expected[first]) ++first;
    EXPECT_EQ(first, 4000U) << "the shown screen differs from offset " << first;
  }
  if (c.firstSample != nullptr) {
    const Bytes first = ReadFileBytes(dir / "ONE.BIN");
    ASSERT_EQ(first.size(), 4000U) << "the intro did not save the first screen";
    EXPECT_TRUE(first == b.sampleScreens[c.firstSample]) << "the first screen, unpacked into memory, differs";
  }
  const Bytes state = ReadFileBytes(dir / "STATE.BIN");
  ASSERT_EQ(state.size(), 4U);
  EXPECT_EQ(state[0], 0x03) << "80x25 colour text mode";
  EXPECT_EQ(state[2] & 0x20, 0x20) << "the cursor is hidden";
  EXPECT_EQ((state[3] & 0x08) != 0, c.blinking)
      << "attribute bit 7 blinks only without --no-blink, and for iCE art only with --blink";
  const Bytes after = ReadFileBytes(dir / "AFTER.BIN");
  ASSERT_EQ(after.size(), 4U) << "the program did not return to DOS";
  EXPECT_EQ(after[0], 0x03);
  EXPECT_EQ(after[2] & 0x20, 0) << "the cursor is back";
  EXPECT_EQ(after[3] & 0x08, 0x08) << "the text mode blinks again, as DOS had it";
}

INSTANTIATE_TEST_SUITE_P(Cases, InDosbox, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace

namespace {

// What an .inc's header says its entry returns, against what the entry returns in DOS: each
// layout's .inc (lz in both orders) called by dos/returns.asm.
struct ReturnCase {
  const char* label;
  const char* folder;  // 8.3
  std::vector<std::string> args;  // scrpack's, on art.ans in the folder
  const char* sample;
  const char* reportHas;  // the report shows the case packed as it is named
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.label; }

const ReturnCase kReturnCases[] = {
    {"Interleaved", "RINTER", {"art.ans", "-l", "interleaved"}, "scrgrab-demo.ans", "\nchosen: interleaved (as asked)\n"},
    {"Planes", "RPLANES", {"art.ans", "-l", "planes"}, "scrgrab-demo.ans", "\nchosen: planes (as asked)\n"},
    {"Segments", "RSEGS", {"art.ans", "-l", "segments"}, "bbs-menu.ans", "\nchosen: segments (as asked)\n"},
    {"LzInScreenOrder", "RLZ", {"art.ans", "-l", "lz"}, "scrgrab-demo.ans", "(screen order)"},
    {"LzInPlanesOrder", "RLZPLANE", {"art.ans", "-l", "lz"}, "bbs-menu.ans", "(characters, then attributes)"},
    {"Model", "RMODEL", {"art.ans", "-l", "model"}, "scrgrab-demo.ans", "\nchosen: model (as asked)\n"},
    {"Adaptive", "RADAPT", {"art.ans", "-l", "adaptive"}, "bbs-menu.ans", "\nchosen: adaptive (as asked)\n"},
};

struct ReturnBatch {
  std::string skip;
  std::string setupError;
  ScratchDir dir;
};

ReturnBatch& TheReturnBatch() {
  static ReturnBatch batch;
  return batch;
}

std::string PrepareReturnBatch(const fs::path& root) {
  std::string log;
  std::vector<std::string> commands;
  for (const ReturnCase& c : kReturnCases) {
    const fs::path dir = root / c.folder;
    fs::create_directory(dir);
    fs::copy_file(scrpack_test::SourceRoot() / "samples" / c.sample, dir / "art.ans");
    const auto r = RunScrpack(dir, c.args);
    if (r.exitCode != 0) return std::string(c.label) + ": scrpack failed: " + r.err;
    if (r.out.find(c.reportHas) == std::string::npos)
      return std::string(c.label) + ": the screen is not packed as the case says: " + r.out;
    fs::copy_file(scrpack_test::SourceRoot() / "tests" / "scrpack" / "dos" / "returns.asm", dir / "returns.asm");
    if (Assemble(dir, {"-o", "RETURNS.COM", "returns.asm"}, log) != 0)
      return std::string(c.label) + ": returns.asm does not assemble around the .inc: " + log;
    commands.insert(commands.end(), {std::string("CD \\") + c.folder, "RETURNS.COM"});
  }
  if (!scrpack_test::RunDosbox(root, commands, log)) return "DOSBox did not end normally: " + log;
  return "";
}

class ReturnsInDosbox : public testing::TestWithParam<ReturnCase> {
 protected:
  static void SetUpTestSuite() {
    ReturnBatch& b = TheReturnBatch();
    b.skip = scrpack_test::DosSkipReason();
    if (b.skip.empty()) b.setupError = PrepareReturnBatch(b.dir.path());
  }
};

// The DI the header states is the DI the entry leaves, and the segment registers are kept.
TEST_P(ReturnsInDosbox, AsTheHeaderSays) {
  ReturnBatch& b = TheReturnBatch();
  if (!b.skip.empty()) GTEST_SKIP() << b.skip;
  ASSERT_EQ(b.setupError, "");
  const fs::path dir = b.dir.path() / GetParam().folder;
  const std::string inc = ReadText(dir / "art.inc");
  const std::string said = "\n; It returns DI advanced by ";
  const std::size_t at = inc.find(said);
  ASSERT_NE(at, std::string::npos) << inc.substr(0, 2000);
  const unsigned long advance = std::stoul(inc.substr(at + said.size()));
  const Bytes returned = ReadFileBytes(dir / "RETURNS.BIN");
  ASSERT_EQ(returned.size(), 6U) << "the entry never returned";
  const auto word = [&returned](std::size_t k) { return returned[2 * k] | returned[2 * k + 1] << 8; };
  EXPECT_EQ(static_cast<unsigned long>(word(0)), advance) << "DI less its start";
  EXPECT_EQ(word(1), 0x3000) << "ES less CS";
  EXPECT_EQ(word(2), 0) << "DS less CS";
}

INSTANTIATE_TEST_SUITE_P(Includes, ReturnsInDosbox, testing::ValuesIn(kReturnCases),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace
