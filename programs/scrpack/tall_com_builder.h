// The bytes of BASE.COM for a piece taller than the screen: the scrolling viewer
// (tall_viewer.asm), then what BASE.inc assembles to.
// Memory only.
#pragma once

#include <cstdint>
#include <vector>

#include "layout_packer.h"

namespace scrpack {

struct TallViewerOptions {
  bool noBlink = false;  // attribute bit 7 as bright background
  int scroll = 0;        // rows a second of the scroll by itself; 0: none
};

// result: a layout of the piece's rows (its streams' counts add up to rows * 160).
std::vector<std::uint8_t> TallViewerProgram(const LayoutResult& result, const TallViewerOptions& options);

}  // namespace scrpack
