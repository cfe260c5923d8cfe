// The ways a screen is cut into varnox streams. interleaved: the 4000 bytes as one stream (at
// most 12 distinct bytes in all); planes: the 2000 characters (even offsets) and the 2000
// attributes (odd offsets) as two streams, each with a dictionary of its own; segments: each
// plane as consecutive segments, each a stream with a dictionary of its own, so that a plane may
// hold any number of values (at most 12 in each segment); lz: the screen as one screen LZ stream
// (LZ77 with an optimal parse), in screen order or as the characters and then the attributes,
// whichever costs less with its routine; model: the screen as one screen model stream (a
// context-mixing model of its bits with a range coder), the attributes and then the characters.
#pragma once

#include <optional>
#include <string_view>

namespace scrpack {

enum class Layout { kInterleaved, kPlanes, kSegments, kLz, kModel };

// Every layout, in the order the report lists them.
inline constexpr Layout kLayouts[] = {Layout::kInterleaved, Layout::kPlanes, Layout::kSegments, Layout::kLz,
                                     Layout::kModel};

inline std::string_view LayoutName(Layout layout) {
  switch (layout) {
    case Layout::kInterleaved: return "interleaved";
    case Layout::kPlanes: return "planes";
    case Layout::kSegments: return "segments";
    case Layout::kLz: return "lz";
    case Layout::kModel: return "model";
  }
  return "interleaved";
}

inline std::optional<Layout> LayoutFromName(std::string_view name) {
  for (const Layout layout : kLayouts)
    if (LayoutName(layout) == name) return layout;
  return std::nullopt;
}

}  // namespace scrpack
