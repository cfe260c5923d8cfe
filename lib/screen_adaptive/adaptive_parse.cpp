// The adaptive screen code's parse: fixed costs from an earlier coding, and one backward dynamic
// programme over the cells with every offset in reach and every length it allows.
#include "adaptive_parse.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace screen_adaptive {
namespace {

float CostAt(const Costs& costs, std::size_t entry, bool bit) { return costs.bit[entry][bit ? 1 : 0]; }

double TreeCost(const Costs& costs, std::size_t base, std::uint8_t value) {
  double bits = 0;
  unsigned node = 1;
  for (int k = 7; k >= 0; --k) {
    const bool bit = (value >> k & 1) != 0;
    bits += CostAt(costs, base + node, bit);
    node = node * 2 + (bit ? 1u : 0u);
  }
  return bits;
}

}  // namespace

StretchCosts StartCosts() {
  Costs costs;
  for (auto& entry : costs.bit) entry = {1.0f, 1.0f};
  return StretchCosts{kStretchCells, {costs}};
}

StretchCosts CostsOf(std::span<const Decision> decisions, std::span<const std::uint32_t> cells, std::size_t stretchCells) {
  // Each place's chance of a 1 from its counts in the stretch, pulled toward the whole screen's
  // chance (itself pulled a little toward even odds, so that a place seen rarely, or never,
  // stays cheap enough to be tried again).
  constexpr double kPullToTheWhole = 5;  // counts' worth of the whole's chance in a stretch
  using Counts = std::array<std::array<double, 2>, kTableBytes>;
  std::size_t stretches = 1;
  for (const std::uint32_t cell : cells) stretches = std::max(stretches, cell / stretchCells + 1);
  Counts all{};
  std::vector<Counts> counts(stretches);
  for (std::size_t k = 0; k < decisions.size(); ++k) {
    const Decision& d = decisions[k];
    all[d.entry][d.bit ? 1 : 0] += 1;
    counts[cells[k] / stretchCells][d.entry][d.bit ? 1 : 0] += 1;
  }
  StretchCosts out{stretchCells, std::vector<Costs>(stretches)};
  for (std::size_t s = 0; s < stretches; ++s) {
    for (std::size_t entry = 0; entry < kTableBytes; ++entry) {
      const double whole = (all[entry][1] + 0.4) / (all[entry][0] + all[entry][1] + 0.8);
      const double ones = counts[s][entry][1] + kPullToTheWhole * whole;
      const double seen = counts[s][entry][0] + counts[s][entry][1] + kPullToTheWhole;
      // The coder's probabilities stay within 7/256 and 248/256.
      const double p = std::clamp(ones / seen, 7.0 / 256, 248.0 / 256);
      out.costs[s].bit[entry] = {static_cast<float>(-std::log2(1 - p)), static_cast<float>(-std::log2(p))};
    }
  }
  return out;
}

double GammaCost(const Costs& costs, std::size_t base, std::uint32_t value) {
  int top = 31;
  while ((value >> top & 1u) == 0) --top;
  double bits = 0;
  for (int k = 0; k < top; ++k) {
    bits += CostAt(costs, GammaPlace(base, k), true);
    bits += CostAt(costs, GammaPlace(base, k) + 1, (value >> (top - 1 - k) & 1u) != 0);
  }
  return bits + CostAt(costs, GammaPlace(base, top), false);
}

namespace {

// What the parse needs of one stretch's costs, worked out once.
struct StretchTables {
  std::vector<float> offsetCost, lengthCost;  // by offset and length
  std::vector<std::uint32_t> byCost;           // offsets from the cheapest
  std::vector<std::uint32_t> rank;             // each offset's place in byCost
  double matchFlag = 0, literalFlag = 0, sameCost = 0;
  std::array<double, 256> characterCost{}, attributeCost{};
};

// A stretch whose cells reach at most reach cells back and whose matches end by the last cell.
StretchTables TablesOf(const Costs& costs, std::size_t reach, std::size_t longest) {
  StretchTables t;
  t.offsetCost.resize(reach + 1);
  t.lengthCost.resize(longest + 1);
  for (std::size_t o = 1; o <= reach; ++o) t.offsetCost[o] = static_cast<float>(GammaCost(costs, kOffsetCode, static_cast<std::uint32_t>(o)));
  for (std::size_t l = 1; l <= longest; ++l) t.lengthCost[l] = static_cast<float>(GammaCost(costs, kLengthCode, static_cast<std::uint32_t>(l)));
  // Offsets from the cheapest: for each length the first offset that reaches it is its best.
  t.byCost.resize(reach);
  std::iota(t.byCost.begin(), t.byCost.end(), 1u);
  std::stable_sort(t.byCost.begin(), t.byCost.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return t.offsetCost[a] < t.offsetCost[b]; });
  t.rank.assign(reach + 1, 0);
  for (std::size_t k = 0; k < t.byCost.size(); ++k) t.rank[t.byCost[k]] = static_cast<std::uint32_t>(k);
  t.matchFlag = CostAt(costs, kMatchFlag, true);
  t.literalFlag = CostAt(costs, kMatchFlag, false);
  t.sameCost = CostAt(costs, kSameAttribute, true);
  for (unsigned v = 0; v < 256; ++v) {
    t.characterCost[v] = TreeCost(costs, kCharacterTree, static_cast<std::uint8_t>(v));
    t.attributeCost[v] = CostAt(costs, kSameAttribute, false) + TreeCost(costs, kAttributeTree, static_cast<std::uint8_t>(v));
  }
  return t;
}

}  // namespace

