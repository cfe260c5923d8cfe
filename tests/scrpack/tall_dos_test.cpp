// The tall viewer in a real DOS: one fresh headless DOSBox runs every case in a folder of its
// own, with KEYS.COM (dos/keys.asm) resident: at each key wait of the viewer it saves the screen
// and gives the next key of its list (Down, PgDn, End, PgUp, Home, Up, Esc). Each saved screen
// must be the 25 rows from the top row the keys lead to, cell by cell, as the display showed
// them (and in the lz, model and adaptive layouts as their library unpacks the .inc's rows), in
// every layout, in text mode with the cursor hidden and blinking as asked; after Esc the viewer is
// back in DOS with the text mode set. Run by SQUEEZE.COM (dos/squeeze.asm) with too little
// memory for its rows, or (SQUEEZE2.COM) with room for the rows but not for the model layout's
// tables after them, the viewer ends with errorlevel 8 and shows nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

#include "adaptive_unpack.h"
#include "model_unpack.h"
#include "screen_source.h"
#include "screen_unpack.h"
#include "scrpack_test_support.h"

namespace {

using scrpack_test::Assemble;
using scrpack_test::Bytes;
using scrpack_test::ReadFileBytes;
using scrpack_test::ReadText;
using scrpack_test::RunScrpack;
using scrpack_test::ScratchDir;
using scrpack_test::WriteText;
namespace fs = std::filesystem;

struct TallDosCase {
  const char* label;
  const char* folder;  // 8.3
  int lines;           // of the piece; 0: the bundled sample scrolled by 20 rows
  std::vector<std::string> options;
  bool scrolls;        // --scroll: the first key wait comes at the bottom
  bool blinking = true;
  bool plain = false;  // PlainTallPiece, which fits every layout
  const char* squeeze = nullptr;  // run by this squeezing program, with too little memory
};

void PrintTo(const TallDosCase& c, std::ostream* os) { *os << c.label; }

const TallDosCase kTallCases[] = {
    {"PlanesOrder", "PLANES", 100, {"-l", "lz"}, false},
    {"SampleScrolledInScreenOrderNoBlink", "SAMPLE", 0, {"--no-blink", "-l", "lz"}, false, false},
    {"TheLimit", "LIMIT", 399, {}, false},
    {"ScrollingByItself", "SCROLL", 60, {"--scroll", "70"}, true},
    {"OneRowMore", "ONEROW", 25, {}, false},
    {"Interleaved", "INTER", 90, {"-l", "interleaved"}, false, true, true},
    {"PlanesNoBlink", "VPLANES", 150, {"-l", "planes", "--no-blink"}, false, false, true},
    {"SegmentsScrollingByItself", "SEGS", 120, {"-l", "segments", "--scroll", "60"}, true},
    {"Model", "MODEL", 100, {"-l", "model"}, false},
    {"ModelScrollingByItselfNoBlink", "MODSCROL", 200, {"-l", "model", "--scroll", "50", "--no-blink"}, true, false},
    {"Adaptive", "ADAPT", 100, {"-l", "adaptive"}, false},
    {"AdaptiveScrollingByItselfNoBlink", "ADASCROL", 200, {"-l", "adaptive", "--scroll", "70", "--no-blink"}, true, false},
    {"TooLittleMemory", "SQUEEZE", 100, {}, false, true, false, "\\SQUEEZE.COM"},
    {"NoRoomForTheModelsTables", "MODROOM", 100, {"-l", "model"}, false, true, false, "\\SQUEEZE2.COM"},
};

// The top row after each key of the feeder's list, from the first key wait on.
std::vector<int> TopRows(int rows, bool scrolls) {
  const int last = rows - 25;
  int top = scrolls ? last : 0;
  std::vector<int> tops{top};
  for (const int move : {1, 25, 1000, -25, -1000, -1}) {
    top = move == 1000 ? last : move == -1000 ? 0 : std::clamp(top + move, 0, last);
    tops.push_back(top);
  }
  return tops;  // the last one is the screen at Esc
}

struct TallBatch {
  std::string skip;
  std::string setupError;
  ScratchDir dir;
};

TallBatch& TheTallBatch() {
  static TallBatch batch;
  return batch;
}

std::string PrepareTallBatch(TallBatch& b) {
  const fs::path root = b.dir.path();
  const fs::path dos = scrpack_test::SourceRoot() / "tests" / "scrpack" / "dos";
  std::string log;
  if (Assemble(root, {"-o", "KEYS.COM", (dos / "keys.asm").string()}, log) != 0 ||
      Assemble(root, {"-DAFTER", "-o", "AFTER.COM", (dos / "watch.asm").string()}, log) != 0 ||
      Assemble(root, {"-o", "SQUEEZE.COM", (dos / "squeeze.asm").string()}, log) != 0 ||
      // Room for the program and 100 rows, not for the model's tables 2000h paragraphs on.
      Assemble(root, {"-DROOM=2800h", "-o", "SQUEEZE2.COM", (dos / "squeeze.asm").string()}, log) != 0)
    return "the DOS helpers do not assemble: " + log;
  std::vector<std::string> commands{"KEYS.COM"};
  for (const TallDosCase& c : kTallCases) {
    const fs::path dir = root / c.folder;
    fs::create_directory(dir);
    WriteText(dir / "art.ans", c.plain ? scrpack_test::PlainTallPiece(c.lines)
                               : c.lines > 0 ? scrpack_test::TallPiece(c.lines)
                                           : ReadText(scrpack_test::SourceRoot() / "samples" / "scrgrab-demo.ans") +
                                                 "\x1b[25;1H" + std::string(40, '\n'));
    std::vector<std::string> args{"art.ans", "--com", "--rows", "all"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = RunScrpack(dir, args);
    if (r.exitCode != 0) return std::string(c.label) + ": scrpack failed: " + r.err;
    WriteText(dir / "report.txt", r.out);
    commands.insert(commands.end(), {std::string("CD \\") + c.folder, c.squeeze != nullptr ? c.squeeze : "art.COM", "\\AFTER.COM"});
  }
  if (!scrpack_test::RunDosbox(root, commands, log)) return "DOSBox did not end normally: " + log;
  return "";
}

class TallViewerInDos : public testing::TestWithParam<TallDosCase> {
 protected:
  static void SetUpTestSuite() {
    TallBatch& b = TheTallBatch();
    b.skip = scrpack_test::DosSkipReason();
    if (b.skip.empty()) b.setupError = PrepareTallBatch(b);
  }
};

TEST_P(TallViewerInDos, ShowsTheRowsEachKeyLeadsTo) {
  TallBatch& b = TheTallBatch();
  if (!b.skip.empty()) GTEST_SKIP() << b.skip;
  ASSERT_EQ(b.setupError, "");
  const TallDosCase& c = GetParam();
  const fs::path dir = b.dir.path() / c.folder;
  if (c.squeeze != nullptr) {
    EXPECT_EQ(ReadFileBytes(dir / "EXIT.BIN"), Bytes{8}) << "errorlevel 8: not enough memory";
    EXPECT_FALSE(fs::exists(dir / "SHOT0.BIN")) << "the viewer showed rows it had no room for";
    EXPECT_EQ(ReadFileBytes(dir / "AFTER.BIN").size(), 4U) << "back in DOS";
    return;
  }
  const std::string report = ReadText(dir / "report.txt");
  const std::size_t at = report.find("\npiece: ");
  ASSERT_NE(at, std::string::npos) << report;
  const int rows = std::stoi(report.substr(at + 8));
  const bool planes = report.find("(characters, then attributes)") != std::string::npos;
  if (c.lines > 0) {
    EXPECT_EQ(rows, c.lines + 1);
  } else {
    EXPECT_FALSE(planes) << "the sample is packed in screen order";
  }
  // The rows the display showed; in the lz, model and adaptive layouts also what the library
  // unpacks of the .inc.
  const scrpack::TallScreen tall = scrpack::TallScreenFromAnsi(ReadFileBytes(dir / "art.ans"));
  ASSERT_TRUE(tall.ok);
  ASSERT_EQ(tall.rows, static_cast<std::size_t>(rows));
  Bytes piece = tall.bytes;
  const bool lz = report.find("\nchosen: lz") != std::string::npos;
  const bool model = report.find("\nchosen: model") != std::string::npos;
  const bool adaptive = report.find("\nchosen: adaptive") != std::string::npos;
  if (lz || model || adaptive) {
    const auto data = scrpack_test::IncludeData(ReadText(dir / "art.inc"));
    ASSERT_EQ(data.count("art_stream"), 1U);
    if (lz) {
      const screen_lz::UnpackedScreen out = screen_lz::UnpackScreen(
          data.at("art_stream"), planes ? screen_lz::Order::kPlanes : screen_lz::Order::kInterleaved, tall.bytes.size());
      ASSERT_EQ(out.fault, screen_lz::UnpackFault::kNone);
      piece = out.bytes;
    } else if (model) {
      const screen_model::UnpackedScreen out = screen_model::UnpackScreen(data.at("art_stream"), tall.bytes.size());
      ASSERT_EQ(out.fault, screen_model::UnpackFault::kNone) << screen_model::FaultText(out);
      piece = out.bytes;
    } else {
      const screen_adaptive::UnpackedScreen out = screen_adaptive::UnpackScreen(data.at("art_stream"), tall.bytes.size());
      ASSERT_EQ(out.fault, screen_adaptive::UnpackFault::kNone) << screen_adaptive::FaultText(out);
      piece = out.bytes;
    }
    EXPECT_EQ(piece, tall.bytes);
  } else {
    ASSERT_FALSE(c.options.empty()) << report;
    EXPECT_EQ(c.options[0], "-l") << report;
  }
  const std::vector<int> tops = TopRows(rows, c.scrolls);
  for (std::size_t k = 0; k < tops.size(); ++k) {
    const Bytes shown = ReadFileBytes(dir / ("SHOT" + std::to_string(k) + ".BIN"));
    ASSERT_EQ(shown.size(), 4000U) << "no key wait " << k;
    const auto from = piece.begin() + tops[k] * 160;
    std::size_t first = 0;
    while (first < 4000 && shown[first] == from[static_cast<std::ptrdiff_t>(first)]) ++first;
    EXPECT_EQ(first, 4000U) << "key wait " << k << ": the rows from " << tops[k] << " differ from cell " << first / 2;
  }
  const Bytes state = ReadFileBytes(dir / "STATE.BIN");
  ASSERT_EQ(state.size(), 7U);
  EXPECT_EQ(state[0], 0x03) << "80x25 colour text mode";
  EXPECT_EQ(state[2] & 0x20, 0x20) << "the cursor is hidden";
  EXPECT_EQ((state[3] & 0x08) != 0, c.blinking) << "attribute bit 7 blinks only without --no-blink";
  EXPECT_EQ(state[4], 0) << "the rows stand on whole rows at the key wait";
  const auto seen = static_cast<unsigned>(state[5] | state[6] << 8);
  if (c.scrolls) {
    // DOSBox is a VGA: the scroll by itself passes through the scan lines of the rows.
    EXPECT_GT(std::bitset<16>(seen).count(), 8U) << "preset row scans seen: " << std::hex << seen;
  } else {
    EXPECT_EQ(seen, 0U) << "no key checks without --scroll";
  }
  EXPECT_FALSE(fs::exists(dir / ("SHOT" + std::to_string(tops.size()) + ".BIN"))) << "Esc ends the viewer";
  const Bytes after = ReadFileBytes(dir / "AFTER.BIN");
  ASSERT_EQ(after.size(), 4U) << "the viewer did not return to DOS";
  EXPECT_EQ(after[0], 0x03);
  EXPECT_EQ(after[2] & 0x20, 0) << "the cursor is back";
  EXPECT_EQ(after[3] & 0x08, 0x08) << "the text mode blinks again, as DOS had it";
}

INSTANTIATE_TEST_SUITE_P(Cases, TallViewerInDos, testing::ValuesIn(kTallCases),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace
