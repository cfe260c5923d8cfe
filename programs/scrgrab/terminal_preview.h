// The picture of the emulated screen for a real terminal: each cell's
// character as the UTF-8 form of its code page 437 glyph, its attribute as
// the 16 colours (bit 7 as blink), colours reset at the end of every row,
// and the cursor left on the line below the picture.
#pragma once

#include <cstdint>
#include <string>

#include "text_screen.h"

namespace scrgrab {

// The Unicode code point of a code page 437 glyph as the PC text screen shows it.
char32_t Cp437CodePoint(std::uint8_t character);

void AppendUtf8(std::string& out, char32_t codePoint);

// "ESC[0;...m" selecting the colours and blink of a PC text attribute.
std::string AttributeSelection(std::uint8_t attribute);

// All 25 rows of the screen as terminal text.
std::string DrawScreenPreview(const TextScreen& screen);

} // namespace scrgrab
