// The report lines that depend on the figures: field widths, percentages, negative savings.
#include <gtest/gtest.h>

#include "report.h"

namespace varnox {
namespace {

// Returns what stands between the last two line ends, so the text needs at least two. Searching
// again from end - 1 passes over the final one.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.rfind("\r\n");
  const std::size_t start = text.rfind("\r\n", end - 1);
  return text.substr(start + 2, end - start - 2);
}

struct ReportCase {
  std::int64_t originalSize;
  std::int64_t outputSize;
  const char* lastLine;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its sizes.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.originalSize << " -> " << c.outputSize; }

class ResultLine : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ResultLine, ShowsPercentageAndSavings) {
  RunStats stats;
  stats.originalSize = GetParam().originalSize;
  stats.outputSize = GetParam().outputSize;
  EXPECT_EQ(LastLine(ReportText(stats)), GetParam().lastLine);
}

// The cases cover rounding to two decimals (2 of 3 gives 66.67), output larger than the input,
// sizes beyond 32 bits, and a zero size, which allows no division.
INSTANTIATE_TEST_SUITE_P(
    Report, ResultLine,
    ::testing::Values(ReportCase{8, 4, "50.00% of original size. 4 bytes saved."},
                      ReportCase{400, 100, "25.00% of original size. 300 bytes saved."},
                      ReportCase{1, 2, "200.00% of original size. -1 bytes saved."},
                      ReportCase{100, 5, "5.00% of original size. 95 bytes saved."},
                      ReportCase{7, 7, "100.00% of original size. 0 bytes saved."},
                      ReportCase{3, 1, "33.33% of original size. 2 bytes saved."},
                      ReportCase{3, 2, "66.67% of original size. 1 bytes saved."},
                      ReportCase{6000000000, 1500000000,
                                 "25.00% of original size. 4500000000 bytes saved."},
                      ReportCase{0, 1, "Empty input: no percentage of original size. -1 bytes saved."}));

// The first count fills all twelve columns, while 7 needs eleven spaces before it. The line ends
// in the searched strings make each match a whole line, so extra padding fails too.
TEST(Report, CountsAreRightAlignedInTwelveColumns) {
  RunStats stats;
  stats.originalSize = 10;
  stats.outputSize = 5;
  stats.runTokens = 123456789012;
  stats.singleTokens = 7;
  const std::string text = ReportText(stats);
  EXPECT_NE(text.find("\r\nRLE Compressed          123456789012\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nNot RLE Compressed                 7\r\n"), std::string::npos);
}

// The number is padded to three decimal digits, and both halves of the place to four hexadecimal
// ones, so 10 shows as 000A.
TEST(Report, RuntimeErrorLinePadsNumberAndPlace) {
  EXPECT_EQ(RuntimeErrorText(2, 1, 1), "Runtime error 002 at 0001:0001.\r\n");
  EXPECT_EQ(RuntimeErrorText(101, 3, 10), "Runtime error 101 at 0003:000A.\r\n");
}

}  // namespace
}  // namespace varnox
