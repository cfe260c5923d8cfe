// The text of scrpack's report (see header).
#include "scrpack_report.h"

#include <cstdio>

#include "layout_table.h"

namespace scrpack {
namespace {

// Turns the packing results and the screen census into report text; nothing is printed here, the
// strings go back to the caller. LayoutLines and NoFitLines don't know the layouts themselves:
// they look up a layout's entry in the table and call its reportLine or whatToChange, for which
// the report line and ToChange functions below are written. Offsets are read the same way
// throughout: a screen holds character and attribute bytes in turn, so offset % 2 gives the plane
// and offset / 2 the cell, 80 to a row. No state is kept between calls.
constexpr std::size_t kRarestShown = 8;

std::string Join(const std::vector<std::string>& parts, const char* between) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : between) + parts[i];
  return text;
}

// The share is of kScreenBytes; ChoiceLines prints the 4000 after it as fixed text, so the two
// must agree. 1000 bytes give "25.0 %".
std::string ShareOfScreen(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", 100.0 * static_cast<double>(bytes) / kScreenBytes);
  return text;
}

// The empty string comes first so that + appends characters; two chars alone would be added as
// numbers. B0h splits into 11 and 0, hence "B0h".
std::string Hex(std::uint8_t v) {
  static const char kDigits[] = "0123456789ABCDEF";
  return std::string() + kDigits[v >> 4] + kDigits[v & 15] + "h";
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A value and where it stands: "B0h (3 cells, first at row 4 column 10)"; a printable
// character also in quotes.
std::string RareValueText(const ValueCensus& census, std::uint8_t v, bool character) {
  // The range leaves out the space and the codes from 7Fh up, which show as hex alone.
  std::string text;
  if (character && v >= 0x21 && v < 0x7F) text += std::string("'") + static_cast<char>(v) + "' ";
  text += Hex(v);
  // firstAt is a byte offset into the screen, so halving it gives the cell for a character and an
  // attribute alike. Offset 741 is cell 370: row 370 / 80 + 1 = 5, column 370 % 80 + 1 = 51.
  const int cell = census.firstAt[v] / 2;
  const std::size_t count = static_cast<std::size_t>(census.cells[v]);
  text += " (" + Plural(count, "place", "places") + (count == 1 ? ", at" : ", first at") + " row " +
          std::to_string(cell / 80 + 1) + " column " + std::to_string(cell % 80 + 1) + ")";
  return text;
}

std::string RarestLine(const char* what, const ValueCensus& census, bool character) {
  const std::vector<std::uint8_t> shown = RarestValues(census, kRarestShown);
  // The census must hold more than kMaxValues distinct values, as the difference is cast to an
  // unsigned type and would become huge below zero.
  const std::size_t beyond = static_cast<std::size_t>(census.distinct - kMaxValues);
  std::vector<std::string> parts;
  for (const std::uint8_t v : shown) parts.push_back(RareValueText(census, v, character));
  std::string line = "  " + std::to_string(census.distinct) + " distinct " + what + ", " +
                     std::to_string(beyond) + " too many; the rarest: " + Join(parts, ", ");
  // The count of values too many and the list are separate things: the list may be longer than
  // what has to go. With a limit of 12, 23 distinct values are 11 too many; after eight listed
  // ones the line ends in "and 3 more".
  if (beyond > shown.size()) line += " and " + std::to_string(beyond - shown.size()) + " more";
  return line + "\n";
}

std::string CellPlace(std::size_t cell) {
  return "row " + std::to_string(cell / 80 + 1) + " column " + std::to_string(cell % 80 + 1);
}

// One line for each segment: where it lies and what it weighs with its header, so that the
// artist sees which rows cost the most.
std::string SegmentLines(const LayoutResult& r) {
  std::string text;
  for (const PackedStream& s : r.streams) {
    // A stream covers a single plane, so its count is in cells and its last cell is first + count
    // - 1. From offset 321 with 100 cells it runs from cell 160 to 259: row 3 column 1 to row 4
    // column 20.
    const std::size_t first = s.firstOffset / 2;
    text += "  " + std::string(s.role) + " segment " + std::to_string(s.segment) + ": " + CellPlace(first) +
            " to " + CellPlace(first + s.count - 1) + " (" + Plural(s.count, "cell", "cells") + "), " +
            Plural(s.dictionary.size(), "value", "values") + ", " +
            std::to_string(kSegmentHeaderBytes + s.dictionary.size() + s.stream.size()) + " bytes\n";
  }
  return text;
}

// "278 + 295": the bytes of what each plane's segments hold together.
std::string PlaneSums(const LayoutResult& r, std::size_t (*bytesOf)(const PackedStream&)) {
  // Index 0 collects the streams that start at an even offset (characters), index 1 those at an
  // odd one (attributes). bytesOf is a plain function pointer, so a lambda passed here cannot
  // capture anything.
  std::size_t sums[2] = {0, 0};
  for (const PackedStream& s : r.streams) sums[s.firstOffset % 2] += bytesOf(s);
  return std::to_string(sums[0]) + " + " + std::to_string(sums[1]);
}

}  // namespace

