// Whole runs of the built scrpack on what a new user tries: the names it writes (DOS names for
// the viewer, the input never replaced, -o's folders and extensions), the entry label, standard
// input and output, the quiet and verbose reports, the raw stream and its unpacking, the rows
// taken, and the notes on inputs that are not what they seem. Each case: the files before, the
// command line, the exit code, standard error exactly, what standard output holds, the files after.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "sauce_fixture.h"
#include "scrpack_test_support.h"

namespace {

using namespace std::string_literals;
using scrpack_test::Bytes;
using scrpack_test::FolderListing;
using scrpack_test::ScratchDir;
using scrpack_test::ScreenOf;
using scrpack_test::WriteFileBytes;
using scrpack_test::WriteText;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A screen of two characters and two attributes: every layout fits it.
void PlainScreen(const fs::path& file) { WriteFileBytes(file, ScreenOf("ab", "\x07\x17")); }

// One run of the program, from the files it starts with to the files it leaves. The last three
// fields default to empty, which turns off what they control.
struct RunCase {
  const char* label;
  // Called with the path of the case's new, empty folder before the program starts. It may write
  // nothing, as for an input that is meant to be missing.
  std::function<void(const fs::path&)> prepare;
  // Ignored when shell is set, so such rows leave it empty.
  std::vector<std::string> args;
  // In these tables 0 is success, 1 a refused command line or name, 2 an input that cannot be
  // opened, 3 an input whose content does not allow what is asked, and 5 a failed write.
  int exitCode;
  std::string err;                 // exactly
  // An empty list would check nothing at all, so a run that must stay silent needs the one empty
  // string.
  std::vector<std::string> out;    // each found in standard output, in this order; {""}: none at all
  // Compared as a list, so the order counts: names stand in byte order, capitals before small
  // letters, as in a.COM, a.bin, a.inc.
  Names files;                     // the folder after the run
  std::string shell{};             // when set: run through sh -c with this command line instead ($1 the program)
  std::string written{};           // a file of the folder after the run, and
  std::string startsWith{};        // what it begins with
};

// The struct holds a std::function and has no readable form of its own; the label is enough to
// find the row.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.label; }

// One test body serves all six tables below; each is attached by an instantiation with a prefix of
// its own.
class RunTest : public testing::TestWithParam<RunCase> {};

// The checks after the run are not fatal, so one failing case shows its code, messages, output and
// files together.
TEST_P(RunTest, GivesItsCodeMessagesAndFiles) {
  const RunCase& c = GetParam();
  // Each case gets its own folder, so the files of one cannot show up in the listing of another.
  ScratchDir dir;
  c.prepare(dir.path());
  // After the command line, sh -c takes its next arguments as $0 and $1. The second "sh" fills $0,
  // which leaves the program's path in $1, where the rows' command lines expect it.
  const auto r = c.shell.empty() ? scrpack_test::RunScrpack(dir.path(), c.args)
                                 : scrpack_test::RunProgram(dir.path(), {"sh", "-c", c.shell, "sh", SCRPACK_PROGRAM});
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_EQ(r.err, c.err);
  // Needs its own branch: searching for an empty string succeeds in any output, so the loop below
  // would accept a run that printed something.
  if (c.out.size() == 1 && c.out[0].empty()) {
    EXPECT_EQ(r.out, "");
  } else {
    // Each search starts where the last match ended, so the parts must come in order and cannot
    // overlap. The text between two parts is not checked.
    std::size_t at = 0;
    for (const std::string& part : c.out) {
      const std::size_t found = r.out.find(part, at);
      EXPECT_NE(found, std::string::npos) << "no \"" << part << "\" in\n" << r.out;
      // A part that is missing leaves the position alone, so the later parts are still looked for
      // and reported by themselves.
      if (found != std::string::npos) at = found + part.size();
    }
  }
  // The whole folder is compared, so a stray output of a refused run fails the case just as a
  // missing file does. The contents of the input are not compared.
  EXPECT_EQ(FolderListing(dir.path()), c.files);
  // Only the beginning is compared, which is where the .inc's header names its source.
  if (!c.written.empty()) {
    EXPECT_TRUE(scrpack_test::ReadText(dir.path() / c.written).starts_with(c.startsWith)) << c.written;
  }
}

// The long name traced: for DOS, "bs-ansi love+" loses its blank and its plus sign, giving
// "bs-ansilove", cut to "bs-ansil". For the label, each sign NASM refuses becomes an underscore
// instead, giving "bs_ansi_love_" before "_unpack", hence the two underscores in a row. "+++" has
// nothing left for DOS and is refused. With -o, a name that is too long is refused rather than
// cut. ART.COM and art.COM count as the same file, though they differ in case.
const RunCase kNames[] = {
    // The viewer of a long name gets the first 8 of its characters that DOS takes.
    {"LongNameGivesADosName", [](const fs::path& d) { PlainScreen(d / "bs-ansi love+.bin"); },
     {"bs-ansi love+.bin", "--com"}, 0, "",
     {"\nentry: call bs_ansi_love__unpack (not bs-ansi love+_unpack: NASM takes only letters, digits and _ in a name)\n"
      "note: the viewer is bs-ansil.COM, a name DOS can run (bs-ansi love+.COM is not: at most 8 letters, digits and "
      "a few signs); -o names it\nwrote: bs-ansi love+.inc ("},
     {"bs-ansi love+.bin", "bs-ansi love+.inc", "bs-ansil.COM"}},
    {"ShortNameIsKept", [](const fs::path& d) { PlainScreen(d / "logo_1.bin"); }, {"logo_1.bin", "-c"}, 0, "",
     {"\nentry: call logo_1_unpack\nwrote: logo_1.inc ("}, {"logo_1.COM", "logo_1.bin", "logo_1.inc"}},
    {"NoDosNameIsLeft", [](const fs::path& d) { PlainScreen(d / "+++.bin"); }, {"+++.bin", "-c"}, 1,
     "scrpack: +++.bin: no name DOS can run is left of '+++' for the viewer (DOS runs a name of 1 to 8 letters, digits "
     "or ! # $ % & ' ( ) - @ ^ _ ` { } ~, not a device's); name it with -o\n",
     {""}, {"+++.bin"}},
    {"MinusONamesTheViewer", [](const fs::path& d) { PlainScreen(d / "bs-ansilove.bin"); },
     {"bs-ansilove.bin", "-c", "-o", "BSLOVE"}, 0, "", {"wrote: BSLOVE.inc ("}, {"BSLOVE.COM", "BSLOVE.inc", "bs-ansilove.bin"}},
    {"MinusOLongerThanDosRuns", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "-c", "-o", "bs-ansilove"}, 1,
     "scrpack: -o 'bs-ansilove' would name the viewer bs-ansilove.COM, which DOS cannot run (DOS runs a name of 1 to 8 "
     "letters, digits or ! # $ % & ' ( ) - @ ^ _ ` { } ~, not a device's) (see scrpack --help)\n",
     {""}, {"a.bin"}},
    {"MinusODeviceName", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "-c", "-o", "con"}, 1,
     "scrpack: -o 'con' would name the viewer con.COM, which DOS cannot run (DOS runs a name of 1 to 8 "
     "letters, digits or ! # $ % & ' ( ) - @ ^ _ ` { } ~, not a device's) (see scrpack --help)\n",
     {""}, {"a.bin"}},
    // Without --com a long -o is only the .inc's.
    {"MinusOLongWithoutCom", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "-o", "bs-ansilove"}, 0, "",
     {"wrote: bs-ansilove.inc ("}, {"a.bin", "bs-ansilove.inc"}},
    // The input is never replaced by an output.
    {"InputIsTheInclude", [](const fs::path& d) { WriteText(d / "art.inc", "; mine"); }, {"art.inc", "-i", "ansi"}, 1,
     "scrpack: art.inc: is the input, and the output art.inc would replace it; give -o another name\n", {""}, {"art.inc"}},
    {"InputIsTheViewer", [](const fs::path& d) { PlainScreen(d / "art.COM"); }, {"art.COM", "-c", "-i", "raw"}, 1,
     "scrpack: art.COM: is the input, and the output art.COM would replace it; give -o another name\n", {""}, {"art.COM"}},
    {"InputIsTheViewerInAnotherCase", [](const fs::path& d) { PlainScreen(d / "ART.COM"); }, {"ART.COM", "-c", "-o", "art"}, 1,
     "scrpack: ART.COM: is the input, and the output art.COM would replace it; give -o another name\n", {""}, {"ART.COM"}},
    {"MinusODot", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "-o", "."}, 1,
     "scrpack: -o takes a name without its extension, not a folder ('.') (see scrpack --help)\n", {""}, {"a.bin"}},
    {"MinusODotDot", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "-o", "sub/.."}, 1,
     "scrpack: -o takes a name without its extension, not a folder ('sub/..') (see scrpack --help)\n", {""}, {"a.bin"}},
    {"MinusOWithItsExtension", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "-c", "-o", "art.inc"}, 0, "",
     {"wrote: art.inc ("}, {"a.bin", "art.COM", "art.inc"}},
    {"MinusOWithTheViewersExtension", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "-c", "-o", "art.com"}, 0,
     "", {"wrote: art.inc ("}, {"a.bin", "art.COM", "art.inc"}},
    {"MinusOOtherExtensionStays", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "-o", "art.v2"}, 0, "",
     {"wrote: art.v2.inc ("}, {"a.bin", "art.v2.inc"}},
    // The entry's label, and why it is not the base name.
    {"LabelOfADigit", [](const fs::path& d) { PlainScreen(d / "1995.bin"); }, {"1995.bin"}, 0, "",
     {"\nentry: call s_1995_unpack (not 1995_unpack: a NASM name cannot begin with a digit)\n"}, {"1995.bin", "1995.inc"}},
    {"LabelOfARoutinesName", [](const fs::path& d) { PlainScreen(d / "screen_lz.bin"); }, {"screen_lz.bin"}, 0, "",
     {"\nentry: call s_screen_lz_unpack (not screen_lz_unpack: screen_lz_unpack is a routine's own name)\n"},
     {"screen_lz.bin", "screen_lz.inc"}},
    {"LabelAsked", [](const fs::path& d) { PlainScreen(d / "1995.bin"); }, {"1995.bin", "--label", "title"}, 0, "",
     {"\nentry: call title_unpack\n"}, {"1995.bin", "1995.inc"}},
};

