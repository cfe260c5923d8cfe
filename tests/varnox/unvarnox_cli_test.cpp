// The unvarnox program end to end in a scratch folder: what varnox packed comes back byte for
// byte, the summary and every error line byte for byte, the exit codes, and an output that is
// never left half written: after a failure the folder holds what it held before.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace varnox::testing {
namespace {

namespace fs = std::filesystem;

// A run of five, a single 42h and a pair of 43h, which stays two singles because a run token
// starts at three bytes.
const FileBytes kMixed = {0x41, 0x41, 0x41, 0x41, 0x41, 0x42, 0x43, 0x43};
// kMixed packed, read from the top bit of each byte: bits 0 to 9 are the run of five 41h, bits 10
// to 13, 14 to 17 and 18 to 21 are the singles with indices 1, 2 and 2, bits 22 to 27 are the end
// code 111110, and four 1 bits fill the last byte. The bit positions in the refusal cases below
// count along this stream.
const FileBytes kMixedPacked = {0xC0, 0x84, 0x8B, 0xEF};
// The distinct values of kMixed in index order, so these are also the bytes varnox leaves in
// Dict.bin for it. A dictionary written by hand must keep this order for kMixedPacked to decode.
const FileBytes kAbc = {0x41, 0x42, 0x43};
// Stands for an older output. It differs from every unpacked result here, so a failed run that
// touched the output shows up.
const FileBytes kPrecious = {'o', 'l', 'd', '\n'};

std::string Golden(const std::string& name) {
  return ReadText(fs::path(VARNOX_GOLDEN_DIR) / name);
}

// Draws runs of 1 to 80 bytes from twelve values, the most a dictionary can hold. Two draws in a
// row may pick the same value, so a run can also be longer than 80. The seed is fixed, so a
// failure comes back on the next run.
FileBytes RandomPicture(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  const FileBytes values = {0x20, 0x07, 0xDB, 0xB0, 0xB1, 0xB2, 0x1F, 0x4E, 0x0F, 0xDC, 0xDF, 0x00};
  std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
  std::uniform_int_distribution<std::size_t> length(1, 80);
  FileBytes bytes;
  // The last run is clipped to what is still missing, so the result has exactly size bytes, and
  // none for size 0.
  while (bytes.size() < size)
    bytes.insert(bytes.end(), std::min(length(random), size - bytes.size()), values[pick(random)]);
  return bytes;
}

class Unvarnox : public ScratchFolder {
 protected:
  Outcome Unpack(const std::vector<std::string>& args, RunLimits limits = {}) {
    return Run(UNVARNOX_BINARY, args, limits);
  }
  // Packs bytes with the real compressor into name, leaving its Dict.bin beside it.
  void Pack(const FileBytes& bytes, const std::string& name) {
    // Works through the fixed name "original", so name must be a different one. Each call also
    // replaces Dict.bin, which then fits only the stream packed last.
    WriteFileBytes(Path("original"), bytes);
    const Outcome o = Run(VARNOX_BINARY, {"original", name});
    // A failed ASSERT leaves Pack but not the test that called it, so later failures in the same
    // test may only follow from this one.
    ASSERT_EQ(o.exitCode, 0) << o.out << o.err;
    // Both leftovers of packing go, so that the folder listings in the tests hold just the stream,
    // Dict.bin and what unvarnox adds.
    fs::remove(Path("original"));
    fs::remove(Path("temp.cmp"));
  }
};

TEST_F(Unvarnox, UnpacksWhatVarnoxPackedAndPrintsOnlyTheSummary) {
  Pack(kMixed, "pic.vnx");
  ASSERT_EQ(ReadFileBytes(Path("pic.vnx")), kMixedPacked);
  const Outcome o = Unpack({"pic.vnx", "pic.bin"});
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.out, Golden("unvarnox_mixed.txt"));
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(ReadFileBytes(Path("pic.bin")), kMixed);
  // The expected lists are in byte order, capitals before small letters. An exact list also
  // catches a temporary file left behind.
  EXPECT_EQ(Files(), (std::vector<std::string>{"Dict.bin", "pic.bin", "pic.vnx"}));
}

