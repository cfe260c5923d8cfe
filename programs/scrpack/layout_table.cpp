// The layouts' table (see header), and what of each layout is its own: its routines, the lines
// of its .inc's header and, for lz, its report line.
#include "layout_table.h"

#include <cstdint>

#include "com_builder.h"
#include "scrpack_report.h"

namespace scrpack {
namespace {

// Ties each Layout value to the functions, limits and texts that belong to it, and picks layouts
// by name, size and unpacking time. The small functions supply the routines, title, notes and
// report line of a layout, and kLayoutTable gathers them with the packers and checks. EntryOf
// indexes that table directly by enum value, so the order of the entries must follow the enum,
// which is checked at compile time. The selection functions compare packed results and use the
// entries only to filter them.
std::size_t BytesOf(const LayoutResult& result) {
  std::size_t bytes = 0;  // 4000, or the rows of a piece taller than the screen
  for (const PackedStream& s : result.streams) bytes += s.count;
  return bytes;
}

// Fills the title slot of layouts that need no description: it just closes the sentence, where the
// other titles break the line and go on in brackets.
std::string EndOfLine(const LayoutResult&) { return ".\n"; }

// The varnox routines leave DI past the last byte each wrote; the call codes bring it to the
// screen's end.
std::string VarnoxNotes(const LayoutResult& result, bool keepsBp, const char* stackBytes) {
  // keepsBp moves BP across the semicolon: when true the text reads "SI and the flags change; DH,
  // BP, SP", otherwise "SI, BP and the flags change; DH, SP".
  return "; It returns DI advanced by " + std::to_string(BytesOf(result)) + ". AX, BX, CX, DL, SI" +
         (keepsBp ? " and the flags change; DH, BP" : ", BP and the flags change; DH") +
         ", SP and\n; the segment registers are kept. Stack: " + stackBytes +
         " bytes, the call's return address included.\n";
}

// All the routine functions share one signature because the table holds them as pointers of one
// type. Only LzRoutines uses the order and only ModelRoutines the number; the others ignore both.
std::vector<const UnpackRoutine*> InterleavedRoutines(screen_lz::Order, std::uint16_t) { return {&VarnoxRoutine()}; }
std::string InterleavedNotes(const LayoutResult& result) { return VarnoxNotes(result, false, "8"); }

std::vector<const UnpackRoutine*> PlanesRoutines(screen_lz::Order, std::uint16_t) { return {&VarnoxStride2Routine()}; }
std::string PlanesNotes(const LayoutResult& result) { return VarnoxNotes(result, true, "8"); }

// The loop's machine code is what NASM makes of it directly behind the stride-2 routine, whose
// call it holds.
std::vector<const UnpackRoutine*> SegmentsRoutines(screen_lz::Order, std::uint16_t) {
  return {&VarnoxStride2Routine(), &VarnoxSegmentsLoop()};
}
// The loop calls the stride-2 routine, and the 10 bytes stated here are two more than the 8 given
// for that routine alone.
std::string SegmentsNotes(const LayoutResult& result) { return VarnoxNotes(result, true, "10"); }

std::vector<const UnpackRoutine*> LzRoutines(screen_lz::Order order, std::uint16_t) { return {&ScreenLzRoutine(order)}; }

std::string LzTitle(const LayoutResult& result) {
  const bool planes = result.lzOrder == screen_lz::Order::kPlanes;
  return std::string("\n; (") + (planes ? "the characters, then the attributes" : "the screen bytes in their order") +
         ", as one screen LZ stream).\n";
}

// The order decides the stack figure as well as the title, so lzOrder must be the order the stream
// was really packed in.
std::string LzNotes(const LayoutResult& result) {
  const bool planes = result.lzOrder == screen_lz::Order::kPlanes;
  return "; It returns DI advanced by " + std::to_string(BytesOf(result)) +
         ". AX, BX, CX, DL, SI and the flags change; DH, BP, SP and\n"
         "; the segment registers are kept. Stack: " +
         std::string(planes ? "10" : "6") +
         " bytes, the call's return address included.\n"
         "; The stream holds its own end: it writes the screen's bytes and no others.\n";
}

// The last bracket names the order that was not chosen, so its condition reads the other way round
// from the first. A planes result of 880 + 120 bytes ends in "1000 bytes (in screen order 1012)"
// when the other whole is 1012.
std::string LzReportLine(const LayoutResult& r, bool /*verbose*/) {
  const bool planes = r.lzOrder == screen_lz::Order::kPlanes;
  return std::to_string(r.dataBytes) + " bytes of stream (" + (planes ? "characters, then attributes" : "screen order") +
         "), " + std::to_string(r.unpackerBytes) + " of unpacker: " + std::to_string(r.WholeBytes()) + " bytes (" +
         (planes ? "in screen order " : "as characters, then attributes, ") + std::to_string(r.lzOtherOrderWhole) +
         ")\n";
}

std::vector<const UnpackRoutine*> ModelRoutines(screen_lz::Order, std::uint16_t tables) {
  return {&ModelRoutine(tables)};
}

std::string ModelTitle(const LayoutResult&) {
  return "\n; (the attributes, then the characters, as one screen model stream: a context-mixing model\n"
         "; of the screen's bits with a range coder).\n";
}

// The text becomes assembler comments, so every line put into it has to begin with a semicolon.
// The 1000h paragraphs it mentions are 1000h * 16 bytes = 64 KiB, and 2000h are 128 KiB.
std::string ModelNotes(const LayoutResult& result) {
  const std::size_t bytes = BytesOf(result);
  std::string t;
  t += "; It returns DI advanced by " + std::to_string(bytes) +
       ". AX, BX, CX, DX, BP, SI and the flags change; SP and the\n";
  t += "; segment registers are kept. Stack: " + std::to_string(kModelStackBytes) +
       " bytes, the call's return address (the routine runs on a\n";
  t += "; stack of its own in its memory, which interrupts use while it runs).\n";
  t += "; The stream holds its own byte count: it writes the screen's bytes and no others.\n";
  t += ";\n";
  t += "; Memory: " + std::to_string(kModelMemoryBytes) +
       " bytes (64 KiB of counters, then 16 KiB of tables, weights, state and stack)\n";
  t += "; from the segment CS + SCREEN_MODEL_TABLES paragraphs (1000h unless defined: the 64 KiB\n";
  t += "; after a .COM's own segment, and 16 KiB beyond), built at each call. To move them,\n";
  t += ";     %define SCREEN_MODEL_TABLES 2000h\n";
  t += "; (or another number of paragraphs) before the first %include of a model screen.\n";
  // The extra advice appears for any size other than 25 rows, for example 26 rows or 4160 bytes.
  // It covers only the next statement; the time line is written in every case.
  if (bytes != 25 * screen_lz::kRowBytes)
    t += "; Rows unpacked into the 64 KiB after the program's segment want them beyond: 2000h (as the\n"
         "; viewer scrpack writes has them).\n";
  t += "; Time: " + std::string(kModelUnpackTime) +
       " for 80x25 at DOSBox cycles=fixed 3000 (a taller piece takes longer).\n";
  return t;
}

// Serves the layouts whose whole data is one stream without a dictionary. at(0) throws for a
// result that holds no streams, so it should be asked only of one that fits.
std::vector<std::uint8_t> TheStream(const LayoutResult& result) { return result.streams.at(0).stream; }

std::vector<const UnpackRoutine*> AdaptiveRoutines(screen_lz::Order, std::uint16_t) { return {&AdaptiveRoutine()}; }

std::string AdaptiveTitle(const LayoutResult&) {
  return "\n; (LZ tokens of whole cells, every decision coded with an adaptive probability, as one\n"
         "; adaptive screen stream).\n";
}

// The default 0F800h lies 2 KiB below the end of a 64 KiB segment. PackAdaptive limits its stream
// with the same address in mind, so a new default here would have to be carried over to that limit
// and its message.
std::string AdaptiveNotes(const LayoutResult& result) {
  std::string t;
  t += "; It returns DI advanced by " + std::to_string(BytesOf(result)) +
       ". AX, BX, CX, DX, SI and the flags change; BP, SP and\n";
  t += "; the segment registers are kept. Stack: " + std::to_string(kAdaptiveStackBytes) +
       " bytes, the call's return address included.\n";
  t += "; The stream holds its own end: it writes the screen's bytes and no others.\n";
  t += ";\n";
  t += "; Memory: its table of " + std::to_string(kAdaptiveTableBytes) +
       " bytes at DS:SCREEN_ADAPTIVE_TABLE (0F800h unless defined: the end of\n";
  t += "; a .COM's segment, below the 2 KiB its stack may take), set up at each call. To move it,\n";
  t += ";     %define SCREEN_ADAPTIVE_TABLE 0E000h\n";
  t += "; (or another multiple of 256) before the first %include of an adaptive screen.\n";
  t += "; Time: " + std::string(kAdaptiveUnpackTime) +
       " for 80x25 at DOSBox cycles=fixed 3000 (a taller piece takes longer).\n";
  return t;
}

// The values are given by position, so a field added to LayoutEntry in the middle shifts all that
// follow in each entry. The last one gives a layout's data as one block of bytes; nullptr there,
// as for interleaved and planes, takes the layout out of a choice limited to raw data.
constexpr LayoutEntry kLayoutTable[] = {
    {Layout::kInterleaved, "interleaved", "one stream, at most 12 distinct bytes",
     PackInterleaved, VerifyVarnoxStreams, InterleavedRoutines, 0, 39, OneStreamCallCode, AppendCalls,
     EndOfLine, InterleavedNotes, IncludeCalls, VarnoxStreamsReportLine, ScreenBytesToChange, nullptr},
    {Layout::kPlanes, "planes", "characters and attributes, at most 12 each",
     PackPlanes, VerifyVarnoxStreams, PlanesRoutines, 0, 47, TwoPlanesCallCode, AppendCalls,
     EndOfLine, PlanesNotes, IncludeCalls, VarnoxStreamsReportLine, PlaneValuesToChange, nullptr},
    {Layout::kSegments, "segments", "each plane in segments of at most 12 values\n(every screen fits)",
     PackSegments, VerifyVarnoxStreams, SegmentsRoutines, 0, 47, SegmentsTableCallCode, AppendSegments,
     EndOfLine, SegmentsNotes, IncludeSegments, SegmentsReportLine, nullptr, SegmentTable},
    {Layout::kLz, "lz", "one LZ stream (every screen fits)",
     PackLzRows, VerifyLzRows, LzRoutines, 0, 20, FallThroughCallCode, AppendFallThrough,
     LzTitle, LzNotes, IncludeFallThrough, LzReportLine, nullptr, TheStream},
    {Layout::kModel, "model",
     "one context-mixing stream (every screen\nfits; its unpacker takes 80 KiB of memory\nafter the program's 64 KiB)",
     PackModelRows, VerifyModelRows, ModelRoutines, kModelMemoryBytes, 2430, FallThroughCallCode, AppendFallThrough,
     ModelTitle, ModelNotes, IncludeFallThrough, OneStreamReportLine, nullptr, TheStream},
    {Layout::kAdaptive, "adaptive", "one LZ stream whose every bit adapts\n(every screen fits)",
     PackAdaptiveRows, VerifyAdaptiveRows, AdaptiveRoutines, 0, 78, FallThroughCallCode, AppendFallThrough,
     AdaptiveTitle, AdaptiveNotes, IncludeFallThrough, OneStreamReportLine, nullptr, TheStream},
};

static_assert(std::size(kLayoutTable) == kLayoutCount, "one entry for each Layout");
// Runs at compile time, so an entry out of place stops the build instead of making EntryOf hand
// out another layout's functions.
constexpr bool InEnumOrder() {
  for (std::size_t k = 0; k < kLayoutCount; ++k)
    if (kLayoutTable[k].layout != static_cast<Layout>(k)) return false;
  return true;
}
static_assert(InEnumOrder(), "the entries stand in the order of the Layout values");

}  // namespace

// There is no range check, so layout must be one of the enum's values. The reference stays good
// for the whole run, as the table is static.
const LayoutEntry& EntryOf(Layout layout) { return kLayoutTable[static_cast<std::size_t>(layout)]; }

std::span<const LayoutEntry> LayoutEntries() { return kLayoutTable; }

std::string_view LayoutName(Layout layout) { return EntryOf(layout).name; }

namespace {

const LayoutResult* Smallest(const std::vector<LayoutResult>& results, bool rawOnly, unsigned slowestMs) {
  const LayoutResult* best = nullptr;
  for (const LayoutResult& r : results) {
    const LayoutEntry& entry = EntryOf(r.layout);
    // The null test stands before the comparison so that best is not followed while empty. The
    // time limit is inclusive, and on a tie the earlier result stays.
    if (r.fits && (!rawOnly || entry.rawData != nullptr) && entry.unpackMs <= slowestMs &&
        (best == nullptr || r.WholeBytes() < best->WholeBytes()))
      best = &r;
  }
  return best;
}

}  // namespace

// Unlike SmallestFit, this passes over layouts slower than the default limit, so it can return
// nullptr even though some layout fits.
const LayoutResult* SmallestFitOf(const std::vector<LayoutResult>& results, bool rawOnly) {
  return Smallest(results, rawOnly, kSlowestDefaultMs);
}

const LayoutResult* SmallestFitAtAnyTime(const std::vector<LayoutResult>& results, bool rawOnly) {
  return Smallest(results, rawOnly, UINT32_MAX);
}

std::string UnpackTimeText(unsigned ms) {
  if (ms < 1000) return "about " + std::to_string(ms) + " ms";
  // Rounds to tenths before splitting, so that a carry reaches the seconds: 2430 ms gives 24 and
  // "about 2.4 s", 1960 ms gives 20 and "about 2.0 s".
  const unsigned tenths = (ms + 50) / 100;
  return "about " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

// The name must match exactly, including case; anything else gives an empty optional, which the
// caller has to test.
std::optional<Layout> LayoutFromName(std::string_view name) {
  for (const LayoutEntry& entry : kLayoutTable)
    if (entry.name == name) return entry.layout;
  return std::nullopt;
}

}  // namespace scrpack
