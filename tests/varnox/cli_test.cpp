// The varnox program end to end, in a scratch folder: console text byte for byte, exit codes,
// and which files exist afterwards with what in them.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "scratch_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace varnox {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using testing::Outcome;
using testing::ReadFileBytes;
using testing::ReadText;
using testing::RunLimits;
using testing::WriteFileBytes;

Bytes ReadBytes(const fs::path& path) { return ReadFileBytes(path); }
void WriteBytes(const fs::path& path, const Bytes& bytes) { WriteFileBytes(path, bytes); }

// Returns the expected console text from the golden folder fixed at build time. It is a free
// function because the parameter lists below call it too, where there is no fixture object to ask.
std::string Golden(const std::string& name) {
  return ReadText(fs::path(VARNOX_GOLDEN_DIR) / name);
}

// Runs varnox; prefix (for example setpriv) comes before it.
class Scratch : public testing::ScratchFolder {
 protected:
  // Every test starts the program through here, so the time limit below applies to each run. The
  // result carries the exit code and both output streams, which the tests compare separately.
  Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {},
              const std::vector<std::string>& environment = {}) {
    RunLimits options;
    options.prefix = prefix;
    options.environment = environment;
    options.timeoutSeconds = timeoutSeconds_;
    // The qualified name is needed: this Run hides the base class's, and an unqualified call would
    // look only at the one declared here.
    return ScratchFolder::Run(VARNOX_BINARY, args, options);
  }

  // Read at each Run, so a test that needs longer must raise it before the call, as the 5 GiB test
  // does. The limit also ends a run that blocks on its input.
  unsigned timeoutSeconds_ = 20;
};

// The standard small input: a run of five, one single value and a pair. It packs to C0 84 8B EF,
// which reads as 1100000010 for the run, 0001 0010 0010 for the three remaining bytes by
// dictionary index, 111110 as the end code and 1111 as fill. Several tests expect these four
// bytes, so changing the input means changing them all, along with the golden console text.
const Bytes kMixed = {0x41, 0x41, 0x41, 0x41, 0x41, 0x42, 0x43, 0x43};

TEST_F(Scratch, CompressesAndReportsAsTheConsoleAlwaysShowedIt) {
  WriteBytes(Path("pic.bin"), kMixed);
  const Outcome o = Run({"pic.bin", "pic.vnx"});
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.out, Golden("mixed.txt"));
  EXPECT_EQ(o.err, "");
  // Dictionary entries are single bytes, and their position is the index used by the token file:
  // 41h is 0, 42h is 1, 43h is 2.
  EXPECT_EQ(ReadBytes(Path("Dict.bin")), Bytes({0x41, 0x42, 0x43}));
  // The run of five takes three bytes, FF 00 02: marker, index 0, then 02 for the length. The pair
  // of 43h is too short for a run and appears as two plain indexes, 02 02.
  EXPECT_EQ(ReadBytes(Path("temp.cmp")), Bytes({0xFF, 0x00, 0x02, 0x01, 0x02, 0x02}));
  EXPECT_EQ(ReadBytes(Path("pic.vnx")), Bytes({0xC0, 0x84, 0x8B, 0xEF}));
  // Dict.bin and temp.cmp are meant to stay behind after a successful run, so the full list of
  // files is compared.
  EXPECT_EQ(Files(), (std::vector<std::string>{"Dict.bin", "pic.bin", "pic.vnx", "temp.cmp"}));
}

TEST_F(Scratch, EmptyInputGivesTheEndCodeAndSaysThereIsNoPercentage) {
  WriteBytes(Path("empty"), {});
  const Outcome o = Run({"empty", "out"});
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.out, Golden("empty.txt"));
  // FBh is the six-bit end code 111110 followed by two fill bits of 1.
  EXPECT_EQ(ReadBytes(Path("out")), Bytes({0xFB}));
  EXPECT_EQ(ReadBytes(Path("Dict.bin")), Bytes());
}