// The notes are pasted in as they are, so they must bring their own line ends; otherwise the next
// line would run on from them.
std::string InputLines(const InputFacts& input, const ScreenCensus& census) {
  std::string text = "input: " + input.name + ", " + std::string(InputKindText(input.kind)) + " (" +
                     input.kindReason + ")\n" + input.notes;
  if (input.rowsScrolledOff > 0)
    text += "note: the display scrolled " + Plural(static_cast<std::size_t>(input.rowsScrolledOff), "row", "rows") +
            " off the top; the screen holds the last 25 rows shown, not the top of the art\n";
  text += "screen: " + Plural(static_cast<std::size_t>(census.characters.distinct), "distinct character", "distinct characters") +
          ", " + Plural(static_cast<std::size_t>(census.attributes.distinct), "distinct attribute", "distinct attributes") +
          " (" + Plural(static_cast<std::size_t>(census.bytes.distinct), "distinct byte", "distinct bytes") + ")\n";
  return text;
}

std::string LayoutLines(const std::vector<LayoutResult>& results, bool verbose) {
  std::string text;
  for (const LayoutResult& r : results) {
    const LayoutEntry& layout = EntryOf(r.layout);
    text += "layout " + std::string(layout.name) + ": ";
    // reportLine is called just for a layout that fits and ends its own line, since nothing is
    // added after it here. A layout that doesn't fit gives its reason instead.
    text += r.fits ? layout.reportLine(r, verbose) : "does not fit (" + r.whyNot + ")\n";
  }
  // A second pass gathers the unpacking times of the layouts that fit into one line, which is left
  // out when there are none.
  std::vector<std::string> times;
  for (const LayoutResult& r : results)
    if (r.fits) times.push_back(std::string(LayoutName(r.layout)) + " " + UnpackTimeText(EntryOf(r.layout).unpackMs));
  if (!times.empty()) text += "unpacking a screen at DOSBox cycles=fixed 3000: " + Join(times, ", ") + "\n";
  return text;
}

std::string SlowLayoutLine(const std::vector<LayoutResult>& results, const LayoutResult& chosen, bool forced,
                           bool rawOnly) {
  const LayoutEntry& entry = EntryOf(chosen.layout);
  // A forced layout is compared with what the default would have taken. There is nothing to say
  // when it is quick enough for the default anyway, or when the default finds no layout that fits.
  if (forced) {
    const LayoutResult* byDefault = SmallestFitOf(results, rawOnly);
    if (entry.unpackMs <= kSlowestDefaultMs || byDefault == nullptr) return "";
    // The default's choice can be larger or smaller than the forced one, and the sizes are
    // unsigned, so the larger one must come first in the subtraction. Ours 850 and theirs 900 read
    // "50 bytes larger"; equal sizes read "0 bytes larger".
    const std::size_t ours = chosen.WholeBytes(), theirs = byDefault->WholeBytes();
    return "note: the default leaves " + std::string(entry.name) + " out (" + UnpackTimeText(entry.unpackMs) +
           " a screen at DOSBox cycles=fixed 3000, over 1 s); its choice, " + std::string(LayoutName(byDefault->layout)) +
           ", is " +
           (theirs >= ours ? std::to_string(theirs - ours) + " bytes larger" : std::to_string(ours - theirs) + " bytes smaller") +
           "\n";
  }
  const LayoutResult* smallest = SmallestFitAtAnyTime(results, rawOnly);
  // The comparison also covers the case where the smallest layout is the chosen one, and it keeps
  // the subtraction below above zero.
  if (smallest == nullptr || smallest->WholeBytes() >= chosen.WholeBytes()) return "";
  const LayoutEntry& slow = EntryOf(smallest->layout);
  return "note: " + std::string(slow.name) + " would be " + std::to_string(chosen.WholeBytes() - smallest->WholeBytes()) +
         " bytes smaller, but its routine takes " + UnpackTimeText(slow.unpackMs) +
         " a screen at DOSBox cycles=fixed 3000 (the default takes none over 1 s); -l " + std::string(slow.name) +
         " takes it\n";
}

