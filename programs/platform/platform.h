// The platform layer of every program of the project: files, the system's error numbers and
// reasons, the command line, standard output and standard error. The only place that speaks to
// the operating system; the programs above it read like themselves, and each keeps its own exit
// codes and messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct FileHandle {
  int fd = -1;
};

// Every call returns 0 on success or the system's error code for the failure.
// A name that is not a regular file (a directory, a pipe, a device) is refused at once, without
// waiting on it: its size cannot be taken and it cannot be read twice.
int OpenForReading(const std::string& name, FileHandle& file);
// Opens a name of any kind but a folder for reading, the way DOS opens a file or a device: a
// pipe or a device opens too, and is then read as it delivers. The name ends at its first 00h.
int OpenForReadingAnyKind(const std::string& name, FileHandle& file);
int CreateOrTruncate(const std::string& name, FileHandle& file);
int FileSize(FileHandle file, std::int64_t& size);
// Moves the file pointer back to offset 0. A pipe or device has none, so the result does not
// matter and is not reported.
void SeekToStart(FileHandle file);
// Reads up to max bytes; got is 0 only at the end of the file.
int ReadBlock(FileHandle file, std::uint8_t* buffer, std::size_t max, std::size_t& got);
// One read of up to max bytes, as the system delivers them (a pipe or a terminal may deliver
// fewer before its end); got is 0 at the end.
int ReadOnce(FileHandle file, std::uint8_t* buffer, std::size_t max, std::size_t& got);
// Writes every byte or fails; a write that stores no byte counts as a full disk.
int WriteBlock(FileHandle file, const std::uint8_t* bytes, std::size_t count);
int CloseFile(FileHandle& file);
// The standard input and output as files, for a program that reads its input from "-" or
// writes an output to "-": read and written as any file, every call checked. Not to be closed.
FileHandle StandardInputFile();
FileHandle StandardOutputFile();

// For a program that replaces its output only once it is complete: the file that name leads to
// (symbolic links followed, so the link survives), refused with an error code when it exists
// but is no regular file, since a device or pipe cannot be replaced by renaming.
int ReplacementTarget(const std::string& name, std::string& target);
// Creates a new, empty file in the folder of target, never opening an existing one; its name
// goes to tempName.
int CreateBeside(const std::string& target, std::string& tempName, FileHandle& file);
int RenameFile(const std::string& from, const std::string& to);
int RemoveFile(const std::string& name);
// While armed, an interrupt (SIGINT, SIGTERM, SIGHUP) removes the named files before the program
// ends as the signal would end it, so no unfinished file outlives the run. Each call arms one
// more name (up to four); ForgetOnInterrupt forgets them all.
void RemoveOnInterrupt(const std::string& name);
void ForgetOnInterrupt();

// The kinds of file operation, for the error numbers they stand for.
enum class FileOp { kOpen, kCreate, kSize, kRead, kWrite, kCloseInput, kCloseOutput };

// The DOS file error number for a failure, as the run-time error line gives it.
int DosErrorNumber(int systemError, FileOp op, const std::string& name);
// The system's reason in words, for the plain message.
std::string ReasonText(int systemError);

// True when name leads to the fixed file of this folder called fixedName: by its name in any
// letter case (also through symbolic links), or by being the same file.
bool NamesFixedFile(const std::string& name, const std::string& fixedName);
// True when both names lead to one existing file (through links, by other paths).
bool SameFile(const std::string& a, const std::string& b);

// The command tail as DOS stores it after the program name: a blank, the arguments joined by
// single blanks, then a carriage return, cut to 127 bytes. No arguments leave a lone carriage
// return. Bytes after the carriage return are 00h.
inline constexpr std::size_t kCommandTailBytes = 127;
using CommandTail = std::array<std::uint8_t, kCommandTailBytes>;
CommandTail BuildCommandTail(int argc, const char* const* argv);

// For a program whose console output reports no failure: a reader that goes away on standard
// output must not end the run; a write beyond the file size limit fails like any other write
// instead of ending the process; standard handles that are closed are opened on /dev/null, so
// that the next file opened cannot take their place and receive the console output.
void PreparePlatform();

bool StandardOutputIsTerminal();

// What the terminal on standard output can show. The size comes from the terminal itself, or,
// when it gives none, from COLUMNS and LINES; 0 when nothing tells it.
struct TerminalTraits {
  int columns = 0;
  int lines = 0;
  bool colour = true;   // false when NO_COLOR is set and not empty
  bool escapes = true;  // false for TERM=dumb, which takes no escape codes at all
};
TerminalTraits StandardOutputTerminal();

// Console text goes to standard output as it is, in one write (one per byte when handed one
// byte at a time); problems go to standard error, one line each, behind the name of the program
// when one is set.
void ConsoleWrite(std::string_view text);
void ReportProblem(std::string_view line);
// Text to standard error as it is, for a program whose standard output carries a file.
void ProblemWrite(std::string_view text);
// A file's bytes to standard output, every one or a failure: a reader that has gone away is
// the failure EPIPE, not the end of the process.
int WriteStandardOutput(const std::uint8_t* bytes, std::size_t count);
void SetProgramName(const char* name);

}  // namespace platform
