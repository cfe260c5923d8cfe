// The optimal parse (see header). cost[p] is the fewest bits that code the bytes from p to the
// end, the end code included; a token at p costs its bits plus cost[p + length]. Offsets are
// tried from the nearest: their code never gets shorter with distance, so the first offset that
// reaches a length is the cheapest for it, and each position looks at each length once. A long
// match's lengths are taken a length class (lengths of one code size) at a time, through a table
// of range minima over cost, so a screen of one value everywhere stays linear.
#include "optimal_parse.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "lz_code.h"

namespace screen_lz {
namespace {

// Up to this many lengths of one offset are tried one by one; beyond, a class at a time.
constexpr std::size_t kDirectLengths = 32;
// No position: a stamp that no run was set at.
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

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

constexpr std::size_t kMostEqualPlaces = 4096;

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
  // Only offsets whose byte equals the byte at p can start a match there, so p walks back, nearest
  // first, through the earlier positions of its key (its value, and its parity when a cell is 2
  // bytes). places holds the positions of each key in ascending order, one key after the other;
  // first[key] is where a key's positions begin, at[p] where p stands among them. run[o] is how
  // many bytes from p on equal those o cells back; it holds while stamp[o] says it was set at
  // p + 1, and is 0 otherwise.
  const std::size_t keys = 256 * unit;
  std::vector<std::size_t> first(keys + 1, 0);
  for (std::size_t q = 0; q < n; ++q) ++first[sequence[q] * unit + q % unit + 1];
  for (std::size_t key = 0; key < keys; ++key) first[key + 1] += first[key];
  std::vector<std::size_t> places(n);
  std::vector<std::size_t> at(n);
  {
    std::vector<std::size_t> fill(first.begin(), first.end() - 1);
    for (std::size_t q = 0; q < n; ++q) {
      const std::size_t key = sequence[q] * unit + q % unit;
      at[q] = fill[key];
      places[fill[key]++] = q;
    }
  }
  std::vector<std::uint32_t> run(window + 1, 0);
  std::vector<std::size_t> stamp(window + 1, kNever);
  for (std::size_t p = n; p-- > 0;) {
    Token best{1, 0};
    std::size_t bestCost = 8 + (p == 0 ? 0 : kLiteralFlagBits) + cost[p + 1];
    auto consider = [&](std::size_t offset, std::size_t length, std::size_t bits) {
      if (bits < bestCost) {
        bestCost = bits;
        best = Token{length, offset};
      }
    };
    std::size_t longest = kMinMatch - 1;
    const std::size_t keyFirst = first[sequence[p] * unit + p % unit];
    // In a tall piece or a set a common byte (a blank's) stands many thousand times before p; the
    // nearest kMostEqualPlaces of them give the matches that matter (16 real screens one under
    // the other: 3 % larger, in half the time). A screen's 4000 bytes never reach it.
    std::size_t walked = 0;
    for (std::size_t k = at[p]; k-- > keyFirst && walked++ < kMostEqualPlaces;) {
      const std::size_t o = (p - places[k]) / unit;
      if (o > window) break;
      const std::size_t length = stamp[o] == p + 1 ? std::size_t{run[o]} + 1 : 1;
      run[o] = static_cast<std::uint32_t>(length);
      stamp[o] = p;
      if (length <= longest) continue;
      const std::size_t base = 1 + OffsetBits(o);
      std::size_t l = longest + 1;
      // Lengths one by one while they are few, then a class [2^j + 1, 2^(j+1)] at a time.
      for (; l <= length && l <= longest + kDirectLengths; ++l) consider(o, l, base + LengthBits(l) + cost[p + l]);
      while (l <= length) {
        const std::size_t classEnd = std::min(length, std::bit_floor(l - 1) * 2);
        const std::size_t q = minima.Least(p + l, p + classEnd);
        consider(o, q - p, base + LengthBits(q - p) + cost[q]);
        l = classEnd + 1;
      }
      longest = length;
    }
    cost[p] = bestCost;
    choice[p] = best;
    minima.Add(p, n);
  }
  for (std::size_t p = 0; p < n; p += choice[p].length) parse.tokens.push_back(choice[p]);
  parse.bits = cost[0];
  return parse;
}

}  // namespace screen_lz