// One of a count is said in the singular: the one byte of an empty picture's stream.
TEST_F(Unvarnox, SaysOneByteInTheSingular) {
  // With no tokens the stream is the six bits of the end code and two bits of fill, hence one
  // byte.
  Pack({}, "empty.vnx");
  const Outcome o = Unpack({"empty.vnx", "empty.bin"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, "Done.\r\nRun tokens                         0\r\nIndex tokens                       0\r\n"
                   "Total 1 byte unpacked to 0 bytes.\r\n");
}

TEST_F(Unvarnox, RoundTripsThroughBothPrograms) {
  // The sizes aim at the edges: no data at all, a run of 258 that needs at least eight tokens of
  // at most 34 bytes, and pictures that end just past a block of 64512 bytes.
  const std::vector<std::pair<std::string, FileBytes>> inputs = {
      {"empty", {}},
      {"one byte", {0x7F}},
      {"run of 258", FileBytes(258, 0xDB)},
      {"three blocks and a bit", RandomPicture(3 * 64512 + 5, 1)},
      {"singles over two blocks", [] {
         // No two neighbours are equal, so each of the 129025 bytes becomes a 4-bit single. With
         // the end code that is 516106 bits or 64514 bytes, so the packed stream crosses a block
         // end as well as the output.
         FileBytes b(2 * 64512 + 1);
         for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i % 12);
         return b;
       }()},
  };
  // The folder is not emptied between inputs: from the second one on, unvarnox also replaces an
  // existing out.bin.
  for (const auto& [label, bytes] : inputs) {
    SCOPED_TRACE(label);
    Pack(bytes, "in.vnx");
    const Outcome o = Unpack({"in.vnx", "out.bin"});
    EXPECT_EQ(o.exitCode, 0) << o.out << o.err;
    EXPECT_TRUE(ReadFileBytes(Path("out.bin")) == bytes);
  }
}

TEST_F(Unvarnox, TakesTheDictionaryFromTheThirdArgument) {
  Pack(kMixed, "pic.vnx");
  fs::create_directory(Path("sets"));
  // Moved rather than copied: with no Dict.bin left in the folder, success shows that the third
  // argument was read.
  fs::rename(Path("Dict.bin"), Path("sets/pic.dic"));
  const Outcome o = Unpack({"pic.vnx", "pic.bin", "sets/pic.dic"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(ReadFileBytes(Path("pic.bin")), kMixed);
}

TEST_F(Unvarnox, MissingDefaultDictionaryIsError2) {
  Pack(kMixed, "pic.vnx");
  fs::remove(Path("Dict.bin"));
  const Outcome o = Unpack({"pic.vnx", "pic.bin"});
  EXPECT_EQ(o.exitCode, 2);
  // In the error lines expected in these tests, the number after "error" is also the exit code.
  // The position begins with 0001 for the dictionary, 0002 for the input and the block buffers,
  // and 0003 for the output.
  EXPECT_EQ(o.out, "Runtime error 002 at 0001:0001.\r\n");
  EXPECT_NE(o.err.find("'Dict.bin'"), std::string::npos) << o.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"pic.vnx"});
}

TEST_F(Unvarnox, WrongArgumentCountShowsUsage) {
  WriteFileBytes(Path("a"), kMixedPacked);
  // Two and three arguments are the valid counts, so these are the counts around them. The file
  // "a" exists, so the usage text cannot be due to a missing input.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"a"}, {"a", "b", "c", "d"}}) {
    const Outcome o = Unpack(args);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.out, Golden("unvarnox_usage.txt"));
    EXPECT_EQ(Files(), std::vector<std::string>{"a"});
  }
}

struct OptionCase {
  std::vector<std::string> args;
  std::string golden; // the expected standard output; empty: the version line
};

