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
};

std::string InputLines(const InputFacts& input, const ScreenCensus& census);
std::string LayoutLines(const std::vector<LayoutResult>& results);
// The chosen layout and its size; forced tells whether --layout asked for it.
std::string ChoiceLines(const LayoutResult& chosen, bool forced);
// Which values keep the screen from fitting: the rarest characters and attributes beyond 12
// (for planes), or the rarest screen bytes (when only interleaved was asked for).
std::string NoFitLines(const ScreenCensus& census, Layout wanted);
std::string WrittenLines(const std::vector<std::pair<std::string, std::size_t>>& files);

}  // namespace scrpack
