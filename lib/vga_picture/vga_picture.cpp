// The palette entries a picture uses and its palette for the VGA DAC (see header).
#include "vga_picture.h"

namespace vga_picture {

// A bit for each index that occurs, however often; 8-bit indices always fit the 256 bits.
std::bitset<256> UsedEntries(const Picture& picture) {
  std::bitset<256> used;
  for (const std::uint8_t index : picture.pixels) used.set(index);
  return used;
}

std::array<std::uint8_t, 768> DacPalette(const Picture& picture) {
  std::array<std::uint8_t, 768> dac{};
  for (std::size_t at = 0; at < dac.size(); ++at) dac[at] = static_cast<std::uint8_t>(picture.palette[at] >> 2);
  return dac;
}

std::uint8_t ShownValue(std::uint8_t dacValue) {
  // Adding 31, just under half of 63, rounds to nearest: 15h gives (5355 + 31) / 63 = 85, or 55h.
  return static_cast<std::uint8_t>((dacValue * 255 + 31) / 63);
}

// Unused entries are skipped, so their low bits do not count.
bool LosesBitsInDac(const Picture& picture) {
  const std::bitset<256> used = UsedEntries(picture);
  for (std::size_t entry = 0; entry < 256; ++entry)
    for (std::size_t component = 0; used[entry] && component < 3; ++component)
      if ((picture.palette[3 * entry + component] & 3) != 0) return true;
  return false;
}

}  // namespace vga_picture
