// The console of the capture (see header).
#include "console_display.h"

#include "platform.h"
#include "terminal_preview.h"

namespace scrgrab {

namespace {
void StandardOutputByte(std::uint8_t byte) {
  platform::ConsoleWrite(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}
} // namespace

void ClearTextScreen(ConsoleDisplay& display) { BlankScreenCells(display.console.screen); }

// DisplayByte both updates the emulated screen and returns the byte to send on, which can differ
// from the one passed in; hence byte is replaced before it goes to standard output.
void ConsoleWriteByte(ConsoleDisplay& display, std::uint8_t byte) {
  byte = DisplayByte(display.console, byte);
  if (!display.toTerminal && !display.quiet) {
    StandardOutputByte(byte);
  }
}

void ConsoleMessage(ConsoleDisplay& display, std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    ConsoleWriteByte(display, b);
    // ConsoleWriteByte sends nothing when standard output is a terminal, so the byte is sent here
    // instead. The two conditions exclude each other, and no byte goes out twice.
    if (display.toTerminal && !display.quiet) {
      StandardOutputByte(b);
    }
  }
}

std::uint8_t ReadScreenByte(const ConsoleDisplay& display, int k) {
  return ScreenMemoryByte(display.console.screen, k);
}

bool ShowPreviewOnTerminal(ConsoleDisplay& display) {
  if (!display.toTerminal || display.previewShown) {
    return false;
  }
  display.previewShown = true;
  display.terminal = platform::StandardOutputTerminal();
  display.previewArea = FitPreview(display.terminal.columns, display.terminal.lines, display.terminal.colour);
  // FitPreview returns a fresh area with iceColours false, so the flag has to be set after that
  // call and before drawing.
  display.previewArea.iceColours = display.iceColours;
  platform::ConsoleWrite(DrawScreenPreview(display.console.screen, display.previewArea));
  return true;
}

} // namespace scrgrab
