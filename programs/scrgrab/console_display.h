// The three screen and console operations of the capture. The screen is the
// emulated ANSI console; what the console is sent also goes to standard
// output unchanged when that is not a terminal (a file or a pipe), as DOS
// redirection does. A terminal instead gets a picture of the screen.
#pragma once

#include <cstdint>

namespace scrgrab {

struct CaptureRun;

// Every cell becomes a blank with attribute 07h; the cursor goes to row 0, column 0.
void ClearTextScreen(CaptureRun& run);

// Hands one byte to the console. A byte 0Ch clears the screen and is sent
// as 0Dh. No failure is reported.
void ConsoleWriteByte(CaptureRun& run, std::uint8_t byte);

// Byte k (0 to 3999) of the screen memory.
std::uint8_t ReadScreenByte(const CaptureRun& run, int k);

// Draws the screen on the terminal once, when standard output is one.
void ShowPreviewOnTerminal(CaptureRun& run);

} // namespace scrgrab
