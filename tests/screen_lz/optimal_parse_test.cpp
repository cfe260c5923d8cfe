// The parse is optimal: on short sequences of few values, with runs long enough to take the
// lengths a class at a time, its bits are the least of every literal and match choice, found by
// a search over all of them; its tokens give the sequence back, and TokenBits reckons the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "lz_code.h"
#include "optimal_parse.h"

namespace {

using namespace screen_lz;
using Bytes = std::vector<std::uint8_t>;

// The fewest bits from position p to the end, the end code included: a literal, and every match
// of every offset and every length that the bytes allow, each followed by the best of what is
// left. Remembered by position only, so that longer sequences stay quick; every choice is tried.
class Search {
 public:
  Search(const Bytes& sequence, std::size_t unit) : s_(sequence), unit_(unit), best_(sequence.size() + 1, 0) {}

  std::size_t From(std::size_t p) {
    if (p == s_.size()) return kEndBits;
    if (best_[p] != 0) return best_[p];
    std::size_t least = 8 + (p == 0 ? 0 : kLiteralFlagBits) + From(p + 1);
    for (std::size_t o = 1; p > 0 && o * unit_ <= p && o <= kMaxOffsetCells; ++o)
      for (std::size_t length = 1; p + length <= s_.size() && s_[p + length - 1] == s_[p + length - 1 - o * unit_];
           ++length)
        if (length >= kMinMatch) least = std::min(least, MatchBits(o, length) + From(p + length));
    return best_[p] = least;
  }

 private:
  const Bytes& s_;
  std::size_t unit_;
  std::vector<std::size_t> best_;
};

// Pieces of `values` values (from 'a'): runs of 1 to longestRun, short runs more often, and
// copies of up to longestRun bytes from earlier (so that long matches stand at many offsets, not
// only at the nearest cell).
Bytes Pieces(std::mt19937& rng, std::size_t size, std::size_t values, std::size_t longestRun) {
  std::uniform_int_distribution<std::size_t> value(0, values - 1);
  std::uniform_int_distribution<std::size_t> run(1, longestRun);
  Bytes s;
  while (s.size() < size) {
    const std::size_t kind = rng() % 4;
    if (kind == 0 && s.size() > 4) {
      const std::size_t from = rng() % s.size();
      for (std::size_t k = 0, n = run(rng); k < n && s.size() < size; ++k) s.push_back(s[from + k]);
      continue;
    }
    const auto v = static_cast<std::uint8_t>('a' + value(rng));
    const std::size_t n = kind == 1 ? run(rng) : std::min<std::size_t>(run(rng), 3);
    for (std::size_t k = 0; k < n && s.size() < size; ++k) s.push_back(v);
  }
  return s;
}

struct SearchCase {
  const char* name;
  std::size_t unit;
  std::size_t inputs;
  std::size_t longest;  // bytes of an input: 1 to this many
  std::size_t values;
  std::size_t longestRun;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

const SearchCase kSearchCases[] = {
    {"unit1_two_values", 1, 2000, 24, 2, 6},
    {"unit1_three_values", 1, 2000, 24, 3, 4},
    {"unit1_long_pieces", 1, 300, 200, 2, 90},
    {"unit2_two_values", 2, 2000, 24, 2, 6},
    {"unit2_four_values", 2, 2000, 24, 4, 3},
    {"unit2_long_pieces", 2, 300, 200, 3, 90},
};

class ParseSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ParseSearch, BitsAreTheLeastOfEveryChoice) {
  const SearchCase& c = GetParam();
  std::mt19937 rng(static_cast<unsigned>(c.unit * 1000 + c.values * 10 + c.longestRun));
  for (std::size_t i = 0; i < c.inputs; ++i) {
    const Bytes s = Pieces(rng, 1 + rng() % c.longest, c.values, c.longestRun);
    const std::string shown(s.begin(), s.end());
    const Parse parse = OptimalParse(s, c.unit);
    ASSERT_EQ(parse.bits, Search(s, c.unit).From(0)) << shown;
    ASSERT_EQ(TokenBits(parse.tokens), parse.bits) << shown;
    // The tokens put out the sequence: a literal first, each match from cells already out.
    ASSERT_FALSE(parse.tokens.empty());
    ASSERT_EQ(parse.tokens[0].offset, 0U);
    Bytes out;
    for (const Token& t : parse.tokens) {
      if (t.offset == 0) {
        ASSERT_EQ(t.length, 1U) << shown;
        out.push_back(s[out.size()]);
        continue;
      }
      ASSERT_GE(t.length, kMinMatch) << shown;
      ASSERT_LE(t.offset * c.unit, out.size()) << shown;
      for (std::size_t k = 0; k < t.length; ++k) out.push_back(out[out.size() - t.offset * c.unit]);
    }
    ASSERT_EQ(out, s) << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ParseSearch, ::testing::ValuesIn(kSearchCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(OptimalParse, EmptySequenceIsTheEndCodeAlone) {
  for (std::size_t unit : {std::size_t{1}, std::size_t{2}}) {
    const Parse parse = OptimalParse({}, unit);
    EXPECT_TRUE(parse.tokens.empty());
    EXPECT_EQ(parse.bits, kEndBits);
    EXPECT_EQ(TokenBits(parse.tokens), kEndBits);
  }
}

}  // namespace
