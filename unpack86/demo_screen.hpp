// demo_screen: the 4000-byte text screen (80x25 cells, character then attribute) that
// the demo shows until scrgrab captures samples/scrgrab-demo.ans (at most 12 distinct
// bytes), and its listing in the IMAGE.ASM form that scrgrab writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace unpack86 {

std::vector<std::uint8_t> makeDemoScreen();

// The screen bytes as IMAGE.ASM: an empty line, then lines of a tab, "db", a tab and 16
// values such as 0B0h joined by commas, each line ended by CR LF. NASM assembles it
// (-f bin) back into the bytes.
std::string toImageListing(const std::vector<std::uint8_t>& screen);

}  // namespace unpack86
