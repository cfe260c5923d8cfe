// Helpers shared by the scrgrab tests (see header).
#include "test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "console_display.h"

namespace scrgrab_test {

// Gives the tests their files, their runs of the program and their screens. The three runners
// share one pattern: a forked child sets up its descriptors and executes the program, while the
// parent collects the output, waits and fills a ProgramResult. They differ in where standard
// output goes: a file, a pipe or a pseudo-terminal. A child that cannot be set up exits with 126
// and one that cannot execute with 127, using _exit so that the parent's buffers and exit handlers
// are not run twice. The last helpers turn bytes into a screen, and a screen or a listing back
// into bytes.
Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A file that cannot be opened gives an empty result, not an error.
Bytes ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces an existing file. A failed open is caught by the check after the write too, because the
// stream stays in its failed state.
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "scrgrab-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so it needs the string's own writable
  // buffer.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {

// Appends to what is already there, which keeps a byte read earlier in front. Errors other than an
// interrupted call end the reading just like the end of the data.
void ReadAllFrom(int fd, Bytes& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    into.insert(into.end(), buffer, buffer + n);
  }
}

} // namespace

// Output goes to files, so the parent can wait first and read afterwards without the child
// blocking on a full pipe. argv must name a program, and dir should be absolute, since the output
// paths are opened after the change of directory.
ProgramResult RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                         const RunOptions& options) {
  ProgramResult result;
  const std::filesystem::path outPath = dir / ".stdout";
  const std::filesystem::path errPath = dir / ".stderr";
  const pid_t pid = ::fork();
  if (pid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) {
      ::_exit(126);
    }
    // A program that reads its input meets the end of the file at once and does not wait for the
    // keyboard.
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
      ::_exit(126);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) {
      args.push_back(const_cast<char*>(a.c_str()));
    }
    // execvp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    // A negative limit means none. The limit holds for each regular file the program writes,
    // standard output included, and both it and the alarm set below survive the exec.
    if (options.fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::alarm(static_cast<unsigned>(options.timeoutSeconds));
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal reports 128 plus the signal number, as a shell does: the alarm's
  // SIGALRM, 14, gives 142.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFileBytes(outPath);
  const Bytes err = ReadFileBytes(errPath);
  result.err.assign(err.begin(), err.end());
  // Removed once read, so these two files do not show up among those the program left in dir.
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

// Lets a test act while the program is in the middle of its output. duringRun is called after the
// first byte has arrived, or after the pipe has ended without one.
ProgramResult RunProgramThroughPipe(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                                    const std::function<void()>& duringRun) {
  ProgramResult result;
  const std::filesystem::path errPath = dir / ".stderr";
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (::chdir(dir.c_str()) != 0 || in < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(pipeEnds[1], 1) < 0 ||
        ::dup2(err, 2) < 0) {
      ::_exit(126);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) {
      args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    ::alarm(60);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  char first = 0;
  ssize_t n;
  // This ends without a byte only when no write end is left open, which is why the parent has
  // closed its own copy above.
  while ((n = ::read(pipeEnds[0], &first, 1)) < 0 && errno == EINTR) {
  }
  if (n == 1) {
    result.out.push_back(static_cast<std::uint8_t>(first));
  }
  duringRun();
  // The pipe is emptied before the wait; a program blocked on a full pipe would never exit.
  ReadAllFrom(pipeEnds[0], result.out);
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const Bytes errBytes = ReadFileBytes(errPath);
  result.err.assign(errBytes.begin(), errBytes.end());
  std::filesystem::remove(errPath);
  return result;
}

// The program sees a real terminal of the given size as its input and output. Only standard error
// goes to a file, so messages do not mix with the picture.
ProgramResult RunOnTerminal(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                            const TerminalOptions& terminal) {
  ProgramResult result;
  int master = -1;
  winsize size{};
  size.ws_col = terminal.columns;
  size.ws_row = terminal.lines;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    throw std::runtime_error("forkpty failed");
  }
  if (pid == 0) {
    // Raw mode turns off output processing, which would otherwise put a carriage return before
    // each line feed and change the bytes compared.
    termios raw{};
    if (::tcgetattr(STDOUT_FILENO, &raw) == 0) {
      ::cfmakeraw(&raw);
      ::tcsetattr(STDOUT_FILENO, TCSANOW, &raw);
    }
    const int err = ::open((dir / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (::chdir(dir.c_str()) != 0 || err < 0 || ::dup2(err, STDERR_FILENO) < 0) {
      ::_exit(126);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) {
      args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // What the developer's own terminal asks for must not reach the program.
    ::setenv("TERM", "xterm", 1);
    for (const char* variable : {"NO_COLOR", "COLUMNS", "LINES"}) {
      ::unsetenv(variable);
    }
    // Applied after the variables are removed, so a test can still set NO_COLOR or a size itself.
    for (const auto& [variable, value] : terminal.environment) {
      ::setenv(variable.c_str(), value.c_str(), 1);
    }
    ::alarm(60);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ReadAllFrom(master, result.out); // ends with EIO once the program has gone
  ::close(master);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const Bytes err = ReadFileBytes(dir / ".stderr");
  result.err.assign(err.begin(), err.end());
  std::filesystem::remove(dir / ".stderr");
  return result;
}

std::filesystem::path TestData(const std::string& name) { return std::filesystem::path(SCRGRAB_TEST_DATA) / name; }

std::string ProgramPath() { return SCRGRAB_PROGRAM; }

std::filesystem::path ProjectRoot() { return std::filesystem::path(SCRGRAB_TEST_DATA) / ".." / ".." / ".."; }

// A name with a slash is tested as a path and PATH is not searched. An unset PATH is treated as an
// empty one and finds nothing.
bool ProgramOnPath(const std::string& name) {
  if (name.empty()) {
    return false;
  }
  if (name.find('/') != std::string::npos) {
    return ::access(name.c_str(), X_OK) == 0;
  }
  const char* path = std::getenv("PATH");
  std::string paths = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= paths.size()) {
    const std::size_t end = paths.find(':', start);
    // For /bin:/usr/bin the first pass takes 4 characters and the next starts at 5. Empty entries
    // are skipped.
    const std::string dir = paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) {
      return true;
    }
    // Without this stop, adding 1 to npos would wrap to 0 and the search would start over.
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return false;
}

// Root needs setpriv to give up its rights; other users can run the program as they are.
bool CanRunAsUser() { return ::geteuid() != 0 || ProgramOnPath("setpriv"); }

// Runs the program without root's rights, switching to user and group 65534 if the tests run as
// root. That user must be able to reach dir and the subfolder, which is taken relative to dir.
ProgramResult ScrgrabAsUser(const std::filesystem::path& dir, const std::vector<std::string>& args,
                            const std::string& subfolder) {
  namespace fs = std::filesystem;
  std::vector<std::string> argv;
  if (::geteuid() == 0) {
    argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const fs::path copy = dir / "scrgrab";
  // Copied once for each dir and reused by later calls. The permissions let other users read and
  // run it.
  if (!fs::exists(copy)) {
    fs::copy_file(ProgramPath(), copy);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  // Standard output and error are files in dir; the run itself happens in the subfolder.
  argv.insert(argv.end(), {"sh", "-c", "cd \"$0\" && exec \"$@\"", subfolder, copy.string()});
  // The shell receives the subfolder as $0 and the copy with these arguments as "$@", so blanks or
  // quotes in them are not parsed again. exec puts the program in the shell's place, so its exit
  // code and signals reach RunProgram directly.
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(dir, argv);
}

// Plays a file through the console code and returns the screen by value, so it outlives the
// display.
dos_console::TextScreen DisplayedScreen(const Bytes& file) {
  const auto display = std::make_unique<scrgrab::ConsoleDisplay>();
  display->toTerminal = true; // nothing goes to standard output
  dos_console::ResetAnsiConsole(display->console);
  scrgrab::ClearTextScreen(*display);
  for (const std::uint8_t b : file) {
    // 1Ah marks the end of a DOS text file, so a record stored behind the art is not drawn.
    if (b == 0x1A) {
      break;
    }
    scrgrab::ConsoleWriteByte(*display, b);
  }
  return display->console.screen;
}

Bytes ScreenMemory(const dos_console::TextScreen& screen) {
  Bytes bytes;
  for (int k = 0; k < dos_console::kScreenBytes; ++k) {
    bytes.push_back(dos_console::ScreenMemoryByte(screen, k));
  }
  return bytes;
}

// Reads the numbers back from a listing's data lines. In a line with 0B0h,007h after the tab, at
// stands on the tab and then on the comma, and the two digits from at + 2 give 176 and 7.
Bytes ListingValues(const Bytes& listing) {
  Bytes values;
  const std::string text(listing.begin(), listing.end());
  for (std::size_t at = text.find("\t0"); at != std::string::npos;) {
    // after "db\t" or ",": "0", two hex digits, "h"
    values.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(at + 2, 2), nullptr, 16)));
    const std::size_t next = text.find_first_of(",\r", at + 1);
    // A carriage return before the next comma means the line is finished, so the search goes on to
    // the next tab followed by a 0.
    if (next == std::string::npos || text[next] == '\r') {
      at = text.find("\t0", at + 1);
    } else {
      at = next;
    }
  }
  return values;
}

} // namespace scrgrab_test
