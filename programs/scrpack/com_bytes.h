// The little-endian bytes the .COM writers lay out without an assembler: a .COM's origin, the
// address of the next byte, bytes and words appended, a word filled in later. Memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace scrpack {

inline constexpr std::uint16_t kComOrigin = 0x100;

// The address (org 100h) the next byte appended to out will have.
inline std::uint16_t Address(const std::vector<std::uint8_t>& out) {
  return static_cast<std::uint16_t>(kComOrigin + out.size());
}

inline void Append(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> bytes) {
  // One byte at a time: GCC 12 takes an insert of a short list for an overflow (-Wstringop-overflow).
  for (const std::uint8_t b : bytes) out.push_back(b);
}

inline void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

inline void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void SetWord(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace scrpack
