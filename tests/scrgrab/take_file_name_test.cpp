// The command tail as DOS would have stored it, and the name taken from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_driver.h"
#include "platform.h"

namespace {

using namespace std::string_literals;

// Checks both halves of the command tail's way: platform::BuildCommandTail makes it from the
// arguments, and scrgrab::TakeFileName finds the name in it. The halves are tested apart, each
// with its own table, so name cases can hold bytes that the builder's cases do not produce. This
// helper fills a tail by hand, copying at most 127 bytes and leaving the rest, including the last
// byte, zero.
std::array<std::uint8_t, 128> TailOf(const std::string& text) {
  std::array<std::uint8_t, 128> tail{};
  for (std::size_t i = 0; i < text.size() && i < 127; ++i) {
    tail[i] = static_cast<std::uint8_t>(text[i]);
  }
  return tail;
}

struct NameCase {
  const char* label;
  std::string tail;
  std::string name;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class TakeFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(TakeFileNameTest, TakesTheName) {
  EXPECT_EQ(scrgrab::TakeFileName(TailOf(GetParam().tail)), GetParam().name);
}

// Leading blanks count towards the 78 bytes looked at: ten blanks leave room for 68 characters,
// and after 77 blanks only the x of xyz is taken. A byte with the high bit set ends the name but
// still belongs to it with that bit cleared, so C1h gives 41h, an A. The s suffix keeps the text
// behind an embedded zero in the string.
const NameCase kNameCases[] = {
    {"Empty", "\r"s, ""s},
    {"BlankOnly", " \r"s, ""s},
    {"AllBlanks", std::string(127, ' '), ""s},
    {"Plain", " DEMO.ANS\r"s, "DEMO.ANS"s},
    {"CaseKept", " demo.Ans\r"s, "demo.Ans"s},
    {"NoLeadingBlank", "X.ANS\r"s, "X.ANS"s},
    {"ManyLeadingBlanks", "      art.ans\r"s, "art.ans"s},
    {"CommaEnds", " a.ans,b.ans\r"s, "a.ans"s},
    {"CommaFirstGivesEmpty", " ,a.ans\r"s, ""s},
    {"BlankInsideKept", " my file.ans more\r"s, "my file.ans more"s},
    {"ZeroEnds", " a.ans\0junk"s, "a.ans"s},
    {"TabIsNotSkipped", " \ta.ans\r"s, "\ta.ans"s},
    {"HighBitEndsAndIsCleared", " ab\xC1" "cd\r"s, "abA"s},
    {"HighBitFirst", " \xAE" "x\r"s, "."s},
    {"HighBitClearedToCarriageReturn", " ab\x8D" "cd\r"s, "ab\r"s},
    {"CutAt78WithOneBlank", " " + std::string(120, 'n'), std::string(77, 'n')},
    {"CutAt78WithTenBlanks", std::string(10, ' ') + std::string(117, 'n'), std::string(68, 'n')},
    {"SeventySevenBlanksThenName", std::string(77, ' ') + "xyz\r", "x"s},
    {"SeventyEightBlanksThenName", std::string(78, ' ') + "xyz\r", ""s},
    {"CarriageReturnAt78Ignored", " " + std::string(77, 'n') + "\r", std::string(77, 'n')},
};

// The labels become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tails, TakeFileNameTest, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase>& tp) { return std::string(tp.param.label); });

struct TailCase {
  const char* label;
  std::vector<std::string> args;
  std::string tail; // the bytes before the 00h filling
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.label; }

class CommandTailTest : public testing::TestWithParam<TailCase> {};

TEST_P(CommandTailTest, BuildsTheTailAsDosStoresIt) {
  // The first entry is the program's own name, which must not turn up in the tail. The pointers
  // refer to the parameter's strings, which outlive the call.
  std::vector<const char*> argv = {"scrgrab"};
  for (const std::string& a : GetParam().args) {
    argv.push_back(a.c_str());
  }
  const platform::CommandTail tail = platform::BuildCommandTail(static_cast<int>(argv.size()), argv.data());
  // Padded to 127 so that the zero filling is compared as well as the text.
  std::string expected = GetParam().tail;
  expected.resize(127, '\0');
  EXPECT_EQ(std::string(tail.begin(), tail.end()), expected);
}

// A blank goes before each argument, even an empty one, and a carriage return follows the last.
// With 125 characters that makes 1 + 125 + 1 = 127 and just fits; with 200 the cut keeps the blank
// and 126 characters, and the carriage return is lost.
const TailCase kTailCases[] = {
    {"NoArguments", {}, "\r"},
    {"OneArgument", {"DEMO.ANS"}, " DEMO.ANS\r"},
    {"ArgumentsJoinedByOneBlank", {"a", "b  c", "d"}, " a b  c d\r"},
    {"EmptyArgument", {""}, " \r"},
    {"CutTo127LosesCarriageReturn", {std::string(200, 'q')}, " " + std::string(126, 'q')},
    {"ExactlyFits", {std::string(125, 'q')}, " " + std::string(125, 'q') + "\r"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, CommandTailTest, testing::ValuesIn(kTailCases),
                         [](const testing::TestParamInfo<TailCase>& tp) { return std::string(tp.param.label); });

} // namespace
