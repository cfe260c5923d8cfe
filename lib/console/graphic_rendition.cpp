// What the parameters of "ESC [ ... m" do to a text attribute (see header).
#include "graphic_rendition.h"

#include <array>

namespace dos_console {

namespace {

// The single step of one parameter, or nothing for a value without meaning.
RenditionChange StepOf(std::uint16_t p) {
  // ANSI colour order black, red, green, yellow, blue, magenta, cyan, white
  // as PC colour numbers.
  static constexpr std::array<std::uint8_t, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};
  if (p == 0) {
    return {0x00, 0x07};
  }
  if (p == 1) {
    return {0xFF, 0x08};
  }
  if (p == 5) {
    return {0xFF, 0x80};
  }
  if (p == 7) {
    return {0x00, 0x70};
  }
  if (p >= 30 && p <= 37) {
    return {0xF8, kPcColour[p - 30u]};
  }
  if (p >= 40 && p <= 47) {
    return {0x8F, static_cast<std::uint8_t>(kPcColour[p - 40u] << 4)};
  }
  return {};
}

} // namespace

RenditionChange AddRenditionParameter(RenditionChange change, std::uint16_t p) {
  // ((a & k1) | s1) & k2 | s2  ==  (a & (k1 & k2)) | ((s1 & k2) | s2)
  const RenditionChange step = StepOf(p);
  return {static_cast<std::uint8_t>(change.keep & step.keep),
          static_cast<std::uint8_t>((change.set & step.keep) | step.set)};
}

std::uint8_t ApplyRenditionChange(std::uint8_t attribute, RenditionChange change) {
  return static_cast<std::uint8_t>((attribute & change.keep) | change.set);
}

} // namespace dos_console