// A 4000-byte file that begins like ANSI art: its size decides, and the report names -i ansi.
void AnsiOf4000Bytes(const fs::path& file) { WriteText(file, "\x1B[0m" + std::string(3996, 'x')); }

// The same 4000 bytes are run twice. Taken by size they are one screen, 80 x 25 cells of 2 bytes.
// Taken as art, the 3996 letters after the escape sequence fill 49 rows and 76 columns of a 50th,
// more than 25 rows, so that report must say the display scrolled. An empty file is no error: it
// gives a blank screen and exit code 0.
const RunCase kInputs[] = {
    {"AnsiLookingRawScreen", [](const fs::path& d) { AnsiOf4000Bytes(d / "e.dat"); }, {"e.dat"}, 0, "",
     {"input: e.dat, raw screen bytes (by its size (4000 bytes))\n"
      "note: it starts with ESC[ and looks like ANSI art, but holds 4000 bytes, so it is taken as raw screen bytes; "
      "-i ansi takes it as art\n"},
     {"e.dat", "e.inc"}},
    {"AnsiLookingRawScreenAsArt", [](const fs::path& d) { AnsiOf4000Bytes(d / "e.dat"); }, {"e.dat", "-i", "ansi"}, 0, "",
     {"input: e.dat, ANSI art (as asked)\nnote: the display scrolled"}, {"e.dat", "e.inc"}},
    {"EmptyFile", [](const fs::path& d) { WriteText(d / "empty.ans", ""); }, {"empty.ans"}, 0, "",
     {"input: empty.ans, ANSI art (by its extension .ans)\nnote: the file is empty: the screen is blank\nscreen: "},
     {"empty.ans", "empty.inc"}},
};

