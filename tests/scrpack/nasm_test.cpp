// NASM as the judge of the code scrpack writes: the machine code of the routines inside scrpack
// is what NASM makes of unpack86/, the .COM is what NASM makes of viewer.asm around the .inc of
// the same screen, the .inc alone weighs what the report says and assembles inside a program to
// the bytes scrpack lays out, two screens share one routine, and the README's intro assembles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "com_builder.h"
#include "layout_packer.h"
#include "screen_source.h"
#include "scrpack_test_support.h"
#include "unpacker_code.h"

namespace {

using scrpack::Layout;
using scrpack_test::Assemble;
using scrpack_test::Bytes;
using scrpack_test::ReadFileBytes;
using scrpack_test::ReadText;
using scrpack_test::RunScrpack;
using scrpack_test::ScratchDir;
using scrpack_test::WriteText;
namespace fs = std::filesystem;

// Tests copy this screen into their scratch folder and run scrpack there, so outputs named after
// the input land beside the copy and not in the source tree.
fs::path Sample() { return scrpack_test::SourceRoot() / "samples" / "scrgrab-demo.ans"; }

// It has to be a macro: GTEST_SKIP returns from the function it stands in, so a helper function
// would end only itself and the test would go on to call NASM.
#define SKIP_WITHOUT_NASM()                                                                  \
  if (scrpack_test::NasmProgram().empty()) GTEST_SKIP() << "NASM is missing: the code is not assembled"

// One routine that is a single build of a single source. The file name under unpack86/ also fixes
// the label, since the test expects it to be the label with ".asm" behind it.
struct RoutineCase {
  Layout layout;
  const char* file;
};

// gtest finds this by argument lookup and prints a failing parameter with it; without it the
// struct would be shown as raw bytes.
void PrintTo(const RoutineCase& c, std::ostream* os) { *os << c.file; }

class RoutineTest : public testing::TestWithParam<RoutineCase> {};

// Assembles the source as it stands, with nothing set before it, and holds three things inside
// scrpack to it: the machine code, the copied source text and the label.
TEST_P(RoutineTest, MachineCodeIsWhatNasmMakesOfUnpack86) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  const fs::path source = scrpack_test::SourceRoot() / "unpack86" / GetParam().file;
  std::string log;
  // ASSERT and not EXPECT: after a failed assembly there is no routine.bin to compare, and NASM's
  // own log is the useful message.
  ASSERT_EQ(Assemble(dir.path(), {"-o", "routine.bin", source.string()}, log), 0) << log;
  const scrpack::UnpackRoutine& routine = scrpack::RoutineFor(GetParam().layout);
  EXPECT_EQ(Bytes(routine.code.begin(), routine.code.end()), ReadFileBytes(dir.path() / "routine.bin"));
  EXPECT_EQ(std::string(routine.source), ReadText(source)) << "the build copies the source as it is";
  EXPECT_EQ(std::string(routine.label) + ".asm", GetParam().file);
}

// The segments layout brings two pieces of code that lie one behind the other, the planes routine
// and then the loop, so NASM assembles both sources in that order and the joined bytes are
// compared in one go.
TEST(Routine, TheSegmentsLoopIsWhatNasmMakesOfItBehindTheStride2Routine) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  const fs::path unpack86 = scrpack_test::SourceRoot() / "unpack86";
  WriteText(dir.path() / "both.asm",
            "org 0\n%include \"varnox_unpack_stride2.asm\"\n%include \"varnox_unpack_segments.asm\"\n");
  std::string log;
  // The slash ends the include path because NASM may join the -I text and the file name as they
  // stand.
  ASSERT_EQ(Assemble(dir.path(), {"-I", unpack86.string() + "/", "-o", "both.bin", "both.asm"}, log), 0) << log;
  const std::vector<const scrpack::UnpackRoutine*> routines = scrpack::RoutinesFor(Layout::kSegments);
  // The indexes below need both entries, so a wrong count has to end the test here.
  ASSERT_EQ(routines.size(), 2U);
  // The addresses are compared, not the bytes: the segments layout must use the very routine of
  // the planes layout, or the two kinds of screen could not share it in one program.
  EXPECT_EQ(routines[0], &scrpack::RoutineFor(Layout::kPlanes));
  Bytes ours(routines[0]->code.begin(), routines[0]->code.end());
  ours.insert(ours.end(), routines[1]->code.begin(), routines[1]->code.end());
  EXPECT_EQ(ours, ReadFileBytes(dir.path() / "both.bin"));
  const std::string source = ReadText(unpack86 / "varnox_unpack_segments.asm");
  EXPECT_EQ(std::string(routines[1]->source), source) << "the build copies the source as it is";
  EXPECT_EQ(std::string(routines[1]->label), "varnox_unpack_segments");
  // The text around the number pins it: with "; Size: " before it and " bytes " behind it, a size
  // of 64 cannot be found inside 164 or 640.
  EXPECT_NE(source.find("; Size: " + std::to_string(routines[1]->code.size()) + " bytes "), std::string::npos)
      << "the size its header states";
}

