// A piece taller than the screen (--rows all): its rows packed in every layout (each takes any
// number of whole rows; the varnox ones fit as they fit a screen), and the report's lines of it.
// Memory only, text only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "layout_packer.h"
#include "scrpack_report.h"

namespace scrpack {

// The most a tall piece may pack to (data and unpacker): the routine reads it through one
// segment, and the viewer .COM holds it with its own code and stack.
inline constexpr std::size_t kLargestTallWhole = 64000;

// Every layout in the report's order; one that packs to more than kLargestTallWhole does not fit.
std::vector<LayoutResult> PackTallLayouts(std::span<const std::uint8_t> rows);

// "input: ..." and "piece: N rows (M scrolled off the top, oldest first, then the 25 of the
// final screen)", or for a part of the rows which of them it is.
std::string TallInputLines(const InputFacts& input, const TallScreen& piece);
// The chosen layout and its size against the piece's bytes.
std::string TallChoiceLines(const LayoutResult& chosen, bool forced, std::size_t pieceBytes);

}  // namespace scrpack