// The prefix and the label make up the full name, such as
// Inputs/RunTest.GivesItsCodeMessagesAndFiles/EmptyFile, by which a single case can be run. Labels
// must therefore be unique within their table and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Inputs, RunTest, testing::ValuesIn(kInputs), [](const auto& p) { return std::string(p.param.label); });

// Rows that redirect go through the shell, since the test captures standard output itself. Where
// the .inc is sent to got.inc, the shell creates that file and the captured output is empty; a
// report mixed into the stream would show at the beginning of got.inc, where the header must
// stand. Writing to /dev/full fails with "No space left on device", which gives exit code 5.
// Standard input has no name to pass on, so its .inc calls itself screen.inc unless -o names it.
const RunCase kStreams[] = {
    {"StandardInput", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {}, 0, "",
     {"input: standard input, raw screen bytes (by its size (4000 bytes))\n", "wrote: s.inc ("}, {"a.bin", "s.inc"},
     "\"$1\" - -o s < a.bin", "s.inc", "; s.inc: the 80x25 text screen of standard input, packed by scrpack"},
    {"StandardInputNeedsAName", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"-"}, 1,
     "scrpack: standard input has no name to give the outputs: give -o BASE (-o - writes the .inc to standard output) "
     "(see scrpack --help)\n",
     {""}, {"a.bin"}},
    // The .inc alone on standard output: no report there, and its names are the input's.
    {"IncludeToStandardOutput", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {}, 0, "", {""}, {"a.bin", "got.inc"},
     "\"$1\" a.bin -o - > got.inc", "got.inc", "; a.inc: the 80x25 text screen of a.bin, packed by scrpack"},
    {"StandardInputToStandardOutput", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {}, 0, "", {""},
     {"a.bin", "got.inc"}, "\"$1\" - -o - < a.bin > got.inc", "got.inc",
     "; screen.inc: the 80x25 text screen of standard input, packed by scrpack"},
    {"StandardOutputFull", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {}, 5,
     "scrpack: standard output: cannot write: No space left on device\n", {""}, {"a.bin"}, "\"$1\" a.bin -o - > /dev/full"},
    {"StandardOutputAndAViewer", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "-c", "-o", "-"}, 1,
     "scrpack: -o - writes the .inc to standard output: the .COM needs a name of its own (-o BASE) (see scrpack --help)\n",
     {""}, {"a.bin"}},
    {"Quiet", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "-q", "-c"}, 0, "", {""},
     {"a.COM", "a.bin", "a.inc"}},
    {"QuietStillSaysProblems", [](const fs::path&) {}, {"-q", "gone.bin"}, 2,
     "scrpack: gone.bin: cannot open: No such file or directory\n", {""}, {}},
    {"QuietAndVerbose", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "-q", "-v"}, 1,
     "scrpack: -q and -v ask for opposite things: give one (see scrpack --help)\n", {""}, {"a.bin"}},
};

