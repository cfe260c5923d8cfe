// The unpacker routines and the call code of one screen (see header).
#include "unpacker_code.h"

namespace scrpack {
namespace {

// nasm -f bin unpack86/varnox_unpack.asm
constexpr std::uint8_t kSmallUnpackCode[] = {
    0x01, 0xF9, 0x89, 0xCD, 0xB2, 0x80, 0x39, 0xEF, 0x74, 0x30, 0xB8, 0xDC, 0x0D, 0x05, 0x34,
    0x01, 0xE8, 0x1A, 0x00, 0x3C, 0x0C, 0x73, 0xF6, 0xD7, 0xAA, 0x80, 0xFC, 0x0F, 0x74, 0xE8,
    0x50, 0x88, 0xE0, 0xE8, 0x09, 0x00, 0x04, 0x02, 0x98, 0x91, 0x58, 0xF3, 0xAA, 0xEB, 0xD9,
    0x00, 0xD2, 0x75, 0x05, 0x8A, 0x14, 0x46, 0x10, 0xD2, 0x10, 0xC0, 0x73, 0xF3, 0xC3};

// nasm -f bin unpack86/varnox_unpack_stride2.asm
constexpr std::uint8_t kStride2UnpackCode[] = {
    0xB2, 0x80, 0xE3, 0x32, 0xB8, 0xDC, 0x0D, 0x05, 0x34, 0x01, 0xE8, 0x1C, 0x00, 0x3C,
    0x0C, 0x73, 0xF6, 0xD7, 0x86, 0xC4, 0x3C, 0x0F, 0x74, 0x05, 0xE8, 0x0E, 0x00, 0x04,
    0x11, 0x2C, 0x0E, 0x86, 0xC4, 0xAA, 0x47, 0xFE, 0xCC, 0xE0, 0xFA, 0xEB, 0xD9, 0x00,
    0xD2, 0x75, 0x05, 0x8A, 0x14, 0x46, 0x10, 0xD2, 0x10, 0xC0, 0x73, 0xF3, 0xC3};

// nasm -f bin of unpack86/varnox_unpack_segments.asm directly behind varnox_unpack_stride2.asm
// (the two included in that order at org 0), less the routine's 55 bytes.
constexpr std::uint8_t kSegmentsLoopCode[] = {
    0x57, 0xE8, 0x07, 0x00, 0x5F, 0x47, 0xE8, 0x02, 0x00, 0x4F, 0xC3, 0xAC, 0x3C, 0x0C, 0x77, 0xFB,
    0x98, 0x91, 0xE3, 0x0B, 0x89, 0xF3, 0x01, 0xCE, 0xAD, 0x91, 0xE8, 0xAC, 0xFF, 0xEB, 0xEC, 0xC3};

// nasm -f bin unpack86/screen_lz_unpack.asm
constexpr std::uint8_t kScreenLzUnpackCode[] = {
    0xB2, 0x80, 0xA4, 0xE8, 0x30, 0x00, 0x73, 0xFA, 0xB8, 0xFE, 0xFF, 0xB9, 0x05, 0x00, 0xE8, 0x1C,
    0x00, 0x01, 0xC0, 0x70, 0x2A, 0x93, 0xE8, 0x0B, 0x00, 0x91, 0x41, 0x26, 0x8A, 0x41, 0x40, 0xAA,
    0xE2, 0xF9, 0xEB, 0xDF, 0xB8, 0x01, 0x00, 0xE8, 0x0C, 0x00, 0x73, 0x13, 0x41, 0xE8, 0x06, 0x00,
    0x11, 0xC0, 0xE2, 0xF9, 0xEB, 0xF1, 0x00, 0xD2, 0x75, 0x05, 0x8A, 0x14, 0x46, 0x10, 0xD2, 0xC3};

// nasm -f bin -DSCREEN_LZ_STRIDE=2 unpack86/screen_lz_unpack.asm
constexpr std::uint8_t kScreenLzPlanesUnpackCode[] = {
    0xB2, 0x80, 0x57, 0xE8, 0x02, 0x00, 0x5F, 0x47, 0xA4, 0x47, 0xE8, 0x31, 0x00, 0x73, 0xF9, 0xB8,
    0xFE, 0xFF, 0xB9, 0x05, 0x00, 0xE8, 0x1D, 0x00, 0x01, 0xC0, 0x70, 0x2B, 0x93, 0xE8, 0x0C, 0x00,
    0x91, 0x41, 0x26, 0x8A, 0x41, 0x40, 0xAA, 0x47, 0xE2, 0xF8, 0xEB, 0xDE, 0xB8, 0x01, 0x00, 0xE8,
    0x0C, 0x00, 0x73, 0x13, 0x41, 0xE8, 0x06, 0x00, 0x11, 0xC0, 0xE2, 0xF9, 0xEB, 0xF1, 0x00, 0xD2,
    0x75, 0x05, 0x8A, 0x14, 0x46, 0x10, 0xD2, 0xC3};

// The 8086 encodings the call code is made of.
constexpr std::uint8_t kMovSi = 0xBE;
// The three mov opcodes each take a 16-bit immediate, which makes a three-byte instruction.
constexpr std::uint8_t kMovBx = 0xBB;
constexpr std::uint8_t kMovCx = 0xB9;
constexpr std::uint8_t kCallNear = 0xE8;
constexpr std::uint8_t kPushDi = 0x57;
constexpr std::uint8_t kPopDi = 0x5F;
constexpr std::uint8_t kIncDi = 0x47;
constexpr std::uint8_t kDecDi = 0x4F;
constexpr std::uint8_t kRet = 0xC3;
constexpr std::uint8_t kJmpShort = 0xEB;
constexpr std::uint8_t kJmpNear = 0xE9;

// Collects machine code together with the address its first byte will have when it runs. Relative
// calls and jumps depend on that address, so it must be the final one.
struct Emitter {
  std::vector<std::uint8_t> bytes;
  std::uint16_t at;

  // The address of the next byte to be emitted, wrapping at 64 KiB like an 8086 offset.
  std::uint16_t Here() const { return static_cast<std::uint16_t>(at + bytes.size()); }
  void Byte(std::uint8_t b) { bytes.push_back(b); }
  void Word(std::uint16_t w) {
    // Low byte first, as the 8086 reads words: 1234h is stored as 34h, 12h.
    Byte(static_cast<std::uint8_t>(w & 0xFF));
    Byte(static_cast<std::uint8_t>(w >> 8));
  }
  void MovImmediate(std::uint8_t opcode, std::uint16_t value) {
    Byte(opcode);
    Word(value);
  }
  // The displacement counts from the end of the 3-byte call, modulo 64 KiB.
  void Call(std::uint16_t target) {
    Byte(kCallNear);
    // The opcode is already in place, so Here() is the displacement's own address and two more
    // bytes reach the end of the call. A call at 100h to 200h stores 200h - 103h = FDh.
    Word(static_cast<std::uint16_t>(target - (Here() + 2)));
  }
  // Short when the target is in reach of one byte, as NASM assembles a plain jmp.
  void Jump(std::uint16_t target) {
    // Measured before anything is emitted, from the end of a two-byte jump. Passing through 16
    // bits and then a signed type makes a backward target a small negative number, even across the
    // 64 KiB wrap.
    const int shortDistance = static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>(target - (Here() + 2))));
    if (shortDistance >= -128 && shortDistance <= 127) {
      Byte(kJmpShort);
      Byte(static_cast<std::uint8_t>(shortDistance & 0xFF));
      return;
    }
    Byte(kJmpNear);
    // The opcode has moved Here() on by one, so this counts from the end of the three-byte form.
    Word(static_cast<std::uint16_t>(target - (Here() + 2)));
  }
  // Sets every register the routine takes except DI, which the caller of the emitted code
  // provides. It is 12 bytes whatever the addresses are.
  void UnpackOne(const StreamPlace& place, std::uint16_t routine) {
    MovImmediate(kMovSi, place.stream);
    MovImmediate(kMovBx, place.dictionary);
    MovImmediate(kMovCx, place.count);
    Call(routine);
  }
};

}  // namespace

