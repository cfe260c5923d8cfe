// The emulated ANSI console (see header): one switch over the control bytes
// and one over the final byte of a control sequence.
#include "ansi_console.h"

#include <array>
#include <cstddef>

namespace scrgrab {

namespace {

constexpr std::uint16_t kWrapMode = 7;

// Parameter i, where 0 or a missing one counts as 1.
int CountParameter(const std::vector<std::uint16_t>& params, std::size_t i) {
  if (i >= params.size() || params[i] == 0) {
    return 1;
  }
  return params[i];
}

// Mode 7 is line wrap; the console has no other mode.
void SetMode(TextScreen& screen, const std::vector<std::uint16_t>& params, bool on) {
  for (const std::uint16_t p : params) {
    if (p == kWrapMode) {
      screen.wrap = on;
    }
  }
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
  const std::vector<std::uint16_t>& params = parser.params;
  switch (final) {
    case 'H': // CUP: ESC[row;columnH
    case 'f': // HVP: ESC[row;columnf
      MoveCursorTo(screen, CountParameter(params, 0) - 1, CountParameter(params, 1) - 1);
      break;
    case 'A': // CUU: ESC[nA
      MoveCursorBy(screen, -CountParameter(params, 0), 0);
      break;
    case 'B': // CUD: ESC[nB
      MoveCursorBy(screen, CountParameter(params, 0), 0);
      break;
    case 'C': // CUF: ESC[nC
      MoveCursorBy(screen, 0, CountParameter(params, 0));
      break;
    case 'D': // CUB: ESC[nD
      MoveCursorBy(screen, 0, -CountParameter(params, 0));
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

std::uint8_t ApplyGraphicRendition(std::uint8_t attribute, const std::vector<std::uint16_t>& params) {
  // ANSI colour order black, red, green, yellow, blue, magenta, cyan, white
  // as PC colour numbers.
  static constexpr std::array<std::uint8_t, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};
  unsigned attr = attribute;
  const std::size_t count = params.empty() ? 1 : params.size();
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned p = params.empty() ? 0u : params[i];
    if (p == 0) {
      attr = 0x07;
    } else if (p == 1) {
      attr |= 0x08;
    } else if (p == 5) {
      attr |= 0x80;
    } else if (p == 7) {
      attr = 0x70;
    } else if (p >= 30 && p <= 37) {
      attr = (attr & 0xF8u) | kPcColour[p - 30];
    } else if (p >= 40 && p <= 47) {
      attr = (attr & 0x8Fu) | (unsigned{kPcColour[p - 40]} << 4);
    }
  }
  return static_cast<std::uint8_t>(attr);
}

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

} // namespace scrgrab
