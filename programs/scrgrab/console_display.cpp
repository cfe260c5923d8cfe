// The console of the capture (see header).
#include "console_display.h"

#include "platform.h"
#include "terminal_preview.h"

namespace scrgrab {

namespace {
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kCarriageReturn = 0x0D;

void StandardOutputByte(std::uint8_t byte) {
  platform::ConsoleWrite(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}
} // namespace

void ClearTextScreen(ConsoleDisplay& display) { BlankScreenCells(display.console.screen); }

void ConsoleWriteByte(ConsoleDisplay& display, std::uint8_t byte) {
  if (byte == kFormFeed) {
    ClearTextScreen(display);
    byte = kCarriageReturn;
  }
  ConsoleFeedByte(display.console, byte);
  if (!display.toTerminal) {
    StandardOutputByte(byte);
  }
}

void ConsoleMessage(ConsoleDisplay& display, std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    ConsoleWriteByte(display, b);
    if (display.toTerminal) {
      StandardOutputByte(b);
    }
  }
}

std::uint8_t ReadScreenByte(const ConsoleDisplay& display, int k) {
  return ScreenMemoryByte(display.console.screen, k);
}

void ShowPreviewOnTerminal(ConsoleDisplay& display) {
  if (!display.toTerminal || display.previewShown) {
    return;
  }
  display.previewShown = true;
  platform::ConsoleWrite(DrawScreenPreview(display.console.screen));
}

} // namespace scrgrab
