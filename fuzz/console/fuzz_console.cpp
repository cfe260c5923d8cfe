// Fuzz target for the console: any bytes, sent as the capture sends them
// (0Ch clears and goes on as 0Dh), must leave an 80x25 screen with the
// cursor and the saved position on it. A broken rule stops at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "capture_driver.h"
#include "console_display.h"

namespace {

bool OnScreen(const scrgrab::CursorPosition& at) {
  return at.row >= 0 && at.row < scrgrab::kScreenRows && at.column >= 0 && at.column < scrgrab::kScreenColumns;
}

void Require(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto run = std::make_unique<scrgrab::CaptureRun>();
  *run = scrgrab::CaptureRun{};
  run->toTerminal = true; // the bytes reach the screen only, not standard output
  scrgrab::ResetAnsiConsole(run->console);
  scrgrab::ClearTextScreen(*run);
  const scrgrab::TextScreen& screen = run->console.screen;
  for (std::size_t i = 0; i < size; ++i) {
    scrgrab::ConsoleWriteByte(*run, data[i]);
    Require(OnScreen(screen.cursor));
    Require(OnScreen(screen.saved));
  }
  // The 4000 bytes the listing reads: character and attribute of each cell in turn.
  static_assert(scrgrab::kScreenBytes == 4000 && sizeof(screen.cells) == 4000);
  for (int k = 0; k < scrgrab::kScreenBytes; ++k) {
    const scrgrab::Cell& cell = screen.cells[static_cast<std::size_t>(k / 2)];
    Require(scrgrab::ReadScreenByte(*run, k) == (k % 2 == 0 ? cell.character : cell.attribute));
  }
  return 0;
}
