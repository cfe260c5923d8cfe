// The console font of the text screen: 256 glyphs of 8x16 dots in code page 437 order, read
// from the bytes of a PSF file (version 1 or 2, plain or gzip-compressed, as Linux consoles keep
// them). Memory only: bytes in, glyphs or the reason they are refused out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace dos_console {

inline constexpr int kGlyphCount = 256;
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

struct ConsoleFont {
  // Glyph g's row r is glyphs[g * 16 + r]; bit 7 is its leftmost dot.
  std::array<std::uint8_t, kGlyphCount * kGlyphHeight> glyphs{};
};

struct FontReading {
  bool ok = false;
  std::string fault;  // when !ok: why the bytes are no font this screen can use
  ConsoleFont font;
};

// A gzip stream is inflated first (at most a few hundred KiB: a console font is far smaller).
// Refused: no PSF header, a header or glyph table cut short, glyphs of another size than 8x16,
// or another number of glyphs than 256.
FontReading ReadConsoleFont(std::span<const std::uint8_t> file);

}  // namespace dos_console
