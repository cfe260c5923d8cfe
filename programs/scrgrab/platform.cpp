// The Linux layer of scrgrab (see header).
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrgrab {

namespace {

// Holds the reason of the last failed file call, since errno may be changed by calls made before
// LastSystemReason is asked. A success does not clear it, so it means something only right after a
// failure.
int lastErrno = 0;

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return; // console output reports no failure
    }
    // A write may take only part of the data, to a pipe for instance; the loop goes on with the
    // rest.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// A positive whole number from the environment; 0 when the variable is unset or holds none.
int EnvironmentCount(const char* variable) {
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') {
    return 0;
  }
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // The whole text must be a number: "80" gives 80, while "80x" leaves end at the x and gives 0.
  // The upper bound is that of the 16-bit sizes a terminal reports.
  if (errno != 0 || *end != '\0' || value <= 0 || value > 0xFFFF) {
    return 0;
  }
  return static_cast<int>(value);
}

} // namespace

CommandTail BuildCommandTail(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    // The blank goes before each argument, so a single argument a.ans becomes " a.ans" and the
    // carriage return.
    text += ' ';
    text += argv[i];
  }
  text += '\r';
  CommandTail tail{};
  // A text longer than the tail loses its end, the carriage return included, so readers of the
  // tail cannot count on finding one.
  const std::size_t size = text.size() < tail.size() ? text.size() : tail.size();
  for (std::size_t i = 0; i < size; ++i) {
    tail[i] = static_cast<std::uint8_t>(text[i]);
  }
  return tail;
}

void PreparePlatform() {
  // With the signal ignored, a write to a closed pipe returns an error, which WriteAll drops.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // A closed standard handle would be reused by the next open, and console
  // output would then land in IMAGE.ASM: closed ones are opened on /dev/null.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int spare = ::open("/dev/null", O_RDWR);
      // open returns the lowest free number, so going upwards the new handle is normally fd itself
      // and must stay open; only a different one is copied onto fd and closed.
      if (spare >= 0 && spare != fd) {
        ::dup2(spare, fd);
        ::close(spare);
      }
    }
  }
}

int OpenForReading(const char* name) {
  int fd;
  do {
    fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    lastErrno = errno;
    return kNoHandle;
  }
  struct stat info {};
  // Linux opens a directory for reading without complaint and fails only at the read, so it is
  // turned away here.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    // Taken before the close, which may change errno. If fstat failed, info is still zero, which
    // is no directory, and errno gives the reason.
    lastErrno = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return kNoHandle;
  }
  return fd;
}

int CreateOrTruncate(const char* name) {
  int fd;
  do {
    fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    lastErrno = errno;
    return kNoHandle;
  }
  return fd;
}

// A pipe cannot seek; the call then fails and reading simply starts where the pipe stands.
void SeekToStart(int handle) { static_cast<void>(::lseek(handle, 0, SEEK_SET)); }

long ReadBytes(int handle, std::uint8_t* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(handle, buffer, size);
    if (n >= 0) {
      // A count below size is passed on as it is, and 0 means the end of the file.
      return static_cast<long>(n);
    }
    if (errno != EINTR) {
      lastErrno = errno;
      return -1;
    }
  }
}

bool WriteOneByte(int handle, std::uint8_t byte) {
  for (;;) {
    const ssize_t n = ::write(handle, &byte, 1);
    if (n == 1) {
      return true;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    lastErrno = n < 0 ? errno : ENOSPC; // nothing written: the disk is full
    return false;
  }
}

bool CloseHandle(int handle) {
  // Not repeated after EINTR, unlike the other calls: Linux has released the handle by then, and a
  // second close could hit a file opened since.
  if (::close(handle) != 0) {
    lastErrno = errno;
    return false;
  }
  return true;
}

std::string LastSystemReason() { return std::strerror(lastErrno); }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

TerminalTraits StandardOutputTerminal() {
  TerminalTraits traits;
  winsize size{};
  // A terminal may answer with a size of 0; if either number is missing, both are taken from the
  // environment, never one from each.
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    traits.columns = size.ws_col;
    traits.lines = size.ws_row;
  } else {
    traits.columns = EnvironmentCount("COLUMNS");
    traits.lines = EnvironmentCount("LINES");
  }
  const char* term = std::getenv("TERM");
  traits.escapes = term == nullptr || std::strcmp(term, "dumb") != 0;
  const char* noColour = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as unset, and a terminal without escapes gets no colour, since
  // colours are sent as escapes.
  traits.colour = traits.escapes && (noColour == nullptr || *noColour == '\0');
  return traits;
}

void StandardOutputByte(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  WriteAll(STDOUT_FILENO, &c, 1);
}

void StandardOutputText(std::string_view text) { WriteAll(STDOUT_FILENO, text.data(), text.size()); }

void ReportProblem(std::string_view text) {
  // The line is put together first so that it normally reaches standard error in one write, not
  // mixed with other output.
  std::string line = "scrgrab: ";
  line += text;
  line += '\n';
  WriteAll(STDERR_FILENO, line.data(), line.size());
}

} // namespace scrgrab