INSTANTIATE_TEST_SUITE_P(Streams, RunTest, testing::ValuesIn(kStreams), [](const auto& p) { return std::string(p.param.label); });

// "line 0" to "line N-1", each on a row of its own, in the default colour: N + 1 rows shown.
std::string NumberedLines(int lines) {
  // The line break after the last line moves the cursor to one more row, which stays blank but
  // counts as shown: 597 lines give the 598 rows the reports below speak of.
  std::string art;
  for (int k = 0; k < lines; ++k) art += "line " + std::to_string(k) + "\r\n";
  return art;
}

// p.ans in the folder: 597 numbered lines.
void TallArt(const fs::path& dir) { WriteText(dir / "p.ans", NumberedLines(597)); }

// The limits traced: 301-340 is 40 rows, a piece; 574-598 is 25, exactly one screen; 3-10 is 8 and
// 1-401 is 401, both outside 25 to 400. 0-24 has an allowed count of 25, so only its start is
// wrong. 580-620 is 41 rows, also allowed, and fails only against the 598 rows of the art, hence
// code 3 and not 1. For the width, 132 letters bring the note, while 80 letters, or a move of 79
// columns and one letter, end exactly at column 80 and do not.
const RunCase kRows[] = {
    // A piece taller than --rows all takes, in parts.
    {"RangeOfATallPiece", TallArt, {"p.ans", "--rows", "301-340", "-c", "-l", "lz"}, 0, "",
     {"input: p.ans, ANSI art (by its extension .ans)\npiece: 40 rows, rows 301 to 340 of the 598 the display showed "
      "(oldest first)\n",
      "\nwrote: p.inc ("},
     {"p.COM", "p.ans", "p.inc"}},
    {"RangeOfOneScreen", TallArt, {"p.ans", "--rows", "574-598"}, 0, "",
     {"input: p.ans, ANSI art (by its extension .ans)\nnote: rows 574 to 598 of the 598 the display showed\nscreen: "},
     {"p.ans", "p.inc"}},
    {"TopOfATallPiece", TallArt, {"p.ans", "--rows", "top"}, 0, "",
     {"\nnote: rows 1 to 25 of the 598 the display showed\n"}, {"p.ans", "p.inc"}},
    {"RangePastTheEnd", TallArt, {"p.ans", "--rows", "580-620"}, 3,
     "scrpack: p.ans: the piece has 598 rows; --rows 580-620 goes past its end\n", {""}, {"p.ans"}},
    {"RangeOfTooFewRows", TallArt, {"p.ans", "--rows", "3-10"}, 1,
     "scrpack: --rows 3-10 takes 25 to 400 rows (see scrpack --help)\n", {""}, {"p.ans"}},
    {"RangeOfTooManyRows", TallArt, {"p.ans", "--rows", "1-401"}, 1,
     "scrpack: --rows 1-401 takes 25 to 400 rows (see scrpack --help)\n", {""}, {"p.ans"}},
    {"RangeFromRowZero", TallArt, {"p.ans", "--rows", "0-24"}, 1,
     "scrpack: --rows 0-24 takes rows counted from 1 (see scrpack --help)\n", {""}, {"p.ans"}},
    {"ScrollOfAScreen", [](const fs::path& d) { WriteText(d / "s.ans", "hi"); }, {"s.ans", "--rows", "all", "-c", "--scroll", "5"},
     0, "", {"\nnote: --scroll does nothing here: the piece has 25 rows, which the screen shows whole\n"},
     {"s.COM", "s.ans", "s.inc"}},
    {"WideArtWithoutARecord", [](const fs::path& d) { WriteText(d / "w.ans", std::string(132, 'x') + "\r\n\x1B[130Cy\r\n"); },
     {"w.ans"}, 0, "",
     {"input: w.ans, ANSI art (by its extension .ans)\nnote: its lines are up to 132 columns wide and no SAUCE record "
      "gives its width: the console wraps at 80, as DOS does, so the screen may not look as drawn\n"},
     {"w.ans", "w.inc"}},
    {"ArtOf80Columns", [](const fs::path& d) { WriteText(d / "w.ans", std::string(80, 'x') + "\r\n\x1B[79Cy"); },
     {"w.ans"}, 0, "", {"input: w.ans, ANSI art (by its extension .ans)\nscreen: "}, {"w.ans", "w.inc"}},
};

