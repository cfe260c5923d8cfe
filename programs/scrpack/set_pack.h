// A set of pieces (screens, and pieces taller than the screen) packed as one stream that one
// call unpacks, the pieces stacked top row first in the order given, so that each is coded with
// the pieces before it in reach: what each piece would cost alone, what the pieces would cost as
// separate includes sharing their routines, and the report's and the .inc's lines of the set.
// Memory only, text only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "layout_packer.h"

namespace scrpack {

// The most a set may hold: 400 rows, 16 screens, which the routines write through one segment.
inline constexpr std::size_t kLargestSetBytes = 64000;
inline constexpr std::size_t kSetRowBytes = 160;

struct SetPiece {
  std::string name;                 // its input, as the report names it
  std::string inputLine;            // what it was taken for: "ANSI art (by its extension .ans)"
  std::string notes;                // the input's "note: ..." lines
  std::size_t firstRow = 0;         // its first row in the set, from 0
  std::size_t rows = 0;             // 25, or a taller piece's
  bool brightBackgrounds = false;   // the viewer shows it with bright backgrounds (iCE colours)
  LayoutResult alone;               // the piece packed alone, in the layout the default would choose
};

// The piece's rows packed alone in every layout, and the default's choice of them (a layout
// that fits, within the default's time, the smallest whole): what the piece alone would cost.
LayoutResult PackAlone(std::span<const std::uint8_t> rows);

// The pieces as separate includes of one intro: each piece's data and call code, and each
// routine they use once.
std::size_t SeparateWhole(std::span<const SetPiece> pieces);

// "set: N pieces, R rows (B bytes)" and a line for each piece, with its notes.
std::string SetPieceLines(std::span<const SetPiece> pieces);
// The chosen layout and its whole against the set's bytes and against the separate includes.
std::string SetChoiceLines(const LayoutResult& chosen, bool forced, std::span<const SetPiece> pieces);
// The .inc's lines of the set: how many pieces, and each one's first row, rows and offset.
std::string SetIncludeLines(const std::string& label, std::span<const SetPiece> pieces);

}  // namespace scrpack
