// The 8086 code that goes into what scrpack writes: the unpacker routines of unpack86/ (their
// machine code, for the .COM, and their source, for the .inc) and the call code of one screen,
// which sets up and calls the routine for each stream of a layout, or hands the table of the
// segments to the loop that walks it, or (lz, model) points SI at the stream and falls into the
// routine.
// The machine code here is the bytes NASM makes of those sources; the tests hold the two together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "layout.h"
#include "screen_pack.h"

namespace scrpack {

struct UnpackRoutine {
  std::string_view label;   // its entry, as in its source
  std::string_view guard;   // the macro the .inc defines so that a second screen shares it
  std::span<const std::uint8_t> code;
  std::string_view source;  // the text of its file in unpack86/
  std::string_view setting;  // what the .inc puts before the source to build this routine of it
};

// The routine that decodes the layout's streams: varnox_unpack for interleaved (one stream,
// every byte), varnox_unpack_stride2 for planes and segments (every second byte), and for lz
// screen_lz_unpack (screen order) or screen_lz_unpack_planes (characters, then attributes), the
// two builds of unpack86/screen_lz_unpack.asm; for model screen_model_unpack, its tables from
// CS + 1000h paragraphs on. order matters for lz alone.
const UnpackRoutine& RoutineFor(Layout layout, screen_lz::Order order = screen_lz::Order::kInterleaved);
// The paragraphs from CS at which screen_model_unpack's tables begin: the default build's (the
// 64 KiB after the program's segment), and the tall viewer's (the 64 KiB of the rows lie there).
inline constexpr std::uint16_t kModelTables = 0x1000;
inline constexpr std::uint16_t kTallModelTables = 0x2000;
// What the routine's header states (the tests hold the two together): the bytes of memory it
// takes from there (64 KiB of counters, then 16 KiB of tables, its weights, state and stack),
// the caller's stack it uses (its return address), and its time for 80x25 at DOSBox
// cycles=fixed 3000.
inline constexpr std::size_t kModelMemoryBytes = 65536 + 16768;
inline constexpr std::size_t kModelStackBytes = 2;
inline constexpr std::string_view kModelUnpackTime = "about 2.4 s";
// screen_model_unpack built with its tables at CS + tables (kModelTables or kTallModelTables).
const UnpackRoutine& ModelRoutine(std::uint16_t tables);
// screen_adaptive_unpack, its table at DS:F800h (the routine's default, which the .inc leaves to
// the intro to move), its stack and its time for 80x25 at DOSBox cycles=fixed 3000, as its
// header states them.
const UnpackRoutine& AdaptiveRoutine();
inline constexpr std::uint16_t kAdaptiveTable = 0xF800;
inline constexpr std::size_t kAdaptiveTableBytes = 0x260;
inline constexpr std::size_t kAdaptiveStackBytes = 10;
inline constexpr std::string_view kAdaptiveUnpackTime = "about 45 ms";
// picture_adaptive_unpack and, behind it in the same code, picture_adaptive_palette (at
// kPictureAdaptivePaletteEntry from the start), the routines of a VGA picture; with what their
// header states: the memory of their trees (from CS + kPictureAdaptiveTrees paragraphs), their
// table (768 bytes at DS:kPictureAdaptiveTable), their stack and their time for a picture at
// DOSBox cycles=fixed 3000.
const UnpackRoutine& PictureRoutine();
inline constexpr std::size_t kPictureAdaptivePaletteEntry = 448;
inline constexpr std::uint16_t kPictureAdaptiveTrees = 0x1000;
inline constexpr std::size_t kPictureAdaptiveTreesBytes = 132608;
inline constexpr std::uint16_t kPictureAdaptiveTable = 0xF000;
inline constexpr std::size_t kPictureAdaptiveTableBytes = 768;
inline constexpr std::size_t kPictureAdaptiveStackBytes = 20;
// picture_mix_unpack and, behind it, picture_mix_palette (at kPictureMixPaletteEntry), the
// routines of a VGA picture in the mix layout; with what their header states: the memory of their
// tables (from CS + kPictureMixTables paragraphs) and their stack.
const UnpackRoutine& PictureMixRoutine();
inline constexpr std::size_t kPictureMixPaletteEntry = 888;
inline constexpr std::uint16_t kPictureMixTables = 0x1000;
inline constexpr std::size_t kPictureMixMemoryBytes = 262144 + 17664;
inline constexpr std::size_t kPictureMixStackBytes = 18;
// The routines of the layout in the order they stand in the .inc and the .COM: the decoding
// routine, and for segments varnox_unpack_segments after it (its machine code is what NASM
// makes of it directly behind varnox_unpack_stride2, whose call it holds).
std::vector<const UnpackRoutine*> RoutinesFor(Layout layout, screen_lz::Order order = screen_lz::Order::kInterleaved);

// Where one stream of the screen lies once assembled.
struct StreamPlace {
  std::uint16_t dictionary = 0;
  std::uint16_t stream = 0;
  std::uint16_t count = 0;  // bytes it unpacks to
};

// The bytes of the call code at address at, the routine's entry at routine, for the streams of
// the layout in order: ES:DI in, DI advanced by the bytes written out, as the .inc says (the
// layout's entry makes it). For segments the one place given is the table's (in its stream),
// and routine is the loop's entry. For lz and model it is SI = the stream alone: the routine
// follows it directly.
std::vector<std::uint8_t> CallCode(Layout layout, std::span<const StreamPlace> streams,
                                   std::uint16_t at, std::uint16_t routine);
// The size of the call code, which no address changes (in the segments layout it stands
// directly behind the loop).
std::size_t CallCodeBytes(Layout layout);

// The call codes the layouts' entries are made of, each with CallCode's arguments.
// One varnox stream, every byte: SI, BX, CX, call, ret.
std::vector<std::uint8_t> OneStreamCallCode(std::span<const StreamPlace> streams, std::uint16_t at, std::uint16_t routine);
// Two stride-2 varnox streams, the characters from DI on, the attributes from DI+1 on.
std::vector<std::uint8_t> TwoPlanesCallCode(std::span<const StreamPlace> streams, std::uint16_t at, std::uint16_t routine);
// The segments' table (streams[0].stream), handed to the loop at routine.
std::vector<std::uint8_t> SegmentsTableCallCode(std::span<const StreamPlace> streams, std::uint16_t at, std::uint16_t routine);
// SI = the stream, and on into the routine, which stands right behind and whose ret is the
// screen's.
std::vector<std::uint8_t> FallThroughCallCode(std::span<const StreamPlace> streams, std::uint16_t at, std::uint16_t routine);
// The call code of a screen in the segments layout at address at: SI = the table, then on to
// the loop at loop, which returns to the screen's caller.
std::vector<std::uint8_t> SegmentsCallCode(std::uint16_t table, std::uint16_t at, std::uint16_t loop);

// The routines the layouts' entries are made of.
const UnpackRoutine& VarnoxRoutine();
const UnpackRoutine& VarnoxStride2Routine();
const UnpackRoutine& VarnoxSegmentsLoop();
const UnpackRoutine& ScreenLzRoutine(screen_lz::Order order);

// What the layout adds as code to an intro: the routines and the call code.
std::size_t UnpackerBytes(Layout layout, screen_lz::Order order = screen_lz::Order::kInterleaved);

// The text of the routines' files, generated from unpack86/ by the build.
extern const std::string_view kSmallUnpackSource;
extern const std::string_view kStride2UnpackSource;
extern const std::string_view kSegmentsLoopSource;
extern const std::string_view kScreenLzUnpackSource;
extern const std::string_view kScreenModelUnpackSource;
extern const std::string_view kScreenAdaptiveUnpackSource;
extern const std::string_view kPictureAdaptiveUnpackSource;
extern const std::string_view kPictureMixUnpackSource;

}  // namespace scrpack