// Both builds of the lz routine, as the .inc sets them before the source, at two places.
TEST(Routine, TheLzBuildsAreWhatNasmMakesOfUnpack86) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  const fs::path unpack86 = scrpack_test::SourceRoot() / "unpack86";
  const std::string source = ReadText(unpack86 / "screen_lz_unpack.asm");
  for (const screen_lz::Order order : {screen_lz::Order::kInterleaved, screen_lz::Order::kPlanes}) {
    const scrpack::UnpackRoutine& routine = scrpack::RoutineFor(Layout::kLz, order);
    SCOPED_TRACE(std::string(routine.label));
    EXPECT_EQ(std::string(routine.source), source) << "the build copies the source as it is";
    for (const char* org : {"0", "1234h"}) {
      std::string text = "org ";
      text += org;
      text += "\n";
      text += routine.setting;
      text += source;
      WriteText(dir.path() / "lz.asm", text);
      std::string log;
      ASSERT_EQ(Assemble(dir.path(), {"-o", "lz.bin", "lz.asm"}, log), 0) << log;
      EXPECT_EQ(Bytes(routine.code.begin(), routine.code.end()), ReadFileBytes(dir.path() / "lz.bin"));
    }
    std::string size = std::to_string(routine.code.size());
    size += order == screen_lz::Order::kPlanes ? " bytes (stride 2)" : " bytes (stride 1)";
    EXPECT_NE(source.find(size), std::string::npos) << "the size its header states";
    std::string entry(routine.label);
    entry += ":\n";
    EXPECT_NE(source.find(entry), std::string::npos);
  }
  EXPECT_EQ(scrpack::RoutineFor(Layout::kLz, screen_lz::Order::kInterleaved).code.size(), 64U);
  EXPECT_EQ(scrpack::RoutineFor(Layout::kLz, screen_lz::Order::kPlanes).code.size(), 74U);
}

// The model routine's two builds: the .inc's, with its tables at the default CS + 1000h, and the
// tall viewer's, which defines SCREEN_MODEL_TABLES as 2000h before the include; each the same
// bytes at any place, as scrpack lays it out wherever the call code ends.
TEST(Routine, TheModelBuildsAreWhatNasmMakesOfUnpack86) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  const std::string source = ReadText(scrpack_test::SourceRoot() / "unpack86" / "screen_model_unpack.asm");
  const scrpack::UnpackRoutine& routine = scrpack::RoutineFor(Layout::kModel);
  // The layout's routine is the very object of the build with the default tables, so both ways of
  // asking for it give the same code.
  EXPECT_EQ(&routine, &scrpack::ModelRoutine(scrpack::kModelTables));
  for (const std::uint16_t tables : {scrpack::kModelTables, scrpack::kTallModelTables}) {
    const scrpack::UnpackRoutine& build = scrpack::ModelRoutine(tables);
    SCOPED_TRACE(tables);
    EXPECT_EQ(std::string(build.source), source) << "the build copies the source as it is";
    // Unlike the lz routine, the model routine comes without a setting of its own: a line written
    // into the .inc would override the choice the program makes before the include.
    EXPECT_EQ(build.setting, "") << "the .inc leaves SCREEN_MODEL_TABLES to the program";
    for (const char* org : {"0", "100h", "1234h"}) {
      std::string text = std::string("org ") + org + "\n";
      // Only the tall build gets the define, and it stands before the source. The other build
      // leaves it out on purpose, so that the default in the source itself is what gets compared
      // with the stored bytes.
      if (tables == scrpack::kTallModelTables) text += "%define SCREEN_MODEL_TABLES 2000h\n";
      WriteText(dir.path() / "model.asm", text + source);
      std::string log;
      ASSERT_EQ(Assemble(dir.path(), {"-o", "model.bin", "model.asm"}, log), 0) << log;
      EXPECT_EQ(Bytes(build.code.begin(), build.code.end()), ReadFileBytes(dir.path() / "model.bin")) << org;
    }
  }
  // Two empty codes would be equal in size too, so the next check needs this one.
  EXPECT_NE(scrpack::ModelRoutine(scrpack::kModelTables).code.size(), 0U);
  // Moving the tables changes bytes but not the length, so a size reckoned with one build holds
  // for the other. The check after this one makes sure that the two builds really differ.
  EXPECT_EQ(scrpack::ModelRoutine(scrpack::kModelTables).code.size(),
            scrpack::ModelRoutine(scrpack::kTallModelTables).code.size());
  EXPECT_NE(Bytes(scrpack::ModelRoutine(scrpack::kModelTables).code.begin(), scrpack::ModelRoutine(scrpack::kModelTables).code.end()),
            Bytes(scrpack::ModelRoutine(scrpack::kTallModelTables).code.begin(),
                  scrpack::ModelRoutine(scrpack::kTallModelTables).code.end()));
  EXPECT_NE(source.find("; Size: " + std::to_string(routine.code.size()) + " bytes"), std::string::npos)
      << "the size its header states";
  EXPECT_NE(source.find("\nscreen_model_unpack:\n"), std::string::npos);
  // The memory, stack and time the .inc and the tall viewer reckon with are the header's.
  const std::string beyond = std::to_string(scrpack::kModelMemoryBytes - 65536);
  // The header writes the number with a thousands comma, so it is cut before its last three
  // digits: 4321 would become "4,321". This holds for a number of four to six digits; one shorter
  // than three would make substr throw.
  EXPECT_NE(source.find("; Memory: 65,536 + " + beyond.substr(0, beyond.size() - 3) + "," + beyond.substr(beyond.size() - 3) +
                        " bytes from the segment CS + SCREEN_MODEL_TABLES\n"),
            std::string::npos);
  EXPECT_NE(source.find("; Stack: " + std::to_string(scrpack::kModelStackBytes) + " bytes of the caller's"), std::string::npos);
  // The time is compared as text only. Nothing here measures it, so a change to the routine's
  // speed has to be entered by hand in both the header and the constant.
  EXPECT_NE(source.find("; Time: " + std::string(scrpack::kModelUnpackTime) +
                        " for an 80x25 screen at DOSBox cycles=fixed 3000.\n"),
            std::string::npos);
  EXPECT_EQ(std::string(routine.label), "screen_model_unpack");
  EXPECT_EQ(std::string(routine.guard), "SCREEN_MODEL_UNPACK_INCLUDED");
}