// The tests of this table are listed under Rows/RunTest, so they do not clash with the plain suite
// named Rows below.
INSTANTIATE_TEST_SUITE_P(Rows, RunTest, testing::ValuesIn(kRows), [](const auto& p) { return std::string(p.param.label); });

// The rows of a range are the piece's own: row k of the display holds "line k-1".
TEST(Rows, ARangeHoldsThoseRowsOfThePiece) {
  ScratchDir dir;
  TallArt(dir.path());
  // The range is the one of RangeOfATallPiece above; here the packed rows themselves are read
  // back, not just the report.
  const auto r = scrpack_test::RunScrpack(dir.path(), {"p.ans", "--rows", "301-340", "-l", "model"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The size expected is 40 rows of 160 bytes, 80 cells of a character and an attribute: 6400
  // bytes.
  const scrpack_test::StreamRows rows =
      scrpack_test::UnpackIncludeStream(scrpack_test::ReadText(dir.path() / "p.inc"), "p", 40 * 160);
  // Checked first and fatally, since the bytes of a stream that did not unpack would only give a
  // confusing difference below.
  ASSERT_EQ(rows.fault, "");
  Bytes expected;
  for (int row = 301; row <= 340; ++row) {
    std::string text = "line " + std::to_string(row - 1);
    // The display leaves the rest of a row as blanks, so the text is padded to the full 80
    // columns.
    text.resize(80, ' ');
    // Each cell is its character and then its attribute; 07h is the default colour, as the art
    // sets none.
    for (const char c : text) expected.insert(expected.end(), {static_cast<std::uint8_t>(c), 0x07});
  }
  EXPECT_EQ(rows.bytes, expected);
}

// Two pieces of art, each with its record, joined into one file; the display stops at the
// first 1Ah.
void JoinedArt(const fs::path& dir, bool firstRecord, bool firstComments) {
  // The comments of the first piece count only when it has a record, because its fields are used
  // for nothing else.
  sauce_fixture::Fields first;
  first.title = "First";
  if (firstComments) first.comments = {"one", "two"};
  // The titles differ so that the report shows which of the two records was taken.
  sauce_fixture::Fields second;
  second.title = "Second";
  Bytes art = scrpack_test::ToBytes("first part\r\n");
  // Without a record, a bare 1Ah still ends the first piece, so the display stops at the same
  // place in either case.
  const Bytes firstTail = firstRecord ? sauce_fixture::Tail(first) : Bytes{0x1A};
  art.insert(art.end(), firstTail.begin(), firstTail.end());
  const Bytes secondArt = scrpack_test::ToBytes("second part\r\n");  // 13 bytes
  art.insert(art.end(), secondArt.begin(), secondArt.end());
  // Its 129 bytes are the 1Ah and the 128-byte record. With the 13 bytes of art before them they
  // make the 142 bytes the notes must count.
  const Bytes secondTail = sauce_fixture::Tail(second);                // 129 bytes
  art.insert(art.end(), secondTail.begin(), secondTail.end());
  WriteFileBytes(dir / "j.ans", art);
}

// The count of 142 is the same with and without a first record, because that record is not part of
// what was left out. In the last row "screen: " must follow the note directly, so no sauce line
// may stand there: the record of the second piece is not credited to the first. The first row
// gives an empty shell field only to reach the two fields behind it.
const RunCase kJoined[] = {
    {"JoinedFilesTakeTheFirstRecord", [](const fs::path& d) { JoinedArt(d, true, false); }, {"j.ans"}, 0, "",
     {"input: j.ans, ANSI art (by its extension .ans)\nnote: the display ends at the first 1Ah end mark: the 142 bytes "
      "after it and its SAUCE record were not shown (files joined one after another?)\n",
      "\nsauce: title \"First\", "},
     {"j.ans", "j.inc"}, "", "j.inc", "; j.inc: the 80x25 text screen of j.ans, packed by scrpack in the lz layout\n"
                                      "; (the screen bytes in their order, as one screen LZ stream).\n; Title: First\n"},
    {"JoinedFilesWithComments", [](const fs::path& d) { JoinedArt(d, true, true); }, {"j.ans"}, 0, "",
     {"\nsauce: title \"First\", author \"mira\", group \"North Light\", date 1996-04-12, 2 comment lines\n"},
     {"j.ans", "j.inc"}},
    {"JoinedFilesTheFirstWithoutARecord", [](const fs::path& d) { JoinedArt(d, false, false); }, {"j.ans"}, 0, "",
     {"input: j.ans, ANSI art (by its extension .ans)\nnote: the display ends at the first 1Ah end mark: the 142 bytes "
      "after it were not shown (files joined one after another?)\nscreen: "},
     {"j.ans", "j.inc"}},
};

// These cases run without the shell, since their input is an ordinary file in the folder.
INSTANTIATE_TEST_SUITE_P(Joined, RunTest, testing::ValuesIn(kJoined), [](const auto& p) { return std::string(p.param.label); });

// The refusals fall into two groups. Code 1 is for what the command line alone shows to be wrong:
// a layout without a single stream, two outputs of one name, no -o, or an output that is the
// input. The a.inc of the last two rows is empty, yet the message is about the names and not the
// content. Code 3 is for a file that was read and cannot be unpacked: "xyz" ends inside a code at
// its byte 3. In each refused row the folder must be as it was.
const RunCase kRawAndUnpack[] = {
    {"RawStream", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "--raw", "a.lz", "-l", "lz"}, 0, "",
     {"\nwrote: a.inc (", "), a.lz ("}, {"a.bin", "a.inc", "a.lz"}},
    {"RawOfAVarnoxLayout", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "--raw", "a.lz", "-l", "planes"}, 1,
     "scrpack: --raw writes the data as one stream, which the planes layout has not (segments, lz, model and adaptive have) "
     "(see scrpack --help)\n",
     {""}, {"a.bin"}},
    {"RawNamedAsTheInclude", [](const fs::path& d) { PlainScreen(d / "a.bin"); }, {"a.bin", "--raw", "a.inc"}, 1,
     "scrpack: a.inc: is the name of another output; give --raw another name\n", {""}, {"a.bin"}},
    {"UnpackABadStream", [](const fs::path& d) { WriteText(d / "bad.lz", "xyz"); }, {"--unpack", "bad.lz", "-o", "x.bin"}, 3,
     "scrpack: bad.lz: no lz, model or adaptive stream of an 80x25 screen (in screen order the stream ends inside a code at "
     "stream byte 3, screen offset 2 (plane 1)); nothing written\n",
     {""}, {"bad.lz"}},
    {"UnpackAnIncludeOfVarnoxStreams",
     [](const fs::path& d) {
       // This header line is the whole file, without any data, so the layout named in the message
       // can only come from its text.
       WriteText(d / "p.inc", "; p.inc: the 80x25 text screen of a.bin, packed by scrpack in the planes layout.\n");
     },
     {"--unpack", "p.inc", "-o", "x.bin"}, 3,
     "scrpack: p.inc: an .inc in the planes layout; --unpack reads the lz, model and adaptive layouts; nothing written\n", {""},
     {"p.inc"}},
    {"UnpackNeedsAnOutput", [](const fs::path& d) { WriteText(d / "a.inc", ""); }, {"--unpack", "a.inc"}, 1,
     "scrpack: --unpack needs -o OUT, the file of the screen bytes (-o - for standard output) (see scrpack --help)\n",
     {""}, {"a.inc"}},
    {"UnpackOverItsInput", [](const fs::path& d) { WriteText(d / "a.inc", ""); }, {"--unpack", "a.inc", "-o", "a.inc"}, 1,
     "scrpack: a.inc: is the input, and the output a.inc would replace it; give -o another name\n", {""}, {"a.inc"}},
};

