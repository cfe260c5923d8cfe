// Whole runs of the built scrpack: its options, its report and outputs (golden files for the
// bundled sample), the names it writes to, and every failure with its message, its exit code
// and nothing left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "scrpack_test_support.h"

namespace {

using namespace std::string_literals;
using scrpack_test::Bytes;
using scrpack_test::FolderListing;
using scrpack_test::ReadText;
using scrpack_test::RunScrpack;
using scrpack_test::ScratchDir;
using scrpack_test::ScreenOf;
using scrpack_test::ToBytes;
using scrpack_test::WriteFileBytes;
using scrpack_test::WriteText;
namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// The bundled screen is used as it stands in the source tree. Tests copy it into a scratch folder
// first, because outputs are named after the input and land in the run's working folder.
fs::path Sample() { return scrpack_test::SourceRoot() / "samples" / "scrgrab-demo.ans"; }
fs::path Golden(const std::string& name) { return scrpack_test::SourceRoot() / "tests" / "scrpack" / "golden" / name; }

TEST(Program, HelpAndVersion) {
  ScratchDir dir;
  for (const char* option : {"-h", "--help"}) {
    const auto r = RunScrpack(dir.path(), {option});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.starts_with("Usage: scrpack [options] INPUT\n")) << r.out;
    // The two lines of help are matched as one piece, so a changed wrap or indent of the text for
    // exit code 4 fails here as well as a changed word.
    EXPECT_NE(r.out.find("  4  the layout asked for does not fit the screen (or no layout fits a picture);\n"
                         "     nothing is written\n"),
              std::string::npos);
    // Each name must start its own line and be padded to a column of 13: "interleaved" (11
    // letters) gets 2 spaces, "lz" gets 11. A name of more than 13 letters would wrap the unsigned
    // subtraction round and make the string constructor throw, so the width has to grow with the
    // longest name.
    for (const std::string layout : {"interleaved", "planes", "segments", "lz", "model", "adaptive"})
      EXPECT_NE(r.out.find("\n                       " + layout + std::string(13 - layout.size(), ' ')), std::string::npos)
          << "--help lists the layout " << layout;
    EXPECT_EQ(r.err, "");
  }
  const auto r = RunScrpack(dir.path(), {"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, std::string("scrpack ") + SCRPACK_VERSION + "\n") << "the package's version";
  // The folder served all three runs above, so this one look shows that neither spelling of help
  // nor --version creates a file.
  EXPECT_TRUE(FolderListing(dir.path()).empty());
}

// One refused command line. The message holds only the part that differs: the test adds the
// "scrpack: " in front and the pointer to --help behind, so a row must not repeat them.
struct UsageCase {
  const char* label;
  std::vector<std::string> args;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UsageCase. Without it a failing case would be printed as raw bytes instead of its label.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.label; }

class UsageTest : public testing::TestWithParam<UsageCase> {};

// Only art.ans exists in the folder, yet several rows also name b.ans or f.psf. They still have to
// end in the usage message with exit code 1 and not in a complaint about a file that cannot be
// opened, which shows that the arguments are judged first.
TEST_P(UsageTest, IsRefusedBeforeAnythingIsRead) {
  ScratchDir dir;
  WriteText(dir.path() / "art.ans", "hi");
  const auto r = RunScrpack(dir.path(), GetParam().args);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "scrpack: "s + GetParam().message + " (see scrpack --help)\n");
  EXPECT_EQ(r.out, "");
  // The input is still there and nothing stands beside it, so a refused command line has created
  // no output.
  EXPECT_EQ(FolderListing(dir.path()), Names{"art.ans"});
}

// A new row needs a label that is unique and made of letters and digits, because it becomes part
// of the test's name. Some rows depend on the default output name: PngIsTheInclude collides only
// because art.ans gives art.inc without -o.
const UsageCase kUsageCases[] = {
    {"NoInput", {}, "no input file given"},
    {"SetWithoutBase", {"art.ans", "b.ans"}, "a set of 2 pieces needs -o BASE, the name of its outputs (BASE.inc, BASE.COM)"},
    {"SetToStandardOutput", {"art.ans", "b.ans", "-o", "-"}, "a set of 2 pieces needs -o BASE, the name of its outputs (BASE.inc, BASE.COM)"},
    {"SetWithPng", {"art.ans", "b.ans", "-o", "s", "--png", "s.png"}, "--png takes one input (2 given)"},
    {"SetUnpacked", {"art.ans", "b.ans", "-o", "s", "--unpack"}, "--unpack takes one input (2 given)"},
    {"SetReadsStandardInputTwice", {"-", "art.ans", "-", "-o", "s"}, "standard input (-) is given more than once: a set reads it once"},
    {"UnknownOption", {"--frobnicate", "art.ans"}, "unknown option '--frobnicate'"},
    {"OutputWithoutValue", {"art.ans", "-o"}, "option -o needs a value"},
    {"OutputFolder", {"art.ans", "-o", "out/"}, "-o takes a name without its extension, not a folder ('out/')"},
    {"UnknownLayout", {"art.ans", "--layout=columns"}, "unknown layout 'columns' (interleaved, planes, segments, lz, model, adaptive or auto; of a VGA picture adaptive or mix)"},
    {"UnknownKind", {"-i", "gif", "art.ans"}, "unknown input kind 'gif' (ansi, raw, listing, png, pcx or auto)"},
    {"NoBlinkWithoutCom", {"--no-blink", "art.ans"}, "--no-blink changes only the viewer and the picture: give --com or --png too"},
    {"PngWithoutValue", {"art.ans", "--png"}, "option --png needs a value"},
    {"PngEmpty", {"art.ans", "--png="}, "--png needs a name (or - for standard output)"},
    {"PngDotsSeven", {"art.ans", "--png", "a.png", "--png-dots", "7"}, "--png-dots takes 9 (as VGA draws text) or 8 ('7' given)"},
    {"PngDotsWithoutPng", {"art.ans", "--png-dots=8"}, "--png-dots changes only the picture: give --png too"},
    {"PngIsTheInclude", {"art.ans", "--png", "art.inc"}, "--png art.inc would replace another output, art.inc"},
    {"FontWithoutPng", {"art.ans", "--font", "f.psf"}, "--font changes only the picture: give --png too"},
    {"BadLabel", {"--label", "9lives", "art.ans"}, "the label '9lives' is no plain NASM name (a letter or _, then letters, digits, _)"},
    {"RoutineLabel", {"--label=varnox", "art.ans"}, "the label 'varnox' would give varnox_unpack, the routine's own name"},
    {"LzRoutineLabel", {"--label", "screen_lz", "art.ans"}, "the label 'screen_lz' would give screen_lz_unpack, the routine's own name"},
    {"ModelRoutineLabel", {"--label", "screen_model", "-l", "model", "art.ans"},
     "the label 'screen_model' would give screen_model_unpack, the routine's own name"},
    {"AdaptiveRoutineLabel", {"--label=screen_adaptive", "art.ans"},
     "the label 'screen_adaptive' would give screen_adaptive_unpack, the routine's own name"},
};

// The label replaces GoogleTest's running number, so a case keeps its name when rows are added or
// moved. GoogleTest rejects duplicate or malformed names.
INSTANTIATE_TEST_SUITE_P(CommandLines, UsageTest, testing::ValuesIn(kUsageCases),
                         [](const auto& p) { return std::string(p.param.label); });

// A golden .inc stands for the routine's source by a marker: the source is unpack86's own.
std::string GoldenInclude(const char* name, const std::string& routine) {
  // The golden file holds all but the routine, so an edit to the assembly source needs no new
  // golden file, while the generated text around it is still compared byte for byte.
  std::string include = ReadText(Golden(name));
  const std::string marker = "<<unpack86/" + routine + ">>\n";
  // A missing marker comes back as the text to compare, so the caller's EXPECT_EQ fails and shows
  // the reason. Going on would call replace with npos, which throws.
  if (include.find(marker) == std::string::npos) return "no marker " + marker + " in " + name;
  // The marker's own newline is replaced too, so the routine's text must bring its final newline
  // itself. Only the first marker in the file is filled in.
  include.replace(include.find(marker), marker.size(), ReadText(scrpack_test::SourceRoot() / "unpack86" / routine));
  return include;
}

TEST(Program, PacksTheSampleAsTheGoldenFilesSay) {
  ScratchDir dir;
  // The copy lets the run name its input without a folder, so the report does not depend on where
  // the source tree lies and can be compared whole.
  fs::copy_file(Sample(), dir.path() / "scrgrab-demo.ans");
  const auto r = RunScrpack(dir.path(), {"scrgrab-demo.ans", "--com"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, ReadText(Golden("sample-report.txt")));
  EXPECT_EQ(ReadText(dir.path() / "scrgrab-demo.inc"), GoldenInclude("scrgrab-demo.inc", "screen_lz_unpack.asm"));
  // The .COM takes the first eight characters of the base, "scrgrab-", while the .inc keeps the
  // full name. The extra parentheses keep the preprocessor from splitting the braced list at its
  // commas.
  EXPECT_EQ(FolderListing(dir.path()), (Names{"scrgrab-.COM", "scrgrab-demo.ans", "scrgrab-demo.inc"}));
  // The same screen in the planes layout, asked for.
  ScratchDir planes;
  // A second scratch folder is needed because this run writes the same name, scrgrab-demo.inc, and
  // must be judged on its own output.
  fs::copy_file(Sample(), planes.path() / "scrgrab-demo.ans");
  // This is an ASSERT because the next check reads the .inc, which a failed run would not have
  // written.
  ASSERT_EQ(RunScrpack(planes.path(), {"scrgrab-demo.ans", "-l", "planes"}).exitCode, 0);
  EXPECT_EQ(ReadText(planes.path() / "scrgrab-demo.inc"),
            GoldenInclude("scrgrab-demo-planes.inc", "varnox_unpack_stride2.asm"));
}

TEST(Program, PacksACrowdedScreenAsTheGoldenReportSays) {
  ScratchDir dir;
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / "bbs-menu.ans", dir.path() / "bbs-menu.ans");
  const auto r = RunScrpack(dir.path(), {"bbs-menu.ans", "--com"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, ReadText(Golden("bbs-menu-report.txt")));
  // "bbs-menu" has exactly eight characters, so here the .COM keeps the whole base, in contrast to
  // the sample above.
  EXPECT_EQ(FolderListing(dir.path()), (Names{"bbs-menu.COM", "bbs-menu.ans", "bbs-menu.inc"}));
}

TEST(Program, ReportsAForcedLayoutAndKind) {
  ScratchDir dir;
  // The extension .txt does not tell of ANSI art, so the kind is given with -i. The report is
  // compared with a golden file of its own, as the input's name, the kind and the layout are all
  // given differently here.
  fs::copy_file(Sample(), dir.path() / "art.txt");
  const auto r = RunScrpack(dir.path(), {"-i", "ansi", "--layout", "interleaved", "art.txt"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, ReadText(Golden("sample-interleaved-report.txt")));
  // Without --com the run writes the include alone.
  EXPECT_EQ(FolderListing(dir.path()), (Names{"art.inc", "art.txt"}));
}

// The model routine takes about 2.4 s a screen: the default leaves it out, -l takes it, and the
// report says what the default would have taken instead.
TEST(Program, SaysWhatASlowLayoutAskedForCostsAgainstTheDefault) {
  ScratchDir dir;
  fs::copy_file(Sample(), dir.path() / "art.ans");
  const auto r = RunScrpack(dir.path(), {"art.ans", "-l", "model"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The figures hang together: 137 + 590 = 727 bytes, 727 / 4000 is 18.2 % when rounded, and a
  // choice 481 bytes smaller means 246 bytes for lz. A change in the size of either routine or in
  // the packed data moves them, so they must be updated together.
  EXPECT_NE(r.out.find("\nchosen: model (as asked)\nsize: 137 bytes of data + 590 bytes of unpacker = 727 bytes, 18.2 % of 4000\n"
                       "note: the default leaves model out (about 2.4 s a screen at DOSBox cycles=fixed 3000, over 1 s); its "
                       "choice, lz, is 481 bytes smaller\n"),
            std::string::npos)
      << r.out;
}

TEST(Program, NamesItsOutputsAfterTheInputOrAfterMinusO) {
  ScratchDir dir;
  fs::create_directories(dir.path() / "art" / "pieces");
  fs::create_directories(dir.path() / "out");
  const Bytes screen = ScreenOf("ab", "\x07\x17");
  // The name has two dots and lies two folders down, so the checks below can tell whether just the
  // last extension is dropped and whether the input's folder is left out of the output's name.
  WriteFileBytes(dir.path() / "art" / "pieces" / "logo.v2.bin", screen);
  auto r = RunScrpack(dir.path(), {"art/pieces/logo.v2.bin"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("input: art/pieces/logo.v2.bin, raw screen bytes (by its extension .bin)\n"), std::string::npos);
  EXPECT_NE(r.out.find("wrote: logo.v2.inc ("), std::string::npos) << r.out;
  // The leading newline asks for the label at the start of a line. The dot of logo.v2 cannot stand
  // in the label and has become an underscore.
  EXPECT_NE(ReadText(dir.path() / "logo.v2.inc").find("\nlogo_v2_unpack:\n"), std::string::npos);
  // The base given with -o may hold a folder. It decides where the files go, but the label comes
  // from its last part, "2nd", which gets "s_" in front because a label may not begin with a
  // digit.
  r = RunScrpack(dir.path(), {"-c", "-o", "out/2nd", "art/pieces/logo.v2.bin"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(FolderListing(dir.path() / "out"), (Names{"2nd.COM", "2nd.inc"}));
  EXPECT_NE(ReadText(dir.path() / "out" / "2nd.inc").find("\ns_2nd_unpack:\n"), std::string::npos);
  // An explicit --label wins over the name of the output: the file is third.inc, but its routine
  // is title_unpack.
  r = RunScrpack(dir.path(), {"--output=out/third", "--label", "title", "art/pieces/logo.v2.bin"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(ReadText(dir.path() / "out" / "third.inc").find("\ntitle_unpack:\n"), std::string::npos);
}

TEST(Program, ABaseNamedLikeTheRoutineGetsAnotherLabel) {
  // These are the names that the usage table refuses when given with --label. Taken from a file's
  // name they must not stop the run, since the user did not choose them as labels, so they get
  // "s_" in front instead.
  for (const std::string routine : {"varnox", "screen_lz", "screen_model", "screen_adaptive"}) {
    ScratchDir dir;
    WriteFileBytes(dir.path() / (routine + ".bin"), ScreenOf(" ", "\x07"));
    // Each name is tried with the layout whose routine bears it, where the clash would be real.
    // The blank screen has just two distinct bytes, 20h and 07h, so it fits whichever layout is
    // asked for.
    const char* layout = routine == "varnox"         ? "interleaved"
                         : routine == "screen_lz"    ? "lz"
                         : routine == "screen_model" ? "model"
                                                     : "adaptive";
    const auto r = RunScrpack(dir.path(), {routine + ".bin", "-l", layout});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadText(dir.path() / (routine + ".inc")).find("\ns_" + routine + "_unpack:\n"), std::string::npos);
  }
}

TEST(Program, ReplacesOldOutputs) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "s.bin", ScreenOf("ab", "\x07\x17"));
  WriteText(dir.path() / "s.inc", "old");
  WriteText(dir.path() / "s.COM", "old");
  const auto r = RunScrpack(dir.path(), {"s.bin", "--com"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(ReadText(dir.path() / "s.inc").starts_with("; s.inc: the 80x25 text screen of s.bin"));
  // The include is checked by its heading. For the binary .COM it is enough here that the old text
  // is gone.
  EXPECT_NE(ReadText(dir.path() / "s.COM"), "old");
  // Three names and no more: replacing the old files leaves neither a backup nor a temporary file
  // behind.
  EXPECT_EQ(FolderListing(dir.path()), (Names{"s.COM", "s.bin", "s.inc"}));
}

TEST(Program, AnOutputLinkToNothingIsReplacedByTheFile) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "s.bin", ScreenOf("ab", "\x07\x17"));
  // The link's target is relative and does not exist. Opening b.inc for writing in the ordinary
  // way would follow the link and create new.inc.
  fs::create_symlink("new.inc", dir.path() / "b.inc");
  const auto r = RunScrpack(dir.path(), {"s.bin", "-o", "b"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // is_symlink looks at the entry itself and not at its target, so this tells a real file from a
  // link that now leads to one.
  EXPECT_FALSE(fs::is_symlink(dir.path() / "b.inc"));
  EXPECT_TRUE(ReadText(dir.path() / "b.inc").starts_with("; b.inc: the 80x25 text screen of s.bin"));
  // There is no new.inc in the list, so the text was not written through the link.
  EXPECT_EQ(FolderListing(dir.path()), (Names{"b.inc", "s.bin"}));
}

TEST(Program, SaysWhenTheDisplayScrolled) {
  ScratchDir dir;
  std::string art;
  // Each of the 30 rows ends in a line break, so the cursor finishes on a 31st row and the display
  // scrolls 31 - 25 = 6 times, the number in the note. The remainder by 5 keeps the art to nine
  // distinct characters.
  for (int row = 0; row < 30; ++row) art += "row " + std::to_string(row % 5) + "\r\n";
  WriteText(dir.path() / "long.ans", art);
  const auto r = RunScrpack(dir.path(), {"long.ans"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nnote: the display scrolled 6 rows off the top; the screen holds the last 25 rows "
                       "shown, not the top of the art\n"),
            std::string::npos)
      << r.out;
}

// Counts of one are said in the singular.
TEST(Program, SaysOneDistinctCharacterInTheSingular) {
  ScratchDir dir;
  // A screen full of blanks in one attribute holds the bytes 20h and 07h, so the same line of the
  // report needs the singular twice and then the plural for the 2 distinct bytes.
  WriteFileBytes(dir.path() / "blank.bin", ScreenOf(" ", "\x07"));
  const auto r = RunScrpack(dir.path(), {"blank.bin", "-l", "lz"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nscreen: 1 distinct character, 1 distinct attribute (2 distinct bytes)\n"), std::string::npos)
      << r.out;
}

// A raw screen of 14 characters and 13 attributes: it fits neither interleaved nor planes.
Bytes CrowdedScreen() {
  // These are 12 characters and 12 attributes, just what a plane may hold. The lines below add
  // 'x', 'y' and 4Fh, which bring them to 14 and 13. No value is both a character and an
  // attribute, so in one stream they count as 27 distinct bytes, 15 over the limit of 12.
  Bytes screen = ScreenOf("ABCDEFGHIJKL", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C");
  screen[2 * 85] = 'x';     // row 2, column 6
  // 'y' goes into two cells where 'x' has one, so that the failure table can check both wordings:
  // "1 place, at" and "2 places, first at". The first place is then cell 1998, row 25 column 79.
  screen[2 * 1999] = 'y';   // row 25, column 80
  screen[2 * 1998] = 'y';
  // The odd index picks the attribute byte of cell 3, whose character is left alone.
  screen[2 * 3 + 1] = 0x4F; // row 1, column 4
  return screen;
}

TEST(Program, EveryScreenFitsTheSegments) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "crowd.bin", CrowdedScreen());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"crowd.bin", "-l", "segments", "-v"}}) {
    const auto r = RunScrpack(dir.path(), args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The screen is over the limit for planes in both counts, and the same screen is then packed
    // in segments: 4 for the characters and 2 for the attributes.
    EXPECT_NE(r.out.find("\nlayout planes: does not fit (14 distinct characters and 13 distinct attributes, at most "
                         "12 in a plane)\nlayout segments: 4 + 2 segments, "),
              std::string::npos)
        << r.out;
    // The odd 'x' gets a segment of its own.
    EXPECT_NE(r.out.find("\n  characters segment 2: row 2 column 5 to row 2 column 6 (2 cells), 2 values, 7 bytes\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("\nchosen: segments (as asked)\n"),
              std::string::npos)
        << r.out;
  }
}

// scrpack with the fault shim of the varnox tests preloaded, set up by faults.
scrpack_test::ProgramResult RunScrpackWithFaults(const fs::path& dir, const std::vector<std::string>& faults,
                                                 const std::vector<std::string>& args) {
  // env sets the variables for scrpack alone, so the test program itself runs without the shim.
  // The ASAN_OPTIONS setting is needed in a sanitizer build, where the runtime otherwise stops the
  // program because a preloaded library comes before it.
  std::vector<std::string> argv{"env", "LD_PRELOAD="s + SCRPACK_FAULT_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0"};
  // The settings have the form NAME=value and must stand before the program, since env takes the
  // first word without an equals sign as the command to run.
  argv.insert(argv.end(), faults.begin(), faults.end());
  argv.push_back(SCRPACK_PROGRAM);
  argv.insert(argv.end(), args.begin(), args.end());
  return scrpack_test::RunProgram(dir, argv);
}

// One run that must fail. The members with defaults stand last so that rows without a user or
// faults can leave them out.
struct FailureCase {
  const char* label;
  // Fills the empty scratch folder. It runs before the folder is recorded, so what it creates
  // counts as the state that the run must leave unchanged.
  std::function<void(const fs::path&)> prepare;
  std::vector<std::string> args;
  // In the rows below, 2 is an input that cannot be opened or read, 3 an input whose size or
  // content is wrong, 4 a screen that does not fit the layout asked for, and 5 an output that
  // cannot be written.
  int exitCode;
  std::string message;
  std::string reportPart;  // found in standard output; empty: no report at all
  // Root is not held back by permission bits, so rows that expect "Permission denied" must run as
  // an ordinary user.
  bool asUser = false;
  std::vector<std::string> faults{};  // settings of the preloaded fault shim; none: a plain run
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

const FailureCase kFailures[] = {
    {"DoesNotFitThePlanesAskedFor", [](const fs::path& d) { WriteFileBytes(d / "crowd.bin", CrowdedScreen()); },
     {"crowd.bin", "--com", "--layout", "planes"}, 4,
     "scrpack: crowd.bin: the screen does not fit the planes layout; nothing written\n",
     "what to change (rows and columns from 1):\n"
     "  14 distinct characters, 2 too many; the rarest: 'x' 78h (1 place, at row 2 column 6), "
     "'y' 79h (2 places, first at row 25 column 79)\n"
     "  13 distinct attributes, 1 too many; the rarest: 4Fh (1 place, at row 1 column 4)\n"
     "nothing written\n"},
    {"DoesNotFitTheAskedLayout",
     [](const fs::path& d) { WriteFileBytes(d / "two.bin", ScreenOf("abcdefg", "\x01\x02\x03\x04\x05\x06")); },
     {"two.bin", "-l", "interleaved"}, 4,
     "scrpack: two.bin: the screen does not fit the interleaved layout; nothing written\n",
     "layout interleaved: does not fit (13 distinct screen bytes, at most 12)\n"},
    {"BadListing",
     [](const fs::path& d) { WriteText(d / "IMAGE.ASM", "\r\n\tdb\t020h,007h;oops\r\n"); },
     {"IMAGE.ASM"}, 3,
     "scrpack: IMAGE.ASM: not a screen listing: line 2, column 14: expected a comma, found byte 3Bh ';'\n", ""},
    {"RawOfTheWrongSize", [](const fs::path& d) { WriteText(d / "short.bin", "abc"); },
     {"short.bin"}, 3, "scrpack: short.bin: raw screen bytes are exactly 4000 bytes, but the file holds 3\n", ""},
    {"MissingInput", [](const fs::path&) {}, {"missing.ans", "--com"}, 2,
     "scrpack: missing.ans: cannot open: No such file or directory\n", ""},
    {"InputIsAFolder", [](const fs::path& d) { fs::create_directory(d / "art.ans"); }, {"art.ans"}, 2,
     "scrpack: art.ans: cannot open: Is a directory\n", ""},
    {"UnreadableInput",
     [](const fs::path& d) {
       WriteText(d / "secret.ans", "hi");
       // With all permission bits gone the file still exists and can be found, so the failure
       // comes from opening it and not from a missing name.
       fs::permissions(d / "secret.ans", fs::perms::none);
     },
     {"secret.ans"}, 2, "scrpack: secret.ans: cannot open: Permission denied\n", "", true},
    {"OutputFolderNotWritable",
     [](const fs::path& d) {
       WriteText(d / "art.ans", "hi");
       fs::create_directory(d / "ro");
       // The folder can be entered and listed but takes no new entry, so creating the first output
       // in it is what fails.
       fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
     },
     {"art.ans", "-c", "-o", "ro/art"}, 5,
     "scrpack: ro/art.inc: cannot create a file in its folder: Permission denied\n", "nothing written\n", true},
    {"OutputFolderMissing", [](const fs::path& d) { WriteText(d / "art.ans", "hi"); },
     {"art.ans", "-o", "nowhere/art"}, 5,
     "scrpack: nowhere/art.inc: cannot create a file in its folder: No such file or directory\n",
     "nothing written\n"},
    {"SecondOutputCannotBeReplaced",
     [](const fs::path& d) {
       WriteText(d / "art.ans", "hi");
       WriteText(d / "art.inc", "old include");
       // A folder in the place of the .COM cannot be replaced by a file. The old art.inc beside it
       // must survive, so the run may not put the new include in place and then fail on the second
       // output.
       fs::create_directory(d / "art.COM");
     },
     {"art.ans", "--com"}, 5, "scrpack: art.COM: cannot be replaced: Is a directory\n", "nothing written\n"},
    {"InputReadFails", [](const fs::path& d) { WriteText(d / "art.ans", "hi"); }, {"art.ans", "--com"}, 2,
     "scrpack: art.ans: cannot read: Input/output error\n", "", false, {"FAULT_FILE=art.ans", "FAULT_READ_EIO=0,1"}},
    {"InputCloseFails", [](const fs::path& d) { WriteText(d / "art.ans", "hi"); }, {"art.ans", "--com"}, 2,
     "scrpack: art.ans: cannot read: Input/output error\n", "", false, {"FAULT_FILE=art.ans", "FAULT_CLOSE_FAIL=1"}},
    {"InputOverSixteenMiB",
     [](const fs::path& d) {
       WriteText(d / "big.ans", "");
       // One byte over the limit: 16 x 1024 x 1024 + 1 = 16777217, the number in the message.
       fs::resize_file(d / "big.ans", 16 * 1024 * 1024 + 1);  // sparse
     },
     {"big.ans"}, 3, "scrpack: big.ans: too large for a screen (16777217 bytes)\n", ""},
    // In one stream there are no characters: a byte is named by its value alone.
    {"RarestScreenBytesOfTheInterleavedAskedFor", [](const fs::path& d) { WriteFileBytes(d / "crowd.bin", CrowdedScreen()); },
     {"crowd.bin", "-l", "interleaved"}, 4,
     "scrpack: crowd.bin: the screen does not fit the interleaved layout; nothing written\n",
     "what to change (rows and columns from 1):\n"
     "  27 distinct screen bytes, 15 too many; the rarest: 4Fh (1 place, at row 1 column 4), "
     "78h (1 place, at row 2 column 6), 79h (2 places, first at row 25 column 79), "},
};

class FailureTest : public testing::TestWithParam<FailureCase> {};

// Every name under the folder with the text of each file (the tests run as root, so even a file
// of mode 000 is read).
std::vector<std::pair<std::string, std::string>> Contents(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> contents;
  // The walk goes into subfolders, so a leftover in a folder such as "ro" is noticed too.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    contents.emplace_back(entry.path().string(), entry.is_regular_file() ? ReadText(entry.path()) : "(folder)");
  // The order of a directory walk is unspecified. Sorting makes the lists taken before and after
  // the run comparable.
  std::sort(contents.begin(), contents.end());
  return contents;
}

TEST_P(FailureTest, SaysWhyAndLeavesNothingBehind) {
  const FailureCase& c = GetParam();
  // Without a way to drop root's rights the permission cases would not fail as expected, so they
  // are skipped and not counted as broken.
  if (c.asUser && !scrpack_test::CanRunAsUser()) GTEST_SKIP() << "cannot run as an ordinary user (no setpriv)";
  ScratchDir dir;
  c.prepare(dir.path());
  // Taken after prepare and before the run, with the text of the files and not just their names,
  // so an old output that was overwritten is found as well as a new file.
  const auto before = Contents(dir.path());
  // A row uses one way of running: asUser is looked at first, so faults in such a row would be
  // ignored.
  const auto r = c.asUser            ? scrpack_test::RunScrpackAsUser(dir.path(), c.args)
                 : !c.faults.empty() ? RunScrpackWithFaults(dir.path(), c.faults, c.args)
                                     : RunScrpack(dir.path(), c.args);
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(r.err, c.message);
  if (c.reportPart.empty()) {
    EXPECT_EQ(r.out, "");
  } else {
    EXPECT_NE(r.out.find(c.reportPart), std::string::npos) << r.out;
    // Whatever the report says before it, it must end by telling that no output was made. With an
    // empty reportPart standard output has to be empty instead.
    EXPECT_TRUE(r.out.ends_with("nothing written\n")) << r.out;
  }
  EXPECT_EQ(Contents(dir.path()), before) << "the run changed the folder";
}

INSTANTIATE_TEST_SUITE_P(Runs, FailureTest, testing::ValuesIn(kFailures),
                         [](const auto& p) { return std::string(p.param.label); });

// An interrupt while the new files are written (the shim raises it at the first write to one of
// them) removes them: the run ends as the signal ends it, and the old outputs stay as they were.
TEST(Program, AnInterruptRemovesTheNewFiles) {
  for (const int signalNumber : {SIGINT, SIGTERM}) {
    // The .inc's new file is written first, the .COM's when the .inc's is complete.
    for (const char* written : {".b.inc.part*", ".b.COM.part*"}) {
      SCOPED_TRACE(std::to_string(signalNumber) + " " + written);
      // A fresh folder for each of the four combinations keeps leftovers of one run from hiding or
      // causing a failure in the next.
      ScratchDir dir;
      WriteFileBytes(dir.path() / "s.bin", ScreenOf("ab", "\x07\x17"));
      WriteText(dir.path() / "b.inc", "old");
      WriteText(dir.path() / "b.COM", "old");
      // The pattern in FAULT_FILE picks the new file at whose first write the signal is raised, so
      // the interrupt comes at a fixed point and the test does not depend on timing.
      const auto r = RunScrpackWithFaults(
          dir.path(), {"FAULT_FILE="s + written, "FAULT_WRITE_SIGNAL=" + std::to_string(signalNumber)},
          {"s.bin", "--com", "-o", "b"});
      // The usual shell convention for a program ended by a signal: 130 for SIGINT (2) and 143 for
      // SIGTERM (15).
      EXPECT_EQ(r.exitCode, 128 + signalNumber);
      EXPECT_EQ(FolderListing(dir.path()), (Names{"b.COM", "b.inc", "s.bin"}));
      // When the signal comes at the .COM's new file, the include's is already complete, yet b.inc
      // must still hold its old text. So neither output may be replaced before both new files are
      // written.
      EXPECT_EQ(ReadText(dir.path() / "b.inc"), "old");
      EXPECT_EQ(ReadText(dir.path() / "b.COM"), "old");
    }
  }
}

}  // namespace
