// The reader of the input file: 1024-byte blocks, one 1Ah at the end, the
// failures it hands back, and the run's fatal stop on a failed read or a read
// past the end.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "capture_driver.h"
#include "input_reader.h"
#include "test_support.h"

namespace {

using scrgrab_test::Bytes;

Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) % 256); // 1Ah among them
  }
  return bytes;
}

struct OpenedReader {
  scrgrab_test::ScratchDir dir;
  std::unique_ptr<scrgrab::CaptureRun> run = std::make_unique<scrgrab::CaptureRun>();

  explicit OpenedReader(const Bytes& content) {
    scrgrab_test::WriteFileBytes(dir.path() / "in.bin", content);
    run->display.toTerminal = true;
    run->fileName = (dir.path() / "in.bin").string();
    platform::FileHandle input;
    EXPECT_EQ(platform::OpenForReadingAnyKind(run->fileName, input), 0);
    scrgrab::ResetInputReader(run->reader, input);
  }
  ~OpenedReader() { ::close(run->reader.file.fd); }
  OpenedReader(const OpenedReader&) = delete;
  OpenedReader& operator=(const OpenedReader&) = delete;
};

class InputReaderSizeTest : public testing::TestWithParam<std::size_t> {};

TEST_P(InputReaderSizeTest, HandsOutEveryByteThenOneEndMarker) {
  const Bytes content = Pattern(GetParam());
  OpenedReader opened(content);
  scrgrab::CaptureRun& run = *opened.run;
  EXPECT_EQ(run.reader.blockPos, 1024);
  EXPECT_EQ(run.reader.blockCount, 1024);

  for (std::size_t i = 0; i < content.size(); ++i) {
    const std::optional<std::uint8_t> b = scrgrab::NextInputByte(run);
    ASSERT_TRUE(b.has_value()) << "byte " << i;
    ASSERT_EQ(*b, content[i]) << "byte " << i;
    ASSERT_FALSE(run.reader.endSeen);
  }
  // The block holding the last byte: a whole one when the size is a multiple of 1024.
  if (!content.empty()) {
    EXPECT_EQ(run.reader.blockCount, (content.size() - 1) % 1024 + 1);
  }
  const std::optional<std::uint8_t> end = scrgrab::NextInputByte(run);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, 0x1A);
  EXPECT_TRUE(run.reader.endSeen);
  EXPECT_EQ(run.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, InputReaderSizeTest, testing::Values(0, 1, 1023, 1024, 1025, 2048, 3000));

TEST(InputReaderTest, ReadingPastTheEndMarkerStopsTheRun) {
  OpenedReader opened(Pattern(5));
  scrgrab::CaptureRun& run = *opened.run;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(scrgrab::NextInputByte(run).has_value());
  }
  EXPECT_FALSE(scrgrab::NextInputByte(run).has_value());
  EXPECT_EQ(run.exitCode, 3);
}

TEST(InputReaderTest, BytesArrivingAfterTheEndClearEndSeen) {
  OpenedReader opened(Pattern(3));
  scrgrab::CaptureRun& run = *opened.run;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(scrgrab::NextInputByte(run).has_value());
  }
  ASSERT_EQ(scrgrab::NextInputByte(run), std::optional<std::uint8_t>{0x1A});
  ASSERT_TRUE(run.reader.endSeen);
  {
    std::ofstream more(opened.dir.path() / "in.bin", std::ios::binary | std::ios::app);
    more << "QR";
  }
  EXPECT_EQ(scrgrab::NextInputByte(run), std::optional<std::uint8_t>{'Q'});
  EXPECT_FALSE(run.reader.endSeen);
  EXPECT_EQ(scrgrab::NextInputByte(run), std::optional<std::uint8_t>{'R'});
  EXPECT_EQ(scrgrab::NextInputByte(run), std::optional<std::uint8_t>{0x1A});
  EXPECT_EQ(run.exitCode, 0);
}

TEST(InputReaderTest, FailedReadPartOfTheWayStopsTheRun) {
  OpenedReader opened(Pattern(1500));
  scrgrab::CaptureRun& run = *opened.run;
  for (int i = 0; i < 1024; ++i) {
    ASSERT_TRUE(scrgrab::NextInputByte(run).has_value());
  }
  // The handle now refers to a file open for writing only: the next read fails.
  const int writeOnly = ::open((opened.dir.path() / "other").c_str(), O_WRONLY | O_CREAT, 0666);
  ASSERT_GE(writeOnly, 0);
  ASSERT_GE(::dup2(writeOnly, run.reader.file.fd), 0);
  ::close(writeOnly);
  EXPECT_FALSE(scrgrab::NextInputByte(run).has_value());
  EXPECT_EQ(run.exitCode, 3);
}

// The reader alone, with no run around it: a failure comes back as a value
// and leaves the reader as it was.
struct ReaderFailureCase {
  const char* label;
  std::size_t size;  // bytes of the input
  std::size_t taken; // bytes (the end marker among them) handed out before the failing one
  bool writeOnlyHandle; // the handle is swapped for one open for writing only before that
  scrgrab::InputFailureKind kind;
  int systemError;
};

void PrintTo(const ReaderFailureCase& c, std::ostream* os) { *os << c.label; }

class InputReaderFailureTest : public testing::TestWithParam<ReaderFailureCase> {};

TEST_P(InputReaderFailureTest, HandsTheFailureBack) {
  const ReaderFailureCase& c = GetParam();
  scrgrab_test::ScratchDir dir;
  scrgrab_test::WriteFileBytes(dir.path() / "in.bin", Pattern(c.size));
  scrgrab::InputReader reader;
  ASSERT_EQ(platform::OpenForReadingAnyKind((dir.path() / "in.bin").string(), reader.file), 0);
  scrgrab::ResetInputReader(reader, reader.file);
  scrgrab::InputFailure failure;
  for (std::size_t i = 0; i < c.taken; ++i) {
    ASSERT_TRUE(scrgrab::ReadInputByte(reader, failure).has_value()) << "byte " << i;
    ASSERT_EQ(failure.kind, scrgrab::InputFailureKind::None);
  }
  if (c.writeOnlyHandle) {
    const int writeOnly = ::open((dir.path() / "other").c_str(), O_WRONLY | O_CREAT, 0666);
    ASSERT_GE(writeOnly, 0);
    ASSERT_GE(::dup2(writeOnly, reader.file.fd), 0);
    ::close(writeOnly);
  }
  const bool endSeen = reader.endSeen;
  EXPECT_FALSE(scrgrab::ReadInputByte(reader, failure).has_value());
  EXPECT_EQ(failure.kind, c.kind);
  EXPECT_EQ(failure.systemError, c.systemError);
  EXPECT_EQ(reader.endSeen, endSeen);
  EXPECT_EQ(reader.blockPos, reader.blockCount);
  ::close(reader.file.fd);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, InputReaderFailureTest,
    testing::Values(
        ReaderFailureCase{"PastTheEnd", 5, 6, false, scrgrab::InputFailureKind::PastTheEnd, 0},
        ReaderFailureCase{"PastTheEndOfAnEmptyFile", 0, 1, false, scrgrab::InputFailureKind::PastTheEnd, 0},
        ReaderFailureCase{"ReadFailedAfterABlock", 1500, 1024, true, scrgrab::InputFailureKind::ReadFailed, EBADF},
        ReaderFailureCase{"ReadFailedAtTheStart", 10, 0, true, scrgrab::InputFailureKind::ReadFailed, EBADF}),
    [](const testing::TestParamInfo<ReaderFailureCase>& tp) { return std::string(tp.param.label); });

} // namespace