// The prefix gives RawAndUnpack/RunTest, which is distinct from the plain suite RawAndUnpack that
// follows.
INSTANTIATE_TEST_SUITE_P(RawAndUnpack, RunTest, testing::ValuesIn(kRawAndUnpack),
                         [](const auto& p) { return std::string(p.param.label); });

// The stream --raw writes is the .inc's own; --unpack gives back the screen packed, from the
// .inc and from the stream, in both lz orders and in the model layout. The menu sample's
// screen is what NASM makes of scrgrab's capture, and its lz stream is in planes order.
TEST(RawAndUnpack, GiveBackTheScreen) {
  // Only this test assembles anything; the tables above run without NASM.
  if (scrpack_test::NasmProgram().empty()) GTEST_SKIP() << "NASM is missing";
  ScratchDir dir;
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / "bbs-menu.ans", dir.path() / "menu.ans");
  // The capture has to run first: it writes the IMAGE.ASM that is assembled into menu.bin below.
  ASSERT_EQ(scrpack_test::RunScrgrab(dir.path(), {"menu.ans"}).exitCode, 0);
  std::string log;
  ASSERT_EQ(scrpack_test::Assemble(dir.path(), {"-o", "menu.bin", "IMAGE.ASM"}, log), 0) << log;
  // The same two-character screen the tables use, written here under the input name the second
  // round expects.
  WriteFileBytes(dir.path() / "plain.bin", ScreenOf("ab", "\x07\x17"));
  // The order is text the report must contain. For the model layout it is empty, and a search for
  // an empty string always succeeds, so nothing is asked of that report.
  for (const auto& [input, layout, order] : {std::tuple{"menu", "lz", "(characters, then attributes)"},
                                             std::tuple{"plain", "lz", "(screen order)"},
                                             std::tuple{"menu", "model", ""}}) {
    // The rounds share the checks below, so a failure needs the input and the layout to tell which
    // one it was.
    SCOPED_TRACE(std::string(input) + " " + layout);
    const std::string bin = std::string(input) + ".bin";
    // The three rounds write the same s.inc, s.raw and back.bin. The checks of the exit codes are
    // fatal, so a failed run cannot be compared by way of the files an earlier round left.
    const auto r = scrpack_test::RunScrpack(dir.path(), {bin, "-l", layout, "-o", "s", "--raw", "s.raw"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(order), std::string::npos) << r.out;
    // The raw file must equal the data under the label s_stream, whose "s" comes from -o s.
    EXPECT_EQ(scrpack_test::ReadFileBytes(dir.path() / "s.raw"),
              scrpack_test::IncludeData(scrpack_test::ReadText(dir.path() / "s.inc")).at("s_stream"));
    // Both forms must unpack without being told the layout, as no -l is given here.
    for (const char* from : {"s.inc", "s.raw"}) {
      const auto u = scrpack_test::RunScrpack(dir.path(), {"--unpack", from, "-o", "back.bin"});
      ASSERT_EQ(u.exitCode, 0) << u.err;
      // The s suffix makes the literal a std::string; without it the sum would add two pointers,
      // which does not compile.
      EXPECT_TRUE(u.out.starts_with("unpacked: "s + from + ", ")) << u.out;
      // Compared with the file that was packed, not with the other unpacked copy, so an error
      // common to both forms still shows.
      EXPECT_EQ(scrpack_test::ReadFileBytes(dir.path() / "back.bin"), scrpack_test::ReadFileBytes(dir.path() / bin)) << from;
    }
  }
}

// Where an instantiation stands in the file does not matter to GoogleTest, so this one can come
// long after its table.
INSTANTIATE_TEST_SUITE_P(Names, RunTest, testing::ValuesIn(kNames), [](const auto& p) { return std::string(p.param.label); });

}  // namespace
