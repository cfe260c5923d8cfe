// The optimal parse (see header). cost[p] is the fewest bits that code the bytes from p to the
// end, the end code included; a token at p costs its bits plus cost[p + length]. Offsets are
// tried from the nearest: their code never gets shorter with distance, so the first offset that
// reaches a length is the cheapest for it, and each position looks at each length once. A long
// match's lengths are taken a length class (lengths of one code size) at a time, through a table
// of range minima over cost, so a screen of one value everywhere stays linear.
#include "optimal_parse.h"

#include <algorithm>
#include <bit>

#include "lz_code.h"

namespace screen_lz {
namespace {

// Up to this many lengths of one offset are tried one by one; beyond, a class at a time.
constexpr std::size_t kDirectLengths = 32;

// Minima of cost over ranges [q, q + 2^k) with the position that gives them (the nearest on a
// tie), filled from the end back as cost is.
struct RangeMinima {
  std::vector<std::vector<std::size_t>> at;  // at[k][q]: where the minimum of the range lies
  const std::vector<std::size_t>* cost = nullptr;

  void Add(std::size_t q, std::size_t n) {
    if (at.empty()) at.emplace_back(n + 1, 0);
    at[0][q] = q;
    for (std::size_t k = 1; q + (std::size_t{1} << k) <= n + 1; ++k) {
      if (at.size() <= k) at.emplace_back(n + 1, 0);
      const std::size_t a = at[k - 1][q];
      const std::size_t b = at[k - 1][q + (std::size_t{1} << (k - 1))];
      at[k][q] = (*cost)[b] < (*cost)[a] ? b : a;
    }
  }
  // The position of the least cost in [first, last].
  std::size_t Least(std::size_t first, std::size_t last) const {
    const std::size_t k = static_cast<std::size_t>(std::bit_width(last - first + 1)) - 1;
    const std::size_t a = at[k][first];
    const std::size_t b = at[k][last + 1 - (std::size_t{1} << k)];
    return (*cost)[b] < (*cost)[a] ? b : a;
  }
};

}  // namespace

std::size_t TokenBits(std::span<const Token> tokens) {
  std::size_t bits = kEndBits;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.offset == 0)
      bits += 8 + (i == 0 ? 0 : kLiteralFlagBits);
    else
      bits += MatchBits(t.offset, t.length);
  }
  return bits;
}

Parse OptimalParse(std::span<const std::uint8_t> sequence, std::size_t unit) {
  const std::size_t n = sequence.size();
  Parse parse;
  if (n == 0) {
    parse.bits = kEndBits;
    return parse;
  }
  const std::size_t window = std::min(kMaxOffsetCells, (n - 1) / unit);
  std::vector<std::size_t> cost(n + 1, 0);
  std::vector<Token> choice(n);
  cost[n] = kEndBits;
  RangeMinima minima;
  minima.cost = &cost;
  minima.Add(n, n);
  // run[o]: how many bytes from p on equal those o cells back; next[o] the same from p + 1.
  std::vector<std::size_t> run(window + 1, 0);
  std::vector<std::size_t> next(window + 1, 0);
  for (std::size_t p = n; p-- > 0;) {
    const std::size_t reach = std::min(window, p / unit);
    for (std::size_t o = 1; o <= reach; ++o) run[o] = sequence[p] == sequence[p - o * unit] ? next[o] + 1 : 0;
    for (std::size_t o = reach + 1; o <= window; ++o) run[o] = 0;
    Token best{1, 0};
    std::size_t bestCost = 8 + (p == 0 ? 0 : kLiteralFlagBits) + cost[p + 1];
    auto consider = [&](std::size_t offset, std::size_t length, std::size_t bits) {
      if (bits < bestCost) {
        bestCost = bits;
        best = Token{length, offset};
      }
    };
    std::size_t longest = kMinMatch - 1;
    for (std::size_t o = 1; o <= reach && p > 0; ++o) {
      if (run[o] <= longest) continue;
      const std::size_t base = 1 + OffsetBits(o);
      std::size_t length = longest + 1;
      // Lengths one by one while they are few, then a class [2^j + 1, 2^(j+1)] at a time.
      for (; length <= run[o] && length <= longest + kDirectLengths; ++length)
        consider(o, length, base + LengthBits(length) + cost[p + length]);
      while (length <= run[o]) {
        const std::size_t classEnd = std::min(run[o], std::bit_floor(length - 1) * 2);
        const std::size_t q = minima.Least(p + length, p + classEnd);
        consider(o, q - p, base + LengthBits(q - p) + cost[q]);
        length = classEnd + 1;
      }
      longest = run[o];
    }
    cost[p] = bestCost;
    choice[p] = best;
    minima.Add(p, n);
    std::swap(run, next);
  }
  for (std::size_t p = 0; p < n; p += choice[p].length) parse.tokens.push_back(choice[p]);
  parse.bits = cost[0];
  return parse;
}

}  // namespace screen_lz
