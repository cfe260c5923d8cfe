// The model's tables (see header), computed once, in the routine's order and arithmetic.
#include "model_tables.h"

namespace screen_model {
namespace {

ModelTables Build() {
  ModelTables t;
  // squash: 1/2 e^(x/256) below x = 0 and 1 - 1/2 e^(-x/256) above, from a 24-bit q = 2^23 that
  // loses 1/256 of itself per step, kept within 1..4095 (x = 0 takes the upper half's value);
  // stretch inverts it: the first x whose squash reaches p, found by x = 2047 (squash 4095).
  std::uint32_t q = 0x800000;
  for (int x = 0; x <= 2048; ++x) {
    t.squash[static_cast<std::size_t>(kSquashBias - x)] = static_cast<std::uint16_t>((q >> 12) + 1);
    if (x < 2048) t.squash[static_cast<std::size_t>(kSquashBias + x)] = static_cast<std::uint16_t>(4095 - (q >> 12));
    q -= q >> 8;
  }
  int x = -kSquashBias;
  for (std::uint32_t p = 0; p < 4096; ++p) {
    while (t.squash[static_cast<std::size_t>(x + kSquashBias)] < p) ++x;
    t.stretch[p] = static_cast<std::int16_t>(8 * x);
  }
  return t;
}

}  // namespace

const ModelTables& Tables() {
  static const ModelTables tables = Build();
  return tables;
}

}  // namespace screen_model
