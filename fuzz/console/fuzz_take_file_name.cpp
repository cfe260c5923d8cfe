// Fuzz target for the file name: any 127-byte command tail (the input, cut
// or padded with 00h) must give a name that a plain reading of the rules
// also gives: blanks skipped, then bytes up to a 00h, 0Dh or comma, or
// through one with bit 7 set (cleared), never past the 78th byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "capture_driver.h"

namespace {

void Require(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, 128> tail{};
  for (std::size_t i = 0; i < size && i < 127; ++i) {
    tail[i] = data[i];
  }
  const std::string name = scrgrab::TakeFileName(tail);
  Require(name.size() <= 78);
  std::size_t start = 0;
  while (start < 78 && tail[start] == ' ') {
    ++start;
  }
  Require(start + name.size() <= 78);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto got = static_cast<std::uint8_t>(name[i]);
    const std::uint8_t from = tail[start + i];
    Require(got < 0x80);
    const bool last = i + 1 == name.size();
    if (!last) { // only the last byte may be one that ends the name
      Require(from == got && from != 0x00 && from != 0x0D && from != ',');
    } else {
      Require(got == (from & 0x7Fu));
      Require((from & 0x80u) != 0 || (from != 0x00 && from != 0x0D && from != ','));
    }
  }
  // The name stops only where the rules say.
  if (name.empty() || (tail[start + name.size() - 1] & 0x80u) == 0) {
    const std::size_t next = start + name.size();
    Require(next == 78 || tail[next] == 0x00 || tail[next] == 0x0D || tail[next] == ',');
  }
  return 0;
}
