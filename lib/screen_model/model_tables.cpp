// The model's tables (see header), computed once, in the routine's order and arithmetic.
#include "model_tables.h"

namespace screen_model {
namespace {

ModelTables Build() {
  ModelTables t;
  // The logit of p/4096 as 256 times a difference of harmonic sums, summed out from p = 2048
  // with 8 fraction bits: step i adds 65535/(2048+i) + 65535/(2049-i) and gives p = 2048 + i
  // its value and p = 2048 - i the value negated (the last step's 2048 + i is no p).
  std::uint32_t acc = 0;
  for (std::uint32_t i = 0; i <= 2048; ++i) {
    acc += 65535u / (2048 + i) + 65535u / (2049 - i);
    const auto v = static_cast<std::int16_t>((acc >> 8) * 8);
    if (i < 2048) t.stretch[2048 + i] = v;
    t.stretch[2048 - i] = static_cast<std::int16_t>(-v);
  }
  // squash[x + 2048]: the first p from 1 whose stretch reaches 8x, at most 4095.
  std::uint32_t p = 1;
  for (int i = 0; i < 4096; ++i) {
    const int x8 = (i - kSquashBias) * 8;
    while (p < 4095 && t.stretch[p] < x8) ++p;
    t.squash[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(p);
  }
  for (std::uint32_t n = 0; n < 16; ++n) {
    const std::uint32_t next = n < 15 ? n + 1 : 15;
    t.next[n] = static_cast<std::uint8_t>(next);
    t.rate[n] = static_cast<std::uint16_t>(131072u / (2 * next + 1));
  }
  return t;
}

}  // namespace

const ModelTables& Tables() {
  static const ModelTables tables = Build();
  return tables;
}

}  // namespace screen_model
