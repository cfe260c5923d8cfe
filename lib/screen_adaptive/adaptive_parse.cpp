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

Costs StartCosts() {
  Costs costs;
  for (auto& entry : costs.bit) entry = {1.0f, 1.0f};
  return costs;
}

Costs CostsOf(std::span<const Decision> decisions) {
  // Each place's chance of a 1 from its counts, pulled a little toward even odds, so that a
  // place seen rarely (or never) stays cheap enough to be tried again.
  std::array<std::array<double, 2>, kTableBytes> counts{};
  for (const Decision& decision : decisions) counts[decision.entry][decision.bit ? 1 : 0] += 1;
  Costs costs;
  for (std::size_t entry = 0; entry < kTableBytes; ++entry) {
    const double ones = counts[entry][1] + 0.4;
    const double all = counts[entry][0] + counts[entry][1] + 0.8;
    // The coder's probabilities stay within 7/256 and 248/256.
    const double p = std::clamp(ones / all, 7.0 / 256, 248.0 / 256);
    costs.bit[entry] = {static_cast<float>(-std::log2(1 - p)), static_cast<float>(-std::log2(p))};
  }
  return costs;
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

std::vector<Token> Parse(std::span<const std::uint8_t> screen, const Costs& costs, std::size_t window,
                         double* reckoned) {
  const std::size_t cells = screen.size() / kCellBytes;
  std::vector<std::uint16_t> cell(cells);
  for (std::size_t i = 0; i < cells; ++i) cell[i] = static_cast<std::uint16_t>(screen[2 * i] | screen[2 * i + 1] << 8);
  window = std::min(window, cells);

  std::vector<double> offsetCost(window + 1), lengthCost(cells + 1);
  for (std::size_t o = 1; o <= window; ++o) offsetCost[o] = GammaCost(costs, kOffsetCode, static_cast<std::uint32_t>(o));
  for (std::size_t l = 1; l <= cells; ++l) lengthCost[l] = GammaCost(costs, kLengthCode, static_cast<std::uint32_t>(l));
  // Offsets from the cheapest: for each length the first offset that reaches it is its best.
  std::vector<std::uint32_t> byCost(window);
  std::iota(byCost.begin(), byCost.end(), 1u);
  std::stable_sort(byCost.begin(), byCost.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return offsetCost[a] < offsetCost[b]; });

  const double matchFlag = CostAt(costs, kMatchFlag, true);
  const double literalFlag = CostAt(costs, kMatchFlag, false);
  std::array<double, 256> characterCost{}, attributeCost{};
  for (unsigned v = 0; v < 256; ++v) {
    characterCost[v] = TreeCost(costs, kCharacterTree, static_cast<std::uint8_t>(v));
    attributeCost[v] = CostAt(costs, kSameAttribute, false) + TreeCost(costs, kAttributeTree, static_cast<std::uint8_t>(v));
  }
  const double sameCost = CostAt(costs, kSameAttribute, true);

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
  std::vector<std::uint32_t> rank(window + 1, 0);
  for (std::size_t k = 0; k < byCost.size(); ++k) rank[byCost[k]] = static_cast<std::uint32_t>(k);

  // best[i]: the bits from cell i to the end, the end code included.
  std::vector<double> best(cells + 1);
  std::vector<Token> choice(cells);
  best[cells] = matchFlag + GammaCost(costs, kOffsetCode, kEndOffset);
  // For offset o, run[o] is how many cells from seen[o] on equal the cells o back; an offset is
  // seen at cell i exactly when cell i equals the cell o back, so a run goes on from i + 1.
  std::vector<std::int64_t> seen(window + 1, -1);
  std::vector<std::uint32_t> run(window + 1, 0);
  // cheapest[l]: of the offsets whose run is l, the first in order of cost (its rank), then of
  // those whose run is l or longer.
  constexpr std::uint32_t kNone = UINT32_MAX;
  std::vector<std::uint32_t> cheapest(cells + 1, kNone);
  for (std::size_t i = cells; i-- > 0;) {
    const auto at = static_cast<std::int64_t>(i);
    std::uint32_t longestRun = 0;
    std::size_t walked = 0;
    for (std::int32_t j = previousSame[i]; j >= 0 && i - static_cast<std::size_t>(j) <= window && walked++ < kMostEqualCells;
         j = previousSame[static_cast<std::size_t>(j)]) {
      const std::size_t o = i - static_cast<std::size_t>(j);
      run[o] = seen[o] == at + 1 ? run[o] + 1 : 1;
      seen[o] = at;
      cheapest[run[o]] = std::min(cheapest[run[o]], rank[o]);
      longestRun = std::max(longestRun, run[o]);
    }
    const std::uint8_t attribute = screen[2 * i + 1];
    const bool same = i > 0 && attribute == screen[2 * i - 1];
    best[i] = literalFlag + characterCost[screen[2 * i]] + (same ? sameCost : attributeCost[attribute]) + best[i + 1];
    choice[i] = Token{};
    // Each length with the cheapest offset that reaches it.
    std::uint32_t first = kNone;
    for (std::uint32_t l = longestRun; l >= 1; --l) {
      first = std::min(first, cheapest[l]);
      cheapest[l] = kNone;
      const std::uint32_t o = byCost[first];
      const double bits = matchFlag + offsetCost[o] + lengthCost[l] + best[i + l];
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