// The adaptive routine: the same bytes at any place (its one absolute address is its table's),
// the table moved by a define before the source, and the size, memory, stack and time the .inc
// and the report reckon with as its header states them.
TEST(Routine, TheAdaptiveRoutineIsWhatNasmMakesOfUnpack86AndItsHeaderSays) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  const std::string source = ReadText(scrpack_test::SourceRoot() / "unpack86" / "screen_adaptive_unpack.asm");
  const scrpack::UnpackRoutine& routine = scrpack::AdaptiveRoutine();
  EXPECT_EQ(&routine, &scrpack::RoutineFor(Layout::kAdaptive));
  EXPECT_EQ(scrpack::RoutinesFor(Layout::kAdaptive).size(), 1U);
  EXPECT_EQ(routine.setting, "") << "the .inc leaves SCREEN_ADAPTIVE_TABLE to the program";
  const Bytes code(routine.code.begin(), routine.code.end());
  std::string log;
  for (const char* org : {"0", "100h", "1234h"}) {
    WriteText(dir.path() / "adaptive.asm", std::string("org ") + org + "\n" + source);
    ASSERT_EQ(Assemble(dir.path(), {"-o", "adaptive.bin", "adaptive.asm"}, log), 0) << log;
    EXPECT_EQ(ReadFileBytes(dir.path() / "adaptive.bin"), code) << org;
  }
  // Moved to 0E000h: the same code but for the high bytes of the table's addresses: F7h in the
  // clearing loop's (the table's less one), then F8h, F9h and FAh for its three pages.
  WriteText(dir.path() / "moved.asm", "%define SCREEN_ADAPTIVE_TABLE 0E000h\n" + source);
  ASSERT_EQ(Assemble(dir.path(), {"-o", "moved.bin", "moved.asm"}, log), 0) << log;
  const Bytes moved = ReadFileBytes(dir.path() / "moved.bin");
  ASSERT_EQ(moved.size(), code.size());
  std::size_t differ = 0;
  for (std::size_t k = 0; k < code.size(); ++k) {
    if (moved[k] == code[k]) continue;
    ++differ;
    EXPECT_EQ(code[k] - moved[k], 0x18) << "byte " << k;
  }
  EXPECT_EQ(differ, 4U) << "the table's addresses and no other byte";
  WriteText(dir.path() / "odd.asm", "%define SCREEN_ADAPTIVE_TABLE 0E010h\n" + source);
  EXPECT_NE(Assemble(dir.path(), {"-o", "odd.bin", "odd.asm"}, log), 0) << "a table not on a 256-byte page";

  EXPECT_NE(source.find("; Size: " + std::to_string(code.size()) + " bytes, "), std::string::npos)
      << "the size its header states";
  EXPECT_NE(source.find("\nscreen_adaptive_unpack:\n"), std::string::npos);
  EXPECT_NE(source.find("; Memory: its probability table, " + std::to_string(scrpack::kAdaptiveTableBytes) +
                        " bytes at DS:SCREEN_ADAPTIVE_TABLE, which\n"),
            std::string::npos);
  EXPECT_NE(source.find("\n%define SCREEN_ADAPTIVE_TABLE 0F800h\n"), std::string::npos);
  EXPECT_EQ(scrpack::kAdaptiveTable, 0xF800);
  EXPECT_NE(source.find("; Stack: " + std::to_string(scrpack::kAdaptiveStackBytes) + " bytes with its own return address.\n"),
            std::string::npos);
  EXPECT_NE(source.find("; Time: " + std::string(scrpack::kAdaptiveUnpackTime) + " for a typical 80x25 screen"),
            std::string::npos);
  EXPECT_EQ(std::string(routine.guard), "SCREEN_ADAPTIVE_UNPACK_INCLUDED");
}

INSTANTIATE_TEST_SUITE_P(Routines, RoutineTest,
                         testing::Values(RoutineCase{Layout::kInterleaved, "varnox_unpack.asm"},
                                         RoutineCase{Layout::kPlanes, "varnox_unpack_stride2.asm"},
                                         RoutineCase{Layout::kAdaptive, "screen_adaptive_unpack.asm"}),
                         [](const auto& p) { return std::string(scrpack::LayoutName(p.param.layout)); });

