// The packer (see header): the model's probabilities through a carry-propagating range coder
// whose 16-bit range and bitwise renormalisation are the routine's decoder mirrored.
#include "model_pack.h"

#include <cmath>

#include "screen_model.h"

namespace screen_model {
namespace {

struct Coder {
  std::vector<std::uint8_t> bits;  // one per element while coding
  std::uint32_t low = 0;           // the interval's start below the bits out, 16 bits + a carry
  std::uint32_t range = 0xFFFF;

  void Carry() {
    for (std::size_t i = bits.size(); i-- > 0;) {
      if (bits[i] == 0) {
        bits[i] = 1;
        return;
      }
      bits[i] = 0;
    }
  }
  // p: the probability of a 1, in 1/4096; a 1 takes the low part of the range.
  void Code(unsigned bit, std::uint16_t p) {
    const std::uint32_t bound = (range * (std::uint32_t{p} << 4)) >> 16;
    if (bit) {
      range = bound;
    } else {
      low += bound;
      range -= bound;
      if (low >= 0x10000) {
        Carry();
        low -= 0x10000;
      }
    }
    while (range < 0x8000) {
      range <<= 1;
      bits.push_back(static_cast<std::uint8_t>((low >> 15) & 1));
      low = (low << 1) & 0xFFFF;
    }
  }
  // The decoder holds 16 bits beyond the last renormalisation: they are low's, so its code is 0.
  void Finish(std::vector<std::uint8_t>& out) {
    for (int i = 15; i >= 0; --i) bits.push_back(static_cast<std::uint8_t>((low >> i) & 1));
    std::uint8_t byte = 0;
    for (std::size_t i = 0; i < bits.size(); ++i) {
      byte = static_cast<std::uint8_t>(byte << 1 | bits[i]);
      if (i % 8 == 7) {
        out.push_back(byte);
        byte = 0;
      }
    }
    if (bits.size() % 8 != 0) out.push_back(static_cast<std::uint8_t>(byte << (8 - bits.size() % 8)));
  }
};

}  // namespace

PackedScreen PackScreen(std::span<const std::uint8_t> screen) {
  PackedScreen out;
  if (!IsScreenSize(screen.size())) return out;
  out.stream = {static_cast<std::uint8_t>(screen.size() & 0xFF), static_cast<std::uint8_t>(screen.size() >> 8)};
  Model model = NewModel();
  Coder coder;
  for (std::size_t plane = 0; plane < 2; ++plane) {
    for (std::size_t at = 1 - plane; at < screen.size(); at += 2) {
      BeginByte(model, screen, at, plane);
      unsigned c0 = 1;
      for (unsigned k = 0; k < 8; ++k) {
        const unsigned bit = (unsigned{screen[at]} >> (7 - k)) & 1u;
        const std::uint16_t p = Predict(model, plane, k, c0);
        out.idealBits -= std::log2((bit ? p : 4096 - p) / 4096.0);
        coder.Code(bit, p);
        Update(model, p, bit);
        c0 = c0 << 1 | bit;
      }
    }
  }
  coder.Finish(out.stream);
  out.ok = true;
  return out;
}

}  // namespace screen_model