class UnvarnoxOption : public Unvarnox, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(UnvarnoxOption, PrintsOnStandardOutputAndTouchesNothing) {
  // Gives the folder something to lose, so that the listing at the end can show that nothing was
  // added or removed.
  WriteFileBytes(Path("a"), kMixedPacked);
  const Outcome o = Unpack(GetParam().args);
  EXPECT_EQ(o.exitCode, 0);
  // The version comes from the build's macro, so a new version needs no new golden file.
  EXPECT_EQ(o.out, GetParam().golden.empty() ? std::string("unvarnox ") + UNVARNOX_VERSION + "\r\n"
                                             : Golden(GetParam().golden));
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(Files(), std::vector<std::string>{"a"});
}

INSTANTIATE_TEST_SUITE_P(Options, UnvarnoxOption,
                         ::testing::Values(OptionCase{{"-h"}, "unvarnox_help.txt"},
                                           OptionCase{{"--help"}, "unvarnox_help.txt"},
                                           OptionCase{{"--version"}, ""}));

// With two or three arguments, every one is a file name, also one that looks like an option.
TEST_F(Unvarnox, OptionsBesideOtherArgumentsAreFileNames) {
  // This relies on varnox, too, taking "--help" as a file name when it stands beside another
  // argument.
  Pack(kMixed, "--help");
  const Outcome o = Unpack({"--help", "--version"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, Golden("unvarnox_mixed.txt"));
  EXPECT_EQ(ReadFileBytes(Path("--version")), kMixed);
}

TEST_F(Unvarnox, MissingInputIsError2AndCreatesNothing) {
  // With a dictionary in place, the input is the one thing missing.
  WriteFileBytes(Path("Dict.bin"), kAbc);
  const Outcome o = Unpack({"nothere.vnx", "out"});
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_EQ(o.out, "Runtime error 002 at 0002:0001.\r\n");
  EXPECT_NE(o.err.find("'nothere.vnx'"), std::string::npos) << o.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"Dict.bin"});
}

TEST_F(Unvarnox, DirectoryAsInputIsAccessDenied) {
  WriteFileBytes(Path("Dict.bin"), kAbc);
  fs::create_directory(Path("folder"));
  const Outcome o = Unpack({"folder", "out"});
  EXPECT_EQ(o.exitCode, 5);
  EXPECT_EQ(o.out, "Runtime error 005 at 0002:0001.\r\n");
  EXPECT_FALSE(Exists("out"));
}

TEST_F(Unvarnox, DirectoryAsDictionaryIsAccessDenied) {
  Pack(kMixed, "pic.vnx");
  fs::create_directory(Path("sets"));
  const Outcome o = Unpack({"pic.vnx", "pic.bin", "sets"});
  EXPECT_EQ(o.exitCode, 5);
  EXPECT_EQ(o.out, "Runtime error 005 at 0001:0001.\r\n");
  EXPECT_FALSE(Exists("pic.bin"));
}

struct FailedRun {
  const char* label;
  FileBytes dictionary;
  FileBytes stream;
  int exitCode;
  std::string message;  // the sentence after "ERROR! " for input bad.vnx
};

// GoogleTest finds this overload by the parameter's type and prints the label; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const FailedRun& f, std::ostream* os) { *os << f.label; }

class UnvarnoxRefuses : public Unvarnox, public ::testing::WithParamInterface<FailedRun> {};

TEST_P(UnvarnoxRefuses, LeavingTheOutputAsItWas) {
  const FailedRun& f = GetParam();
  // Dictionary and stream are written by hand, because varnox would not produce pairs that
  // contradict each other.
  WriteFileBytes(Path("Dict.bin"), f.dictionary);
  WriteFileBytes(Path("bad.vnx"), f.stream);
  WriteFileBytes(Path("out.bin"), kPrecious);
  // Taken once all three files are there, so the comparison at the end sees any file the failed
  // run added or removed.
  const std::vector<std::string> before = Files();
  const Outcome o = Unpack({"bad.vnx", "out.bin"});
  EXPECT_EQ(o.exitCode, f.exitCode);
  // The same sentence goes to both streams, but standard output ends its line with CR LF and
  // standard error with LF alone.
  EXPECT_EQ(o.out, "ERROR! " + f.message + "\r\n");
  EXPECT_EQ(o.err, "unvarnox: " + f.message + "\n");
  EXPECT_EQ(ReadFileBytes(Path("out.bin")), kPrecious);
  EXPECT_EQ(Files(), before);
}