// The layout is kept as the text for the command line, since this test drives the built program
// and not the packer's functions.
struct ViewerCase {
  const char* label;
  const char* layout;
  bool noBlink;
  // The default lets a case stop after three values when it uses the common sample.
  const char* sample = "scrgrab-demo.ans";
};

void PrintTo(const ViewerCase& c, std::ostream* os) { *os << c.label; }

class ViewerTest : public testing::TestWithParam<ViewerCase> {};

TEST_P(ViewerTest, ComIsWhatNasmMakesOfTheViewerAroundTheInclude) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / GetParam().sample, dir.path() / "art.ans");
  std::vector<std::string> args{"art.ans", "--com", "--layout", GetParam().layout};
  if (GetParam().noBlink) args.push_back("--no-blink");
  const auto r = RunScrpack(dir.path(), args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> nasm{"-DSCREEN_INCLUDE=\"art.inc\"", "-DSCREEN_UNPACK=art_unpack", "-o", "NASM.COM",
                                (scrpack_test::SourceRoot() / "programs" / "scrpack" / "viewer.asm").string()};
  if (GetParam().noBlink) nasm.insert(nasm.begin(), "-DNO_BLINK");
  // The model layout's routine takes memory the viewer checks DOS gave it.
  if (std::string(GetParam().layout) == "model") nasm.insert(nasm.begin(), "-DROUTINE_MEMORY");
  std::string log;
  ASSERT_EQ(Assemble(dir.path(), nasm, log), 0) << log;
  const Bytes ours = ReadFileBytes(dir.path() / "art.COM");
  EXPECT_EQ(ours, ReadFileBytes(dir.path() / "NASM.COM"));

  // The .inc alone is the whole the report gives.
  WriteText(dir.path() / "alone.asm", "org 0\n%include \"art.inc\"\n");
  ASSERT_EQ(Assemble(dir.path(), {"-o", "alone.bin", "alone.asm"}, log), 0) << log;
  const auto whole = fs::file_size(dir.path() / "alone.bin");
  EXPECT_NE(r.out.find(" bytes of unpacker = " + std::to_string(whole) + " bytes, "), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Viewers, ViewerTest,
                         testing::Values(ViewerCase{"Planes", "planes", false},
                                         ViewerCase{"PlanesNoBlink", "planes", true},
                                         ViewerCase{"Interleaved", "interleaved", false},
                                         ViewerCase{"InterleavedNoBlink", "interleaved", true},
                                         ViewerCase{"SegmentsOneAPlane", "segments", false},
                                         ViewerCase{"SegmentsOfAMenu", "segments", false, "bbs-menu.ans"},
                                         ViewerCase{"SegmentsOfArtNoBlink", "segments", true, "logo-art.ans"},
                                         ViewerCase{"LzInScreenOrder", "lz", false},
                                         ViewerCase{"LzInPlanesOfAMenu", "lz", false, "bbs-menu.ans"},
                                         ViewerCase{"LzInPlanesOfArtNoBlink", "lz", true, "logo-art.ans"},
                                         ViewerCase{"Model", "model", false},
                                         ViewerCase{"ModelOfAMenuNoBlink", "model", true, "bbs-menu.ans"},
                                         ViewerCase{"Adaptive", "adaptive", false},
                                         ViewerCase{"AdaptiveOfAMenu", "adaptive", false, "bbs-menu.ans"},
                                         ViewerCase{"AdaptiveOfArtNoBlink", "adaptive", true, "logo-art.ans"}),
                         [](const auto& p) { return std::string(p.param.label); });

// Here the layout is the enum, as the test also calls the packer itself; LayoutName turns it into
// the text for the command line.
struct PlacedCase {
  const char* label;
  Layout layout;
  const char* sample;
};

void PrintTo(const PlacedCase& c, std::ostream* os) { *os << c.label; }

class PlacedIncludeTest : public testing::TestWithParam<PlacedCase> {};

// The .inc after some code of an org 100h program (so that its labels are far from 0) is the
// bytes AppendInclude lays out there, for the screen packed here; the .COM builders rest on it.
TEST_P(PlacedIncludeTest, AssemblesToTheBytesScrpackLaysOut) {
  SKIP_WITHOUT_NASM();
  const PlacedCase& c = GetParam();
  ScratchDir dir;
  const fs::path art = scrpack_test::SourceRoot() / "samples" / c.sample;
  fs::copy_file(art, dir.path() / "art.ans");
  const auto r = RunScrpack(dir.path(), {"art.ans", "-l", std::string(scrpack::LayoutName(c.layout))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const scrpack::SourceScreen screen = scrpack::ScreenFromAnsi(ReadFileBytes(art));
  ASSERT_TRUE(screen.ok) << screen.fault;
  const scrpack::LayoutResult result = scrpack::PackLayout(c.layout, screen.bytes);
  ASSERT_TRUE(result.fits);
  Bytes ours(0x123, 0x90);  // as many nops before the .inc
  const std::uint16_t entry = scrpack::AppendInclude(ours, result);
  WriteText(dir.path() / "placed.asm", "org 100h\ntimes 123h nop\n%include \"art.inc\"\n");
  std::string log;
  ASSERT_EQ(Assemble(dir.path(), {"-o", "placed.bin", "placed.asm"}, log), 0) << log;
  EXPECT_EQ(ours, ReadFileBytes(dir.path() / "placed.bin"));
  EXPECT_EQ(entry, 0x100 + 0x123) << "the entry is the .inc's first byte";
  EXPECT_EQ(ours.size() - 0x123, result.WholeBytes());
  EXPECT_NE(r.out.find(" bytes of unpacker = " + std::to_string(ours.size() - 0x123) + " bytes, "), std::string::npos)
      << "the whole the report gives: " << r.out;
}

INSTANTIATE_TEST_SUITE_P(Placed, PlacedIncludeTest,
                         testing::Values(PlacedCase{"ModelOfTheSample", Layout::kModel, "scrgrab-demo.ans"},
                                         PlacedCase{"ModelOfAMenu", Layout::kModel, "bbs-menu.ans"},
                                         PlacedCase{"LzOfAMenu", Layout::kLz, "bbs-menu.ans"},
                                         PlacedCase{"AdaptiveOfTheSample", Layout::kAdaptive, "scrgrab-demo.ans"},
                                         PlacedCase{"AdaptiveOfAMenu", Layout::kAdaptive, "bbs-menu.ans"},
                                         PlacedCase{"AdaptiveOfArt", Layout::kAdaptive, "logo-art.ans"}),
                         [](const auto& p) { return std::string(p.param.label); });

// one.inc, two.inc and three.inc in dir, each assembled alone (their sizes added up), and all
// three in one program that calls each once (all.bin).
void AssembleThreeScreens(const fs::path& dir, std::size_t& alone) {
  std::string log;
  // The total goes out through a reference because gtest's ASSERT macros need a function that
  // returns void.
  alone = 0;
  for (const char* base : {"one", "two", "three"}) {
    WriteText(dir / "alone.asm", std::string("org 0\n%include \"") + base + ".inc\"\n");
    // A failed ASSERT leaves only this function. The callers therefore wrap the call in
    // ASSERT_NO_FATAL_FAILURE, or they would go on with half a sum and no all.bin.
    ASSERT_EQ(Assemble(dir, {"-o", "alone.bin", "alone.asm"}, log), 0) << log;
    alone += fs::file_size(dir / "alone.bin");
  }
  // The order of the includes matters: the first one to need a routine brings it, and a later one
  // finds it already defined and leaves it out.
  WriteText(dir / "all.asm",
            "org 100h\ncall one_unpack\ncall two_unpack\ncall three_unpack\nret\n"
            "%include \"one.inc\"\n%include \"two.inc\"\n%include \"three.inc\"\n");
  ASSERT_EQ(Assemble(dir, {"-o", "all.bin", "all.asm"}, log), 0) << log;
}

// Two screens in planes use one routine and the interleaved screen brings another, so exactly one
// copy of the planes routine may disappear when the three are put together.
TEST(Include, TwoScreensShareOneRoutineAndNasmStaysAn8086) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  fs::copy_file(Sample(), dir.path() / "art.ans");
  for (const char* base : {"one", "two"}) ASSERT_EQ(RunScrpack(dir.path(), {"art.ans", "-o", base, "-l", "planes"}).exitCode, 0);
  ASSERT_EQ(RunScrpack(dir.path(), {"art.ans", "-o", "three", "-l", "interleaved"}).exitCode, 0);
  std::size_t alone = 0;
  ASSERT_NO_FATAL_FAILURE(AssembleThreeScreens(dir.path(), alone));
  // What all.asm adds around the includes: three near calls of 3 bytes and a ret of 1 byte, 10 in
  // all.
  const std::size_t caller = 3 * 3 + 1;
  // The second screen reaches the first one's routine without a byte more than it needs alone, so
  // nothing is added back here, unlike in the lz and model tests.
  EXPECT_EQ(fs::file_size(dir.path() / "all.bin"), alone + caller - scrpack::RoutineFor(Layout::kPlanes).code.size());
  std::string log;
  // A shift by an immediate other than 1 came with the 186. NASM takes it by default, so the
  // refusal shows that the .inc limits the program to the 8086 and that the limit still holds
  // after the include.
  WriteText(dir.path() / "186.asm", "org 100h\n%include \"one.inc\"\nshl ax, 4\n");
  EXPECT_NE(Assemble(dir.path(), {"-o", "186.bin", "186.asm"}, log), 0) << "a 186 instruction got in after the .inc";
}

TEST(Include, ScreensInPlanesAndInSegmentsShareTheRoutineAndTheLoop) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  fs::copy_file(Sample(), dir.path() / "art.ans");
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / "bbs-menu.ans", dir.path() / "menu.ans");
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / "logo-art.ans", dir.path() / "logo.ans");
  ASSERT_EQ(RunScrpack(dir.path(), {"art.ans", "-o", "one", "-l", "planes"}).exitCode, 0);
  ASSERT_EQ(RunScrpack(dir.path(), {"menu.ans", "-o", "two", "-l", "segments"}).exitCode, 0);
  // Alone, the three bring the routine three times and the loop twice; in one program each is
  // there once. That is where the 2 and the 1 in the sum below come from.
  ASSERT_EQ(RunScrpack(dir.path(), {"logo.ans", "-o", "three", "-l", "segments"}).exitCode, 0);
  std::size_t alone = 0;
  ASSERT_NO_FATAL_FAILURE(AssembleThreeScreens(dir.path(), alone));
  const std::size_t caller = 3 * 3 + 1;
  const std::size_t routine = scrpack::RoutineFor(Layout::kPlanes).code.size();
  // Entry 0 is the shared planes routine and entry 1 the loop over the segments.
  const std::size_t loop = scrpack::RoutinesFor(Layout::kSegments)[1]->code.size();
  // The routine twice and the loop once fewer; the third screen's jump to the loop, past the
  // second screen's table, takes a near jump (one byte more).
  EXPECT_EQ(fs::file_size(dir.path() / "all.bin"), alone + caller - 2 * routine - loop + 1);
}

