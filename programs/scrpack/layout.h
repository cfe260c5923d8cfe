// The ways a screen is cut into streams. interleaved: the 4000 bytes as one varnox stream (at
// most 12 distinct bytes in all); planes: the 2000 characters (even offsets) and the 2000
// attributes (odd offsets) as two varnox streams, each with a dictionary of its own; segments:
// each plane as consecutive segments, each a stream with a dictionary of its own, so that a plane
// may hold any number of values (at most 12 in each segment); lz: the screen as one screen LZ
// stream (LZ77 with an optimal parse), in screen order or as the characters and then the
// attributes, whichever costs less with its routine; model: the screen as one screen model stream
// (a context-mixing model of its bits with a range coder), the attributes and then the characters;
// adaptive: the screen as one adaptive screen stream (LZ tokens of whole cells, every decision
// coded with an adaptive probability).
// What each layout is made of, for the packer, the writers and the report, is its entry in
// layout_table.h.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace scrpack {

// In the order the report lists them; each has its entry in layout_table.cpp, in this order.
enum class Layout { kInterleaved, kPlanes, kSegments, kLz, kModel, kAdaptive, kEnd };

inline constexpr std::size_t kLayoutCount = static_cast<std::size_t>(Layout::kEnd);

// Every layout, in the order the report lists them.
inline constexpr std::array<Layout, kLayoutCount> kLayouts = [] {
  std::array<Layout, kLayoutCount> all{};
  for (std::size_t k = 0; k < kLayoutCount; ++k) all[k] = static_cast<Layout>(k);
  return all;
}();

std::string_view LayoutName(Layout layout);
std::optional<Layout> LayoutFromName(std::string_view name);

}  // namespace scrpack
