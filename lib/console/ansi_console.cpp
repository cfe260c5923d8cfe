// The emulated ANSI console (see header): one switch over the control bytes
// and one over the final byte of a control sequence.
#include "ansi_console.h"

namespace dos_console {

namespace {

// A parameter counting moves, where 0 (also a missing one) counts as 1.
int CountParameter(std::uint16_t p) { return p == 0 ? 1 : p; }

// Mode 7 is line wrap; the console has no other mode.
void SetMode(TextScreen& screen, const SequenceParameters& params, bool on) {
  if (params.anyIs7) {
    screen.wrap = on;
  }
}

// No parameter at all counts as a single 0.
std::uint8_t ApplyGraphicRendition(std::uint8_t attribute, const SequenceParameters& params) {
  const RenditionChange change = params.count == 0 ? AddRenditionParameter({}, 0) : params.rendition;
  return ApplyRenditionChange(attribute, change);
}

void DoControl(TextScreen& screen, std::uint8_t byte) {
  switch (byte) {
    case 0x07: // BEL: nothing on screen
      break;
    case 0x08: // BS: one column left, nothing erased
      Backspace(screen);
      break;
    case 0x09: // HT: blanks up to the next tab stop
      Tab(screen);
      break;
    case 0x0A: // LF: start of the next row
      LineFeed(screen);
      break;
    case 0x0D: // CR: column 0
      CarriageReturn(screen);
      break;
    default:
      break;
  }
}

void DoSequence(TextScreen& screen, const ConsoleParser& parser, std::uint8_t final) {
  const SequenceParameters& params = parser.params;
  switch (final) {
    case 'H': // CUP: ESC[row;columnH
    case 'f': // HVP: ESC[row;columnf
      MoveCursorTo(screen, CountParameter(params.first) - 1, CountParameter(params.second) - 1);
      break;
    case 'A': // CUU: ESC[nA
      MoveCursorBy(screen, -CountParameter(params.first), 0);
      break;
    case 'B': // CUD: ESC[nB
      MoveCursorBy(screen, CountParameter(params.first), 0);
      break;
    case 'C': // CUF: ESC[nC
      MoveCursorBy(screen, 0, CountParameter(params.first));
      break;
    case 'D': // CUB: ESC[nD
      MoveCursorBy(screen, 0, -CountParameter(params.first));
      break;
    case 's': // SCP: ESC[s
      SaveCursor(screen);
      break;
    case 'u': // RCP: ESC[u
      RestoreCursor(screen);
      break;
    case 'J': // ED: ESC[2J, any parameter clears the whole screen
      EraseScreen(screen);
      break;
    case 'K': // EL: ESC[K, any parameter erases to the end of the row
      EraseToEndOfRow(screen);
      break;
    case 'm': // SGR: ESC[n;...m
      screen.attribute = ApplyGraphicRendition(screen.attribute, params);
      break;
    case 'h': // SM: ESC[=7h, ESC[?7h or ESC[7h, wrap on
      SetMode(screen, params, true);
      break;
    case 'l': // RM: ESC[=7l, ESC[?7l or ESC[7l, wrap off
      SetMode(screen, params, false);
      break;
    case 'p': // key reassignment: ESC[code;"text"p, no effect on the screen
      break;
    default: // any other sequence is ignored
      break;
  }
}

} // namespace

void ResetAnsiConsole(AnsiConsole& console) {
  ResetConsoleParser(console.parser);
  ResetTextScreen(console.screen);
}

void ConsoleFeedByte(AnsiConsole& console, std::uint8_t byte) {
  const ConsoleEvent event = FeedConsoleParser(console.parser, byte);
  switch (event.kind) {
    case ConsoleEventKind::None:
      break;
    case ConsoleEventKind::Glyph:
      PutGlyph(console.screen, event.byte);
      break;
    case ConsoleEventKind::Control:
      DoControl(console.screen, event.byte);
      break;
    case ConsoleEventKind::Sequence:
      DoSequence(console.screen, console.parser, event.byte);
      break;
  }
}

std::uint8_t DisplayByte(AnsiConsole& console, std::uint8_t byte) {
  constexpr std::uint8_t kFormFeed = 0x0C;
  constexpr std::uint8_t kCarriageReturn = 0x0D;
  if (byte == kFormFeed) {
    BlankScreenCells(console.screen);
    byte = kCarriageReturn;
  }
  ConsoleFeedByte(console, byte);
  return byte;
}

} // namespace dos_console