// Exit code 11 is for a bad stream, 10 for a bad dictionary. LastByteLost keeps 24 bits of
// kMixedPacked: the tokens end at bit 22 and two bits of the end code are left. WrongDictionary
// has indices 0 and 1, so the first single 43h, at bit 14, names an index that is not there. The
// dictionary cases use a good stream, so the dictionary alone is to blame.
INSTANTIATE_TEST_SUITE_P(
    Cli, UnvarnoxRefuses,
    ::testing::Values(
        FailedRun{"RunOfClass2", kAbc, {0xFC, 0x17, 0xEF}, 11,
                  "Bad bitstream bad.vnx at bit 0 (byte 0): a run code of size class 2 or more "
                  "(11 11 11); a run token holds at most 34 bytes, so its length cannot be "
                  "known."},
        FailedRun{"LastByteLost", kAbc, {0xC0, 0x84, 0x8B}, 11,
                  "Bad bitstream bad.vnx at bit 22 (byte 2): the file ends there without the end "
                  "code 111110."},
        FailedRun{"WrongDictionary", {0x41, 0x42}, kMixedPacked, 11,
                  "Bad bitstream bad.vnx at bit 14 (byte 1): the single code names index 2, but "
                  "the dictionary holds 2 entries, indices 0 to 1."},
        FailedRun{"EmptyFile", kAbc, {}, 11,
                  "Bad bitstream bad.vnx at bit 0 (byte 0): the file ends there without the end "
                  "code 111110."},
        FailedRun{"ThirteenEntries", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, kMixedPacked, 10,
                  "Bad dictionary Dict.bin: it holds 13 entries, but at most 12 can be coded."},
        FailedRun{"AFileGivenAsDictionary", FileBytes(100000, 0x41), kMixedPacked, 10,
                  "Bad dictionary Dict.bin: it holds 100000 entries, but at most 12 can be "
                  "coded."},
        FailedRun{"RepeatedEntry", {0x41, 0x42, 0x41}, kMixedPacked, 10,
                  "Bad dictionary Dict.bin: the value 41h stands at offset 0 and again at offset "
                  "2; every value may be there only once."}),
    [](const auto& p) { return p.param.label; });

// Faults injected by the preloaded shim; the output and its folder stay as they were.
struct InjectedFault {
  const char* label;
  // Settings for the shim only; the test itself adds the variable that loads it.
  std::vector<std::string> environment;
  int exitCode;
  // Unlike FailedRun's message, out and err are the complete texts, line ends included.
  std::string out;
  std::string err;
};

void PrintTo(const InjectedFault& f, std::ostream* os) { *os << f.label; }

class UnvarnoxFaults : public Unvarnox, public ::testing::WithParamInterface<InjectedFault> {};

TEST_P(UnvarnoxFaults, LeaveTheOutputAsItWas) {
  const InjectedFault& f = GetParam();
  // Packing runs without the shim, so the faults hit unvarnox alone.
  Pack(kMixed, "pic.vnx");
  WriteFileBytes(Path("out.bin"), kPrecious);
  const std::vector<std::string> before = Files();
  RunLimits limits;
  limits.environment = f.environment;
  limits.environment.push_back(std::string("LD_PRELOAD=") + VARNOX_FAULT_SHIM);
  // AddressSanitizer stops a program at start when another library is loaded ahead of its runtime,
  // as the preloaded shim is. This turns that check off for sanitizer builds.
  limits.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  const Outcome o = Unpack({"pic.vnx", "out.bin"}, limits);
  EXPECT_EQ(o.exitCode, f.exitCode);
  EXPECT_EQ(o.out, f.out);
  EXPECT_EQ(o.err, f.err);
  EXPECT_EQ(ReadFileBytes(Path("out.bin")), kPrecious);
  EXPECT_EQ(Files(), before);
}

