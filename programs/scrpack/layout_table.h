// The layouts, one entry each: everything the driver, the packer, the report, the .inc writer,
// the .COM writer and the tall .COM writer know of a layout is read from its entry here, and
// nowhere else does code ask which layout it has. Plain data and plain function pointers.
//
// A new layout needs:
//  - its library (memory only: a packer and an unpacker that refuses a bad stream), linked into
//    scrpack_core;
//  - its 8086 routine: the file in unpack86/, its source embedded as text (programs/CMakeLists.txt
//    reads it into unpacker_sources.cpp.in; declare it in unpacker_code.h) and its machine code
//    as NASM makes it (an UnpackRoutine in unpacker_code.cpp, which the tests hold to NASM);
//  - a value in the Layout enum (layout.h), in the order of the report;
//  - its entry in kLayoutTable (layout_table.cpp), in the same place: the fields below. Most are
//    shared by layouts of one kind: a layout of one stream that holds its own end takes
//    FallThroughCallCode, AppendFallThrough and IncludeFallThrough, and OneStreamReportLine;
//    what is its own is its packer, its check, its routines, and the lines of its .inc's header
//    (written in layout_table.cpp beside the others').
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "include_writer.h"
#include "layout.h"
#include "layout_packer.h"
#include "unpacker_code.h"

namespace scrpack {

struct ScreenCensus;

struct LayoutEntry {
  Layout layout;
  std::string_view name;  // as -l takes it and the report and the .inc say it
  // --help's words on it: its first line beside the name, and any further lines under it.
  std::string_view help;

  // The layout of a screen or of any number of whole 160-byte rows; result.layout is this one.
  // A result that cannot hold the rows has fits false and whyNot saying why.
  LayoutResult (*pack)(std::span<const std::uint8_t> rows);
  // Empty when the result, unpacked by the library's own unpacker, gives the rows; otherwise
  // what differs. Called only on a result that fits.
  std::string (*verify)(const LayoutResult& result, std::span<const std::uint8_t> rows);

  // The routines, in the order they stand in the .inc and the .COM (the call code's target is
  // the last). order: the result's lzOrder (a layout of one order ignores it); tables: the
  // paragraphs from CS at which a routine that takes memory keeps it (kModelTables in a
  // single-screen program, kTallModelTables in the tall viewer).
  std::vector<const UnpackRoutine*> (*routines)(screen_lz::Order order, std::uint16_t tables);
  // The bytes of memory the routine takes from CS + tables paragraphs on; 0: none beyond the
  // program's own.
  std::size_t memoryBytes;
  // The routine's time for the 4000 bytes of a screen at DOSBox cycles=fixed 3000, in ms: the
  // most it took on the real screens (docs/BENCHMARKS.md); a taller piece takes as much a screen.
  unsigned unpackMs;
  // The screen's call code at address at for the streams' places; routine: the call code's
  // target. Its size must not depend on the addresses (it is reckoned with all of them 0).
  std::vector<std::uint8_t> (*callCode)(std::span<const StreamPlace> streams, std::uint16_t at, std::uint16_t routine);
  // What the .inc assembles to, appended to a .COM's bytes (org 100h); returns its entry's
  // address.
  std::uint16_t (*appendProgram)(std::vector<std::uint8_t>& out, const LayoutResult& result, std::uint16_t tables);

  // The .inc: after "packed by scrpack in the NAME layout", the rest of the first line and any
  // lines of what the stream holds; then (after the record's lines and how to call it) the
  // lines on what the call returns and changes, its stack, memory and time; then its sizes,
  // code and data.
  std::string (*includeTitle)(const LayoutResult& result);
  std::string (*includeNotes)(const LayoutResult& result);
  std::string (*includeCode)(const LayoutResult& result, const IncludeFacts& facts);

  // The report's line for a result that fits, after "layout NAME: " (its figures and "bytes"),
  // with its further lines (verbose: the lines of each segment).
  std::string (*reportLine)(const LayoutResult& result, bool verbose);
  // When the layout was asked for and does not fit: the values an artist would have to
  // change; nullptr for a layout that every screen fits.
  std::string (*whatToChange)(const ScreenCensus& census);
  // --raw: the data as one stream, as the routine reads it from DS:SI (for incbin); nullptr
  // for a layout whose data is more than one stream.
  std::vector<std::uint8_t> (*rawData)(const LayoutResult& result);
};

// The default leaves out a layout whose routine takes longer than this a screen: a viewer or an
// intro would stay black that long.
inline constexpr unsigned kSlowestDefaultMs = 1000;

// The smallest whole among the results that fit, unpack within kSlowestDefaultMs a screen and
// (rawOnly) have one stream of data.
const LayoutResult* SmallestFitOf(const std::vector<LayoutResult>& results, bool rawOnly);
// The same without the time's bound: what the default passed over when it is smaller.
const LayoutResult* SmallestFitAtAnyTime(const std::vector<LayoutResult>& results, bool rawOnly);
// "about 20 ms" or "about 2.4 s": a layout's time a screen, for the report and the .inc.
std::string UnpackTimeText(unsigned ms);

const LayoutEntry& EntryOf(Layout layout);
std::span<const LayoutEntry> LayoutEntries();

}  // namespace scrpack
