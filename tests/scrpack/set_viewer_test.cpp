// The art-pack viewer of a set (several pieces packed as one stream of their rows stacked): its
// .COM against NASM's assembly of set_viewer.asm around the set's .inc and a table of the same
// pieces, in every layout; the sets it refuses; and in a real DOS (one fresh headless DOSBox for
// every case, with KEYS.COM of dos/keys.asm resident, fed the keys of kKeys), the 25 rows shown
// and the attribute mode at every key wait, and the run with too little memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "include_writer.h"
#include "layout_packer.h"
#include "set_com_builder.h"
#include "scrpack_test_support.h"

namespace {

using scrpack::SetViewerPiece;
using scrpack_test::Assemble;
using scrpack_test::Bytes;
using scrpack_test::ReadFileBytes;
using scrpack_test::ScratchDir;
using scrpack_test::WriteFileBytes;
using scrpack_test::WriteText;
namespace fs = std::filesystem;

// The rows of a set, stacked, each unlike every other: in piece p's row r its row in the set,
// "piece p row r" and a run of characters in colours of the row and the piece, some with bit 7
// set, so that blinking and bright backgrounds differ; plain ones hold blocks and blanks in four
// colours, 8 distinct bytes, so that they fit every layout.
Bytes SetRows(const std::vector<SetViewerPiece>& pieces, bool plain) {
  constexpr std::array<std::uint8_t, 4> kPlainColours{0x1F, 0x9E, 0x4C, 0x07};
  Bytes rows;
  std::size_t k = 0;  // the row in the set
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    for (int r = 0; r < pieces[p].rows; ++r, ++k) {
      const std::string label = "piece " + std::to_string(p) + " row " + std::to_string(r) + " ";
      const std::size_t run = plain ? k % 80 : k * 3 % 50;
      for (std::size_t c = 0; c < 80; ++c) {
        std::uint8_t character = 0x20;
        std::uint8_t attribute = 0x07;
        if (plain) {
          if (c < run) {
            character = static_cast<std::uint8_t>("\xDB\xB1\xB0 "[(k / 80 + c / 3) % 4]);
            attribute = kPlainColours[(k + c / 5) % 4];
          }
        } else if (c < label.size()) {
          character = static_cast<std::uint8_t>(label[c]);
          attribute = static_cast<std::uint8_t>(0x0F | (p % 8) << 4);
        } else if (c < label.size() + run) {
          character = static_cast<std::uint8_t>(0x21 + (k * 7 + c * 13) % 90);
          attribute = static_cast<std::uint8_t>((1 + (k + c) % 7) | ((p + 1) % 8) << 4 | (c % 3 == 0 ? 0x80 : 0));
        }
        rows.push_back(character);
        rows.push_back(attribute);
      }
    }
  }
  return rows;
}

// The set packed in the layout as a piece of all its rows is, checked; its .inc as art.inc and
// the table of its pieces as pieces.inc in dir. The result's fits is false when it does not.
scrpack::LayoutResult PackSet(const fs::path& dir, scrpack::Layout layout, const std::vector<SetViewerPiece>& pieces,
                              bool plain) {
  const Bytes rows = SetRows(pieces, plain);
  scrpack::LayoutResult result = scrpack::PackLayout(layout, rows);
  if (!result.fits) return result;
  const std::string fault = scrpack::VerifyLayout(result, rows);
  EXPECT_EQ(fault, "");
  if (!fault.empty()) result.fits = false;
  scrpack::IncludeFacts facts;
  facts.fileName = "art.inc";
  facts.inputName = "art.set";
  facts.label = "art";
  WriteText(dir / "art.inc", scrpack::IncludeText(result, facts));
  std::string table;
  for (const SetViewerPiece& piece : pieces)
    table += "        piece   " + std::to_string(piece.rows) + ", " + (piece.noBlink ? "0" : "1") + "\n";
  WriteText(dir / "pieces.inc", table);
  return result;
}

// NASM's assembly of set_viewer.asm around art.inc and pieces.inc in dir, as out.
int AssembleViewer(const fs::path& dir, const std::string& out, std::string& log) {
  return Assemble(dir, {"-DSCREEN_INCLUDE=\"art.inc\"", "-DSCREEN_UNPACK=art_unpack", "-DPIECES_TABLE=\"pieces.inc\"",
                        "-o", out, (scrpack_test::SourceRoot() / "programs" / "scrpack" / "set_viewer.asm").string()},
                  log);
}

// n screens, the odd ones with bright backgrounds.
std::vector<SetViewerPiece> Screens(int n) {
  std::vector<SetViewerPiece> pieces;
  for (int k = 0; k < n; ++k) pieces.push_back({25, k % 2 == 1});
  return pieces;
}

