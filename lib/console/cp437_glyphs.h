// The glyphs of code page 437 as the PC text screen shows them, as Unicode code points and as
// UTF-8 text: for pictures of the screen on a terminal and for the texts of art files. Memory only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos_console {

// The Unicode code point of a code page 437 glyph as the PC text screen shows it.
char32_t Cp437CodePoint(std::uint8_t character);

void AppendUtf8(std::string& out, char32_t codePoint);

// Every byte of the text as its glyph, in UTF-8.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace dos_console
