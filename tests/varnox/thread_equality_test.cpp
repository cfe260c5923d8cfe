// The program on several threads against the program on one: every file left behind, every
// byte of standard output and error and the exit code must be the same, also when a write or a
// read fails or a file changes between the passes. The threads, and the size of the pieces the
// blocks are cut into, come from the environment the tests run in (VARNOX_THREADS,
// VARNOX_PIECE_BYTES); the one-thread run sets its own, and a case may set the threaded run's.
// Whatever a threaded run packs must also unpack to the input.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "memory_pipeline.h"
#include "scratch_folder.h"

namespace varnox {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::Outcome;
using testing::RunLimits;

enum class Shape { kShortRuns, kMixedRuns, kOneLongRun, kManyValues, kBlockJoins };

struct Case {
  const char* label;
  Shape shape;
  std::size_t size;
  std::vector<std::string> fault;  // settings of the preloaded shim, none for a plain run
  std::vector<std::string> threaded{};  // settings of the threaded run, over the suite's
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

FileBytes Input(Shape shape, std::size_t size) {
  FileBytes input(size);
  std::mt19937 random(7);
  switch (shape) {
    case Shape::kShortRuns:
      for (std::size_t i = 0; i < size; ++i) input[i] = static_cast<std::uint8_t>(0x41 + (i / 2) % 3);
      break;
    case Shape::kMixedRuns:
      for (std::size_t i = 0; i < size;) {
        const std::uint8_t value = static_cast<std::uint8_t>(0x30 + random() % 12);
        const auto kind = random() % 10;
        std::size_t length = kind < 3 ? 1 : kind < 5 ? 2 : kind < 9 ? 3 + random() % 40 : 30 + random() % 300;
        for (; length > 0 && i < size; --length) input[i++] = value;
      }
      break;
    case Shape::kOneLongRun:
      for (std::size_t i = 0; i < size; ++i) input[i] = i < size / 3 ? 0x20 : 0x07;
      break;
    case Shape::kManyValues:
      for (std::size_t i = 0; i < size; ++i) input[i] = static_cast<std::uint8_t>(i * 7 / size * 3);
      input[size - 1] = 0xEE;
      break;
    case Shape::kBlockJoins:
      // Mostly singles, each of another value than the one before, so that the token file is
      // large too; among them runs of 3 to 34 bytes (10- and 12-bit codes) and longer ones,
      // which go on across the blocks.
      for (std::size_t i = 0, value = 0; i < size;) {
        value = (value + 1 + random() % 11) % 12;
        const auto kind = random() % 16;
        std::size_t length = kind < 13 ? 1 : kind < 14 ? 2 : kind < 15 ? 3 + random() % 32 : 35 + random() % 100;
        for (; length > 0 && i < size; --length) input[i++] = static_cast<std::uint8_t>(0x30 + value);
      }
      break;
  }
  return input;
}

struct Result {
  Outcome outcome;
  std::map<std::string, FileBytes> files;
};

class ThreadedRun : public testing::ScratchFolder, public ::testing::WithParamInterface<Case> {
 protected:
  Result RunOnce(const FileBytes& input, std::vector<std::string> environment) {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    testing::WriteFileBytes(Path("in"), input);
    const Case& c = GetParam();
    environment.insert(environment.end(), c.fault.begin(), c.fault.end());
    if (!c.fault.empty()) {
      environment.push_back(std::string("LD_PRELOAD=") + VARNOX_FAULT_SHIM);
      environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    }
    RunLimits limits;
    limits.environment = environment;
    Result result;
    result.outcome = Run(VARNOX_BINARY, {"in", "out"}, limits);
    for (const std::string& name : Files()) result.files[name] = testing::ReadFileBytes(Path(name));
    return result;
  }
};

TEST_P(ThreadedRun, LeavesWhatOneThreadLeaves) {
  const Case& c = GetParam();
  const FileBytes input = Input(c.shape, c.size);
  const Result one = RunOnce(input, {"VARNOX_THREADS=1", "VARNOX_PIECE_BYTES="});
  const Result many = RunOnce(input, c.threaded);
  EXPECT_EQ(many.outcome.exitCode, one.outcome.exitCode);
  EXPECT_EQ(many.outcome.out, one.outcome.out);
  EXPECT_EQ(many.outcome.err, one.outcome.err);
  ASSERT_EQ(many.files.size(), one.files.size());
  for (const auto& [name, bytes] : one.files) {
    SCOPED_TRACE(name);
    ASSERT_EQ(many.files.count(name), 1u);
    EXPECT_EQ(many.files.at(name).size(), bytes.size());
    EXPECT_TRUE(many.files.at(name) == bytes);
  }
  if (many.outcome.exitCode == 0) {
    const Outcome unpacked = Run(UNVARNOX_BINARY, {"out", "back"});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
    EXPECT_TRUE(testing::ReadFileBytes(Path("back")) == input);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Threads, ThreadedRun,
    ::testing::Values(
        Case{"ShortRuns", Shape::kShortRuns, 300000, {}},
        Case{"MixedRuns", Shape::kMixedRuns, 400000, {}},
        Case{"OneLongRun", Shape::kOneLongRun, 200000, {}},
        Case{"ThirteenValues", Shape::kManyValues, 200000, {}},
        Case{"SmallInput", Shape::kMixedRuns, 100, {}},
        Case{"TokenWriteFailsAtOnce", Shape::kMixedRuns, 400000, {"FAULT_FILE=temp.cmp", "FAULT_WRITE_AT=0"}},
        Case{"TokenWriteFailsInsideABlock", Shape::kMixedRuns, 400000, {"FAULT_FILE=temp.cmp", "FAULT_WRITE_AT=100000"}},
        Case{"TokenWriteFailsAtABlockEnd", Shape::kShortRuns, 400000, {"FAULT_FILE=temp.cmp", "FAULT_WRITE_AT=129024"}},
        Case{"OutputWriteFails", Shape::kMixedRuns, 400000, {"FAULT_FILE=out", "FAULT_WRITE_AT=64512"}},
        Case{"OutputWriteFailsLate", Shape::kShortRuns, 600000, {"FAULT_FILE=out", "FAULT_WRITE_AT=70001"}},
        Case{"DictionaryReadFails", Shape::kMixedRuns, 400000, {"FAULT_FILE=in", "FAULT_READ_EIO=0,3"}},
        Case{"EndReadFails", Shape::kMixedRuns, 129024, {"FAULT_FILE=in", "FAULT_READ_EIO=0,3"}},
        Case{"TokenReadFails", Shape::kMixedRuns, 400000, {"FAULT_FILE=in", "FAULT_READ_EIO=1,4"}},
        Case{"TokenReadFailsAfterAWriteFails", Shape::kShortRuns, 400000,
             {"FAULT_FILE=in", "FAULT_READ_EIO=1,5", "FAULT_WRITE_AT=0"}},
        Case{"TokenFileReadFails", Shape::kMixedRuns, 400000, {"FAULT_FILE=temp.cmp", "FAULT_READ_EIO=1,2"}},
        Case{"InputGetsANewValue", Shape::kMixedRuns, 400000, {"FAULT_FILE=in", "FAULT_CLOSE_CHANGE=1:poke=200001,153"}},
        Case{"InputGetsANewValueAtABlockStart", Shape::kShortRuns, 400000, {"FAULT_FILE=in", "FAULT_CLOSE_CHANGE=1:poke=129024,153"}},
        Case{"InputShrinks", Shape::kMixedRuns, 400000, {"FAULT_FILE=in", "FAULT_CLOSE_CHANGE=1:truncate=70000"}},
        Case{"TokenFileAltered", Shape::kMixedRuns, 400000, {"FAULT_FILE=temp.cmp", "FAULT_CLOSE_CHANGE=1:poke=100000,200"}},
        Case{"TokenFileRunMarkAltered", Shape::kMixedRuns, 400000, {"FAULT_FILE=temp.cmp", "FAULT_CLOSE_CHANGE=1:poke=64512,255"}},
        Case{"TokenFileIndexAltered", Shape::kMixedRuns, 400000, {"FAULT_FILE=temp.cmp", "FAULT_CLOSE_CHANGE=1:poke=64513,255"}}),
    [](const auto& p) { return p.param.label; });

// Inputs big enough for the threaded loop in both passes (8 MiB of pass input and more), cut
// into pieces of whole blocks: the bit codes of a piece are then joined eight bytes at a time
// behind the bits still pending. Run once, on 8 threads, whatever the suite's settings.
constexpr std::size_t kBlockJoinsSize = std::size_t{40} << 20;  // a token file of some 10 MB
const std::vector<std::string> kWholeBlocksOn8Threads = {"VARNOX_THREADS=8", "VARNOX_PIECE_BYTES="};

INSTANTIATE_TEST_SUITE_P(
    WholeBlocks, ThreadedRun,
    ::testing::Values(
        Case{"Joined", Shape::kBlockJoins, kBlockJoinsSize, {}, kWholeBlocksOn8Threads},
        Case{"TokenFileAlteredFarOn", Shape::kBlockJoins, kBlockJoinsSize,
             {"FAULT_FILE=temp.cmp", "FAULT_CLOSE_CHANGE=1:poke=9000000,200"}, kWholeBlocksOn8Threads},
        // The third block buffer asked for is the token pass's first slot: refused, the pass
        // reads on one thread.
        Case{"SlotBufferRefused", Shape::kBlockJoins, std::size_t{17} << 20, {"FAULT_NEW_FAIL=64512,3"},
             kWholeBlocksOn8Threads}),
    [](const auto& p) { return p.param.label; });

// The cases above hold what they are there for: both passes' inputs reach the threaded loop, the
// token file's blocks start with every count of pending bits (the codes are 4, 10 and 12 bits
// long, so 0, 2, 4 or 6), and pieces that start on pending bits fill an output block part way.
TEST(BlockJoinsInput, ReachesEveryJoinOfWholeBlocks) {
  constexpr std::size_t kBlock = 64512;
  const FileBytes input = Input(Shape::kBlockJoins, kBlockJoinsSize);
  const testing::Compressed packed = testing::CompressInMemory(input, kBlock);
  const FileBytes& tokens = packed.tokens;
  ASSERT_GE(tokens.size(), 9000001u);  // 8 MiB and more, and the altered offset inside
  // The bit position of the first token start in each block of the token file.
  std::vector<std::uint64_t> blockStarts;
  std::uint64_t bits = 0;
  for (std::size_t at = 0; at < tokens.size();) {
    while (at >= blockStarts.size() * kBlock) blockStarts.push_back(bits);
    const bool run = tokens[at] == 0xFF;
    bits += run ? (tokens[at + 2] > 15 ? 12u : 10u) : 4u;
    at += run ? 3u : 1u;
  }
  std::set<std::uint64_t> pending;
  int crossings = 0;
  for (std::size_t k = 1; k + 1 < blockStarts.size(); ++k) {
    pending.insert(blockStarts[k] % 8);
    const std::uint64_t from = blockStarts[k] / 8;
    const std::uint64_t to = blockStarts[k + 1] / 8;
    const std::uint64_t outputBlockEnd = (from / kBlock + 1) * kBlock;
    if (blockStarts[k] % 8 != 0 && from + 16 < outputBlockEnd && outputBlockEnd + 16 < to) ++crossings;
  }
  EXPECT_EQ(pending, (std::set<std::uint64_t>{0, 2, 4, 6}));
  EXPECT_GE(crossings, 3);
}

}  // namespace
}  // namespace varnox
