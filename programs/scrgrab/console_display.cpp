// The three screen and console operations of the capture (see header).
#include "console_display.h"

#include "capture_driver.h"
#include <string_view>

#include "platform.h"
#include "terminal_preview.h"

namespace scrgrab {

namespace {
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kCarriageReturn = 0x0D;
} // namespace

void ClearTextScreen(CaptureRun& run) { BlankScreenCells(run.console.screen); }

void ConsoleWriteByte(CaptureRun& run, std::uint8_t byte) {
  if (byte == kFormFeed) {
    ClearTextScreen(run);
    byte = kCarriageReturn;
  }
  ConsoleFeedByte(run.console, byte);
  if (!run.toTerminal) {
    platform::ConsoleWrite(std::string_view(reinterpret_cast<const char*>(&byte), 1));
  }
}

std::uint8_t ReadScreenByte(const CaptureRun& run, int k) { return ScreenMemoryByte(run.console.screen, k); }

void ShowPreviewOnTerminal(CaptureRun& run) {
  if (!run.toTerminal || run.previewShown) {
    return;
  }
  run.previewShown = true;
  platform::ConsoleWrite(DrawScreenPreview(run.console.screen));
}

} // namespace scrgrab