TEST(Include, LzScreensShareEachBuildOfTheRoutine) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  fs::copy_file(Sample(), dir.path() / "art.ans");
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / "logo-art.ans", dir.path() / "logo.ans");
  // No layout is given, so this rests on scrpack choosing lz for these samples by itself.
  for (const char* base : {"one", "two"}) ASSERT_EQ(RunScrpack(dir.path(), {"art.ans", "-o", base}).exitCode, 0);
  ASSERT_EQ(RunScrpack(dir.path(), {"logo.ans", "-o", "three"}).exitCode, 0);
  // These two checks stop the test if the choice of layout or order ever changes; the sum below
  // would then count the wrong routine. They also show that the third screen needs the other
  // build.
  ASSERT_NE(ReadText(dir.path() / "one.inc").find("%assign SCREEN_LZ_STRIDE 1\n"), std::string::npos);
  ASSERT_NE(ReadText(dir.path() / "three.inc").find("%assign SCREEN_LZ_STRIDE 2\n"), std::string::npos);
  std::size_t alone = 0;
  ASSERT_NO_FATAL_FAILURE(AssembleThreeScreens(dir.path(), alone));
  const std::size_t caller = 3 * 3 + 1;
  // The second screen leaves the routine out and jumps back to it, over the first screen's
  // stream (a near jump); the third brings the other build.
  const std::size_t routine = scrpack::RoutineFor(Layout::kLz, screen_lz::Order::kInterleaved).code.size();
  // With the routine's 64 bytes left out, 3 put in for the jump and 10 for the caller, all.bin is
  // 51 bytes smaller than the three includes together.
  EXPECT_EQ(fs::file_size(dir.path() / "all.bin"), alone + caller - routine + 3);
}

