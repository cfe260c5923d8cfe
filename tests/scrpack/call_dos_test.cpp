// The DI that the call of each layout's .inc leaves, in a real DOS: a small intro around the
// .inc calls LABEL_unpack with DI at an odd place in a segment of its own and writes the DI it
// gets back to a file; it must be the start advanced by what the .inc's header says, which must
// be the bytes the screen takes, so that an intro can unpack screens one after another. And the
// viewer of a model screen, run by SQUEEZE.COM (dos/squeeze.asm) with 68 KiB of memory, where
// its routine takes 80 KiB beyond its segment: it refuses with errorlevel 8 before it unpacks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scrpack_test_support.h"

namespace {

using scrpack_test::Bytes;
using scrpack_test::ReadFileBytes;
using scrpack_test::ReadText;
using scrpack_test::ScratchDir;
namespace fs = std::filesystem;

constexpr unsigned kStart = 1235;  // odd, so that a stride slip shows

// The intro: ES = CS + 3000h (past the model routine's tables), DI = kStart, the call, then DI
// written to DI.BIN.
constexpr const char* kProbe =
    "        cpu     8086\n"
    "        org     100h\n"
    "        mov     ax, cs\n"
    "        add     ax, 3000h\n"
    "        mov     es, ax\n"
    "        mov     di, 1235\n"
    "        cld\n"
    "        call    art_unpack\n"
    "        mov     [result], di\n"
    "        mov     ah, 3Ch\n"
    "        xor     cx, cx\n"
    "        mov     dx, file\n"
    "        int     21h\n"
    "        jc      .out\n"
    "        xchg    ax, bx\n"
    "        mov     ah, 40h\n"
    "        mov     cx, 2\n"
    "        mov     dx, result\n"
    "        int     21h\n"
    "        mov     ah, 3Eh\n"
    "        int     21h\n"
    ".out:   ret\n"
    "file    db      'DI.BIN', 0\n"
    "result  dw      0\n"
    "%include \"art.inc\"\n";

struct CallCase {
  const char* label;
  const char* folder;  // 8.3
  const char* sample;
  const char* layout;
  const char* order;  // what the report says of the lz stream's order, or ""
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.label; }

const CallCase kCases[] = {
    {"Interleaved", "DIINT", "scrgrab-demo.ans", "interleaved", ""},
    {"Planes", "DIPLANES", "scrgrab-demo.ans", "planes", ""},
    {"Segments", "DISEGS", "bbs-menu.ans", "segments", ""},
    {"LzScreenOrder", "DILZ", "scrgrab-demo.ans", "lz", "(screen order)"},
    {"LzPlanesOrder", "DILZP", "bbs-menu.ans", "lz", "(characters, then attributes)"},
    {"Model", "DIMODEL", "scrgrab-demo.ans", "model", ""},
};

struct Batch {
  bool prepared = false;  // the two suites of the fixture share one run
  std::string skip;
  std::string setupError;
  ScratchDir dir;
};

Batch& TheBatch() {
  static Batch batch;
  return batch;
}

std::string PrepareBatch(Batch& b) {
  std::vector<std::string> commands;
  std::string log;
  for (const CallCase& c : kCases) {
    const fs::path dir = b.dir.path() / c.folder;
    fs::create_directory(dir);
    fs::copy_file(scrpack_test::SourceRoot() / "samples" / c.sample, dir / "art.ans");
    const auto r = scrpack_test::RunScrpack(dir, {"art.ans", "-l", c.layout});
    if (r.exitCode != 0) return std::string(c.label) + ": scrpack failed: " + r.err;
    if (r.out.find(c.order) == std::string::npos) return std::string(c.label) + ": not in the order named: " + r.out;
    std::ofstream(dir / "probe.asm") << kProbe;
    if (scrpack_test::Assemble(dir, {"-o", "PROBE.COM", "probe.asm"}, log) != 0) return "the probe does not assemble: " + log;
    commands.insert(commands.end(), {std::string("CD \\") + c.folder, "PROBE.COM"});
  }
  const fs::path squeeze = b.dir.path() / "MODSQ";
  fs::create_directory(squeeze);
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / "scrgrab-demo.ans", squeeze / "art.ans");
  const auto r = scrpack_test::RunScrpack(squeeze, {"art.ans", "-c", "-l", "model"});
  if (r.exitCode != 0) return "the model viewer: scrpack failed: " + r.err;
  const fs::path source = scrpack_test::SourceRoot() / "tests" / "scrpack" / "dos" / "squeeze.asm";
  if (scrpack_test::Assemble(b.dir.path(), {"-o", "SQUEEZE.COM", source.string()}, log) != 0)
    return "squeeze.asm does not assemble: " + log;
  commands.insert(commands.end(), {"CD \\MODSQ", "\\SQUEEZE.COM"});
  if (!scrpack_test::RunDosbox(b.dir.path(), commands, log)) return "DOSBox did not end normally: " + log;
  return "";
}

class CallInDosbox : public testing::TestWithParam<CallCase> {
 protected:
  static void SetUpTestSuite() {
    Batch& b = TheBatch();
    if (b.prepared) return;
    b.prepared = true;
    b.skip = scrpack_test::DosSkipReason();
    if (b.skip.empty()) b.setupError = PrepareBatch(b);
  }
};

TEST_P(CallInDosbox, ReturnsDiAdvancedByTheScreenAsTheHeaderSays) {
  Batch& b = TheBatch();
  if (!b.skip.empty()) GTEST_SKIP() << b.skip;
  ASSERT_EQ(b.setupError, "");
  const fs::path dir = b.dir.path() / GetParam().folder;
  const std::string inc = ReadText(dir / "art.inc");
  const std::string said = "; It returns DI advanced by ";
  const std::size_t at = inc.find(said);
  ASSERT_NE(at, std::string::npos) << inc.substr(0, 2000);
  EXPECT_EQ(std::stoul(inc.substr(at + said.size())), 4000U) << "the header says what the screen takes";
  const Bytes di = ReadFileBytes(dir / "DI.BIN");
  ASSERT_EQ(di.size(), 2U) << "the probe did not come back from the call";
  EXPECT_EQ(di[0] + 256U * di[1], kStart + 4000U);
}

TEST_F(CallInDosbox, TheModelViewerWithoutItsMemoryEndsWithErrorlevel8) {
  Batch& b = TheBatch();
  if (!b.skip.empty()) GTEST_SKIP() << b.skip;
  ASSERT_EQ(b.setupError, "");
  EXPECT_EQ(ReadFileBytes(b.dir.path() / "MODSQ" / "EXIT.BIN"), Bytes{8});
}

INSTANTIATE_TEST_SUITE_P(Layouts, CallInDosbox, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace
