// The context-mixing model of a text screen, shared by the packer and the unpacker so that both
// predict every bit alike: the attributes are coded first, then the characters, each byte from
// its most significant bit; a few contexts of cells already known (to the left, above, the
// cell's own attribute) each give a 12-bit probability from a hashed table of adaptive
// counters, and a mixer learned per plane and bit position joins their logits into the
// probability the range coder uses. Integer arithmetic only, in the routine's order of updates,
// so that the 8086 routine gives the same bytes. Memory only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace screen_model {

inline constexpr std::size_t kRowBytes = 160;  // 80 cells of a character and an attribute
// At most 408 rows: the routine tells a byte off the screen by its 16-bit distance from the
// screen's start, and a row above the first wraps round to a distance past the end only while
// the screen leaves that row's 160 bytes of the segment free.
inline constexpr std::size_t kMaxScreenBytes = (65536 - kRowBytes) / kRowBytes * kRowBytes;
inline constexpr std::size_t kMaxInputs = 4;   // contexts of one plane: the routine keeps 4 a set
inline constexpr std::size_t kCounters = 32768;
inline constexpr std::uint16_t kHashFactor = 0x9E35;
inline constexpr std::int16_t kFirstWeight = 2500;
// The first context's number; the routine keeps its weights at this offset.
inline constexpr std::uint16_t kContextNumbers = 0x4000;
inline constexpr std::uint16_t kContextStep = 0x2F01;

// A screen of rows 80 cells wide: at least one row, at most kMaxScreenBytes bytes.
bool IsScreenSize(std::size_t bytes);

// The contexts, as the routine holds them: per plane, each context is its screen offsets from
// the byte being coded (a descriptor byte d stands for 2d, or for the cell's own attribute, +1,
// when d is 0), closed by kEndContext; the plane's list is closed by kEndPlane.
inline constexpr std::uint8_t kEndContext = 0x80;
inline constexpr std::uint8_t kEndPlane = 0x7F;
std::span<const std::uint8_t> ContextDescriptors(std::size_t plane);  // 0 attributes, 1 characters
int DescriptorOffset(std::uint8_t d);

// The state of the model over a whole screen.
struct Model {
  std::vector<std::uint16_t> counters;                      // 12-bit p << 4 | count
  std::array<std::array<std::int16_t, kMaxInputs>, 16> weights{};  // by plane * 8 + bits coded
  std::array<std::uint16_t, kMaxInputs> bases{};
  std::array<std::uint16_t, kMaxInputs> slots{};
  std::array<std::int16_t, kMaxInputs> stretched{};
  std::size_t inputs = 0;
  std::size_t set = 0;
};

Model NewModel();
// The hashed contexts of the byte at screen offset `at` of `plane`, from the bytes known so far.
void BeginByte(Model& model, std::span<const std::uint8_t> screen, std::size_t at, std::size_t plane);
// The probability (1..4095, in 1/4096) that the next bit is 1, given c0 (1, then the bits so far
// behind a leading 1) and how many bits of the byte are coded.
std::uint16_t Predict(Model& model, std::size_t plane, unsigned bitsCoded, unsigned c0);
// After the bit is known: the mixer's weights, then the counters, in the routine's order.
void Update(Model& model, std::uint16_t p, unsigned bit);

}  // namespace screen_model
