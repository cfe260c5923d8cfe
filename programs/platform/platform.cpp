// The platform layer on POSIX (see header): file calls, the map from the system's errors to the
// DOS error numbers of varnox's run-time error line, the command tail and the console.
#include "platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace platform {
namespace {

// Not an errno value: the name is a directory, pipe or device and no regular file.
constexpr int kNotRegularFile = -1;

std::string DirectoryPart(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

std::string BaseName(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool SameIdentity(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes every byte, going on after a partial write; a write that stores nothing is a full disk.
int WriteAll(int fd, const void* bytes, std::size_t count) {
  const auto* p = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

int OpenForReading(const std::string& name, FileHandle& file) {
  // O_NONBLOCK so that a pipe with no writer cannot hold the run up before it is refused.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file.fd = fd;
  return 0;
}

int OpenForReadingAnyKind(const std::string& name, FileHandle& file) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return error;
  }
  file.fd = fd;
  return 0;
}

int CreateOrTruncate(const std::string& name, FileHandle& file) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  file.fd = fd;
  return 0;
}

void SeekToStart(FileHandle file) { static_cast<void>(::lseek(file.fd, 0, SEEK_SET)); }

int FileSize(FileHandle file, std::int64_t& size) {
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return errno;
  size = static_cast<std::int64_t>(st.st_size);
  return 0;
}

int ReadBlock(FileHandle file, std::uint8_t* buffer, std::size_t max, std::size_t& got) {
  got = 0;
  while (got < max) {
    const ssize_t n = ::read(file.fd, buffer + got, max - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

int ReadOnce(FileHandle file, std::uint8_t* buffer, std::size_t max, std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, max);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int WriteBlock(FileHandle file, const std::uint8_t* bytes, std::size_t count) {
  return WriteAll(file.fd, bytes, count);
}

int CloseFile(FileHandle& file) {
  const int fd = file.fd;
  file.fd = -1;
  if (fd < 0) return 0;
  // The descriptor is gone even when close reports an error, so it is never retried.
  return ::close(fd) == 0 ? 0 : errno;
}

int ReplacementTarget(const std::string& name, std::string& target) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) {
    if (errno != ENOENT) return errno;
    target = name;
    return 0;
  }
  target = name;
  if (S_ISLNK(st.st_mode)) {
    char* resolved = ::realpath(name.c_str(), nullptr);
    // A link to nothing yet: the new file takes the place of the link itself.
    if (resolved == nullptr) return errno == ENOENT ? 0 : errno;
    target = resolved;
    std::free(resolved);
    if (::stat(target.c_str(), &st) != 0) return errno;
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return kNotRegularFile;
  return 0;
}

int CreateBeside(const std::string& target, std::string& tempName, FileHandle& file) {
  const std::string folder = DirectoryPart(target);
  const std::string stem = folder + "/." + BaseName(target) + ".part";
  // O_EXCL never opens a file that is already there; a few names are tried in case one is.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate =
        stem + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      tempName = candidate;
      file.fd = fd;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int RenameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RemoveFile(const std::string& name) { return ::unlink(name.c_str()) == 0 ? 0 : errno; }

namespace {

// Read by the signal handler, so plain memory that needs no allocation there: the first
// interruptArmed names are the files to remove.
constexpr int kMostRemovedOnInterrupt = 4;
char interruptRemoves[kMostRemovedOnInterrupt][4096];
volatile std::sig_atomic_t interruptArmed = 0;

extern "C" void RemoveAndEnd(int signalNumber) {
  for (int i = 0; i < interruptArmed; ++i) ::unlink(interruptRemoves[i]);
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

}  // namespace

void RemoveOnInterrupt(const std::string& name) {
  const int armed = interruptArmed;
  if (armed >= kMostRemovedOnInterrupt || name.size() >= sizeof interruptRemoves[armed]) return;
  // The name is whole before the handler may read it.
  std::memcpy(interruptRemoves[armed], name.c_str(), name.size() + 1);
  interruptArmed = armed + 1;
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  sigemptyset(&action.sa_mask);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
}

void ForgetOnInterrupt() { interruptArmed = 0; }

int DosErrorNumber(int systemError, FileOp op, const std::string& name) {
  switch (systemError) {
    case ENOENT: {
      // DOS tells a missing folder (3) from a missing file (2).
      struct stat st {};
      if ((op == FileOp::kOpen || op == FileOp::kCreate) &&
          ::stat(DirectoryPart(name).c_str(), &st) != 0)
        return 3;
      return 2;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case kNotRegularFile:
      return 5;
    default:
      break;
  }
  switch (op) {
    case FileOp::kOpen:
    case FileOp::kCreate:
      return 5;
    case FileOp::kSize:
    case FileOp::kRead:
    case FileOp::kCloseInput:
      return 100;
    case FileOp::kWrite:
    case FileOp::kCloseOutput:
      return 101;
  }
  return 100;
}

std::string ReasonText(int systemError) {
  if (systemError == kNotRegularFile) return "not a regular file (a pipe, socket or device)";
  return std::strerror(systemError);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && SameIdentity(first, second);
}

bool NamesFixedFile(const std::string& name, const std::string& fixedName) {
  struct stat here {};
  struct stat fixed {};
  if (::stat(".", &here) != 0) return false;
  const bool fixedExists = ::stat(fixedName.c_str(), &fixed) == 0;
  std::string current = name;
  // Follow symbolic links by hand, so that a link to a fixed file that does not exist yet is
  // caught too; a few steps are enough for any sane chain.
  for (int step = 0; step < 16; ++step) {
    struct stat folder {};
    if (::strcasecmp(BaseName(current).c_str(), fixedName.c_str()) == 0 &&
        ::stat(DirectoryPart(current).c_str(), &folder) == 0 && SameIdentity(folder, here))
      return true;
    struct stat target {};
    if (fixedExists && ::stat(current.c_str(), &target) == 0 && SameIdentity(target, fixed))
      return true;
    struct stat link {};
    if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
    char buffer[4096];
    const ssize_t length = ::readlink(current.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) return false;
    const std::string linkTarget(buffer, static_cast<std::size_t>(length));
    current = linkTarget.starts_with('/') ? linkTarget : DirectoryPart(current) + "/" + linkTarget;
  }
  return false;
}

CommandTail BuildCommandTail(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    text += ' ';
    text += argv[i];
  }
  text += '\r';
  CommandTail tail{};
  const std::size_t size = text.size() < tail.size() ? text.size() : tail.size();
  for (std::size_t i = 0; i < size; ++i) tail[i] = static_cast<std::uint8_t>(text[i]);
  return tail;
}

void PreparePlatform() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int spare = ::open("/dev/null", O_RDWR);
      if (spare >= 0 && spare != fd) {
        ::dup2(spare, fd);
        ::close(spare);
      }
    }
  }
}

FileHandle StandardInputFile() { return FileHandle{STDIN_FILENO}; }
FileHandle StandardOutputFile() { return FileHandle{STDOUT_FILENO}; }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

namespace {

// A positive whole number from the environment; 0 when the variable is unset or holds none.
int EnvironmentCount(const char* variable) {
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value <= 0 || value > 0xFFFF) return 0;
  return static_cast<int>(value);
}

}  // namespace

TerminalTraits StandardOutputTerminal() {
  TerminalTraits traits;
  winsize size{};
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
  traits.colour = traits.escapes && (noColour == nullptr || *noColour == '\0');
  return traits;
}

// A console that cannot take the text cannot be told about it either, so its result is dropped.
void ConsoleWrite(std::string_view text) { WriteAll(STDOUT_FILENO, text.data(), text.size()); }

void ProblemWrite(std::string_view text) { WriteAll(STDERR_FILENO, text.data(), text.size()); }

int WriteStandardOutput(const std::uint8_t* bytes, std::size_t count) {
  std::signal(SIGPIPE, SIG_IGN);
  return WriteAll(STDOUT_FILENO, bytes, count);
}

namespace {
const char* programName = "";
}  // namespace

void SetProgramName(const char* name) { programName = name; }

void ReportProblem(std::string_view line) {
  std::string text = programName;
  if (!text.empty()) text.append(": ");
  text.append(line);
  text.push_back('\n');
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

}  // namespace platform
