// What the parameters of "ESC [ ... m" do to a text attribute. Every one of
// them keeps some bits of the attribute and sets others, and two such steps
// in a row are again one such step, so a sequence of any length comes down
// to one keep mask and one set of bits, folded in parameter by parameter.
// That lets the parser keep no list of parameters.
#pragma once

#include <cstdint>

namespace dos_console {

// attribute becomes (attribute & keep) | set.
struct RenditionChange {
  std::uint8_t keep = 0xFF;
  std::uint8_t set = 0x00;
};

// The change after this one followed by parameter p: 0 sets 07h, 1 bright,
// 5 blink, 7 sets 70h, 30..37 foreground, 40..47 background (ANSI colour
// order to PC colour numbers); every other value changes nothing.
RenditionChange AddRenditionParameter(RenditionChange change, std::uint16_t p);

std::uint8_t ApplyRenditionChange(std::uint8_t attribute, RenditionChange change);

} // namespace dos_console