std::vector<Token> Parse(std::span<const std::uint8_t> screen, const StretchCosts& costs, std::size_t window,
                         double* reckoned) {
  const std::size_t cells = screen.size() / kCellBytes;
  std::vector<std::uint16_t> cell(cells);
  for (std::size_t i = 0; i < cells; ++i) cell[i] = static_cast<std::uint16_t>(screen[2 * i] | screen[2 * i + 1] << 8);
  window = std::min(window, cells);
  const std::size_t stretchCells = std::max<std::size_t>(costs.cells, 1);
  std::vector<StretchTables> stretches;
  for (std::size_t s = 0; s < costs.costs.size(); ++s) {
    const std::size_t first = s * stretchCells;
    const bool last = s + 1 == costs.costs.size();
    const std::size_t end = last ? cells : std::min(cells, first + stretchCells);
    if (first >= cells && s > 0) break;
    stretches.push_back(TablesOf(costs.costs[s], std::min(window, end), cells - std::min(first, cells)));
  }
  auto stretchAt = [&](std::size_t i) -> const StretchTables& {
    return stretches[std::min(stretches.size() - 1, i / stretchCells)];
  };

  // For each cell the cells before it that hold the same character and attribute, nearest
  // first: only they can start a match. In a blank area they are many, and the nearest 768 give
  // the runs that matter (on the real screens all but 4 bytes in 9258, in two thirds of the time).
  constexpr std::size_t kMostEqualCells = 768;
  std::vector<std::int32_t> previousSame(cells, -1);
  {
    std::vector<std::int32_t> last(65536, -1);
    for (std::size_t i = 0; i < cells; ++i) {
      previousSame[i] = last[cell[i]];
      last[cell[i]] = static_cast<std::int32_t>(i);
    }
  }

  // best[i]: the bits from cell i to the end, the end code included.
  std::vector<double> best(cells + 1);
  std::vector<Token> choice(cells);
  const std::size_t lastStretch = std::min(stretches.size() - 1, cells / stretchCells);
  best[cells] = stretches[lastStretch].matchFlag + GammaCost(costs.costs[lastStretch], kOffsetCode, kEndOffset);
  // For offset o, run[o] is how many cells from seen[o] on equal the cells o back; an offset is
  // seen at cell i exactly when cell i equals the cell o back, so a run goes on from i + 1.
  std::vector<std::int64_t> seen(window + 1, -1);
  std::vector<std::uint32_t> run(window + 1, 0);
  // cheapest[l]: of the offsets whose run is l, the first in order of cost (its rank), then of
  // those whose run is l or longer.
  constexpr std::uint32_t kNone = UINT32_MAX;
  std::vector<std::uint32_t> cheapest(cells + 1, kNone);
  for (std::size_t i = cells; i-- > 0;) {
    const StretchTables& t = stretchAt(i);
    const auto at = static_cast<std::int64_t>(i);
    std::uint32_t longestRun = 0;
    std::size_t walked = 0;
    for (std::int32_t j = previousSame[i]; j >= 0 && i - static_cast<std::size_t>(j) <= window && walked++ < kMostEqualCells;
         j = previousSame[static_cast<std::size_t>(j)]) {
      const std::size_t o = i - static_cast<std::size_t>(j);
      run[o] = seen[o] == at + 1 ? run[o] + 1 : 1;
      seen[o] = at;
      cheapest[run[o]] = std::min(cheapest[run[o]], t.rank[o]);
      longestRun = std::max(longestRun, run[o]);
    }
    const std::uint8_t attribute = screen[2 * i + 1];
    const bool same = i > 0 && attribute == screen[2 * i - 1];
    best[i] = t.literalFlag + t.characterCost[screen[2 * i]] + (same ? t.sameCost : t.attributeCost[attribute]) + best[i + 1];
    choice[i] = Token{};
    // Each length with the cheapest offset that reaches it.
    std::uint32_t first = kNone;
    for (std::uint32_t l = longestRun; l >= 1; --l) {
      first = std::min(first, cheapest[l]);
      cheapest[l] = kNone;
      const std::uint32_t o = t.byCost[first];
      const double bits = t.matchFlag + t.offsetCost[o] + t.lengthCost[l] + best[i + l];
      if (bits < best[i]) {
        best[i] = bits;
        choice[i] = Token{o, l};
      }
    }
  }
  if (reckoned != nullptr) *reckoned = best[0];
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < cells; i += choice[i].length) tokens.push_back(choice[i]);
  return tokens;
}

}  // namespace screen_adaptive
