// The three screen and console operations of the capture (see header).
#include "console_display.h"

#include <string>

#include "capture_driver.h"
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
    StandardOutputByte(byte);
  }
}

std::uint8_t ReadScreenByte(const CaptureRun& run, int k) { return ScreenMemoryByte(run.console.screen, k); }

void ShowPreviewOnTerminal(CaptureRun& run) {
  if (!run.toTerminal || run.previewShown) {
    return;
  }
  run.previewShown = true;
  const TerminalTraits terminal = StandardOutputTerminal();
  const PreviewArea area = FitPreview(terminal.columns, terminal.lines, terminal.colour);
  StandardOutputText(DrawScreenPreview(run.console.screen, area));
  if (PreviewIsCut(area)) {
    ReportProblem("the terminal is " + std::to_string(terminal.columns) + " columns wide and " +
                  std::to_string(terminal.lines) + " lines high, smaller than the 80x25 screen: the picture " +
                  "is cut to its first " + std::to_string(area.columns) + " columns and " +
                  std::to_string(area.rows) + " rows; IMAGE.ASM holds the whole screen");
  }
}

} // namespace scrgrab
