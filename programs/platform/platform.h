// The compressor's platform layer: files, the system's error numbers and the console. The only
// place that speaks to the operating system; everything above it reads like the compressor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnox::platform {

struct FileHandle {
  int fd = -1;
};

// Every call returns 0 on success or the system's error code for the failure.
// A name that is not a regular file (a directory, a pipe, a device) is refused at once, without
// waiting on it: its size cannot be taken and it cannot be read twice.
int OpenForReading(const std::string& name, FileHandle& file);
int CreateOrTruncate(const std::string& name, FileHandle& file);
int FileSize(FileHandle file, std::int64_t& size);
// Reads up to max bytes; got is 0 only at the end of the file.
int ReadBlock(FileHandle file, std::uint8_t* buffer, std::size_t max, std::size_t& got);
// Writes every byte or fails; a write that stores no byte counts as a full disk.
int WriteBlock(FileHandle file, const std::uint8_t* bytes, std::size_t count);
int CloseFile(FileHandle& file);

// For a program that replaces its output only once it is complete: the file that name leads to
// (symbolic links followed, so the link survives), refused with an error code when it exists
// but is no regular file, since a device or pipe cannot be replaced by renaming.
int ReplacementTarget(const std::string& name, std::string& target);
// Creates a new, empty file in the folder of target, never opening an existing one; its name
// goes to tempName.
int CreateBeside(const std::string& target, std::string& tempName, FileHandle& file);
int RenameFile(const std::string& from, const std::string& to);
int RemoveFile(const std::string& name);
// While armed, an interrupt (SIGINT, SIGTERM, SIGHUP) removes the file name before the program
// ends as the signal would end it, so no unfinished file outlives the run.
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

// Console text goes to standard output as it is; problems go to standard error, one line each,
// behind the name of the program (varnox unless set).
void ConsoleWrite(std::string_view text);
void ReportProblem(std::string_view line);
void SetProgramName(const char* name);

}  // namespace varnox::platform
