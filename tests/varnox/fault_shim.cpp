// A preloaded library for fault-injection tests of the programs: it stands between a program and
// the C library's read, write and close, and on request makes one of them fail or changes a file
// behind the program's back. Everything is chosen by environment variables:
//   FAULT_FILE     the file (a path as the program opened it, matched on its last part) to act on
//   FAULT_READ_EIO  c,n: once FAULT_FILE has been closed c times, its n-th read (from 1) fails
//                   with EIO
//   FAULT_WRITE_AT  n: writes to FAULT_FILE fail with ENOSPC once n bytes have been stored
//   FAULT_CLOSE_CHANGE  n:action: after the n-th close of FAULT_FILE, change it on disk, where
//                   action is "truncate=SIZE", "append=BYTE", "poke=OFFSET,BYTE" (decimal) or
//                   "remove"
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  return last == want;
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

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  static auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  const char* fail = std::getenv("FAULT_READ_EIO");
  if (fail != nullptr && IsFaultFile(fd) && closeCount == std::strtol(fail, nullptr, 10) &&
      ++readCount == std::strtol(std::strchr(fail, ',') + 1, nullptr, 10)) {
    errno = EIO;
    return -1;
  }
  return real(fd, buffer, count);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  const long limit = EnvNumber("FAULT_WRITE_AT");
  if (limit >= 0 && IsFaultFile(fd)) {
    const long room = limit - writtenBytes;
    if (room <= 0) {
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
  const char* change = std::getenv("FAULT_CLOSE_CHANGE");
  std::string path;
  bool act = false;
  if (IsFaultFile(fd)) {
    path = PathOf(fd);
    ++closeCount;
    readCount = 0;
    act = change != nullptr && closeCount == std::strtol(change, nullptr, 10);
  }
  const int result = real(fd);
  if (act) {
    const char* action = std::strchr(change, ':');
    if (action != nullptr && std::strncmp(action + 1, "truncate=", 9) == 0) {
      if (::truncate(path.c_str(), std::strtol(action + 10, nullptr, 10)) != 0) std::abort();
    } else if (action != nullptr && std::strncmp(action + 1, "append=", 7) == 0) {
      const int out = ::open(path.c_str(), O_WRONLY | O_APPEND);
      const auto byte = static_cast<unsigned char>(std::strtol(action + 8, nullptr, 10));
      static auto realWrite = Next<ssize_t (*)(int, const void*, size_t)>("write");
      if (out < 0 || realWrite(out, &byte, 1) != 1) std::abort();
      real(out);
    } else if (action != nullptr && std::strcmp(action + 1, "remove") == 0) {
      if (::unlink(path.c_str()) != 0) std::abort();
    } else if (action != nullptr && std::strncmp(action + 1, "poke=", 5) == 0) {
      char* rest = nullptr;
      const long offset = std::strtol(action + 6, &rest, 10);
      const auto byte = static_cast<unsigned char>(std::strtol(rest + 1, nullptr, 10));
      const int out = ::open(path.c_str(), O_WRONLY);
      if (out < 0 || ::pwrite(out, &byte, 1, offset) != 1) std::abort();
      real(out);
    }
  }
  return result;
}