// The two lists are filled in the same order, so the nth dictionary size belongs to the nth
// stream. The verbose parameter is unused but keeps the signature that reportLine is called with.
std::string VarnoxStreamsReportLine(const LayoutResult& r, bool /*verbose*/) {
  std::vector<std::string> streams;
  std::vector<std::string> dictionaries;
  for (const PackedStream& s : r.streams) {
    streams.push_back(std::to_string(s.stream.size()));
    dictionaries.push_back(std::to_string(s.dictionary.size()));
  }
  const bool one = r.streams.size() == 1;
  return Join(streams, " + ") + (one ? " bytes of stream, " : " bytes of streams, ") + Join(dictionaries, " + ") +
         (one ? " of dictionary, " : " of dictionaries, ") + std::to_string(r.unpackerBytes) +
         " of unpacker: " + std::to_string(r.WholeBytes()) + " bytes\n";
}

std::string SegmentsReportLine(const LayoutResult& r, bool verbose) {
  std::size_t segments[2] = {0, 0};
  // Segments are counted by the parity of their first offset, the same split as in PlaneSums, so
  // the left number of a pair is the same plane throughout the line. Segments starting at 0, 1 and
  // 2001 give "1 + 2 segments".
  for (const PackedStream& s : r.streams) ++segments[s.firstOffset % 2];
  return std::to_string(segments[0]) + " + " + std::to_string(segments[1]) + " segments, " +
         PlaneSums(r, [](const PackedStream& s) { return s.stream.size(); }) + " bytes of streams, " +
         PlaneSums(r, [](const PackedStream& s) { return s.dictionary.size(); }) + " of dictionaries, " +
         std::to_string(r.tableBytes) + " of table, " + std::to_string(r.unpackerBytes) + " of unpacker: " +
         std::to_string(r.WholeBytes()) + " bytes\n" + (verbose ? SegmentLines(r) : "");
}

std::string OneStreamReportLine(const LayoutResult& r, bool /*verbose*/) {
  return std::to_string(r.dataBytes) + " bytes of stream, " + std::to_string(r.unpackerBytes) + " of unpacker: " +
         std::to_string(r.WholeBytes()) + " bytes\n";
}

// The percentage is taken of data and unpacker together, not of the data alone. forced changes the
// wording but no number.
std::string ChoiceLines(const LayoutResult& chosen, bool forced) {
  return "chosen: " + std::string(LayoutName(chosen.layout)) +
         (forced ? " (as asked)\n" : " (the smallest that fits)\n") + "size: " +
         std::to_string(chosen.dataBytes) + " bytes of data + " + std::to_string(chosen.unpackerBytes) +
         " bytes of unpacker = " + std::to_string(chosen.WholeBytes()) + " bytes, " +
         ShareOfScreen(chosen.WholeBytes()) + " of 4000\n";
}

std::string NoFitLines(const ScreenCensus& census, Layout wanted) {
  // whatToChange may be null in a layout's entry; then the heading stands alone.
  const auto whatToChange = EntryOf(wanted).whatToChange;
  return "what to change (rows and columns from 1):\n" + (whatToChange ? whatToChange(census) : "");
}

// This census mixes both planes, so a value may be an attribute; the false keeps it from being
// quoted as a character.
std::string ScreenBytesToChange(const ScreenCensus& census) { return RarestLine("screen bytes", census.bytes, false); }

// Each plane is checked by itself, which also meets RarestLine's need for more than kMaxValues
// values. A plane within the limit adds no line.
std::string PlaneValuesToChange(const ScreenCensus& census) {
  std::string text;
  if (census.characters.distinct > kMaxValues) text += RarestLine("characters", census.characters, true);
  if (census.attributes.distinct > kMaxValues) text += RarestLine("attributes", census.attributes, false);
  return text;
}

std::string WrittenLines(const std::vector<std::pair<std::string, std::size_t>>& files) {
  std::vector<std::string> parts;
  for (const auto& [name, size] : files) parts.push_back(name + " (" + std::to_string(size) + " bytes)");
  return "wrote: " + Join(parts, ", ") + "\n";
}

}  // namespace scrpack
