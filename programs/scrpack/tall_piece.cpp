// A piece taller than the screen, packed and reported (see header).
#include "tall_piece.h"

#include <cstdio>

namespace scrpack {

// The list keeps one result for each entry of kLayouts, in that order, including those that do not
// fit.
std::vector<LayoutResult> PackTallLayouts(std::span<const std::uint8_t> rows) {
  std::vector<LayoutResult> results;
  for (const Layout layout : kLayouts) {
    LayoutResult r = PackLayout(layout, rows);
    // A layout that PackLayout already refused keeps its own reason. The limit itself still fits:
    // 64000 bytes pass, 64001 do not.
    if (r.fits && r.WholeBytes() > kLargestTallWhole) {
      r.whyNot = std::to_string(r.WholeBytes()) + " bytes packed, more than the " + std::to_string(kLargestTallWhole) +
                 " a segment holds beside an intro's code";
      r.fits = false;
    }
    results.push_back(std::move(r));
  }
  return results;
}

std::string TallInputLines(const InputFacts& input, const TallScreen& piece) {
  const std::size_t rows = piece.rows;
  // The notes go in as they are, so they must be empty or end in a newline, or the "piece:" line
  // would run on from them.
  std::string text =
      "input: " + input.name + ", " + std::string(InputKindText(input.kind)) + " (" + input.kindReason + ")\n" + input.notes;
  // Both row numbers are inclusive: firstRow 10 with 50 rows gives "rows 10 to 59".
  if (piece.shownRows > 0)
    return text + "piece: " + std::to_string(rows) + " rows, rows " + std::to_string(piece.firstRow) + " to " +
           std::to_string(piece.firstRow + rows - 1) + " of the " + std::to_string(piece.shownRows) +
           " the display showed (oldest first)\n";
  // The subtraction is unsigned, so a piece reaching this line needs at least kScreenRows rows.
  return text + "piece: " + std::to_string(rows) + " rows (" + std::to_string(rows - kScreenRows) +
         " scrolled off the top, oldest first, then the 25 of the final screen)\n";
}

std::string TallChoiceLines(const LayoutResult& chosen, bool forced, std::size_t pieceBytes) {
  char share[32];
  // pieceBytes must not be zero; 4000 bytes packed from 16000 give "25.0 %".
  std::snprintf(share, sizeof share, "%.1f %%",
                100.0 * static_cast<double>(chosen.WholeBytes()) / static_cast<double>(pieceBytes));
  return "chosen: " + std::string(LayoutName(chosen.layout)) +
         (forced ? " (as asked)\n" : " (the smallest that fits)\n") + "size: " + std::to_string(chosen.dataBytes) +
         " bytes of data + " + std::to_string(chosen.unpackerBytes) + " bytes of unpacker = " +
         std::to_string(chosen.WholeBytes()) + " bytes, " + share + " of " + std::to_string(pieceBytes) + "\n";
}

}  // namespace scrpack
