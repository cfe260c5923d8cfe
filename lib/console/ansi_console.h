// The emulated ANSI console: every byte sent to the console goes through the
// parser, and what the parser finds is done to the text screen, the way the
// DOS ANSI console driver lays out ANSI art.
#pragma once

#include <cstdint>

#include "console_parser.h"
#include "text_screen.h"

namespace dos_console {

struct AnsiConsole {
  ConsoleParser parser;
  TextScreen screen;
};

// The console as it is when the machine starts.
void ResetAnsiConsole(AnsiConsole& console);

// Lays out one byte on the screen.
void ConsoleFeedByte(AnsiConsole& console, std::uint8_t byte);

// One byte of a file as it is displayed: a byte 0Ch clears the screen and goes on as a
// carriage return. Returns the byte the console got, which is also what redirected output
// receives. (A display stops at a byte 1Ah, which never reaches the console.)
inline constexpr std::uint8_t kEndOfFileMark = 0x1A;
std::uint8_t DisplayByte(AnsiConsole& console, std::uint8_t byte);

} // namespace dos_console
