// Sets of pieces: two or more inputs in one stream that one call unpacks, the pieces one under
// the other in the order given. Whole runs of scrpack: the stream unpacked by its layout's
// library against the stacked pieces, the .inc's equates against the pieces' rows, the set
// against the same pieces as separate includes, the limit of 400 rows; and in DOS an intro that
// unpacks a set and writes out pieces by the .inc's labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scrpack_test_support.h"
#include "screen_source.h"

namespace {

using scrpack_test::Bytes;
using scrpack_test::FolderListing;
using scrpack_test::ReadFileBytes;
using scrpack_test::ReadText;
using scrpack_test::RunScrpack;
using scrpack_test::ScratchDir;
using scrpack_test::WriteFileBytes;
using scrpack_test::WriteText;
namespace fs = std::filesystem;

// A screen of 4000 raw bytes that looks a little like art: runs of a few characters in a few
// colours, different for each seed but with much in common, as the screens of one pack have.
Bytes MadeScreen(unsigned seed) {
  Bytes screen;
  std::uint32_t state = 12345u + seed * 7919u;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  const char* characters = " \xB0\xB1\xDB.:|-";
  while (screen.size() < 4000) {
    const unsigned run = 1 + next() % 12;
    const auto character = static_cast<std::uint8_t>(characters[next() % 8]);
    const auto attribute = static_cast<std::uint8_t>(0x07 + 0x10 * (next() % 3) + (seed % 2));
    for (unsigned k = 0; k < run && screen.size() < 4000; ++k) {
      screen.push_back(character);
      screen.push_back(attribute);
    }
  }
  return screen;
}

// The value of "NAME equ V" in an .inc, or -1. (Plain search: GCC 12's std::regex trips
// -Wmaybe-uninitialized in the sanitizer build.)
long Equate(const std::string& inc, const std::string& name) {
  const std::string start = "\n" + name + " ";
  for (std::size_t at = inc.find(start); at != std::string::npos; at = inc.find(start, at + 1)) {
    std::size_t k = inc.find_first_not_of(' ', at + start.size());
    if (k == std::string::npos || inc.compare(k, 4, "equ ") != 0) continue;
    k = inc.find_first_not_of(' ', k + 4);
    if (k == std::string::npos || inc[k] < '0' || inc[k] > '9') continue;
    return std::stol(inc.substr(k));
  }
  return -1;
}

// A number that follows text in the report, or -1.
long After(const std::string& report, const std::string& text) {
  const std::size_t at = report.find(text);
  return at == std::string::npos ? -1 : std::stol(report.substr(at + text.size()));
}

std::string FileName(std::size_t k) {
  std::string name = "s";
  name += std::to_string(k);
  name += ".bin";
  return name;
}

struct Piece {
  std::string file;
  Bytes rows;  // what the piece shows, as the set holds it
};

struct SetCase {
  const char* name;
  std::vector<unsigned> screens;  // seeds of raw screens; a repeated seed is the same screen again
  bool tall;                      // a tall ANSI piece goes second, and --rows all is given
};

const SetCase kSetCases[] = {
    {"TwoScreens", {1, 2}, false},
    {"TheSameScreenTwice", {3, 3}, false},
    {"ATallPieceAmongScreens", {4, 5}, true},
    {"SixteenScreensExactly64000Bytes", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, false},
};

class SetRun : public testing::TestWithParam<SetCase> {};

TEST_P(SetRun, UnpacksToThePiecesOneUnderTheOtherAsTheIncludeSays) {
  const SetCase& c = GetParam();
  ScratchDir dir;
  std::vector<Piece> pieces;
  for (const unsigned seed : c.screens) {
    pieces.push_back({FileName(pieces.size() + 1), MadeScreen(seed)});
    WriteFileBytes(dir.path() / pieces.back().file, pieces.back().rows);
  }
  if (c.tall) {
    const std::string art = scrpack_test::TallPiece(60);
    WriteText(dir.path() / "tall.ans", art);
    const scrpack::TallScreen tall = scrpack::TallScreenFromAnsi(scrpack_test::ToBytes(art));
    ASSERT_TRUE(tall.ok);
    pieces.insert(pieces.begin() + 1, Piece{"tall.ans", tall.bytes});
  }
  std::vector<std::string> args = {"-o", "set"};
  for (const Piece& p : pieces) args.push_back(p.file);
  if (c.tall) args.insert(args.end(), {"--rows", "all"});
  const auto r = RunScrpack(dir.path(), args);
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(r.err, "");

  Bytes stacked;
  for (const Piece& p : pieces) stacked.insert(stacked.end(), p.rows.begin(), p.rows.end());
  const std::string inc = ReadText(dir.path() / "set.inc");
  const scrpack_test::StreamRows unpacked = scrpack_test::UnpackIncludeStream(inc, "set", stacked.size());
  ASSERT_EQ(unpacked.fault, "") << r.out;
  EXPECT_EQ(unpacked.bytes, stacked);

  EXPECT_EQ(Equate(inc, "set_pieces"), static_cast<long>(pieces.size()));
  EXPECT_EQ(Equate(inc, "set_bytes"), static_cast<long>(stacked.size()));
  long row = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const std::string name = "set_" + std::to_string(k + 1);
    const long rows = static_cast<long>(pieces[k].rows.size() / 160);
    EXPECT_EQ(Equate(inc, name + "_row"), row) << name;
    EXPECT_EQ(Equate(inc, name + "_rows"), rows) << name;
    EXPECT_EQ(Equate(inc, name + "_offset"), row * 160) << name;
    EXPECT_NE(r.out.find("piece " + std::to_string(k + 1) + ": " + pieces[k].file + ", "), std::string::npos) << r.out;
    row += rows;
  }
  // The set is never dearer than the same pieces as separate includes sharing their routines.
  const long whole = After(r.out, "bytes of unpacker = ");
  const long separate = After(r.out, "as separate includes sharing their routines the pieces take ");
  ASSERT_GT(whole, 0) << r.out;
  ASSERT_GT(separate, 0) << r.out;
  EXPECT_LE(whole, separate) << r.out;
  if (c.screens.size() == 2 && c.screens[0] == c.screens[1] && !c.tall) {
    const long alone = After(r.out, " of the set; alone ");
    EXPECT_LT(whole, alone + 20) << "the second copy costs a match and the end\n" << r.out;
  }

  // NASM makes the whole the report gives of org 100h and the .inc.
  WriteText(dir.path() / "whole.asm", "org 100h\n%include \"set.inc\"\n");
  std::string log;
  ASSERT_EQ(scrpack_test::Assemble(dir.path(), {"-o", "whole.bin", "whole.asm"}, log), 0) << log;
  EXPECT_EQ(static_cast<long>(fs::file_size(dir.path() / "whole.bin")), whole);
}

INSTANTIATE_TEST_SUITE_P(Sets, SetRun, testing::ValuesIn(kSetCases), [](const auto& p) { return std::string(p.param.name); });

// 401 rows: refused with the count, exit 7, and nothing written.
TEST(SetRun, MoreThan400RowsIsRefused) {
  ScratchDir dir;
  std::vector<std::string> args = {"-o", "set", "--rows", "all"};
  for (unsigned k = 0; k < 15; ++k) {
    const std::string name = FileName(k);
    WriteFileBytes(dir.path() / name, MadeScreen(k));
    args.push_back(name);
  }
  WriteText(dir.path() / "tall.ans", scrpack_test::TallPiece(25));
  const scrpack::TallScreen tall = scrpack::TallScreenFromAnsi(ReadFileBytes(dir.path() / "tall.ans"));
  ASSERT_EQ(tall.rows, 26U) << "the tall piece must bring the set to 401 rows";
  args.push_back("tall.ans");
  const auto before = FolderListing(dir.path());
  const auto r = RunScrpack(dir.path(), args);
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.err, "scrpack: set.inc: the set's 16 pieces have 401 rows (64160 bytes), more than the 400 (64000 bytes) one "
                   "call writes; nothing written\n");
  EXPECT_TRUE(r.out.ends_with("nothing written\n")) << r.out;
  EXPECT_EQ(FolderListing(dir.path()), before);
}

// A piece that cannot be read stops the set before anything is written.
TEST(SetRun, AnUnreadablePieceStopsTheSet) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "a.bin", MadeScreen(1));
  const auto r = RunScrpack(dir.path(), {"-o", "set", "a.bin", "missing.bin"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "scrpack: missing.bin: cannot open: No such file or directory\n");
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"a.bin"}));
}

// The README's intro around a set of three pieces (a tall one in the middle) in a real DOS, with
// KEYS.COM (dos/keys.asm) resident, which saves the screen at each key wait: the intro shows each
// piece's top 25 rows in turn, found by the .inc's labels, and returns to DOS after the third.
TEST(SetIntroInDosbox, ShowsEachPieceByItsLabel) {
  const std::string skip = scrpack_test::DosSkipReason();
  if (!skip.empty()) GTEST_SKIP() << skip;
  ScratchDir dir;
  const fs::path intro = dir.path() / "INTRO";
  fs::create_directory(intro);
  const std::string art = scrpack_test::TallPiece(40);
  WriteText(intro / "b.ans", art);
  WriteFileBytes(intro / "a.bin", MadeScreen(1));
  WriteFileBytes(intro / "c.bin", MadeScreen(2));
  const auto r = RunScrpack(intro, {"-o", "pack", "a.bin", "b.ans", "c.bin", "--rows", "all"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  fs::copy_file(scrpack_test::SourceRoot() / "programs" / "scrpack" / "set_intro_example.asm", intro / "set_intro.asm");
  std::string log;
  ASSERT_EQ(scrpack_test::Assemble(intro, {"-o", "INTRO.COM", "set_intro.asm"}, log), 0) << log;
  const fs::path keys = scrpack_test::SourceRoot() / "tests" / "scrpack" / "dos" / "keys.asm";
  ASSERT_EQ(scrpack_test::Assemble(dir.path(), {"-o", "KEYS.COM", keys.string()}, log), 0) << log;
  ASSERT_TRUE(scrpack_test::RunDosbox(dir.path(), {"KEYS.COM", "CD \\INTRO", "INTRO.COM"}, log)) << log;

  const scrpack::TallScreen tall = scrpack::TallScreenFromAnsi(scrpack_test::ToBytes(art));
  ASSERT_TRUE(tall.ok);
  ASSERT_EQ(tall.rows, 41U);
  const std::vector<Bytes> pieces = {MadeScreen(1), tall.bytes, MadeScreen(2)};
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Bytes shown = ReadFileBytes(intro / ("SHOT" + std::to_string(k) + ".BIN"));
    ASSERT_EQ(shown.size(), 4000U) << "no key wait " << k;
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), pieces[k].begin())) << "piece " << k + 1 << " is not on the screen";
  }
  EXPECT_FALSE(fs::exists(intro / "SHOT3.BIN")) << "the intro ends after the third piece";
}

}  // namespace