// The routines are function-local statics, so the references, and the pointers RoutinesFor makes
// of them, stay valid for the rest of the run. The order matters only for kLz, whose two forms
// share one source and differ in the stride set ahead of it.
const UnpackRoutine& RoutineFor(Layout layout, screen_lz::Order order) {
  static const UnpackRoutine kSmall{"varnox_unpack", "VARNOX_UNPACK_INCLUDED", kSmallUnpackCode,
                                    kSmallUnpackSource, ""};
  static const UnpackRoutine kStride2{"varnox_unpack_stride2", "VARNOX_UNPACK_STRIDE2_INCLUDED",
                                      kStride2UnpackCode, kStride2UnpackSource, ""};
  static const UnpackRoutine kLz{"screen_lz_unpack", "SCREEN_LZ_UNPACK_INCLUDED", kScreenLzUnpackCode,
                                 kScreenLzUnpackSource, "%assign SCREEN_LZ_STRIDE 1\n"};
  static const UnpackRoutine kLzPlanes{"screen_lz_unpack_planes", "SCREEN_LZ_UNPACK_PLANES_INCLUDED",
                                       kScreenLzPlanesUnpackCode, kScreenLzUnpackSource,
                                       "%assign SCREEN_LZ_STRIDE 2\n"};
  switch (layout) {
    case Layout::kInterleaved: return kSmall;
    case Layout::kPlanes:
    case Layout::kSegments: return kStride2;
    case Layout::kLz: return order == screen_lz::Order::kPlanes ? kLzPlanes : kLz;
  }
  return kSmall;
}

std::vector<const UnpackRoutine*> RoutinesFor(Layout layout, screen_lz::Order order) {
  static const UnpackRoutine kLoop{"varnox_unpack_segments", "VARNOX_UNPACK_SEGMENTS_INCLUDED", kSegmentsLoopCode,
                                   kSegmentsLoopSource, ""};
  // The order is binding: the loop's code was assembled directly behind the stride-2 routine and
  // calls it by a relative distance, so nothing may come between them.
  if (layout == Layout::kSegments) return {&RoutineFor(layout), &kLoop};
  return {&RoutineFor(layout, order)};
}

// Here at is the address where this code will stand and routine the address it calls. Interleaved
// needs one stream and planes need two, characters first; only the other two cases accept an empty
// list.
std::vector<std::uint8_t> CallCode(Layout layout, std::span<const StreamPlace> streams,
                                   std::uint16_t at, std::uint16_t routine) {
  Emitter out{{}, at};
  switch (layout) {
    case Layout::kInterleaved:
      out.UnpackOne(streams[0], routine);
      break;
    case Layout::kSegments:
      // For segments the first place's stream field carries the address of the table, not of a
      // single stream.
      return SegmentsCallCode(streams.empty() ? 0 : streams[0].stream, at, routine);
    case Layout::kLz:
      // The routine stands right behind, and its ret is the screen's.
      out.MovImmediate(kMovSi, streams.empty() ? 0 : streams[0].stream);
      // Returns before the shared ret below, because execution has to run on into the routine.
      return out.bytes;
    case Layout::kPlanes:
      // The characters from DI on, the attributes from DI+1 on; the stride-2 routine leaves DI
      // 4000 past where it began, so the start is kept on the stack in between.
      out.Byte(kPushDi);
      out.UnpackOne(streams[0], routine);
      out.Byte(kPopDi);
      out.Byte(kIncDi);
      out.UnpackOne(streams[1], routine);
      // The second pass began one byte later and so ends one byte later; this brings DI back to
      // 4000 past the start for a full screen.
      out.Byte(kDecDi);
      break;
  }
  out.Byte(kRet);
  return out.bytes;
}

std::vector<std::uint8_t> SegmentsCallCode(std::uint16_t table, std::uint16_t at, std::uint16_t loop) {
  Emitter out{{}, at};
  out.MovImmediate(kMovSi, table);
  // A jump instead of a call lets the loop's own ret return to whoever called the screen's entry,
  // so no ret is emitted here.
  out.Jump(loop);
  return out.bytes;
}

std::size_t CallCodeBytes(Layout layout) {
  // The jump's length depends on its distance, so it is measured as placed: the loop at 0 and this
  // code right behind its 32 bytes. The distance is 0 - (35 + 2) = -37, which takes the short
  // form, 5 bytes in all.
  if (layout == Layout::kSegments) return SegmentsCallCode(0, sizeof kSegmentsLoopCode, 0).size();
  // Two blank places suffice, as planes read the most streams. Zero addresses do not alter the
  // size, because these layouts use only fixed-length instructions: 13 bytes for interleaved, 29
  // for planes, 3 for LZ.
  const StreamPlace none[2] = {};
  return CallCode(layout, none, 0, 0).size();
}

std::size_t UnpackerBytes(Layout layout, screen_lz::Order order) {
  std::size_t bytes = CallCodeBytes(layout);
  // Segments add up two routines: 5 bytes of call code, 55 of the stride-2 routine and 32 of the
  // loop make 92.
  for (const UnpackRoutine* routine : RoutinesFor(layout, order)) bytes += routine->code.size();
  return bytes;
}

}  // namespace scrpack
