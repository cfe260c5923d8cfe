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

  // best[i]: the bits from cell i to the end, the end code included.
  std::vector<double> best(cells + 1);
  std::vector<Token> choice(cells);
  best[cells] = matchFlag + GammaCost(costs, kOffsetCode, kEndOffset);
  // run[o]: how many cells from i on equal the cells o back (cells i + k and i + k - o).
  std::vector<std::uint32_t> run(window + 1, 0);
  for (std::size_t i = cells; i-- > 0;) {
    for (std::size_t o = 1; o <= std::min(window, i); ++o) run[o] = cell[i] == cell[i - o] ? run[o] + 1 : 0;
    const std::uint8_t attribute = screen[2 * i + 1];
    const bool same = i > 0 && attribute == screen[2 * i - 1];
    best[i] = literalFlag + characterCost[screen[2 * i]] + (same ? sameCost : attributeCost[attribute]) + best[i + 1];
    choice[i] = Token{};
    std::uint32_t reached = 0;
    const std::uint32_t longest = static_cast<std::uint32_t>(cells - i);
    for (const std::uint32_t o : byCost) {
      if (o > i || run[o] <= reached) continue;
      const double base = matchFlag + offsetCost[o];
      for (std::uint32_t l = reached + 1; l <= run[o]; ++l) {
        const double bits = base + lengthCost[l] + best[i + l];
        if (bits < best[i]) {
          best[i] = bits;
          choice[i] = Token{o, l};
        }
      }
      reached = run[o];
      if (reached == longest) break;
    }
  }
  if (reckoned != nullptr) *reckoned = best[0];
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < cells; i += choice[i].length) tokens.push_back(choice[i]);
  return tokens;
}

}  // namespace screen_adaptive