TEST_F(Scratch, WrongArgumentCountShowsUsageAndTouchesNothing) {
  WriteBytes(Path("a"), kMixed);
  // None, one and three arguments: the counts on both sides of the accepted two.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"a"}, {"a", "b", "c"}}) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.out, Golden("usage.txt"));
    EXPECT_EQ(Files(), std::vector<std::string>{"a"});
  }
}

// One command line with the exit code and console text it must give. Standard error must be empty
// in all cases, so it has no field here.
struct OptionCase {
  std::vector<std::string> args;
  int exitCode;
  std::string out;  // standard output exactly
};

// Joins the scratch folder and runner to gtest's parameter support, so that TEST_P bodies can use
// both Run and GetParam.
class Options : public Scratch, public ::testing::WithParamInterface<OptionCase> {};

// -h, --help and --version only as the whole command line; beside other words they count as
// arguments, and a wrong count gets the usage it always got.
TEST_P(Options, AnswerOnlyAsTheWholeCommandLineAndTouchNothing) {
  WriteBytes(Path("a"), kMixed);
  const Outcome o = Run(GetParam().args);
  EXPECT_EQ(o.exitCode, GetParam().exitCode);
  EXPECT_EQ(o.out, GetParam().out);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(Files(), std::vector<std::string>{"a"});
}

// The last two cases have three arguments each, so they fail on the count even though they contain
// option words. The version line ends in CR LF like the rest of the console text.
INSTANTIATE_TEST_SUITE_P(
    WholeCommandLine, Options,
    ::testing::Values(OptionCase{{"-h"}, 0, Golden("varnox_help.txt")},
                      OptionCase{{"--help"}, 0, Golden("varnox_help.txt")},
                      OptionCase{{"--version"}, 0, std::string("varnox ") + VARNOX_VERSION + "\r\n"},
                      OptionCase{{"--help", "a", "b"}, 1, Golden("usage.txt")},
                      OptionCase{{"-h", "--version", "a"}, 1, Golden("usage.txt")}));

