// demo_screen: the 4000-byte text screen (80x25 cells, character then attribute) that
// the demo shows until scrgrab captures samples/scrgrab-demo.ans; 12 distinct bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace unpack86 {

std::vector<std::uint8_t> makeDemoScreen();

}  // namespace unpack86
