// Packing a whole screen (any number of 80-column rows, up to 64 KiB) into one screen LZ stream,
// in one of two orders: interleaved (the bytes as they stand, one plane, matches from whole
// cells back) or planes (the characters, then the attributes, each its own plane written to
// every second byte; the stream goes on from one to the other). The unpacking and its faults
// are in screen_unpack.h. Memory only; the output depends on the input alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace screen_lz {

enum class Order { kInterleaved, kPlanes };

inline constexpr std::size_t kRowBytes = 160;  // 80 cells of a character and an attribute
inline constexpr std::size_t kMaxScreenBytes = 65536 / kRowBytes * kRowBytes;

std::string_view OrderName(Order order);  // "interleaved", "planes"

// How many planes an order has, and which screen bytes the plane holds.
std::size_t PlaneCount(Order order);
std::size_t PlaneFirst(Order order, std::size_t plane);  // its first screen offset
std::size_t PlaneStride(Order order);                    // screen offsets from one byte to the next
std::size_t CellUnit(Order order);                       // bytes of the plane in one cell
std::vector<std::uint8_t> PlaneBytes(std::span<const std::uint8_t> screen, Order order, std::size_t plane);

struct PackedScreen {
  bool ok = false;            // false when the screen is no whole number of rows, or too large
  std::vector<std::uint8_t> stream;
  std::size_t reckonedBits = 0;  // the parse's bits, literal bytes included
  std::size_t codeBits = 0;      // the bits written, literal bytes apart
  std::size_t literalBytes = 0;
  std::size_t tokens = 0;        // literals and matches, the end codes apart
};

// A screen of rows 80 cells wide: at least one row, at most kMaxScreenBytes bytes.
bool IsScreenSize(std::size_t bytes);

PackedScreen PackScreen(std::span<const std::uint8_t> screen, Order order);

}  // namespace screen_lz
