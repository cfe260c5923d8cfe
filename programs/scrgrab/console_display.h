// The console of the capture: the emulated ANSI console and what standard output gets of it.
// What the console is sent also goes to standard output unchanged when that is not a terminal
// (a file or a pipe), as DOS redirection does; a terminal instead gets a picture of the screen,
// once, and the messages below it.
#pragma once

#include <cstdint>
#include <string_view>

#include "ansi_console.h"
#include "platform.h"
#include "terminal_preview.h"

namespace scrgrab {

// scrgrab shows its files on the console library's screen and speaks of its cells, cursor and
// attributes as its own.
using namespace dos_console;

struct ConsoleDisplay {
  AnsiConsole console;
  bool toTerminal = false;   // standard output is a terminal
  bool previewShown = false; // the picture has been drawn on it
  platform::TerminalTraits terminal; // what the terminal could show when it was drawn
  PreviewArea previewArea;           // the part of the screen drawn on it
  bool iceColours = false;           // the file's SAUCE record asks for bright backgrounds
  bool quiet = false;  // standard output carries the PNG (--png -): nothing else goes there
};

// Every cell becomes a blank with attribute 07h; the cursor goes to row 0, column 0.
void ClearTextScreen(ConsoleDisplay& display);

// Hands one byte to the console. A byte 0Ch clears the screen and is sent
// as 0Dh. No failure is reported.
void ConsoleWriteByte(ConsoleDisplay& display, std::uint8_t byte);

// A message: each byte goes to the console as ConsoleWriteByte sends it, and on a terminal
// straight to standard output as well, below the picture.
void ConsoleMessage(ConsoleDisplay& display, std::string_view text);

// Byte k (0 to 3999) of the screen memory.
std::uint8_t ReadScreenByte(const ConsoleDisplay& display, int k);

// Draws the screen on the terminal once, when standard output is one: the part that fits it, in
// colour unless it takes none. True when it drew the picture now.
bool ShowPreviewOnTerminal(ConsoleDisplay& display);

} // namespace scrgrab