TEST(Include, ModelScreensShareOneRoutine) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  fs::copy_file(Sample(), dir.path() / "art.ans");
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / "bbs-menu.ans", dir.path() / "menu.ans");
  ASSERT_EQ(RunScrpack(dir.path(), {"art.ans", "-o", "one", "-l", "model"}).exitCode, 0);
  ASSERT_EQ(RunScrpack(dir.path(), {"menu.ans", "-o", "two", "-l", "model"}).exitCode, 0);
  ASSERT_EQ(RunScrpack(dir.path(), {"art.ans", "-o", "three", "-l", "lz"}).exitCode, 0);
  const std::string one = ReadText(dir.path() / "one.inc");
  // The guard is defined as soon as it is tested. The first include thus runs straight into the
  // routine, while a later one takes the %else branch and jumps back to it.
  ASSERT_NE(one.find("\n%ifndef SCREEN_MODEL_UNPACK_INCLUDED\n%define SCREEN_MODEL_UNPACK_INCLUDED\n"), std::string::npos);
  EXPECT_NE(one.find("\n%else\n        jmp     screen_model_unpack\n%endif\n"), std::string::npos);
  std::size_t alone = 0;
  ASSERT_NO_FATAL_FAILURE(AssembleThreeScreens(dir.path(), alone));
  const std::size_t caller = 3 * 3 + 1;
  // The second screen leaves the routine out and jumps back to it, over the first screen's
  // stream (a near jump); the lz screen brings its own routine.
  const std::size_t routine = scrpack::RoutineFor(Layout::kModel).code.size();
  EXPECT_EQ(fs::file_size(dir.path() / "all.bin"), alone + caller - routine + 3);
  // The tables' place is the program's to choose: a define before the include moves them.
  const Bytes before = ReadFileBytes(dir.path() / "all.bin");
  // The define stands before the whole program because the first include is the one that assembles
  // the routine; after it, the tables' place would already be settled.
  WriteText(dir.path() / "moved.asm", "%define SCREEN_MODEL_TABLES 2000h\n" + ReadText(dir.path() / "all.asm"));
  std::string log;
  ASSERT_EQ(Assemble(dir.path(), {"-o", "moved.bin", "moved.asm"}, log), 0) << log;
  const Bytes moved = ReadFileBytes(dir.path() / "moved.bin");
  // A size that changed would mean that moving the tables did more than change values, and the
  // sizes scrpack reports would no longer hold for such a program.
  ASSERT_EQ(moved.size(), before.size());
  EXPECT_NE(moved, before);
  const scrpack::UnpackRoutine& tall = scrpack::ModelRoutine(scrpack::kTallModelTables);
  // The build is looked for as one unbroken run of bytes at any offset, which works because its
  // code is the same wherever it lies.
  EXPECT_NE(std::search(moved.begin(), moved.end(), tall.code.begin(), tall.code.end()), moved.end())
      << "the build with its tables at CS + 2000h";
}

