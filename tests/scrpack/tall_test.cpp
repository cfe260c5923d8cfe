// Pieces taller than the screen (--rows all): whole runs of scrpack (the report, the .inc's rows
// unpacked by the screen LZ, model or adaptive library against the rows the display showed, the
// refusals with nothing written), and the tall viewer .COM against NASM's assembly of
// tall_viewer.asm around the .inc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sauce_fixture.h"
#include "screen_source.h"
#include "screen_unpack.h"
#include "scrpack_test_support.h"
#include "tall_piece.h"

namespace {

using scrpack_test::Assemble;
using scrpack_test::Bytes;
using scrpack_test::FolderListing;
using scrpack_test::ReadFileBytes;
using scrpack_test::ReadText;
using scrpack_test::RunScrpack;
using scrpack_test::ScratchDir;
using scrpack_test::TallPiece;
using scrpack_test::ToBytes;
using scrpack_test::WriteText;
namespace fs = std::filesystem;

// Gives the reference rows that the unpacked streams are compared with: the piece as scrpack's own
// ANSI reader displays it, 160 bytes a row. The check is an EXPECT because an ASSERT cannot stand
// in a function that returns a value, so after a bad piece the caller goes on with whatever bytes
// there are.
Bytes Rows(const std::string& piece) {
  const scrpack::TallScreen tall = scrpack::TallScreenFromAnsi(ToBytes(piece));
  EXPECT_TRUE(tall.ok) << tall.fault;
  return tall.bytes;
}

// A piece of 120 lines makes 121 rows, as the row after the last line counts too: 96 scrolled off
// plus the 25 of the final screen. At 160 bytes a row that is the 19360 found in the report, in
// the .inc and in the unpacked size below.
TEST(TallPiece, AllRowsGoIntoTheIncludeWithTheirCount) {
  ScratchDir dir;
  const std::string piece = TallPiece(120);
  WriteText(dir.path() / "tall.ans", piece);
  const auto r = RunScrpack(dir.path(), {"tall.ans", "--rows", "all", "-l", "lz"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The head of the report is pinned word for word, so its cell and byte counts hold only for this
  // very piece and the present packing. A change to TallPiece or to the lz packer can move them
  // (1437 - 1397 = 40) without anything being broken.
  EXPECT_TRUE(r.out.starts_with("input: tall.ans, ANSI art (by its extension .ans)\n"
                                "piece: 121 rows (96 scrolled off the top, oldest first, then the 25 of the final screen)\n"
                                "same look: --same-look would change 783 cells (colours no one sees, with blinking): "
                                "1437 bytes would be 1397 bytes, 40 saved\n"
                                "layout interleaved: does not fit (63 distinct screen bytes, at most 12)\n"))
      << r.out;
  EXPECT_NE(r.out.find("\nchosen: lz (as asked)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" of 19360\nentry: call tall_unpack\nwrote: tall.inc ("), std::string::npos) << r.out;
  const std::string inc = ReadText(dir.path() / "tall.inc");
  EXPECT_NE(inc.find("\ntall_rows                equ     121    ; rows of 160 bytes, the top row first\n"), std::string::npos);
  EXPECT_NE(inc.find("; with ES:DI where the 19360 bytes of its 121 rows go"), std::string::npos);
  const auto data = scrpack_test::IncludeData(inc);
  ASSERT_EQ(data.count("tall_stream"), 1U);
  // The packer picks the order of the lz stream itself, so the test reads it from the report and
  // unpacks accordingly. With the wrong order the characters and attributes would land in the
  // wrong places and the comparison with Rows would fail.
  const bool planes = r.out.find("(characters, then attributes)") != std::string::npos;
  const screen_lz::UnpackedScreen out = screen_lz::UnpackScreen(
      data.at("tall_stream"), planes ? screen_lz::Order::kPlanes : screen_lz::Order::kInterleaved, 19360);
  ASSERT_EQ(out.fault, screen_lz::UnpackFault::kNone);
  EXPECT_EQ(out.bytes, Rows(piece));
  // Without --com the .inc is the only file added; a viewer or a leftover working file would show
  // up here.
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"tall.ans", "tall.inc"}));
}

// The model layout holds a tall piece as one stream too, and its .inc says where the routine's
// tables must go when the rows fill the 64 KiB after the program's segment.
TEST(TallPiece, TheModelLayoutHoldsEveryRow) {
  ScratchDir dir;
  const std::string piece = TallPiece(120, true);
  WriteText(dir.path() / "tall.ans", piece);
  const auto r = RunScrpack(dir.path(), {"tall.ans", "--rows", "all", "-l", "model"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nchosen: model (as asked)\n"), std::string::npos) << r.out;
  const std::string inc = ReadText(dir.path() / "tall.inc");
  EXPECT_TRUE(inc.starts_with("; tall.inc: the 80x121 text screen of tall.ans, packed by scrpack in the model layout\n"))
      << inc;
  EXPECT_NE(inc.find("\ntall_rows                equ     121    ; rows of 160 bytes, the top row first\n"), std::string::npos);
  EXPECT_NE(inc.find("; It returns DI advanced by 19360."), std::string::npos);
  EXPECT_NE(inc.find("; Rows unpacked into the 64 KiB after the program's segment want them beyond: 2000h"), std::string::npos);
  // The helper finds the layout in the .inc text and unpacks with the library for it, so the
  // layout is checked as well as the bytes. Its fault is a text, empty when the stream unpacked;
  // the ASSERT stops the test before bytes of a failed unpacking are compared.
  const scrpack_test::StreamRows rows = scrpack_test::UnpackIncludeStream(inc, "tall", 19360);
  EXPECT_EQ(rows.layout, "model");
  ASSERT_EQ(rows.fault, "");
  EXPECT_EQ(rows.bytes, Rows(piece));
}

// The adaptive layout holds a tall piece as one stream too, whose rows its library gives back.
TEST(TallPiece, TheAdaptiveLayoutHoldsEveryRow) {
  ScratchDir dir;
  const std::string piece = TallPiece(120, true);
  WriteText(dir.path() / "tall.ans", piece);
  const auto r = RunScrpack(dir.path(), {"tall.ans", "--rows", "all", "-l", "adaptive"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nchosen: adaptive (as asked)\n"), std::string::npos) << r.out;
  const std::string inc = ReadText(dir.path() / "tall.inc");
  EXPECT_TRUE(inc.starts_with("; tall.inc: the 80x121 text screen of tall.ans, packed by scrpack in the adaptive layout\n"))
      << inc;
  EXPECT_NE(inc.find("\ntall_rows                equ     121    ; rows of 160 bytes, the top row first\n"), std::string::npos);
  EXPECT_NE(inc.find("; It returns DI advanced by 19360."), std::string::npos);
  // 19360 is again 121 rows of 160 bytes. The layout check makes sure that it is the adaptive
  // stream that was unpacked, not one of another layout that happens to give the same rows.
  const scrpack_test::StreamRows rows = scrpack_test::UnpackIncludeStream(inc, "tall", 19360);
  EXPECT_EQ(rows.layout, "adaptive");
  ASSERT_EQ(rows.fault, "");
  EXPECT_EQ(rows.bytes, Rows(piece));
}

// A tall piece follows its SAUCE record as a screen does (the title in the .inc, iCE colours
// making the viewer's backgrounds bright), and --same-look rewrites every row: the rows the .inc
// holds (in the lz layout, whose runs the rewrite lengthens) look like the piece's and pack
// smaller.
TEST(TallPiece, TheRecordAndSameLookReachEveryRow) {
  ScratchDir dir;
  const std::string piece = TallPiece(80);
  Bytes art = ToBytes(piece);
  sauce_fixture::Fields ice;
  // Bit 0 of the SAUCE flags asks for iCE colours: attribute bit 7 means a bright background
  // instead of blinking. Only the flags are set here, so the title looked for below is the
  // fixture's default.
  ice.flags = 0x01;
  const Bytes tail = sauce_fixture::Tail(ice);
  art.insert(art.end(), tail.begin(), tail.end());
  scrpack_test::WriteFileBytes(dir.path() / "ice.ans", art);
  // The same piece without the record, so that whatever differs between the two runs comes from
  // the record or from the options.
  WriteText(dir.path() / "plain.ans", piece);
  const auto ice_run = RunScrpack(dir.path(), {"ice.ans", "--rows", "all", "--com", "--same-look", "-l", "lz"});
  ASSERT_EQ(ice_run.exitCode, 0) << ice_run.err;
  EXPECT_NE(ice_run.out.find("\nsauce: title \"Blue Hour\""), std::string::npos) << ice_run.out;
  EXPECT_NE(ice_run.out.find(" cells changed (colours no one sees, with bright backgrounds): "), std::string::npos) << ice_run.out;
  EXPECT_NE(ReadText(dir.path() / "ice.inc").find("; Title: Blue Hour\n"), std::string::npos);
  // The same rows, rewritten for bright backgrounds, with --no-blink and no record: the same .COM.
  ASSERT_EQ(RunScrpack(dir.path(), {"plain.ans", "--rows", "all", "--com", "--same-look", "--no-blink", "-l", "lz"}).exitCode, 0);
  // Equal programs show that the record's flag does just what --no-blink does, and that neither
  // the title nor the input's name gets into the .COM. Anything of that kind added to the viewer
  // would break this check.
  EXPECT_EQ(ReadFileBytes(dir.path() / "ice.COM"), ReadFileBytes(dir.path() / "plain.COM"));

  const std::string inc = ReadText(dir.path() / "ice.inc");
  const Bytes rows = Rows(piece);
  const scrpack_test::StreamRows out = scrpack_test::UnpackIncludeStream(inc, "ice", rows.size());
  ASSERT_EQ(out.fault, "");
  // Both checks are needed: this one proves that --same-look changed something, the next that the
  // change cannot be seen. Without this one, an option that did nothing would pass.
  EXPECT_NE(out.bytes, rows) << "some colour no one sees was rewritten";
  EXPECT_EQ(scrpack_test::LookDifference(rows, out.bytes, true), "");
  // The run to measure against: the same rows and the same bright backgrounds, but no rewriting.
  // Its own output name keeps it apart from the plain.COM made above.
  const auto exact = RunScrpack(dir.path(), {"plain.ans", "--rows", "all", "-o", "exact", "--com", "--no-blink", "-l", "lz"});
  ASSERT_EQ(exact.exitCode, 0) << exact.err;
  EXPECT_NE(exact.out.find("\nsame look: --same-look would change "), std::string::npos) << exact.out;
  // Reads the whole size from the report: the number after the phrase, which is 21 characters
  // long; stoul stops at the first character that is no digit. A report without the phrase gives
  // 0.
  const auto whole = [](const std::string& report) {
    const std::size_t at = report.find(" bytes of unpacker = ");
    return at == std::string::npos ? 0UL : std::stoul(report.substr(at + 21));
  };
  // Rules out the 0 of a missing phrase, which would otherwise count as smaller than the other
  // run. If the phrase is missing only from the exact run, the next check fails, since nothing is
  // below 0.
  EXPECT_GT(whole(ice_run.out), 0UL);
  EXPECT_LT(whole(ice_run.out), whole(exact.out)) << ice_run.out << exact.out;
}

// The sample fills no more than one screen, so --rows all must leave the program byte for byte as
// it is without the option. The two runs need different output names to stand side by side in one
// folder.
TEST(TallPiece, OneScreenGivesWhatItGivesWithoutTheOption) {
  ScratchDir dir;
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / "scrgrab-demo.ans", dir.path() / "art.ans");
  const auto plain = RunScrpack(dir.path(), {"art.ans", "--com", "-o", "plain"});
  const auto all = RunScrpack(dir.path(), {"art.ans", "--com", "--rows", "all", "-o", "all"});
  ASSERT_EQ(plain.exitCode, 0);
  ASSERT_EQ(all.exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.path() / "plain.COM"), ReadFileBytes(dir.path() / "all.COM"));
  std::string inc = ReadText(dir.path() / "all.inc");
  // The names in the .inc begin with the output name, here "all", so all_rows would be the row
  // count that a tall piece's .inc defines. A single screen must not get one.
  EXPECT_EQ(inc.find("all_rows"), std::string::npos);
}

// One run that scrpack must refuse. The message is compared with the whole of standard error, so
// an extra warning fails the case as surely as a changed word.
struct RefusedCase {
  const char* label;
  std::vector<std::string> args;
  int exitCode;
  const char* message;  // all of standard error
};

// Lets GoogleTest name a failing case by its label instead of dumping the bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.label; }

class TallRefusedTest : public testing::TestWithParam<RefusedCase> {};

// 400 rows of noise: every cell a character and colours of their own.
std::string NoisePiece() {
  // A linear congruential generator with a fixed seed, so each run of the test gets the same
  // noise. The state wraps modulo 2^32, which is well defined for unsigned numbers, and the upper
  // 16 bits are used because the low bits of such a generator repeat after short periods.
  std::string text;
  std::uint32_t state = 1;
  const auto next = [&state](std::uint32_t range) {
    state = state * 1103515245U + 12345U;
    return (state >> 16) % range;
  };
  // 399 rows of 80 cells without a line break: the display wraps after column 80. The refusal
  // expected for this piece speaks of 400 rows, so the row reached by the last wrap counts, as it
  // does after the last line of a TallPiece.
  for (int cell = 0; cell < 399 * 80; ++cell) {
    text += "\x1b[" + std::to_string(next(2)) + ";" + std::to_string(30 + next(8)) + ";" + std::to_string(40 + next(8)) + "m";
    text += static_cast<char>(0x20 + next(0xDF));  // 20h to FEh: no control byte, no 1Ah
  }
  return text;
}

// Both pieces are written for each case and the arguments pick one. The file names give the rows,
// one more than the lines asked for: 399 lines make the 400 rows of p400.ans. Only the NoiseInLz
// case swaps in noise, since an ordinary piece of that height does fit lz. The label becomes a
// std::string because comparing two char pointers would compare addresses.
TEST_P(TallRefusedTest, WritesNothing) {
  ScratchDir dir;
  WriteText(dir.path() / "p400.ans", GetParam().label == std::string("NoiseInLz") ? NoisePiece() : TallPiece(399));
  WriteText(dir.path() / "p401.ans", TallPiece(400));
  const auto r = RunScrpack(dir.path(), GetParam().args);
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.out << r.err;
  EXPECT_EQ(r.err, GetParam().message);
  // The listing must hold the two inputs alone: a refusal leaves no .inc, no .COM and no partly
  // written file.
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"p400.ans", "p401.ans"}));
}

// A piece that fits every layout: each is packed, and the smallest whole is chosen; a varnox
// layout's .inc says how many rows and bytes it puts at ES:DI.
TEST(TallPiece, EveryLayoutPacksATallPiece) {
  ScratchDir dir;
  WriteText(dir.path() / "tall.ans", scrpack_test::PlainTallPiece(90));
  const auto r = RunScrpack(dir.path(), {"tall.ans", "--rows", "all", "-l", "planes"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The report has a line for each layout even though -l planes asks for one. The newline before
  // "layout" ties the match to the start of a line, so a layout named elsewhere in the report does
  // not count.
  for (const char* layout : {"interleaved", "planes", "segments", "lz", "model", "adaptive"})
    EXPECT_NE(r.out.find("\nlayout " + std::string(layout) + ": "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("does not fit"), std::string::npos) << r.out;
  const std::string inc = ReadText(dir.path() / "tall.inc");
  EXPECT_TRUE(inc.starts_with("; tall.inc: the 80x91 text screen of tall.ans, packed by scrpack in the planes layout.\n")) << inc;
  EXPECT_NE(inc.find("\ntall_rows                equ     91    ; rows of 160 bytes, the top row first\n"), std::string::npos);
  // 90 lines make 91 rows, and 91 * 160 = 14560 bytes; half of them, 7280, are the characters
  // counted in the next check.
  EXPECT_NE(inc.find("; It returns DI advanced by 14560."), std::string::npos);
  EXPECT_NE(inc.find("\ntall_char_count          equ     7280    ; characters, every second byte\n"), std::string::npos);
}

// 400 rows whose first `noise` bytes are noise and the rest blanks: the model layout packs
// them to about one byte a byte of noise, and one byte more of noise adds about one to it.
Bytes NoiseThenBlanks(std::size_t noise) {
  // Blanks are 20h in characters and attributes alike, so the tail is one repeated byte. The seed
  // is fixed, so the noise of n bytes is the beginning of the noise of n + 1: two neighbouring
  // amounts differ in one byte at most, which lets the search in the next test move in small
  // steps.
  Bytes rows(400 * 160, 0x20);
  std::uint32_t state = 1;
  for (std::size_t i = 0; i < noise && i < rows.size(); ++i) {
    state = state * 1103515245U + 12345U;
    rows[i] = static_cast<std::uint8_t>(state >> 16);
  }
  return rows;
}

// A layout that packs a piece to exactly the most a tall piece may take fits; one byte more
// does not, and says why.
TEST(TallPiece, SixtyFourThousandBytesFitAndOneMoreDoesNot) {
  // Packs all 64000 bytes anew at each call, so the number of calls decides how long this test
  // takes. PackModelRows is asked directly because the search needs sizes on both sides of the
  // limit.
  const auto modelWhole = [](std::size_t noise) { return scrpack::PackModelRows(NoiseThenBlanks(noise)).WholeBytes(); };
  // The amount of noise whose whole is the limit, found from a first guess in a few steps.
  const std::size_t limit = scrpack::kLargestTallWhole;
  // Each step moves the guess by the distance still missing, which works because a byte of noise
  // costs about a byte packed. If 63000 bytes packed to 63400, say, the next guess would be 63600.
  // The two loops after it then walk down and up one byte at a time to the limit itself.
  std::size_t noise = 63000;
  for (int step = 0; step < 3; ++step) noise = noise + limit - modelWhole(noise);
  while (noise > 0 && modelWhole(noise) > limit) --noise;
  while (noise < 400 * 160 && modelWhole(noise) < limit) ++noise;
  // The size can jump over the limit from one amount of noise to the next, and then no piece here
  // hits it exactly. The test stops in that case, as the checks below would prove nothing about
  // the boundary.
  ASSERT_EQ(modelWhole(noise), limit) << "no piece of " << noise << " noise bytes packs to the limit";
  // One more byte of noise may leave the packed size as it is, so the search goes on to the first
  // amount that gives another size.
  std::size_t more = noise + 1;
  while (more < 400 * 160 && modelWhole(more) == limit) ++more;
  // PackTallLayouts returns the results of several layouts; the model one is found by its tag, so
  // the order of the list does not matter.
  const auto modelOf = [](const std::vector<scrpack::LayoutResult>& results) {
    for (const scrpack::LayoutResult& r : results)
      if (r.layout == scrpack::Layout::kModel) return r;
    return scrpack::LayoutResult{};
  };
  const scrpack::LayoutResult atTheLimit = modelOf(scrpack::PackTallLayouts(NoiseThenBlanks(noise)));
  EXPECT_TRUE(atTheLimit.fits) << atTheLimit.whyNot;
  // The literal pins the value of kLargestTallWhole, which the search took as it stood. Whoever
  // changes the constant must change this number and the text expected below.
  EXPECT_EQ(atTheLimit.WholeBytes(), 64000U);
  EXPECT_EQ(atTheLimit.whyNot, "");
  const scrpack::LayoutResult past = modelOf(scrpack::PackTallLayouts(NoiseThenBlanks(more)));
  EXPECT_FALSE(past.fits);
  // The text is built from the result's own size, since the first size past the limit is not known
  // beforehand.
  EXPECT_EQ(past.whyNot, std::to_string(past.WholeBytes()) + " bytes packed, more than the 64000 a segment holds beside an intro's code");
}

// Exit code 7 stands for a piece too tall, 4 for a layout that cannot hold it and 1 for wrong
// options. The option cases use p400.ans, which is within the row limit, so that only the option
// is at fault; 0 and 71 lie just outside the 1 to 70 allowed. Both spellings, "--rows all" and
// "--rows=all", occur on purpose.
const RefusedCase kRefusedCases[] = {
    {"OneRowBeyondTheLimit", {"p401.ans", "--rows", "all", "--com"}, 7,
     "scrpack: p401.ans: the piece is 401 rows tall (376 scrolled off the top, then the 25 of the screen); "
     "--rows all packs at most 400 (--rows FIRST-LAST takes a part of it); nothing written\n"},
    {"TooManyValuesForPlanes", {"p400.ans", "--rows=all", "-l", "planes"}, 4,
     "scrpack: p400.ans: the piece of 400 rows does not fit the planes layout; nothing written\n"},
    {"NoiseInLz", {"p400.ans", "--rows", "all", "--com", "-l", "lz"}, 4,
     "scrpack: p400.ans: the piece of 400 rows does not fit the lz layout; nothing written\n"},
    {"RowsNeitherAllNor25", {"p400.ans", "--rows", "50"}, 1, "scrpack: unknown --rows '50' (25, all, top or FIRST-LAST) (see scrpack --help)\n"},
    {"ScrollOfNoRows", {"p400.ans", "--rows", "all", "--com", "--scroll", "0"}, 1,
     "scrpack: --scroll takes rows a second, 1 to 70 ('0' given) (see scrpack --help)\n"},
    {"ScrollTooFast", {"p400.ans", "--rows", "all", "--com", "--scroll=71"}, 1,
     "scrpack: --scroll takes rows a second, 1 to 70 ('71' given) (see scrpack --help)\n"},
    {"ScrollWithoutAllRows", {"p400.ans", "--com", "--scroll", "5"}, 1,
     "scrpack: --scroll scrolls the viewer of a tall piece: give --com and --rows all too (see scrpack --help)\n"},
};

// The labels become test names, so they must be unique and made of letters, digits and underscores
// only.
INSTANTIATE_TEST_SUITE_P(Runs, TallRefusedTest, testing::ValuesIn(kRefusedCases),
                         [](const auto& p) { return std::string(p.param.label); });

// One viewer built twice. The options go to scrpack and the defines to NASM, and they must say the
// same thing: --scroll 70 goes with -DSCROLL=70, --no-blink with -DNO_BLINK. If one is changed
// without the other, the two programs differ. The order field is any text the report must contain,
// in many cases the chosen layout.
struct TallViewerCase {
  const char* label;
  int lines;
  bool crowded;
  std::vector<std::string> options;
  std::vector<std::string> defines;
  const char* order;  // the report's words of the stream's order
  bool onSample = false;
  bool plain = false;  // PlainTallPiece, which fits every layout
};

void PrintTo(const TallViewerCase& c, std::ostream* os) { *os << c.label; }

class TallViewerTest : public testing::TestWithParam<TallViewerCase> {};

// scrpack writes art.inc and art.COM in one run; NASM then assembles tall_viewer.asm around that
// same art.inc, and the two programs must match byte for byte. An edit to the viewer's source that
// does not reach scrpack's own output therefore fails here.
TEST_P(TallViewerTest, ComIsWhatNasmMakesOfTheTallViewerAroundTheInclude) {
  if (scrpack_test::NasmProgram().empty()) GTEST_SKIP() << "NASM is missing: the code is not assembled";
  const TallViewerCase& c = GetParam();
  ScratchDir dir;
  // The bundled sample scrolled up by lines - 24 rows, or a piece of lines lines.
  WriteText(dir.path() / "art.ans", c.onSample ? ReadText(scrpack_test::SourceRoot() / "samples" / "scrgrab-demo.ans") +
                                                     "\x1b[25;1H" + std::string(static_cast<std::size_t>(2 * (c.lines - 24)), '\n')
                                 : c.plain ? scrpack_test::PlainTallPiece(c.lines)
                                           : TallPiece(c.lines, c.crowded));
  std::vector<std::string> args{"art.ans", "--com", "--rows", "all"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const auto r = RunScrpack(dir.path(), args);
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_NE(r.out.find(c.order), std::string::npos) << r.out;
  // The 8 is the length of the text looked for, so the position is that of the row count. When the
  // text is missing, npos + 8 wraps round to 7, which the next check catches.
  const std::size_t at = r.out.find("\npiece: ") + 8;
  ASSERT_GT(at, 8U) << r.out;
  // The row count is cut from the report up to the next space, so "piece: 61 rows" gives
  // -DROWS=61. The escaped quotes reach NASM, which needs the include's name as a string; the name
  // is relative because NASM runs in the scratch folder.
  std::vector<std::string> nasm{"-DSCREEN_INCLUDE=\"art.inc\"", "-DSCREEN_UNPACK=art_unpack",
                                "-DROWS=" + r.out.substr(at, r.out.find(' ', at) - at), "-o", "NASM.COM",
                                (scrpack_test::SourceRoot() / "programs" / "scrpack" / "tall_viewer.asm").string()};
  nasm.insert(nasm.begin(), c.defines.begin(), c.defines.end());
  std::string log;
  ASSERT_EQ(Assemble(dir.path(), nasm, log), 0) << log;
  EXPECT_EQ(ReadFileBytes(dir.path() / "art.COM"), ReadFileBytes(dir.path() / "NASM.COM"));
}

// The heights run from 25 lines (26 rows, the least that scrolls) to 399 (the 400 rows allowed).
// The interleaved and planes cases set the last field to get PlainTallPiece, because the ordinary
// piece has too many distinct values for those layouts.
INSTANTIATE_TEST_SUITE_P(
    Viewers, TallViewerTest,
    testing::Values(TallViewerCase{"PlanesOrder", 60, false, {"-l", "lz"}, {}, "(characters, then attributes)"},
                    TallViewerCase{"ScreenOrderNoBlink", 30, false, {"--no-blink", "-l", "lz"}, {"-DNO_BLINK"}, "(screen order)", true},
                    TallViewerCase{"ScrollingAtTheLimit", 399, false, {"--scroll", "70"}, {"-DSCROLL=70"}, "lz"},
                    TallViewerCase{"OneRowMoreScrollingSlowly", 25, true, {"--scroll=1", "--no-blink"},
                                   {"-DSCROLL=1", "-DNO_BLINK"}, "lz"},
                    TallViewerCase{"Interleaved", 90, false, {"-l", "interleaved"}, {}, "chosen: interleaved", false, true},
                    TallViewerCase{"Planes", 90, false, {"-l", "planes", "--no-blink"}, {"-DNO_BLINK"}, "chosen: planes", false, true},
                    TallViewerCase{"SegmentsAtTheLimit", 399, false, {"-l", "segments", "--scroll", "9"}, {"-DSCROLL=9"}, "chosen: segments"},
                    TallViewerCase{"Model", 60, false, {"-l", "model"}, {}, "chosen: model"},
                    TallViewerCase{"ModelAtTheLimitScrollingNoBlink", 399, true, {"-l", "model", "--scroll", "30", "--no-blink"},
                                   {"-DSCROLL=30", "-DNO_BLINK"}, "chosen: model"},
                    TallViewerCase{"Adaptive", 60, false, {"-l", "adaptive"}, {}, "chosen: adaptive"},
                    TallViewerCase{"AdaptiveOfTheSampleNoBlink", 30, false, {"-l", "adaptive", "--no-blink"}, {"-DNO_BLINK"},
                                   "chosen: adaptive", true},
                    TallViewerCase{"AdaptiveAtTheLimitScrolling", 399, true, {"-l", "adaptive", "--scroll", "30"},
                                   {"-DSCROLL=30"}, "chosen: adaptive"}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
