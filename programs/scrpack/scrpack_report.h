// The text scrpack writes on standard output: what the input was taken for, the census of the
// screen, every layout's size (or why it does not fit) with the segments of each plane, the
// choice and the files written; and, when the layout asked for does not fit, the values an
// artist would have to change. Text only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "layout_packer.h"
#include "screen_source.h"

namespace scrpack {

struct InputFacts {
  std::string name;
  InputKind kind = InputKind::kAnsi;
  std::string kindReason;  // "by its extension .ans", or "as asked" when forced
  std::int64_t rowsScrolledOff = 0;
  std::string notes;  // lines "note: ..." on what the input seems to be
};

std::string InputLines(const InputFacts& input, const ScreenCensus& census);
// Every layout's line, as its entry writes it; verbose: with the lines of each segment.
std::string LayoutLines(const std::vector<LayoutResult>& results, bool verbose);
// The layouts' report lines (see LayoutEntry::reportLine). Varnox streams: each stream's and
// dictionary's bytes; segments: the segments of each plane and what they hold, and (verbose)
// one line for each segment; one stream: its bytes.
std::string VarnoxStreamsReportLine(const LayoutResult& r, bool verbose);
std::string SegmentsReportLine(const LayoutResult& r, bool verbose);
std::string OneStreamReportLine(const LayoutResult& r, bool verbose);
// When the chosen layout's routine is slower than the default allows (forced) or a slower one
// would have been smaller (not forced), the line that says so and by how much; else nothing.
std::string SlowLayoutLine(const std::vector<LayoutResult>& results, const LayoutResult& chosen, bool forced,
                           bool rawOnly);
// The chosen layout and its size; forced tells whether --layout asked for it.
std::string ChoiceLines(const LayoutResult& chosen, bool forced);
// Which values keep the screen from fitting the layout asked for, as its entry says: the rarest
// characters and attributes beyond 12 (for planes), or the rarest screen bytes (interleaved).
std::string NoFitLines(const ScreenCensus& census, Layout wanted);
std::string ScreenBytesToChange(const ScreenCensus& census);
std::string PlaneValuesToChange(const ScreenCensus& census);
std::string WrittenLines(const std::vector<std::pair<std::string, std::size_t>>& files);

}  // namespace scrpack