struct SetCase {
  const char* label;
  const char* folder;  // 8.3, for the DOS runs
  scrpack::Layout layout;
  std::vector<SetViewerPiece> pieces;
  bool plain = false;             // SetRows' plain rows, which fit every layout
  const char* squeeze = nullptr;  // run in DOS by this squeezing program, with too little memory
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.label; }

using scrpack::Layout;
const std::vector<SetViewerPiece> kFourPieces{{25, false}, {26, true}, {40, false}, {25, true}};

const SetCase kSets[] = {
    {"TwoScreensLz", "TWOLZ", Layout::kLz, Screens(2)},
    {"ThreePiecesOneTallLz", "THREELZ", Layout::kLz, {{25, true}, {70, false}, {25, true}}},
    {"FourPiecesLz", "FOURLZ", Layout::kLz, kFourPieces},
    {"FourPiecesModel", "FOURMOD", Layout::kModel, kFourPieces},
    {"FourPiecesAdaptive", "FOURADA", Layout::kAdaptive, kFourPieces},
    {"TwoTallPiecesAdaptive", "TALLADA", Layout::kAdaptive, {{150, true}, {100, false}}},
    {"SixteenScreensModel", "SIXTEEN", Layout::kModel, Screens(16)},
    {"ATallPieceOfTheWholeSegmentAdaptive", "WHOLE", Layout::kAdaptive, {{400, false}}},
    {"FourPiecesInterleaved", "INTER", Layout::kInterleaved, kFourPieces, true},
    {"FourPiecesPlanes", "PLANES", Layout::kPlanes, kFourPieces, true},
    {"ThreePiecesSegments", "SEGS", Layout::kSegments, {{50, false}, {25, true}, {60, true}}, true},
    {"TooLittleMemory", "SQUEEZE", Layout::kLz, {{25, false}, {75, false}}, false, "\\SQUEEZE.COM > MSG.TXT"},
    {"NoRoomForTheModelsTables", "MODROOM", Layout::kModel, {{50, false}, {50, true}}, false,
     "\\SQUEEZE2.COM > MSG.TXT"},
};

class SetViewerTest : public testing::TestWithParam<SetCase> {};

TEST_P(SetViewerTest, ComIsWhatNasmMakesOfTheSetViewerAroundTheInclude) {
  if (scrpack_test::NasmProgram().empty()) GTEST_SKIP() << "NASM is missing: the code is not assembled";
  const SetCase& c = GetParam();
  ScratchDir dir;
  const scrpack::LayoutResult result = PackSet(dir.path(), c.layout, c.pieces, c.plain);
  ASSERT_TRUE(result.fits) << result.whyNot;
  std::string log;
  ASSERT_EQ(AssembleViewer(dir.path(), "NASM.COM", log), 0) << log;
  const Bytes built = scrpack::SetViewerProgram(result, c.pieces);
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(built, ReadFileBytes(dir.path() / "NASM.COM"));
}

INSTANTIATE_TEST_SUITE_P(Sets, SetViewerTest, testing::ValuesIn(kSets),
                         [](const auto& p) { return std::string(p.param.label); });

struct RefusedSet {
  const char* label;
  int rows;  // of the packed set
  std::vector<SetViewerPiece> pieces;
  const char* nasmSays = nullptr;  // what set_viewer.asm's check says of the table, if it can tell
};

void PrintTo(const RefusedSet& c, std::ostream* os) { *os << c.label; }

class SetViewerRefusalTest : public testing::TestWithParam<RefusedSet> {};

// A table that does not make up the packed rows would page through rows that are not there, or
// not to the pieces' tops: no program.
TEST_P(SetViewerRefusalTest, GivesNoProgram) {
  const RefusedSet& c = GetParam();
  scrpack::LayoutResult result;
  result.layout = Layout::kLz;
  result.fits = true;
  result.streams.push_back({});
  result.streams[0].count = static_cast<std::size_t>(c.rows) * 160;
  EXPECT_TRUE(scrpack::SetViewerProgram(result, c.pieces).empty());
}

const RefusedSet kRefusedSets[] = {
    {"NoPieces", 25, {}, "a set has one piece or more"},
    {"FewerRowsThanPacked", 75, Screens(2)},
    {"MoreRowsThanPacked", 50, Screens(3)},
    {"APieceShorterThanTheScreen", 50, {{26, false}, {24, false}}, "a piece has at least 25 rows"},
    {"MoreThanASegment", 425, Screens(17), "of at most 400 rows in all"},
};

INSTANTIATE_TEST_SUITE_P(Sets, SetViewerRefusalTest, testing::ValuesIn(kRefusedSets),
                         [](const auto& p) { return std::string(p.param.label); });

// NASM refuses the tables it can tell are wrong, with the reason (the .inc around them does not
// matter).
class SetTableNasmTest : public testing::TestWithParam<RefusedSet> {};

