// The bytes of BASE.COM for a set, several pieces packed as one stream of their rows stacked:
// the art-pack viewer (set_viewer.asm), what BASE.inc assembles to, then the table of the pieces.
// Memory only.
#pragma once

#include <cstdint>
#include <vector>

#include "layout_packer.h"

namespace scrpack {

struct SetViewerPiece {
  int rows = 25;         // 25 or more
  bool noBlink = false;  // attribute bit 7 as bright background while the piece is shown
};

// result: a layout of all the pieces' rows stacked, the first piece's top row first (its streams'
// counts add up to rows * 160, as a tall piece's of the summed rows). pieces: in the order they
// are stacked. Empty when the pieces do not make up the result's rows: none, one under 25 rows,
// more than 400 in all (64000 bytes, the segment the rows go to), or another sum than the result's.
std::vector<std::uint8_t> SetViewerProgram(const LayoutResult& result, const std::vector<SetViewerPiece>& pieces);

}  // namespace scrpack