// Two adaptive screens share the routine behind its guard: the second .inc's call code loads
// its stream and jumps back to the routine the first brought; the table's place is the program's.
TEST(Include, AdaptiveScreensShareOneRoutine) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  fs::copy_file(Sample(), dir.path() / "art.ans");
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / "bbs-menu.ans", dir.path() / "menu.ans");
  ASSERT_EQ(RunScrpack(dir.path(), {"menu.ans", "-o", "one", "-l", "adaptive"}).exitCode, 0);
  ASSERT_EQ(RunScrpack(dir.path(), {"art.ans", "-o", "two", "-l", "adaptive"}).exitCode, 0);
  ASSERT_EQ(RunScrpack(dir.path(), {"art.ans", "-o", "three", "-l", "lz"}).exitCode, 0);
  const std::string one = ReadText(dir.path() / "one.inc");
  ASSERT_NE(one.find("\n%ifndef SCREEN_ADAPTIVE_UNPACK_INCLUDED\n%define SCREEN_ADAPTIVE_UNPACK_INCLUDED\n"),
            std::string::npos);
  EXPECT_NE(one.find("\n%else\n        jmp     screen_adaptive_unpack\n%endif\n"), std::string::npos);
  std::size_t alone = 0;
  ASSERT_NO_FATAL_FAILURE(AssembleThreeScreens(dir.path(), alone));
  const std::size_t caller = 3 * 3 + 1;
  const std::size_t routine = scrpack::AdaptiveRoutine().code.size();
  EXPECT_EQ(fs::file_size(dir.path() / "all.bin"), alone + caller - routine + 3);
  // org 100h, the three calls and ret, then one.inc: mov si, one_stream, the routine, the stream.
  const Bytes all = ReadFileBytes(dir.path() / "all.bin");
  WriteText(dir.path() / "alone.asm", "org 0\n%include \"one.inc\"\n");
  std::string log;
  ASSERT_EQ(Assemble(dir.path(), {"-o", "alone.bin", "alone.asm"}, log), 0) << log;
  const std::size_t entry = 0x100 + caller + 3;  // screen_adaptive_unpack
  const std::size_t two = 0x100 + caller + fs::file_size(dir.path() / "alone.bin");  // two_unpack
  ASSERT_GT(all.size(), two - 0x100 + 6);
  EXPECT_EQ(Bytes(all.begin() + static_cast<std::ptrdiff_t>(entry - 0x100), all.begin() + static_cast<std::ptrdiff_t>(entry - 0x100 + routine)),
            Bytes(scrpack::AdaptiveRoutine().code.begin(), scrpack::AdaptiveRoutine().code.end()));
  const std::size_t at = two - 0x100;
  const auto word = [&all](std::size_t k) { return static_cast<std::size_t>(all[k] | all[k + 1] << 8); };
  EXPECT_EQ(all[at], 0xBE) << "mov si, two_stream";
  EXPECT_EQ(word(at + 1), two + 6) << "the stream behind the jump";
  EXPECT_EQ(all[at + 3], 0xE9) << "a near jump";
  EXPECT_EQ(static_cast<std::uint16_t>(two + 6 + word(at + 4)), entry) << "to the first screen's routine";
  // A define before the first include moves the table: the same length, other bytes.
  WriteText(dir.path() / "moved.asm", "%define SCREEN_ADAPTIVE_TABLE 0E000h\n" + ReadText(dir.path() / "all.asm"));
  ASSERT_EQ(Assemble(dir.path(), {"-o", "moved.bin", "moved.asm"}, log), 0) << log;
  const Bytes moved = ReadFileBytes(dir.path() / "moved.bin");
  ASSERT_EQ(moved.size(), all.size());
  EXPECT_NE(moved, all);
}