// A failing close comes after the data was written, so it shows that the old output is replaced
// only once the new file is closed, and that the message names out.bin, not the temporary file.
// The block buffers are 64512 bytes each; refusing the first or the second must end in the same
// error.
INSTANTIATE_TEST_SUITE_P(
    Cli, UnvarnoxFaults,
    ::testing::Values(
        // The new file beside the output is .out.bin.part<pid>-<n>.
        InjectedFault{"OutputCloseFails", {"FAULT_FILE=.out.bin.part*", "FAULT_CLOSE_FAIL=1"}, 101,
                      "Runtime error 101 at 0003:0007.\r\n",
                      "unvarnox: cannot close 'out.bin': Input/output error\n"},
        InjectedFault{"FirstBlockBufferMissing", {"FAULT_NEW_FAIL=64512,1"}, 203,
                      "Runtime error 203 at 0002:0008.\r\n",
                      "unvarnox: cannot obtain the block buffers: out of memory\n"},
        InjectedFault{"OnlySecondBlockBufferMissing", {"FAULT_NEW_FAIL=64512,2"}, 203,
                      "Runtime error 203 at 0002:0008.\r\n",
                      "unvarnox: cannot obtain the block buffers: out of memory\n"}),
    [](const auto& p) { return p.param.label; });

TEST_F(Unvarnox, FaultAfterManyBlocksLeavesNothingBehind) {
  // The damage sits in the last byte, so the decoder has worked through five blocks of output
  // before it can notice.
  const FileBytes picture = RandomPicture(5 * 64512, 2);
  Pack(picture, "big.vnx");
  FileBytes stream = ReadFileBytes(Path("big.vnx"));
  stream.back() = 0x00;  // the end code and its fill become codes that run off the end
  WriteFileBytes(Path("big.vnx"), stream);
  const Outcome o = Unpack({"big.vnx", "big.bin"});
  EXPECT_EQ(o.exitCode, 11);
  // Tests for a prefix: the bit number depends on the random picture and is left open.
  EXPECT_EQ(o.out.rfind("ERROR! Bad bitstream big.vnx at bit ", 0), 0u) << o.out;
  EXPECT_EQ(Files(), (std::vector<std::string>{"Dict.bin", "big.vnx"}));
}

TEST_F(Unvarnox, OutputThatCannotBeWrittenIsError101AndTheOldOneStays) {
  Pack(RandomPicture(200000, 3), "pic.vnx");
  WriteFileBytes(Path("pic.bin"), kPrecious);
  // The limit is half the picture's size, so writing starts well and fails part way. Packing is
  // done before it applies.
  const Outcome o = Unpack({"pic.vnx", "pic.bin"}, RunLimits{.fileSizeLimit = 100000});
  EXPECT_EQ(o.exitCode, 101);
  EXPECT_EQ(o.out, "Runtime error 101 at 0003:0005.\r\n");
  EXPECT_EQ(o.err, "unvarnox: cannot write 'pic.bin': File too large\n");
  EXPECT_EQ(ReadFileBytes(Path("pic.bin")), kPrecious);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Dict.bin", "pic.bin", "pic.vnx"}));
}

TEST_F(Unvarnox, TerminatedRunLeavesTheOutputWholeOrAbsent) {
  // Large enough that the signal is likely to arrive while unvarnox is still working. A fast
  // machine may finish first, so both endings are accepted.
  const FileBytes picture = RandomPicture(40000000, 4);
  Pack(picture, "pic.vnx");
  const std::vector<std::string> before = Files();
  const Outcome o = Unpack({"pic.vnx", "pic.bin"}, RunLimits{.terminateAfterMilliseconds = 20});
  if (o.exitCode == 0) {
    EXPECT_TRUE(ReadFileBytes(Path("pic.bin")) == picture);
  } else {
    // 128 plus the signal number is the shell's way to report a death by signal, here 143. The
    // listing then has neither pic.bin nor a temporary file.
    EXPECT_EQ(o.exitCode, 128 + SIGTERM);
    EXPECT_EQ(Files(), before);
  }
}

