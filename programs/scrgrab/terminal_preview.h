// The picture of the emulated screen for a real terminal: each cell's
// character as the UTF-8 form of its code page 437 glyph, its attribute as
// the 16 colours (bit 7 as blink, or as a bright background for iCE-colour art), colours reset at the end of every row,
// and the cursor left on the line below the picture. A terminal smaller than
// the screen gets the part that fits, its rows never wrapped; one that takes
// no colours gets the glyphs alone, without any escape code.
#pragma once

#include <cstdint>
#include <string>

#include "cp437_glyphs.h"
#include "text_screen.h"

namespace scrgrab {

// scrgrab shows its files on the console library's screen and speaks of its cells, cursor and
// attributes as its own.
using namespace dos_console;

// "ESC[0;...m" selecting the colours and blink of a PC text attribute; with iceColours, bit 7
// selects the bright background instead of blinking.
std::string AttributeSelection(std::uint8_t attribute, bool iceColours = false);

// The part of the screen a terminal is given: the first columns of the first rows.
struct PreviewArea {
  int columns = kScreenColumns;
  int rows = kScreenRows;
  bool colour = true;
  bool iceColours = false; // attribute bit 7 is a bright background (the art's SAUCE record asks)
};

// The area for a terminal of this size (0: unknown, taken as large enough).
PreviewArea FitPreview(int terminalColumns, int terminalLines, bool colour);
bool PreviewIsCut(const PreviewArea& area);

// The rows of the area as terminal text.
std::string DrawScreenPreview(const TextScreen& screen, const PreviewArea& area = {});

} // namespace scrgrab