// An intro keeps its own names: every name a screen's .inc defines, in every layout and both lz
// orders, is the screen's label or one of its routines' (the routine itself or a name local to
// it), NASM's map of the program says; and an intro that defines names the routines could well
// have used for their own (a frame's offsets, tables) assembles beside all of them.
TEST(Include, EveryNameTheIncludesDefineIsTheScreensOrTheirRoutines) {
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  fs::copy_file(Sample(), dir.path() / "art.ans");
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / "logo-art.ans", dir.path() / "logo.ans");
  const struct {
    const char* base;
    const char* input;
    const char* layout;
  } screens[] = {{"inter", "art.ans", "interleaved"}, {"planes", "art.ans", "planes"},
                 {"segs", "logo.ans", "segments"},    {"lz", "art.ans", "lz"},
                 {"lzplanes", "logo.ans", "lz"},      {"model", "art.ans", "model"},
                 {"adapt", "art.ans", "adaptive"}};
  std::string program = "[map symbols names.map]\norg 100h\n";
  const char* own[] = {"F_BITS", "F_RANGE", "F_CSEG", "F_CODE",  "F_SI",   "F_SIZE",  "F_START",
                       "F_SCR",  "F_SP",    "F_SS",   "F_P",     "F_DESC", "F_END",   "F_C0",
                       "F_MASK", "F_ERR",   "F_SET",  "F_PLANE", "F_RET",  "F_LOCALS", "SMU_ST",
                       "SMU_SQ", "SMU_SQ0", "SMU_WT", "SMU_BASE", "SMU_SLOT", "SMU_STR", "SMU_TOP",
                       "plane",  "token",   "count",  "put",     "done",   "stream",  "table"};
  for (const char* name : own) program += std::string(name) + " equ 1\n";
  for (const auto& s : screens) {
    const auto r = RunScrpack(dir.path(), {s.input, "-o", s.base, "-l", s.layout});
    ASSERT_EQ(r.exitCode, 0) << s.base << ": " << r.err;
    program += std::string("call ") + s.base + "_unpack\n";
  }
  program += "ret\n";
  for (const auto& s : screens) program += std::string("%include \"") + s.base + ".inc\"\n";
  WriteText(dir.path() / "intro.asm", program);
  std::string log;
  ASSERT_EQ(Assemble(dir.path(), {"-o", "intro.com", "intro.asm"}, log), 0) << log;

  const char* routines[] = {"varnox_unpack", "varnox_unpack_stride2", "varnox_unpack_segments",
                            "screen_lz_unpack", "screen_lz_unpack_planes", "screen_model_unpack",
                            "screen_adaptive_unpack"};
  const auto ours = [&](const std::string& name) {
    if (std::find(std::begin(own), std::end(own), name) != std::end(own)) return true;
    for (const auto& s : screens)
      if (name.starts_with(std::string(s.base) + "_")) return true;
    for (const std::string routine : routines)
      if (name == routine || name.starts_with(routine + ".")) return true;
    return false;
  };
  // The map lists a symbol a line, its name last, after the "Value"/"Virtual" heading lines.
  const std::string map = ReadText(dir.path() / "names.map");
  std::size_t names = 0;
  bool inTable = false;
  std::size_t start = 0;
  while (start < map.size()) {
    std::size_t end = map.find('\n', start);
    if (end == std::string::npos) end = map.size();
    const std::string line = map.substr(start, end - start);
    start = end + 1;
    if (line.starts_with("Value") || line.starts_with("Real")) {
      inTable = true;
      continue;
    }
    if (line.empty() || line.starts_with("--")) {
      inTable = false;
      continue;
    }
    if (!inTable) continue;
    const std::string name = line.substr(line.find_last_of(' ') + 1);
    ++names;
    EXPECT_TRUE(ours(name)) << "the includes define " << name << ", which is neither a screen's nor a routine's";
  }
  EXPECT_GT(names, 60u) << "the map lists the names:\n" << map;
  // The preprocessor's names too: the guards and the routines' own settings.
  for (const auto& s : screens) {
    const std::string inc = ReadText(dir.path() / (std::string(s.base) + ".inc"));
    for (const char* directive : {"\n%define ", "\n%assign ", "\n%xdefine ", "\n%macro "}) {
      for (std::size_t at = inc.find(directive); at != std::string::npos; at = inc.find(directive, at + 1)) {
        const std::size_t from = at + std::string(directive).size();
        const std::string name = inc.substr(from, inc.find_first_of(" \n", from) - from);
        EXPECT_TRUE(name.starts_with("VARNOX_UNPACK") || name.starts_with("SCREEN_LZ_") ||
                    name.starts_with("SCREEN_MODEL_") || name.starts_with("SCREEN_ADAPTIVE_"))
            << s.base << ".inc defines " << name;
      }
    }
  }
}

TEST(Include, TheReadmeIntroIsTheExampleAndAssembles) {
  const std::string example = ReadText(scrpack_test::SourceRoot() / "programs" / "scrpack" / "intro_example.asm");
  ASSERT_FALSE(example.empty());
  EXPECT_NE(ReadText(scrpack_test::SourceRoot() / "README.md").find("```nasm\n" + example + "```\n"), std::string::npos)
      << "the README shows programs/scrpack/intro_example.asm as it is";
  EXPECT_NE(ReadText(scrpack_test::SourceRoot() / "docs" / "man" / "scrpack.1").find(".Bd -literal -offset indent\n" + example + ".Ed\n"),
            std::string::npos)
      << "the manual shows programs/scrpack/intro_example.asm as it is";
  SKIP_WITHOUT_NASM();
  ScratchDir dir;
  fs::copy_file(Sample(), dir.path() / "art.ans");
  WriteText(dir.path() / "intro.asm", example);
  ASSERT_EQ(RunScrpack(dir.path(), {"art.ans"}).exitCode, 0);
  std::string log;
  EXPECT_EQ(Assemble(dir.path(), {"-o", "INTRO.COM", "intro.asm"}, log), 0) << log;
}

}  // namespace
