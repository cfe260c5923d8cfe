// A preloaded library for fault-injection tests of the programs: it stands between a program and
// the C library's read, write, close and malloc and the nothrow form of new[], and on request
// makes one of them fail or changes a file behind the program's back. Everything is chosen by
// environment variables:
//   FAULT_FILE     the file (a path as the program opened it, matched on its last part; a
//                  trailing * matches any last part that begins with what comes before it) to act on
//   FAULT_READ_EIO  c,n: once FAULT_FILE has been closed c times, its n-th read (from 1) fails
//                   with EIO
//   FAULT_WRITE_AT  n: writes to FAULT_FILE fail with ENOSPC once n bytes have been stored
//   FAULT_WRITE_ZERO_AT  n: writes to FAULT_FILE store nothing and return 0, with no error, once
//                   n bytes have been stored
//   FAULT_WRITE_SIGNAL  n: the first write to FAULT_FILE raises signal n before it writes, as an
//                   interrupt that comes while the file is written
//   FAULT_CLOSE_FAIL  n: the n-th close of FAULT_FILE fails with EIO (the descriptor is gone all
//                   the same, as with a real close that fails)
//   FAULT_CLOSE_CHANGE  n:action: after the n-th close of FAULT_FILE, change it on disk, where
//                   action is "truncate=SIZE" (which also makes a file longer, with 00h bytes),
//                   "append=BYTE", "poke=OFFSET,BYTE" (decimal) or "remove"
//   FAULT_READ_CHANGE  n:action: the same change, just before the first read of FAULT_FILE after
//                   its n-th close, so that it no longer holds what its size said when opened
//   FAULT_NEW_FAIL  size,n: the n-th request for exactly size bytes of memory (from 1), by
//                   malloc or by new (std::nothrow) of an array, is refused
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

