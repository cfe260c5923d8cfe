// The Linux layer of scrgrab: the raw command tail, files, standard output
// and the terminal. The only part of the program that speaks POSIX.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace scrgrab {

inline constexpr std::size_t kCommandTailBytes = 127;
using CommandTail = std::array<std::uint8_t, kCommandTailBytes>;

// The command tail as DOS stores it after the program name: a blank, the
// arguments joined by single blanks, then a carriage return, cut to 127
// bytes. No arguments leave a lone carriage return. Bytes after the
// carriage return are 00h.
CommandTail BuildCommandTail(int argc, const char* const* argv);

// Run-wide setup: a reader that goes away on standard output must not end
// the run, since console output reports no failure; a write beyond the
// file size limit fails like any other write instead of ending the process;
// standard handles that are closed are opened on /dev/null.
void PreparePlatform();

inline constexpr int kNoHandle = -1;

// Opens an existing file for reading only; a directory does not open.
// Returns kNoHandle on failure.
int OpenForReading(const char* name);
// Creates a file, or cuts an existing one to 0 bytes, for writing.
int CreateOrTruncate(const char* name);
// Moves the file pointer to offset 0; the result does not matter.
void SeekToStart(int handle);
// Reads up to size bytes; returns the count, or -1 on failure.
long ReadBytes(int handle, std::uint8_t* buffer, std::size_t size);
// Writes one byte in one system write; false if it failed or wrote nothing.
bool WriteOneByte(int handle, std::uint8_t byte);
// Closes a handle; false on failure.
bool CloseHandle(int handle);

// Why the last failed call above failed, in the system's words.
std::string LastSystemReason();

bool StandardOutputIsTerminal();

// What the terminal on standard output can show. The size comes from the terminal itself, or,
// when it gives none, from COLUMNS and LINES; 0 when nothing tells it.
struct TerminalTraits {
  int columns = 0;
  int lines = 0;
  bool colour = true;  // false when NO_COLOR is set and not empty
  bool escapes = true; // false for TERM=dumb, which takes no escape codes at all
};
TerminalTraits StandardOutputTerminal();

// Console output: one system call per byte, no failure reported.
void StandardOutputByte(std::uint8_t byte);
// A whole block of text for the terminal, no failure reported.
void StandardOutputText(std::string_view text);

// A plain diagnostic line on standard error.
void ReportProblem(std::string_view text);

} // namespace scrgrab