// With two arguments both are file names, also one that looks like an option.
TEST_F(Scratch, AnOptionBesideAnotherArgumentIsAFileName) {
  // The input really is called --help here. A program that took the word for an option would print
  // the help text and leave no output file.
  WriteBytes(Path("--help"), kMixed);
  const Outcome o = Run({"--help", "--version"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, Golden("mixed.txt"));
  EXPECT_EQ(ReadBytes(Path("--version")), Bytes({0xC0, 0x84, 0x8B, 0xEF}));
}

TEST_F(Scratch, ThirteenValuesStopAfterTheDictionary) {
  Bytes input;
  // Thirteen distinct values, 0 to 84 in steps of 7, three bytes of each. Twelve indexes fit the
  // four-bit codes 0000 to 1011; a thirteenth would be 1100, the same bits that open the run code
  // in the output of kMixed.
  for (std::uint8_t v = 0; v < 13; ++v) input.insert(input.end(), 3, static_cast<std::uint8_t>(v * 7));
  WriteBytes(Path("in"), input);
  // An output file that exists beforehand shows that the run stops before opening it: opening for
  // writing would have emptied it.
  WriteBytes(Path("out"), {1, 2, 3});
  const Outcome o = Run({"in", "out"});
  EXPECT_EQ(o.exitCode, 8);
  EXPECT_EQ(o.out, Golden("too_large.txt"));
  EXPECT_EQ(o.err,
            "varnox: 'in' holds 13 distinct byte values, but at most 12 can be packed; only "
            "Dict.bin was written, not 'out'\n");
  // The dictionary is written in full, with all 13 values, before the run gives up. The token file
  // is never started.
  EXPECT_EQ(ReadBytes(Path("Dict.bin")).size(), 13u);
  EXPECT_FALSE(Exists("temp.cmp"));
  EXPECT_EQ(ReadBytes(Path("out")), Bytes({1, 2, 3}));
}

TEST_F(Scratch, MissingInputIsError2AndCreatesNothing) {
  const Outcome o = Run({"nothere.bin", "out"});
  // For the numbered runtime errors the exit code equals the number on the console, here 002. A
  // missing file gives 2, while a missing folder in the path gives 3.
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_EQ(o.out, Golden("missing_input.txt"));
  EXPECT_NE(o.err.find("nothere.bin"), std::string::npos) << o.err;
  EXPECT_TRUE(Files().empty());
}

TEST_F(Scratch, MissingFolderIsError3) {
  const Outcome o = Run({"nofolder/in.bin", "out"});
  EXPECT_EQ(o.exitCode, 3);
  EXPECT_NE(o.out.find("Runtime error 003 at 0001:0001.\r\n"), std::string::npos);
}

TEST_F(Scratch, DirectoryOrPipeAsInputIsAccessDeniedAtOnce) {
  fs::create_directory(Path("folder"));
  // Nobody writes to this pipe, so an ordinary blocking open or read of it would wait until the
  // time limit. /dev/zero is the opposite case, an input that never ends.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
  for (const char* name : {"folder", "pipe", "/dev/zero"}) {
    SCOPED_TRACE(name);
    const Outcome o = Run({name, "out"});
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_TRUE(o.out.ends_with("Building Dictionary......\r\nRuntime error 005 at 0001:0001.\r\n"))
        << o.out;
    EXPECT_NE(o.err.find(name), std::string::npos) << o.err;
    // The input is rejected before the dictionary is created, so none of the three rounds leaves a
    // file that could mislead the next one.
    EXPECT_FALSE(Exists("Dict.bin"));
    EXPECT_FALSE(Exists("out"));
  }
}

TEST_F(Scratch, OutputThatCannotBeWrittenIsError101WithoutDone) {
  WriteBytes(Path("in"), kMixed);
  // /dev/full opens normally and fails each write with ENOSPC, so the open succeeds and the error
  // must come from writing.
  const Outcome o = Run({"in", "/dev/full"});
  EXPECT_EQ(o.exitCode, 101);
  // The message about fill bits comes first because the four output bytes are written only after
  // it. An output too big for one buffer fails earlier, as OutputWriteFailsPartWay shows.
  EXPECT_TRUE(o.out.ends_with("4 unused bits filled with 1s\r\nRuntime error 101 at 0003:0005.\r\n"))
      << o.out;
  EXPECT_EQ(o.out.find("Done."), std::string::npos);
}

TEST_F(Scratch, OutputThatIsAFolderIsAccessDenied) {
  WriteBytes(Path("in"), kMixed);
  fs::create_directory(Path("out"));
  const Outcome o = Run({"in", "out"});
  EXPECT_EQ(o.exitCode, 5);
  EXPECT_TRUE(o.out.ends_with("Phase Two Compressing......\r\nRuntime error 005 at 0003:0002.\r\n"))
      << o.out;
}

TEST_F(Scratch, ReadOnlyInputCompresses) {
  WriteBytes(Path("in"), kMixed);
  // Mode 0444: the run succeeds only if the input is opened for reading alone.
  fs::permissions(Path("in"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::vector<std::string> prefix;
  if (::geteuid() == 0) {
    // Root may write any file, so only another user shows the open mode.
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is missing";
    // User 65534 must be able to pass through the root folder and create Dict.bin, temp.cmp and
    // the output in the scratch folder. Without both changes the run would fail for reasons
    // unrelated to the input's mode.
    fs::permissions(root_, fs::perms::all);
    fs::permissions(dir_, fs::perms::all);
    prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const Outcome o = Run({"in", "out"}, prefix);
  EXPECT_EQ(o.exitCode, 0) << o.out << o.err;
  EXPECT_EQ(ReadBytes(Path("out")), Bytes({0xC0, 0x84, 0x8B, 0xEF}));
}

TEST_F(Scratch, OutputMayBeTheInput) {
  WriteBytes(Path("pic"), kMixed);
  const Outcome o = Run({"pic", "pic"});
  EXPECT_EQ(o.exitCode, 0);
  // The input is read only in the dictionary and token passes, so the last phase may overwrite it.
  // Eight bytes become four, and the exact comparison also shows that no tail of the old content
  // remains.
  EXPECT_EQ(ReadBytes(Path("pic")), Bytes({0xC0, 0x84, 0x8B, 0xEF}));
}

TEST_F(Scratch, InputAbove4GiBGivesTheRightFigures) {
  // 18 s or more and 700 MB of disk: run where VARNOX_BIG_TEST is set (CI sets it).
  if (std::getenv("VARNOX_BIG_TEST") == nullptr) GTEST_SKIP() << "set VARNOX_BIG_TEST=1 to run";
  // The size lies above 2^32, so a 32-bit count would wrap: 5368709120 would become 1073741824 and
  // every figure below would differ.
  constexpr std::int64_t kSize = std::int64_t{5} << 30;  // 5 GiB of zero bytes, sparse
  { std::ofstream create(Path("big")); }
  // Lengthening the empty file leaves a hole that reads as zero bytes, so the input itself takes
  // hardly any disk space.
  ASSERT_EQ(::truncate(Path("big").c_str(), kSize), 0);
  timeoutSeconds_ = 600;
  const Outcome o = Run({"big", "big.vnx"});
  // An assertion that stops the test, since the figures and files checked below mean nothing after
  // a failed run.
  ASSERT_EQ(o.exitCode, 0) << o.err;
  // 157903209 run tokens of 34 bytes (12 bits each) and one of 14 (10 bits), then the end code:
  // 1894838524 bits, so 236854816 bytes with 4 fill bits.
  EXPECT_NE(o.out.find("\r\n4 unused bits filled with 1s\r\n"), std::string::npos);
  // 5368709120 is 157903209 times 34 plus 14, hence one token more than the number of full runs.
  EXPECT_NE(o.out.find("\r\nRLE Compressed             157903210\r\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\r\nNot RLE Compressed                 0\r\n"), std::string::npos);
  EXPECT_TRUE(o.out.ends_with("Total 5368709120 bytes compressed to 236854816 bytes.\r\n"
                              "4.41% of original size. 5131854304 bytes saved.\r\n"))
      << o.out;
  EXPECT_EQ(fs::file_size(Path("big.vnx")), 236854816u);
  // Each run is three bytes in the token file, as FF 00 02 is for kMixed, and this input consists
  // of runs only.
  EXPECT_EQ(fs::file_size(Path("temp.cmp")), 157903210u * 3);
  // Two 34-byte runs of index 0 are 1111 0000 1111, twice: F0 FF 0F.
  std::ifstream in(Path("big.vnx"), std::ios::binary);
  // 12288 bytes hold 8192 full runs, which checks the bit packing over many byte boundaries
  // without reading the whole output. The buffer starts as zeros, so a short read fails the
  // comparison.
  std::vector<char> head(3 * 4096);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  for (std::size_t i = 0; i < head.size(); i += 3)
    ASSERT_EQ(Bytes(head.begin() + static_cast<long>(i), head.begin() + static_cast<long>(i) + 3),
              Bytes({0xF0, 0xFF, 0x0F}))
        << "at " << i;
}

TEST_F(Scratch, NamesWithBlanksCommasHighBytesAndLongPathsWork) {
  // The high bytes do not form valid UTF-8, so the name must pass through as raw bytes. A hex
  // escape in C++ takes every hex digit that follows it; here t, a blank and a dot end the
  // escapes, and a letter from a to f in their place would change the byte.
  const std::string odd = "a picture, \xE9t\xE9 \xFF.bin";
  // Each round adds 41 characters, so eight rounds give 328. The whole path is long, but each
  // folder name stays at 40 characters, within the usual limit of 255 for one name.
  std::string deep;
  while (deep.size() < 300) deep += std::string(40, 'd') + "/";
  fs::create_directories(Path(deep));
  for (const std::string& name : {odd, deep + odd}) {
    SCOPED_TRACE(name);
    WriteBytes(Path(name), kMixed);
    const Outcome o = Run({name, name + ".out"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ReadBytes(Path(name + ".out")), Bytes({0xC0, 0x84, 0x8B, 0xEF}));
  }
  // Here a single name has 300 characters, which the file system refuses. The program reports this
  // like a missing folder, with error 3.
  const Outcome tooLong = Run({std::string(300, 'x'), "out"});
  EXPECT_EQ(tooLong.exitCode, 3);
  EXPECT_NE(tooLong.out.find("Runtime error 003 at 0001:0001.\r\n"), std::string::npos);
}

TEST_F(Scratch, FolderTheUserMayNotWriteInStopsAtTheDictionary) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  WriteBytes(Path("in"), kMixed);
  fs::permissions(root_, fs::perms::all);
  fs::permissions(Path("in"), fs::perms::owner_read | fs::perms::others_read);
  // Mode 0705: the other user may list and enter the folder but not create files in it. The input
  // stays readable to that user, so the first step that can fail is creating Dict.bin, reported at
  // 0001:0002 rather than at 0001:0001 as for an input that cannot be opened.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const Outcome o = Run({"in", "out"}, {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                        "--clear-groups"});
  EXPECT_EQ(o.exitCode, 5);
  EXPECT_TRUE(o.out.ends_with("Building Dictionary......\r\nRuntime error 005 at 0001:0002.\r\n"))
      << o.out;
  EXPECT_NE(o.err.find("Dict.bin"), std::string::npos) << o.err;
}

// One command line that names a working file of the program, directly or through links. With
// runEnd set, the case is the opposite: the name must not be refused, and exitCode says how the
// run ends instead.
struct RefusedName {
  const char* label;
  std::vector<std::string> args;
  const char* link;        // made as a symbolic link to linkTarget first, if set
  const char* linkTarget;
  // Selects the kind of the first link only; the second is always symbolic.
  bool hardLink;
  const char* secondLink = nullptr;  // made as a symbolic link to secondLinkTarget too, if set
  const char* secondLinkTarget = nullptr;
  const char* runEnd = nullptr;  // set when the name is no fixed file: how the run then ends
  int exitCode = 1;
};

// gtest finds this by argument-dependent lookup and uses it in its messages; without it the
// parameter would be shown as raw bytes.
void PrintTo(const RefusedName& c, std::ostream* os) { *os << c.label; }

class RefusesNames : public Scratch, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(RefusesNames, BeforeAnyFileIsTouched) {
  const RefusedName& c = GetParam();
  const Bytes dictionary = {9, 8, 7};
  const Bytes tokens = {0, 1, 2, 3};
  // Both working files are given contents that the run would not produce, so any rewrite of them
  // shows in the comparisons at the end.
  WriteBytes(Path("Dict.bin"), dictionary);
  WriteBytes(Path("temp.cmp"), tokens);
  WriteBytes(Path("pic"), kMixed);
  if (c.link != nullptr) {
    // A hard link needs the real path of an existing file. A symbolic link stores its target as
    // plain text, resolved from the folder that holds the link, so the bare name is enough and the
    // target need not exist.
    if (c.hardLink)
      fs::create_hard_link(Path(c.linkTarget), Path(c.link));
    else
      fs::create_symlink(c.linkTarget, Path(c.link));
  }
  if (c.secondLink != nullptr) fs::create_symlink(c.secondLinkTarget, Path(c.secondLink));
  // Taken after the links are made, so that they count as part of the state that must not change.
  const std::vector<std::string> before = Files();
  const Outcome o = Run(c.args);
  if (c.runEnd != nullptr) {
    // Not refused: the run goes on and ends where the system stops it.
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_TRUE(o.out.ends_with(c.runEnd)) << o.out;
    EXPECT_EQ(o.err.find("refusing"), std::string::npos) << o.err;
    // Dict.bin and temp.cmp are not compared here, because this run gets as far as phase two and
    // has rewritten them by then. The list of names still matches, since both existed before.
    EXPECT_EQ(ReadBytes(Path("pic")), kMixed);
    EXPECT_EQ(Files(), before);
    return;
  }
  EXPECT_EQ(o.exitCode, 1);
  // A refusal prints the same opening as the usage text but stops before the word Usage; the
  // reason goes to standard error.
  EXPECT_EQ(o.out, Golden("usage.txt").substr(0, Golden("usage.txt").find("Usage")));
  EXPECT_NE(o.err.find("refusing"), std::string::npos) << o.err;
  EXPECT_EQ(ReadBytes(Path("Dict.bin")), dictionary);
  EXPECT_EQ(ReadBytes(Path("temp.cmp")), tokens);
  EXPECT_EQ(ReadBytes(Path("pic")), kMixed);
  EXPECT_EQ(Files(), before);
}

// DICT.BIN and Temp.CMP are refused although a case-sensitive folder would treat them as other
// files, so the comparison of names ignores case. The link to ./TEMP.cmp points at nothing that
// exists, which shows that the target's name counts too. The hard link has an unrelated name and
// can only be recognised by the file it shares with temp.cmp.
INSTANTIATE_TEST_SUITE_P(
    Cli, RefusesNames,
    ::testing::Values(
        RefusedName{"InputIsDictionary", {"Dict.bin", "out"}, nullptr, nullptr, false},
        RefusedName{"OutputIsDictionaryOtherCase", {"pic", "DICT.BIN"}, nullptr, nullptr, false},
        RefusedName{"OutputIsTokenFileByPath", {"pic", "./Temp.CMP"}, nullptr, nullptr, false},
        RefusedName{"InputIsTokenFile", {"temp.cmp", "out"}, nullptr, nullptr, false},
        RefusedName{"OutputLinksToDictionary", {"pic", "link"}, "link", "Dict.bin", false},
        RefusedName{"OutputLinksToMissingFixedName", {"pic", "link"}, "link", "./TEMP.cmp", false},
        RefusedName{"OutputIsHardLinkToTokens", {"pic", "hard"}, "hard", "temp.cmp", true},
        // Longer than any chain the system follows: no fixed file, whatever the steps looked at.
        RefusedName{"LoopOfLinksIsNoFixedName", {"pic", "loop"}, "loop", "loop2", false, "loop2",
                    "loop", "Phase Two Compressing......\r\nRuntime error 003 at 0003:0002.\r\n", 3}),
    [](const auto& p) { return p.param.label; });

TEST_F(Scratch, FileLongerThanItsSizeIsNotTakenForEmpty) {
  // A /proc file says it holds 0 bytes and then gives text: nothing about it can be trusted.
  const Outcome o = Run({"/proc/self/status", "out"});
  // Exit code 9 carries no runtime error number; it marks data that changed during the run. The
  // size of 0 must not lead to the short path for empty input, which would report success.
  EXPECT_EQ(o.exitCode, 9);
  EXPECT_EQ(o.out.find("Done."), std::string::npos);
  EXPECT_NE(o.err.find("changed while it was read"), std::string::npos) << o.err;
  EXPECT_FALSE(Exists("out"));
}

// Faults injected by the preloaded shim: writes that fail, reads that fail, files that change
// between the passes. Each must end in an error with no "Done." and no output claimed.
struct Fault {
  const char* label;
  std::size_t inputSize;
  std::vector<std::string> environment;
  const char* consoleEnd;  // what standard output must end with
  int exitCode;
  // True for the cases that fail in phase two once the output has been opened; a partial file is
  // then left behind.
  bool outputCreated;
  const char* reason = nullptr;  // a part of standard error, when given
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.label; }

class Faults : public Scratch, public ::testing::WithParamInterface<Fault> {};

// A picture of three values in short runs, so that every file of the run is big.
Bytes Picture(std::size_t size) {
  Bytes input(size);
  // Each value comes twice: 41 41 42 42 43 43 41 and so on. Pairs are too short for runs, as in
  // kMixed, so the token file is as long as the input, and a fault at byte 70000 of it is reached
  // with 200000 bytes of input.
  for (std::size_t i = 0; i < size; ++i) input[i] = static_cast<std::uint8_t>(0x41 + (i / 2) % 3);
  return input;
}

TEST_P(Faults, EndTheRunWithAnErrorAndNoDone) {
  const Fault& f = GetParam();
  WriteBytes(Path("in"), Picture(f.inputSize));
  std::vector<std::string> environment = f.environment;
  environment.push_back(std::string("LD_PRELOAD=") + VARNOX_FAULT_SHIM);
  // AddressSanitizer normally stops a program whose library list does not begin with its own
  // runtime, which a preloaded library causes. Other builds ignore the setting.
  environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  const Outcome o = Run({"in", "out"}, {}, environment);
  EXPECT_EQ(o.exitCode, f.exitCode) << o.out << o.err;
  EXPECT_TRUE(o.out.ends_with(f.consoleEnd)) << o.out;
  EXPECT_EQ(o.out.find("Done."), std::string::npos);
  EXPECT_FALSE(o.err.empty());
  if (f.reason != nullptr) {
    EXPECT_NE(o.err.find(f.reason), std::string::npos) << o.err;
  }
  // Compared both ways: a missing output is as much a failure as one that should not be there.
  EXPECT_EQ(Exists("out"), f.outputCreated);
}

// The shim counts closes of the named file. For the input, count 0 is the dictionary pass and 1
// the token pass, so READ_EIO=1,1 fails the first read of the second pass. CLOSE_CHANGE alters the
// file between passes; READ_CHANGE alters it after it was opened and measured. Block buffers hold
// 64512 bytes, so 100000 bytes need a second read. Picture gives three dictionary entries, so
// token 3 is the first index out of range, and byte 153 is a value the dictionary lacks. A write
// that returns 0 sets no errno, yet must be reported as a full disk.
INSTANTIATE_TEST_SUITE_P(
    Cli, Faults,
    ::testing::Values(
        Fault{"DictionaryWriteFails", 100, {"FAULT_FILE=Dict.bin", "FAULT_WRITE_AT=0"},
              "Runtime error 101 at 0001:0005.\r\n", 101, false},
        Fault{"TokenWriteFailsInTheSecondBlock", 200000, {"FAULT_FILE=temp.cmp", "FAULT_WRITE_AT=70000"},
              "Phase One Compressing......\r\nRuntime error 101 at 0002:0005.\r\n", 101, false},
        Fault{"OutputWriteFailsPartWay", 600000, {"FAULT_FILE=out", "FAULT_WRITE_AT=1000"},
              "Phase Two Compressing......\r\nRuntime error 101 at 0003:0005.\r\n", 101, true},
        Fault{"OutputWriteStoresNothing", 600000, {"FAULT_FILE=out", "FAULT_WRITE_ZERO_AT=1000"},
              "Phase Two Compressing......\r\nRuntime error 101 at 0003:0005.\r\n", 101, true,
              "cannot write 'out': No space left on device"},
        Fault{"FirstBlockBufferMissing", 100, {"FAULT_NEW_FAIL=64512,1"},
              "Building Dictionary......\r\nRuntime error 203 at 0001:0008.\r\n", 203, false,
              "cannot obtain the block buffers: out of memory"},
        Fault{"OnlySecondBlockBufferMissing", 100, {"FAULT_NEW_FAIL=64512,2"},
              "Building Dictionary......\r\nRuntime error 203 at 0001:0008.\r\n", 203, false,
              "cannot obtain the block buffers: out of memory"},
        Fault{"FirstReadFails", 100, {"FAULT_FILE=in", "FAULT_READ_EIO=0,1"},
              "Building Dictionary......\r\nRuntime error 100 at 0001:0004.\r\n", 100, false},
        Fault{"SecondBlockReadFails", 100000, {"FAULT_FILE=in", "FAULT_READ_EIO=0,2"},
              "Building Dictionary......\r\nRuntime error 100 at 0001:0004.\r\n", 100, false},
        Fault{"TokenPassReadFails", 100, {"FAULT_FILE=in", "FAULT_READ_EIO=1,1"},
              "Phase One Compressing......\r\nRuntime error 100 at 0002:0004.\r\n", 100, false},
        Fault{"InputHoldsLessThanItsSizeSays", 4096, {"FAULT_FILE=in", "FAULT_READ_CHANGE=1:truncate=5"},
              "Phase One Compressing......\r\n", 9, false,
              "'in' changed while it was read: it measured 4096 bytes, but its bytes ended or went on "
              "at offset 5 "},
        Fault{"InputHoldsMoreThanItsSizeSays", 100, {"FAULT_FILE=in", "FAULT_READ_CHANGE=1:truncate=150"},
              "Phase One Compressing......\r\n", 9, false,
              "'in' changed while it was read: it measured 100 bytes, but its bytes ended or went on "
              "at offset 100 "},
        Fault{"InputShrinksBetweenPasses", 100, {"FAULT_FILE=in", "FAULT_CLOSE_CHANGE=1:truncate=50"},
              "Phase One Compressing......\r\n", 9, false},
        Fault{"InputGrowsBetweenPasses", 100, {"FAULT_FILE=in", "FAULT_CLOSE_CHANGE=1:append=65"},
              "Phase One Compressing......\r\n", 9, false},
        Fault{"EmptyInputGrowsBetweenPasses", 0, {"FAULT_FILE=in", "FAULT_CLOSE_CHANGE=1:append=65"},
              "Phase One Compressing......\r\n", 9, false,
              "'in' changed during the run: it was 0 bytes, now 1"},
        Fault{"InputGetsANewValue", 100, {"FAULT_FILE=in", "FAULT_CLOSE_CHANGE=1:poke=77,153"},
              "Phase One Compressing......\r\nNot Found in Dictionary Error!\r\n", 9, false},
        Fault{"InputVanishesBetweenPasses", 100, {"FAULT_FILE=in", "FAULT_CLOSE_CHANGE=1:remove"},
              "Phase One Compressing......\r\nRuntime error 002 at 0002:0001.\r\n", 2, false},
        Fault{"TokenFileAltered", 100, {"FAULT_FILE=temp.cmp", "FAULT_CLOSE_CHANGE=1:poke=0,200"},
              "Phase Two Compressing......\r\n", 9, true},
        Fault{"TokenFileHoldsTheEntryCount", 100, {"FAULT_FILE=temp.cmp", "FAULT_CLOSE_CHANGE=1:poke=0,3"},
              "Phase Two Compressing......\r\n", 9, true,
              "temp.cmp changed during the run: offset 0 holds no token"},
        Fault{"TokenFileCutInsideARun", 100, {"FAULT_FILE=temp.cmp", "FAULT_CLOSE_CHANGE=1:truncate=1"},
              "Phase Two Compressing......\r\n", 9, true}),
    [](const auto& p) { return p.param.label; });

// One of the three files a run writes, and the end of the console text when that file cannot take
// data.
struct LinkedToFull {
  const char* file;
  const char* consoleEnd;
};

void PrintTo(const LinkedToFull& l, std::ostream* os) { *os << l.file; }

class WritesToAFullDisk : public Scratch, public ::testing::WithParamInterface<LinkedToFull> {};

TEST_P(WritesToAFullDisk, StopWithError101) {
  WriteBytes(Path("in"), kMixed);
  // The link is made before the run, so the program opens an existing name and reaches the full
  // device through it. Dict.bin and temp.cmp as links are accepted; only the command-line names
  // are checked against them.
  fs::create_symlink("/dev/full", Path(GetParam().file));
  const Outcome o = Run({"in", "out"});
  EXPECT_EQ(o.exitCode, 101);
  EXPECT_TRUE(o.out.ends_with(GetParam().consoleEnd)) << o.out;
  EXPECT_EQ(o.out.find("Done."), std::string::npos);
  EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
}

// No name generator is given, because the parameter prints as a file name with a dot, which gtest
// does not allow in test names; the cases are numbered instead. Together they cover the write
// error of each phase, 0001:0005, 0002:0005 and 0003:0005.
INSTANTIATE_TEST_SUITE_P(
    Cli, WritesToAFullDisk,
    ::testing::Values(LinkedToFull{"Dict.bin", "Building Dictionary......\r\nRuntime error 101 at 0001:0005.\r\n"},
                      LinkedToFull{"temp.cmp", "Phase One Compressing......\r\nRuntime error 101 at 0002:0005.\r\n"},
                      LinkedToFull{"out", "4 unused bits filled with 1s\r\nRuntime error 101 at 0003:0005.\r\n"}));

}  // namespace
}  // namespace varnox
