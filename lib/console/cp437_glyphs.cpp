// The glyphs of code page 437 (see header).
#include "cp437_glyphs.h"

namespace dos_console {

namespace {

// Glyphs 00h to 1Fh; 00h shows as a blank.
constexpr std::u32string_view kLowGlyphs =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

// Glyphs 80h to FFh; FFh is the no-break space.
constexpr std::u32string_view kHighGlyphs =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// Cp437CodePoint indexes both tables without a bounds check of its own, so a glyph lost from or
// added to the literals has to stop the build here.
static_assert(kLowGlyphs.size() == 32);
static_assert(kHighGlyphs.size() == 128);

} // namespace

char32_t Cp437CodePoint(std::uint8_t character) {
  if (character < 0x20) {
    return kLowGlyphs[character];
  }
  // 7Fh lies in neither table: the low one ends at 1Fh and the high one starts at 80h.
  if (character == 0x7F) {
    return U'⌂';
  }
  if (character >= 0x80) {
    return kHighGlyphs[character - 0x80u];
  }
  return character;
}

// The range of the code point decides the length. U+2588, for example, takes three bytes: 2588h >>
// 12 is 2 and gives E2h, the middle six bits 16h give 96h, the low six bits 08h give 88h.
void AppendUtf8(std::string& out, char32_t codePoint) {
  const auto put = [&out](unsigned value) { out += static_cast<char>(value); };
  const auto cp = static_cast<unsigned>(codePoint);
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0u | (cp >> 6));
    put(0x80u | (cp & 0x3Fu));
  } else if (cp < 0x10000) {
    put(0xE0u | (cp >> 12));
    put(0x80u | ((cp >> 6) & 0x3Fu));
    put(0x80u | (cp & 0x3Fu));
  } else {
    put(0xF0u | (cp >> 18));
    put(0x80u | ((cp >> 12) & 0x3Fu));
    put(0x80u | ((cp >> 6) & 0x3Fu));
    put(0x80u | (cp & 0x3Fu));
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  // Control bytes turn into glyphs as well: 0Ah comes out as ◙, not as a line break.
  for (const char c : text) AppendUtf8(out, Cp437CodePoint(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace dos_console
