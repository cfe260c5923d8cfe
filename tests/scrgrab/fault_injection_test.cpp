// Faults from outside thrown at the built scrgrab: a file system that fills
// up part of the way through the listing, an input that vanishes, is
// replaced or is cut short while it is shown, hostile names, and a current
// folder the user may not write in. Each checks what must remain afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/statvfs.h>
#include <unistd.h>

#include "input_reader.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
using scrgrab_test::Bytes;
using scrgrab_test::kArt;
using scrgrab_test::Text;
using scrgrab_test::kErrorMessage;
using scrgrab_test::ProgramResult;
using scrgrab_test::ReadFileBytes;
using scrgrab_test::RunProgram;
using scrgrab_test::ScratchDir;
using scrgrab_test::ToBytes;
using scrgrab_test::WriteFileBytes;

Bytes ExpectedScreen(const Bytes& file) {
  return scrgrab_test::ScreenMemory(scrgrab_test::DisplayedScreen(file));
}

Bytes ListedScreen(const fs::path& folder) { return scrgrab_test::ListingValues(ReadFileBytes(folder / "IMAGE.ASM")); }

// A tmpfs mounted on a folder for as long as this lives.
class SmallFileSystem {
public:
  SmallFileSystem(const fs::path& where, long bytes) : where_(where) {
    fs::create_directory(where);
    const ProgramResult r = RunProgram(where.parent_path(), {"mount", "-t", "tmpfs", "-o",
                                                             "size=" + std::to_string(bytes), "tmpfs", where.string()});
    mounted_ = r.exitCode == 0;
    why_ = r.err;
  }
  ~SmallFileSystem() {
    if (mounted_) {
      RunProgram(where_.parent_path(), {"umount", where_.string()});
    }
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

private:
  fs::path where_;
  bool mounted_ = false;
  std::string why_;
};

long FreeBytes(const fs::path& where) {
  struct statvfs info {};
  if (::statvfs(where.c_str(), &info) != 0) {
    return -1;
  }
  return static_cast<long>(info.f_bavail * info.f_frsize);
}

// A real file system that fills up: only N bytes are left free for
// IMAGE.ASM (tmpfs counts in whole pages, so N is a multiple of 4096).
TEST(FaultInjectionTest, FullFileSystemLeavesTheBytesWrittenBefore) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "not root: cannot mount a small tmpfs to fill up";
  }
  ScratchDir whole;
  WriteFileBytes(whole.path() / "art.ans", ToBytes(kArt));
  ASSERT_EQ(RunProgram(whole.path(), {scrgrab_test::ProgramPath(), "art.ans"}).exitCode, 0);
  const Bytes full = ReadFileBytes(whole.path() / "IMAGE.ASM");
  ASSERT_EQ(full.size(), 21252u);

  constexpr long kSize = 64 * 1024;
  for (const long room : {0L, 4096L, 8192L, 20480L}) {
    ScratchDir dir;
    WriteFileBytes(dir.path() / "art.ans", ToBytes(kArt));
    const SmallFileSystem small(dir.path() / "small", kSize);
    if (!small.mounted()) {
      GTEST_SKIP() << "mount -t tmpfs is not allowed here: " << small.why();
    }
    WriteFileBytes(dir.path() / "small" / "filler", Bytes(static_cast<std::size_t>(kSize - room), 'f'));
    ASSERT_EQ(FreeBytes(dir.path() / "small"), room);
    const auto result =
        RunProgram(dir.path(), {"sh", "-c", "cd small && exec \"$0\" ../art.ans", scrgrab_test::ProgramPath()});
    EXPECT_EQ(result.exitCode, 3) << "room " << room;
    EXPECT_EQ(Text(result.out), kArt + kErrorMessage) << "room " << room;
    EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFileBytes(dir.path() / "small" / "IMAGE.ASM"),
              Bytes(full.begin(), full.begin() + room)) << "room " << room;
  }
}

// A close of IMAGE.ASM that fails (the preloaded fault shim makes it fail) counts as a failed
// write: the message follows the display.
TEST(FaultInjectionTest, ListingThatCannotBeClosedIsAnIoError) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", ToBytes(kArt));
  const auto result = RunProgram(dir.path(), {"env", "LD_PRELOAD="s + SCRGRAB_FAULT_SHIM,
                                              "ASAN_OPTIONS=verify_asan_link_order=0", "FAULT_FILE=IMAGE.ASM",
                                              "FAULT_CLOSE_FAIL=1", scrgrab_test::ProgramPath(), "art.ans"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(Text(result.out), kArt + kErrorMessage);
  EXPECT_EQ(result.err, "scrgrab: cannot close IMAGE.ASM: Input/output error\n");
}

// The input is opened before the display starts and read through that
// handle: what happens to its name later does not change what is shown.
struct ChangedInputCase {
  const char* label;
  void (*change)(const fs::path& input);
};

void PrintTo(const ChangedInputCase& c, std::ostream* os) { *os << c.label; }

class ChangedInputTest : public testing::TestWithParam<ChangedInputCase> {};

// More than a pipe holds, so the display is still going on when the first
// displayed byte arrives; it ends with a picture.
Bytes BigInput() {
  Bytes bytes;
  for (int i = 0; i < 256 * 1024; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(i % 79 == 78 ? '\n' : 'a' + i % 26));
  }
  const Bytes art = ToBytes(kArt);
  bytes.insert(bytes.end(), art.begin(), art.end());
  return bytes;
}

