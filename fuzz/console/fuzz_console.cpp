// Fuzz target for the console: any bytes, sent as the capture sends them
// (0Ch clears and goes on as 0Dh), must leave an 80x25 screen with the
// cursor and the saved position on it. A broken rule stops at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "console_display.h"

namespace {

bool OnScreen(const dos_console::CursorPosition& at) {
  return at.row >= 0 && at.row < dos_console::kScreenRows && at.column >= 0 && at.column < dos_console::kScreenColumns;
}

void Require(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto display = std::make_unique<scrgrab::ConsoleDisplay>();
  *display = scrgrab::ConsoleDisplay{};
  display->toTerminal = true; // the bytes reach the screen only, not standard output
  dos_console::ResetAnsiConsole(display->console);
  scrgrab::ClearTextScreen(*display);
  const dos_console::TextScreen& screen = display->console.screen;
  for (std::size_t i = 0; i < size; ++i) {
    scrgrab::ConsoleWriteByte(*display, data[i]);
    Require(OnScreen(screen.cursor));
    Require(OnScreen(screen.saved));
  }
  // The 4000 bytes the listing reads: character and attribute of each cell in turn.
  static_assert(dos_console::kScreenBytes == 4000 && sizeof(screen.cells) == 4000);
  for (int k = 0; k < dos_console::kScreenBytes; ++k) {
    const dos_console::Cell& cell = screen.cells[static_cast<std::size_t>(k / 2)];
    Require(scrgrab::ReadScreenByte(*display, k) == (k % 2 == 0 ? cell.character : cell.attribute));
  }
  return 0;
}