TEST_F(Unvarnox, OutputThatIsNoRegularFileIsAccessDenied) {
  Pack(kMixed, "pic.vnx");
  fs::create_directory(Path("folder"));
  // Opening a pipe for writing waits until somebody reads from it, so unvarnox has to refuse it
  // before such an open, or the run would hang.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
  const std::vector<std::string> before = Files();
  for (const char* name : {"folder", "pipe"}) {
    SCOPED_TRACE(name);
    const Outcome o = Unpack({"pic.vnx", name});
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_EQ(o.out, "Runtime error 005 at 0003:0002.\r\n");
    EXPECT_NE(o.err.find(name), std::string::npos) << o.err;
    EXPECT_EQ(Files(), before);
  }
  // The listings compare names only; a pipe replaced by a regular file of the same name would pass
  // them.
  EXPECT_TRUE(fs::is_fifo(Path("pipe")));
}

TEST_F(Unvarnox, OutputInAMissingFolderIsError3) {
  Pack(kMixed, "pic.vnx");
  const Outcome o = Unpack({"pic.vnx", "nofolder/pic.bin"});
  EXPECT_EQ(o.exitCode, 3);
  EXPECT_EQ(o.out, "Runtime error 003 at 0003:0002.\r\n");
}

TEST_F(Unvarnox, RefusesToOverwriteTheDictionary) {
  Pack(kMixed, "pic.vnx");
  fs::create_symlink("Dict.bin", Path("dict-link"));
  // The same file by its name, in other letters behind "./", and through a link. Comparing the
  // argument with "Dict.bin" as text would catch just the first.
  for (const char* name : {"Dict.bin", "./DICT.BIN", "dict-link"}) {
    SCOPED_TRACE(name);
    const Outcome o = Unpack({"pic.vnx", name});
    EXPECT_EQ(o.exitCode, 1);
    // This refusal goes to standard error alone, without a runtime error line.
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("refusing"), std::string::npos) << o.err;
    EXPECT_EQ(ReadFileBytes(Path("Dict.bin")), kAbc);
  }
}

// Works because the output grows in a new file beside the old one and takes its place at the end;
// writing straight into "pic" would destroy the stream while it is being read.
TEST_F(Unvarnox, OutputMayReplaceTheInput) {
  Pack(kMixed, "pic");
  const Outcome o = Unpack({"pic", "pic"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(ReadFileBytes(Path("pic")), kMixed);
}

TEST_F(Unvarnox, OutputThroughALinkReplacesTheFileItLeadsTo) {
  Pack(kMixed, "pic.vnx");
  fs::create_directory(Path("art"));
  WriteFileBytes(Path("art/pic.bin"), kPrecious);
  // A relative link target counts from the link's own folder, so this leads to art/pic.bin in the
  // scratch folder wherever the test was started.
  fs::create_symlink("art/pic.bin", Path("link"));
  const Outcome o = Unpack({"pic.vnx", "link"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  // Renaming the new file onto the link's own name would pass the exit code check but leave a
  // regular file here and the old bytes in art.
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(ReadFileBytes(Path("art/pic.bin")), kMixed);
  EXPECT_EQ(fs::directory_iterator(Path("art"))->path().filename(), "pic.bin");
}

TEST_F(Unvarnox, OutputThroughALinkToNothingReplacesTheLink) {
  Pack(kMixed, "pic.vnx");
  fs::create_symlink("new.bin", Path("b.bin"));
  const Outcome o = Unpack({"pic.vnx", "b.bin"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_FALSE(fs::is_symlink(Path("b.bin")));
  EXPECT_EQ(ReadFileBytes(Path("b.bin")), kMixed);
  // new.bin is not in the list: the link's target is not created, the picture stands under the
  // link's own name.
  EXPECT_EQ(Files(), (std::vector<std::string>{"Dict.bin", "b.bin", "pic.vnx"}));
}

}  // namespace
}  // namespace varnox::testing
