// Fuzz target for the console font reader: any bytes (plain or gzip) give a font or a reason,
// never a crash; a font taken draws a screen of the same bytes as cells, every dot one of the
// 16 colours.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "psf_font.h"
#include "screen_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const dos_console::FontReading reading = dos_console::ReadConsoleFont(bytes);
  if (reading.ok != reading.fault.empty()) {
    __builtin_trap();
  }
  if (reading.ok) {
    const dos_console::ScreenPicture picture =
        dos_console::DrawScreenPicture(bytes, reading.font, {size % 2 == 0 ? 9 : 8, size % 3 == 0});
    if (picture.dots.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) ||
        picture.height != static_cast<int>(size / 160) * 16) {
      __builtin_trap();
    }
    for (const std::uint8_t dot : picture.dots) {
      if (dot > 15) __builtin_trap();
    }
  }
  return 0;
}