std::string PathOf(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

bool IsFaultFile(int fd) {
  const char* want = std::getenv("FAULT_FILE");
  if (want == nullptr || fd < 0) return false;
  const std::string path = PathOf(fd);
  const std::string last = path.substr(path.find_last_of('/') + 1);
  const std::string pattern = want;
  if (!pattern.empty() && pattern.back() == '*')
    return last.starts_with(pattern.substr(0, pattern.size() - 1));
  return last == pattern;
}

long EnvNumber(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? -1 : std::strtol(value, nullptr, 10);
}

long readCount = 0;
long writtenBytes = 0;
long closeCount = 0;

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

// Changes the file at path as action (after the "n:") says.
void ChangeOnDisk(const std::string& path, const char* action) {
  static auto realWrite = Next<ssize_t (*)(int, const void*, size_t)>("write");
  static auto realClose = Next<int (*)(int)>("close");
  if (std::strncmp(action, "truncate=", 9) == 0) {
    if (::truncate(path.c_str(), std::strtol(action + 9, nullptr, 10)) != 0) std::abort();
  } else if (std::strncmp(action, "append=", 7) == 0) {
    const int out = ::open(path.c_str(), O_WRONLY | O_APPEND);
    const auto byte = static_cast<unsigned char>(std::strtol(action + 7, nullptr, 10));
    if (out < 0 || realWrite(out, &byte, 1) != 1) std::abort();
    realClose(out);
  } else if (std::strcmp(action, "remove") == 0) {
    if (::unlink(path.c_str()) != 0) std::abort();
  } else if (std::strncmp(action, "poke=", 5) == 0) {
    char* rest = nullptr;
    const long offset = std::strtol(action + 5, &rest, 10);
    const auto byte = static_cast<unsigned char>(std::strtol(rest + 1, nullptr, 10));
    const int out = ::open(path.c_str(), O_WRONLY);
    if (out < 0 || ::pwrite(out, &byte, 1, offset) != 1) std::abort();
    realClose(out);
  }
}

// The action of a setting "n:action" when n is the number of closes so far, else null.
const char* ActionNow(const char* setting) {
  if (setting == nullptr || closeCount != std::strtol(setting, nullptr, 10)) return nullptr;
  const char* action = std::strchr(setting, ':');
  return action == nullptr ? nullptr : action + 1;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  static auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  static long changedAfterClose = -1;
  if (!IsFaultFile(fd)) return real(fd, buffer, count);
  if (const char* action = ActionNow(std::getenv("FAULT_READ_CHANGE"));
      action != nullptr && changedAfterClose != closeCount) {
    changedAfterClose = closeCount;
    ChangeOnDisk(PathOf(fd), action);
  }
  const char* fail = std::getenv("FAULT_READ_EIO");
  if (fail != nullptr && closeCount == std::strtol(fail, nullptr, 10) &&
      ++readCount == std::strtol(std::strchr(fail, ',') + 1, nullptr, 10)) {
    errno = EIO;
    return -1;
  }
  return real(fd, buffer, count);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  static bool signalled = false;
  if (const long signalNumber = EnvNumber("FAULT_WRITE_SIGNAL");
      signalNumber > 0 && !signalled && IsFaultFile(fd)) {
    signalled = true;
    ::raise(static_cast<int>(signalNumber));
  }
  const long limit = EnvNumber("FAULT_WRITE_AT");
  const long zeroLimit = EnvNumber("FAULT_WRITE_ZERO_AT");
  if ((limit >= 0 || zeroLimit >= 0) && IsFaultFile(fd)) {
    const long room = (limit >= 0 ? limit : zeroLimit) - writtenBytes;
    if (room <= 0) {
      if (limit < 0) return 0;
      errno = ENOSPC;
      return -1;
    }
    // Like a disk that fills up: store what fits, then fail.
    if (static_cast<long>(count) > room) count = static_cast<size_t>(room);
    const ssize_t n = real(fd, buffer, count);
    if (n > 0) writtenBytes += n;
    return n;
  }
  return real(fd, buffer, count);
}

extern "C" int close(int fd) {
  static auto real = Next<int (*)(int)>("close");
  std::string path;
  const char* action = nullptr;
  bool fail = false;
  if (IsFaultFile(fd)) {
    path = PathOf(fd);
    ++closeCount;
    readCount = 0;
    action = ActionNow(std::getenv("FAULT_CLOSE_CHANGE"));
    fail = closeCount == EnvNumber("FAULT_CLOSE_FAIL");
  }
  const int result = real(fd);
  if (action != nullptr) ChangeOnDisk(path, action);
  if (fail) {
    errno = EIO;
    return -1;
  }
  return result;
}

namespace {

// FAULT_NEW_FAIL: counts the requests of the size it names; true for the one to refuse.
bool RefuseAllocation(std::size_t size) {
  const char* fail = std::getenv("FAULT_NEW_FAIL");
  if (fail == nullptr || static_cast<long>(size) != std::strtol(fail, nullptr, 10)) return false;
  static long count = 0;
  return ++count == std::strtol(std::strchr(fail, ',') + 1, nullptr, 10);
}

// Set while a new[] of the runtime runs, which may ask malloc in its turn: one request counts once.
bool insideNew = false;

}  // namespace

// A program whose C++ runtime is linked in obtains its memory from the C library's malloc; one
// that uses the shared runtime (the sanitizer builds) calls new[] in the runtime, which is
// interposed below. Either way the request is seen here once.
extern "C" void* malloc(size_t size) {
  static auto real = Next<void* (*)(size_t)>("malloc");
  if (!insideNew && RefuseAllocation(size)) {
    errno = ENOMEM;
    return nullptr;
  }
  return real(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  static auto real = Next<void* (*)(std::size_t, const std::nothrow_t&)>("_ZnamRKSt9nothrow_t");
  if (RefuseAllocation(size)) return nullptr;
  insideNew = true;
  void* obtained = real(size, tag);
  insideNew = false;
  return obtained;
}
