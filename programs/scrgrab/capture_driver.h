// The whole run of scrgrab: takes the file name from the command tail, opens
// the input, creates IMAGE.ASM, shows the file on the console, lists the
// screen into IMAGE.ASM, and with --png writes its picture. Owns the run-wide state, the output to IMAGE.ASM,
// every message about a failure, the fatal stop and the exit code; the
// components below it only hand their failures back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "capture_picture.h"
#include "console_display.h"
#include "input_reader.h"
#include "platform.h"

namespace scrgrab {

inline constexpr std::size_t kNameLimit = 78; // bytes of tailBuf TakeFileName examines
inline constexpr std::uint8_t kExitIoError = 3;
inline constexpr char kListingName[] = "IMAGE.ASM";

struct ListingOutput {
  platform::FileHandle file;
  int writeError = 0; // the system's reason of the write that failed
};

struct CaptureRun {
  std::array<std::uint8_t, 128> tailBuf{}; // the 127 tail bytes; the 128th stays 0
  std::string fileName;                    // as taken from tailBuf; opened up to its first 00h
  InputReader reader;
  ListingOutput listing;
  ConsoleDisplay display;
  bool displayStarted = false; // ShowFile has cleared the screen
  std::uint8_t exitCode = 0;
};

// The name in the command tail: leading blanks skipped, then up to a 00h,
// 0Dh or comma, or through a byte with bit 7 set (taken with bit 7 cleared),
// within the first 78 bytes.
std::string TakeFileName(const std::array<std::uint8_t, 128>& tailBuf);

// The steps of the run; each returns false when the run was stopped.
bool OpenInput(CaptureRun& run, const platform::CommandTail& tail);
bool CreateListing(CaptureRun& run);
bool ShowFile(CaptureRun& run);
// The screen listed into IMAGE.ASM, each byte in a system write of its own, so that after a
// failed write the file holds just the bytes before it.
bool ListScreen(CaptureRun& run);

// The next byte of the input for the display, 1Ah once at its end. A failed read, or a read
// past the end after the end marker, stops the run with ErrorStop(3); then there is no byte.
std::optional<std::uint8_t> NextInputByte(CaptureRun& run);

// The fatal stop: bell, new line, "ERROR ", n and its message, new line on
// the console; the run's exit code becomes n. Nothing of the run follows.
void ErrorStop(CaptureRun& run, std::uint8_t n);

// The whole run; returns the process exit code. With a picture asked for, the font is read
// first (without it nothing is done) and the PNG written after a complete listing.
int RunCapture(const platform::CommandTail& tail, bool toTerminal, const PictureRequest& picture = {});

// The command line as the program gets it: -h, --help or --version as the whole of it answers
// and ends with 0; any other has the picture's options taken out and the rest as the DOS command
// tail of a capture (RunCapture).
int RunCommandLine(std::span<const char* const> args, bool toTerminal);

} // namespace scrgrab