TEST_P(ChangedInputTest, ShowsTheFileThatWasOpened) {
  ScratchDir dir;
  const Bytes opened = BigInput();
  WriteFileBytes(dir.path() / "in.ans", opened);
  const auto result = scrgrab_test::RunProgramThroughPipe(
      dir.path(), {scrgrab_test::ProgramPath(), "in.ans"}, [&] { GetParam().change(dir.path() / "in.ans"); });
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(Text(result.out) == Text(opened)) << "displayed " << result.out.size() << " of " << opened.size();
  EXPECT_EQ(fs::file_size(dir.path() / "IMAGE.ASM"), 21252u);
  EXPECT_EQ(ListedScreen(dir.path()), ExpectedScreen(opened));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedInputTest,
    testing::Values(ChangedInputCase{"Removed", [](const fs::path& input) { fs::remove(input); }},
                    ChangedInputCase{"ReplacedByAnother",
                                     [](const fs::path& input) {
                                       WriteFileBytes(input.string() + ".new", ToBytes("\x1b[44m\x1b[2JREPLACED"s));
                                       fs::rename(input.string() + ".new", input);
                                     }},
                    ChangedInputCase{"RenamedAway",
                                     [](const fs::path& input) { fs::rename(input, input.string() + ".old"); }}),
    [](const testing::TestParamInfo<ChangedInputCase>& tp) { return std::string(tp.param.label); });

// A file cut short in place is read through the same handle: the display
// ends where the file now ends, and the listing shows just what was displayed.
TEST(FaultInjectionTest, InputCutShortWhileShownEndsTheDisplay) {
  ScratchDir dir;
  const Bytes opened = BigInput();
  WriteFileBytes(dir.path() / "in.ans", opened);
  const auto result = scrgrab_test::RunProgramThroughPipe(dir.path(), {scrgrab_test::ProgramPath(), "in.ans"},
                                                          [&] { fs::resize_file(dir.path() / "in.ans", 0); });
  EXPECT_EQ(result.exitCode, 0) << result.err;
  ASSERT_FALSE(result.out.empty());
  EXPECT_LT(result.out.size(), opened.size());
  EXPECT_TRUE(Text(result.out) == Text(opened).substr(0, result.out.size()));
  EXPECT_EQ(result.out.size() % scrgrab::kBlockSize, 0u) << "whole blocks were read before the cut";
  EXPECT_EQ(ListedScreen(dir.path()), ExpectedScreen(result.out));
}

// Hostile names on the command line: the name taken from them is the file
// that opens (or does not), and nothing else is touched.
struct NameCase {
  const char* label;
  std::vector<std::string> args;
  std::string opened; // the file created for the run to find; empty: none matches
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class HostileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(HostileNameTest, OpensTheNameTheRulesTake) {
  const NameCase& c = GetParam();
  ScratchDir dir;
  // Decoys: every whole argument, so that a run opening the wrong name shows "WRONG".
  for (const std::string& a : c.args) {
    if (!a.empty() && a.size() < 250 && a.find('/') == std::string::npos && a != c.opened) {
      WriteFileBytes(dir.path() / a, ToBytes("WRONG"s));
    }
  }
  if (!c.opened.empty()) {
    WriteFileBytes(dir.path() / c.opened, ToBytes(kArt));
  }
  std::vector<std::string> argv = {scrgrab_test::ProgramPath()};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const auto result = RunProgram(dir.path(), argv);
  if (c.opened.empty()) {
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(Text(result.out), kErrorMessage);
    EXPECT_FALSE(fs::exists(dir.path() / "IMAGE.ASM"));
  } else {
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Text(result.out), kArt);
    EXPECT_EQ(ListedScreen(dir.path()), ExpectedScreen(ToBytes(kArt)));
  }
}

const NameCase kHostileNames[] = {
    {"BlanksInside", {"my  art", "file.ans"}, "my  art file.ans"},
    {"BlanksAround", {"", "", "art.ans", ""}, "art.ans "},
    {"CommaEnds", {"art.ans,", "IMAGE.ASM"}, "art.ans"},
    {"HighByteEndsAndIsCleared", {"art\xE9" "ans"}, "arti"},
    {"HighByteBecomesComma", {"art\xAC" "x"}, "art,"},
    {"HighByteBecomesZero", {"art\x80" "x"}, "art"},
    {"Utf8NameCut", {"caf\xC3\xA9.ans"}, "cafC"},
    {"ThreeHundredCharacters", {std::string(300, 'n')}, std::string(77, 'n')},
    {"ThreeHundredCharactersNoMatch", {std::string(300, 'n')}, ""},
    {"LongPathCutInAFolder", {"sub/" + std::string(296, 'p')}, ""},
};

INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest, testing::ValuesIn(kHostileNames),
                         [](const testing::TestParamInfo<NameCase>& tp) { return std::string(tp.param.label); });

// A current folder the user may not write in: the input opens, IMAGE.ASM
// cannot be created, and the run stops before anything is displayed.
TEST(FaultInjectionTest, FolderWithoutWriteAccessStopsBeforeTheDisplay) {
  if (!scrgrab_test::CanRunAsUser()) {
    GTEST_SKIP() << "setpriv is missing: cannot drop root's privileges";
  }
  ScratchDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  const fs::path locked = dir.path() / "locked";
  fs::create_directory(locked);
  WriteFileBytes(locked / "art.ans", ToBytes(kArt));
  fs::permissions(locked / "art.ans", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const auto result = scrgrab_test::ScrgrabAsUser(dir.path(), {"art.ans"}, "locked");
  EXPECT_EQ(result.exitCode, 3) << result.err;
  EXPECT_EQ(Text(result.out), kErrorMessage);
  EXPECT_NE(result.err.find("cannot create IMAGE.ASM: Permission denied"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(locked / "IMAGE.ASM"));
  fs::permissions(locked, fs::perms::owner_all); // so that the scratch folder can go
}

} // namespace