TEST_P(SetTableNasmTest, SaysWhy) {
  if (scrpack_test::NasmProgram().empty()) GTEST_SKIP() << "NASM is missing: the code is not assembled";
  const RefusedSet& c = GetParam();
  ScratchDir dir;
  ASSERT_TRUE(PackSet(dir.path(), Layout::kLz, Screens(2), false).fits);
  std::string table;
  for (const SetViewerPiece& piece : c.pieces) table += "        piece   " + std::to_string(piece.rows) + ", 1\n";
  WriteText(dir.path() / "pieces.inc", table);
  std::string log;
  EXPECT_NE(AssembleViewer(dir.path(), "NASM.COM", log), 0);
  EXPECT_NE(log.find(c.nasmSays), std::string::npos) << log;
}

// The table's rows against the .inc's NASM cannot tell: only the builder refuses those.
INSTANTIATE_TEST_SUITE_P(Sets, SetTableNasmTest,
                         testing::ValuesIn([] {
                           std::vector<RefusedSet> told;
                           for (const RefusedSet& c : kRefusedSets)
                             if (c.nasmSays != nullptr) told.push_back(c);
                           return told;
                         }()),
                         [](const auto& p) { return std::string(p.param.label); });

// The keys the feeder gives, in its order, and the scan code and character of each.
enum class Key { kDown, kUp, kPgDn, kPgUp, kSpace, kRight, kLeft, kHome, kEnd, kEsc };
const Key kKeys[] = {Key::kDown, Key::kPgDn, Key::kUp,  Key::kDown, Key::kDown, Key::kSpace, Key::kRight, Key::kPgDn,
                     Key::kLeft, Key::kDown, Key::kHome, Key::kPgUp, Key::kEnd, Key::kUp,   Key::kLeft,  Key::kEsc};

std::string KeyWord(Key key) {
  switch (key) {
    case Key::kDown: return "5000h";
    case Key::kUp: return "4800h";
    case Key::kPgDn: return "5100h";
    case Key::kPgUp: return "4900h";
    case Key::kSpace: return "3920h";
    case Key::kRight: return "4D00h";
    case Key::kLeft: return "4B00h";
    case Key::kHome: return "4700h";
    case Key::kEnd: return "4F00h";
    case Key::kEsc: return "011Bh";
  }
  return "";
}

// SHOTn.BIN's n: 0 to 9, then A to Z.
std::string WaitName(std::size_t k) { return std::string(1, static_cast<char>(k < 10 ? '0' + k : 'A' + k - 10)); }

struct Shown {
  std::size_t piece;
  int top;  // the row of the set at the top of the screen
};

// What is shown at each key wait, from the first on: the first piece's top; the keys that page
// go to a piece's top, and stay when they would leave the set; Home and End go to the first and
// the last piece's top from anywhere; Up and Down move within a piece.
std::vector<Shown> ShownAtEachWait(const std::vector<SetViewerPiece>& pieces) {
  std::vector<int> firsts;
  int rows = 0;
  for (const SetViewerPiece& p : pieces) {
    firsts.push_back(rows);
    rows += p.rows;
  }
  const std::size_t last = pieces.size() - 1;
  Shown now{0, 0};
  std::vector<Shown> shown{now};
  for (const Key key : kKeys) {
    if (key == Key::kEsc) break;
    std::size_t piece = now.piece;
    if (key == Key::kPgDn || key == Key::kSpace || key == Key::kRight) piece = std::min(piece + 1, last);
    if ((key == Key::kPgUp || key == Key::kLeft) && piece > 0) --piece;
    if (key == Key::kHome) piece = 0;
    if (key == Key::kEnd) piece = last;
    if (piece != now.piece || key == Key::kHome || key == Key::kEnd) now = {piece, firsts[piece]};
    const int bottom = firsts[piece] + pieces[piece].rows - 25;
    if (key == Key::kDown) now.top = std::min(now.top + 1, bottom);
    if (key == Key::kUp) now.top = std::max(now.top - 1, firsts[piece]);
    shown.push_back(now);
  }
  return shown;
}

struct SetBatch {
  std::string skip;
  std::string setupError;
  ScratchDir dir;
};

SetBatch& TheSetBatch() {
  static SetBatch batch;
  return batch;
}

std::string PrepareSetBatch(SetBatch& b) {
  const fs::path root = b.dir.path();
  const fs::path dos = scrpack_test::SourceRoot() / "tests" / "scrpack" / "dos";
  std::string keys;
  for (const Key key : kKeys) keys += (keys.empty() ? "" : ",") + KeyWord(key);
  std::string log;
  if (Assemble(root, {"-DKEY_LIST=" + keys, "-DSTATE_AT_EVERY_WAIT", "-o", "KEYS.COM", (dos / "keys.asm").string()},
               log) != 0 ||
      Assemble(root, {"-DAFTER", "-o", "AFTER.COM", (dos / "watch.asm").string()}, log) != 0 ||
      Assemble(root, {"-o", "SQUEEZE.COM", (dos / "squeeze.asm").string()}, log) != 0 ||
      // Room for the program and 100 rows, not for the model's tables 2000h paragraphs on.
      Assemble(root, {"-DROOM=2800h", "-o", "SQUEEZE2.COM", (dos / "squeeze.asm").string()}, log) != 0)
    return "the DOS helpers do not assemble: " + log;
  std::vector<std::string> commands{"KEYS.COM"};
  for (const SetCase& c : kSets) {
    const fs::path dir = root / c.folder;
    fs::create_directory(dir);
    const scrpack::LayoutResult result = PackSet(dir, c.layout, c.pieces, c.plain);
    if (!result.fits) return std::string(c.label) + ": the set does not fit: " + result.whyNot;
    WriteFileBytes(dir / "art.COM", scrpack::SetViewerProgram(result, c.pieces));
    commands.insert(commands.end(), {std::string("CD \\") + c.folder, c.squeeze != nullptr ? c.squeeze : "art.COM", "\\AFTER.COM"});
  }
  if (!scrpack_test::RunDosbox(root, commands, log)) return "DOSBox did not end normally: " + log;
  return "";
}

class SetViewerInDos : public testing::TestWithParam<SetCase> {
 protected:
  static void SetUpTestSuite() {
    SetBatch& b = TheSetBatch();
    b.skip = scrpack_test::DosSkipReason();
    if (b.skip.empty()) b.setupError = PrepareSetBatch(b);
  }
};

TEST_P(SetViewerInDos, ShowsThePieceAndRowsEachKeyLeadsTo) {
  SetBatch& b = TheSetBatch();
  if (!b.skip.empty()) GTEST_SKIP() << b.skip;
  ASSERT_EQ(b.setupError, "");
  const SetCase& c = GetParam();
  const fs::path dir = b.dir.path() / c.folder;
  if (c.squeeze != nullptr) {
    EXPECT_EQ(ReadFileBytes(dir / "EXIT.BIN"), Bytes{8}) << "errorlevel 8: not enough memory";
    EXPECT_EQ(scrpack_test::ReadText(dir / "MSG.TXT"), "Not enough memory for the rows of the set.\r\n");
    EXPECT_FALSE(fs::exists(dir / "SHOT0.BIN")) << "the viewer showed rows it had no room for";
    EXPECT_EQ(ReadFileBytes(dir / "AFTER.BIN").size(), 4U) << "back in DOS";
    return;
  }
  const Bytes rows = SetRows(c.pieces, c.plain);
  const std::vector<Shown> shown = ShownAtEachWait(c.pieces);
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const Bytes screen = ReadFileBytes(dir / ("SHOT" + WaitName(k) + ".BIN"));
    ASSERT_EQ(screen.size(), 4000U) << "no key wait " << k;
    const auto from = rows.begin() + shown[k].top * 160;
    std::size_t first = 0;
    while (first < 4000 && screen[first] == from[static_cast<std::ptrdiff_t>(first)]) ++first;
    EXPECT_EQ(first, 4000U) << "key wait " << k << ": the rows from " << shown[k].top << " differ from cell " << first / 2;
    const Bytes state = ReadFileBytes(dir / ("STATE" + WaitName(k) + ".BIN"));
    ASSERT_EQ(state.size(), 7U) << "key wait " << k;
    EXPECT_EQ(state[0], 0x03) << "80x25 colour text mode";
    EXPECT_EQ(state[2] & 0x20, 0x20) << "the cursor is hidden";
    EXPECT_EQ((state[3] & 0x08) != 0, !c.pieces[shown[k].piece].noBlink)
        << "key wait " << k << ": attribute bit 7 blinks unless piece " << shown[k].piece << " has bright backgrounds";
  }
  EXPECT_FALSE(fs::exists(dir / ("SHOT" + WaitName(shown.size()) + ".BIN"))) << "Esc ends the viewer";
  const Bytes after = ReadFileBytes(dir / "AFTER.BIN");
  ASSERT_EQ(after.size(), 4U) << "the viewer did not return to DOS";
  EXPECT_EQ(after[0], 0x03);
  EXPECT_EQ(after[2] & 0x20, 0) << "the cursor is back";
  EXPECT_EQ(after[3] & 0x08, 0x08) << "the text mode blinks again, as DOS had it";
}

INSTANTIATE_TEST_SUITE_P(Cases, SetViewerInDos, testing::ValuesIn(kSets),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace
