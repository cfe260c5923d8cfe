// The program on several threads against the program on one: every file left behind, every
// byte of standard output and error and the exit code must be the same, also when a write or a
// read fails or a file changes between the passes. The threads, and the size of the pieces the
// blocks are cut into, come from the environment the tests run in (VARNOX_THREADS,
// VARNOX_PIECE_BYTES); the one-thread run sets its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace varnox {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::Outcome;
using testing::RunLimits;

enum class Shape { kShortRuns, kMixedRuns, kOneLongRun, kManyValues };

struct Case {
  const char* label;
  Shape shape;
  std::size_t size;
  std::vector<std::string> fault;  // settings of the preloaded shim, none for a plain run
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
  const Result many = RunOnce(input, {});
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

}  // namespace
}  // namespace varnox
