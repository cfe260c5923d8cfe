// Helpers shared by the scrgrab tests: scratch folders, files, running the
// built program and tools, and screens fed straight through the console.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ansi_console.h"

namespace scrgrab_test {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(const std::string& text);
inline std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);

// A fresh folder under the system's temp folder, removed at the end.
class ScratchDir {
public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

struct ProgramResult {
  int exitCode = -1;
  Bytes out; // standard output
  std::string err;
};

// Runs a program in a folder with the given arguments; standard input from
// /dev/null, standard output and standard error captured (not a terminal).
struct RunOptions {
  int timeoutSeconds = 60;
  long fileSizeLimit = -1; // bytes any file may grow to, when not -1
};
ProgramResult RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                         const RunOptions& options = {});

// The same with standard output on a pipe: once the first byte has come
// through it (or it has closed), duringRun is called while the program may
// still be running, since it cannot finish before the pipe is read further
// when it has more than the pipe holds to write.
ProgramResult RunProgramThroughPipe(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                                    const std::function<void()>& duringRun);

// The same with standard output on a raw terminal of the given size (0 columns and lines: a
// terminal that gives no size). The program's environment has TERM=xterm and neither
// NO_COLOR, COLUMNS nor LINES, unless set here.
struct TerminalOptions {
  unsigned short columns = 80;
  unsigned short lines = 25;
  std::vector<std::pair<std::string, std::string>> environment; // set for the program
};
ProgramResult RunOnTerminal(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                            const TerminalOptions& terminal = {});

// The folder of this test's data files and the built program.
std::filesystem::path TestData(const std::string& name);
std::string ProgramPath();
std::filesystem::path ProjectRoot();

bool ProgramOnPath(const std::string& name);

// The built scrgrab run as an ordinary user: as uid and gid 65534 with no
// groups when the tests run as root. It runs from a copy in dir, which that
// user can reach wherever the build lies, in the folder dir / subfolder.
bool CanRunAsUser();
ProgramResult ScrgrabAsUser(const std::filesystem::path& dir, const std::vector<std::string>& args,
                            const std::string& subfolder = ".");

// The screen the emulated console shows after the capture's display of these
// bytes: cleared, each byte sent as the capture sends it (0Ch clears and
// becomes 0Dh), stopping at the first 1Ah.
dos_console::TextScreen DisplayedScreen(const Bytes& file);
Bytes ScreenMemory(const dos_console::TextScreen& screen);

// The byte values of a listing's "0XXh" constants, in order.
Bytes ListingValues(const Bytes& listing);

// What the console shows for a failed file operation.
inline const std::string kErrorMessage = "\a\r\nERROR 3: I/O ERROR\r\n";

// A small ANSI screen with colours, a cursor move and a tab, for the whole-program runs.
inline const std::string kArt =
    "\x1b[2J\x1b[1;33;44m HELLO \x1b[0m\r\n\x1b[31m\xDB\xDB\xB1\x1b[5;10H\x1b[42m\tdone";

} // namespace scrgrab_test
