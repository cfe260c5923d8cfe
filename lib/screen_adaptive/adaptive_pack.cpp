// Packing a screen into an adaptive screen stream: parse, code, and parse again under the
// costs the coding showed, keeping the shortest stream.
#include "adaptive_pack.h"

namespace screen_adaptive {
namespace {

// Offsets reach every cell of the piece: in a set of screens the pieces four or more screens
// back are still matched (16 real screens one under the other: 4 % smaller than with 4096 cells
// in reach, no smaller with a bound anywhere from 8192 cells on).
constexpr std::size_t kWindow = kMaxScreenBytes / kCellBytes;
// The parses tried: a screen gains a little from each of ten (0.4 % from six to sixteen), and so
// does a tall piece (1 % from four to ten on 400 rows, about 70 ms a parse).
constexpr int kMostParses = 10;
// A screen whose parses stop gaining is done after three in a row.
constexpr int kMostFruitless = 3;

struct Coder {
  Table table = StartTable();
  std::vector<Decision> decisions;
  std::vector<std::uint32_t>* cells = nullptr;  // the cell of each decision, when asked
  std::uint32_t cell = 0;                       // the cell the token being coded starts at

  void Code(std::size_t entry, bool bit) {
    std::uint8_t& probability = table[entry];
    decisions.push_back(Decision{static_cast<std::uint16_t>(entry), probability, bit});
    if (cells != nullptr) cells->push_back(cell);
    probability = Moved(probability, bit);
  }
  void Tree(std::size_t base, std::uint8_t value) {
    unsigned node = 1;
    for (int k = 7; k >= 0; --k) {
      const bool bit = (value >> k & 1) != 0;
      Code(base + node, bit);
      node = node * 2 + (bit ? 1u : 0u);
    }
  }
  void Gamma(std::size_t base, std::uint32_t value) {
    int top = 31;
    while ((value >> top & 1u) == 0) --top;
    for (int k = 0; k < top; ++k) {
      Code(GammaPlace(base, k), true);
      Code(GammaPlace(base, k) + 1, (value >> (top - 1 - k) & 1u) != 0);
    }
    Code(GammaPlace(base, top), false);
  }
};

double IdealBits(std::span<const Decision> decisions) {
  double bits = 0;
  for (const Decision& decision : decisions) bits += BitCost(decision.probability, decision.bit);
  return bits;
}

std::vector<std::uint8_t> StreamOf(std::span<const Decision> decisions) {
  std::vector<BitRecord> bits;
  bits.reserve(decisions.size());
  for (const Decision& decision : decisions) bits.push_back(BitRecord{decision.probability, decision.bit});
  return EncodeBits(bits);
}

// The next parse after an even one is reckoned with each stretch's own costs, after an odd one
// with the whole screen's: on a set of screens the stretches' win (2.5 %), on a small screen the
// whole's now and then, and taking turns gives each screen the better of the two (20 of 21 real
// and sample screens as small or smaller than with the whole's costs alone, in as many parses).
std::size_t StretchAfter(int parse) { return parse % 2 == 0 ? kStretchCells : kMaxScreenBytes / kCellBytes; }

}  // namespace

bool IsScreenSize(std::size_t bytes) { return bytes > 0 && bytes % kRowBytes == 0 && bytes <= kMaxScreenBytes; }

std::vector<Decision> CodeTokens(std::span<const std::uint8_t> screen, std::span<const Token> tokens,
                                 std::vector<std::uint32_t>* cells) {
  Coder coder;
  coder.cells = cells;
  if (cells != nullptr) cells->clear();
  std::size_t cell = 0;
  for (const Token& token : tokens) {
    coder.cell = static_cast<std::uint32_t>(cell);
    if (token.offset == 0) {
      coder.Code(kMatchFlag, false);
      coder.Tree(kCharacterTree, screen[2 * cell]);
      const std::uint8_t attribute = screen[2 * cell + 1];
      const bool same = cell > 0 && attribute == screen[2 * cell - 1];
      coder.Code(kSameAttribute, same);
      if (!same) coder.Tree(kAttributeTree, attribute);
      ++cell;
    } else {
      coder.Code(kMatchFlag, true);
      coder.Gamma(kOffsetCode, token.offset);
      coder.Gamma(kLengthCode, token.length);
      cell += token.length;
    }
  }
  coder.cell = static_cast<std::uint32_t>(cell);
  coder.Code(kMatchFlag, true);
  coder.Gamma(kOffsetCode, kEndOffset);
  return std::move(coder.decisions);
}

PackedScreen PackScreen(std::span<const std::uint8_t> screen) {
  PackedScreen packed;
  if (!IsScreenSize(screen.size())) return packed;
  StretchCosts costs = StartCosts();
  std::vector<std::uint32_t> cells;
  int fruitless = 0;  // parses in a row that gained nothing
  for (int parse = 0; parse < kMostParses && fruitless < kMostFruitless; ++parse) {
    double reckoned = 0;
    std::vector<Token> tokens = Parse(screen, costs, kWindow, &reckoned);
    const std::vector<Decision> decisions = CodeTokens(screen, tokens, &cells);
    std::vector<std::uint8_t> stream = StreamOf(decisions);
    ++packed.parses;
    // A parse that does not gain may still lead to one that does: its costs go on.
    if (packed.ok && stream.size() >= packed.stream.size()) {
      costs = CostsOf(decisions, cells, StretchAfter(parse));
      ++fruitless;
      continue;
    }
    fruitless = 0;
    packed.ok = true;
    packed.stream = std::move(stream);
    packed.tokens = std::move(tokens);
    packed.reckonedBits = reckoned;
    packed.idealBits = IdealBits(decisions);
    packed.decisions = decisions.size();
    costs = CostsOf(decisions, cells, StretchAfter(parse));
  }
  return packed;
}

}  // namespace screen_adaptive
