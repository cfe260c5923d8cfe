// --same-look: colours that no one can see, rewritten so that the screen packs smaller while it
// looks the same, pixel for pixel and in both blink phases, in text mode 3 with the VGA font.
// A blank glyph (20h, 00h, FFh) has no foreground pixels, so its foreground is free, and so is
// its bit 7 when bit 7 blinks; a full block (DBh, whose ninth column repeats its eighth) shows no
// background, so its background is free, except that a blinking full block shows its background
// in the blink's off phase and keeps it. When bit 7 is a bright background (iCE colours) it is a
// background bit: free under a full block, kept under a blank. A screen or a taller piece of
// 160-byte rows. Memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "layout.h"
#include "screen_source.h"

namespace scrpack {

// The attribute bits of a cell whose value shows on the screen: 0FFh for every glyph but the
// blank ones and the full block.
std::uint8_t VisibleAttributeBits(std::uint8_t character, std::uint8_t attribute, bool brightBackgrounds);

struct SameLook {
  std::vector<std::uint8_t> screen;  // the rewritten screen (the original when nothing pays)
  std::size_t changedCells = 0;  // cells whose attribute differs from the original's
  std::size_t cellsWithFreeBits = 0;
  std::size_t wholeBefore = 0;   // the whole of the layout scrpack would choose, on the original
  std::size_t wholeAfter = 0;    // and on the rewritten screen (0: the layout asked for fits neither)
};

// Tries a few ways of filling the free bits (the cell before's attribute, the commonest
// attribute that agrees) and keeps the one whose chosen whole is smallest, or the original
// screen when none packs smaller. layout: the one asked for, or none for the smallest that fits.
SameLook FindSameLook(std::span<const std::uint8_t> screen, bool brightBackgrounds, std::optional<Layout> layout);

// The report's line: what --same-look changed and saved (asked), or what it would save (none
// when it would save nothing).
std::string SameLookLine(const SameLook& look, bool asked, bool brightBackgrounds);

}  // namespace scrpack
