// Packing a screen in every layout (see header).
#include "layout_packer.h"

#include <algorithm>

#include "buffer_pack.h"
#include "unpacker_code.h"

namespace scrpack {
namespace {

std::vector<std::uint8_t> Plane(const ScreenBytes& screen, std::size_t first, std::size_t stride) {
  std::vector<std::uint8_t> plane;
  for (std::size_t k = first; k < screen.size(); k += stride) plane.push_back(screen[k]);
  return plane;
}

struct StreamShape {
  std::string_view role;
  std::string_view labelPart;
  std::size_t firstOffset;
  std::size_t stride;
};

std::vector<StreamShape> ShapesOf(Layout layout) {
  switch (layout) {
    case Layout::kInterleaved: return {{"screen", "", 0, 1}};
    case Layout::kPlanes: return {{"characters", "char", 0, 2}, {"attributes", "attr", 1, 2}};
  }
  return {};
}

int CountDistinct(const std::vector<std::uint8_t>& bytes) {
  std::array<bool, 256> seen{};
  int distinct = 0;
  for (const std::uint8_t b : bytes) {
    if (!seen[b]) ++distinct;
    seen[b] = true;
  }
  return distinct;
}

}  // namespace

LayoutResult PackLayout(Layout layout, const ScreenBytes& screen) {
  LayoutResult result;
  result.layout = layout;
  result.unpackerBytes = UnpackerBytes(layout);
  std::string tooMany;
  for (const StreamShape& shape : ShapesOf(layout)) {
    PackedStream packed;
    packed.role = shape.role;
    packed.labelPart = shape.labelPart;
    packed.firstOffset = shape.firstOffset;
    packed.stride = shape.stride;
    const std::vector<std::uint8_t> plane = Plane(screen, shape.firstOffset, shape.stride);
    packed.count = plane.size();
    const varnox::PackedBuffer buffer = varnox::PackBuffer(plane);
    if (buffer.dictionaryTooLarge) {
      if (!tooMany.empty()) tooMany += " and ";
      const std::string what = shape.role == "screen" ? "screen bytes" : std::string(shape.role);
      tooMany += std::to_string(CountDistinct(plane)) + " distinct " + what;
      continue;
    }
    packed.dictionary = buffer.dictionary;
    packed.stream = buffer.stream;
    result.dataBytes += packed.dictionary.size() + packed.stream.size();
    result.streams.push_back(std::move(packed));
  }
  if (!tooMany.empty()) {
    result.whyNot = tooMany + ", at most " + std::to_string(kMaxValues) +
                    (layout == Layout::kInterleaved ? "" : " in a plane");
    result.streams.clear();
    result.dataBytes = 0;
    return result;
  }
  result.fits = true;
  return result;
}

const LayoutResult* SmallestFit(const std::vector<LayoutResult>& results) {
  const LayoutResult* best = nullptr;
  for (const LayoutResult& r : results)
    if (r.fits && (best == nullptr || r.WholeBytes() < best->WholeBytes())) best = &r;
  return best;
}

std::string VerifyLayout(const LayoutResult& result, const ScreenBytes& screen) {
  if (!result.fits) return "the layout does not fit";
  ScreenBytes rebuilt{};
  std::array<bool, kScreenBytes> written{};
  for (const PackedStream& s : result.streams) {
    const varnox::UnpackedBuffer out = varnox::UnpackBuffer(s.stream, s.dictionary);
    if (out.dictionary.fault != varnox::DictionaryFault::kNone)
      return "the " + std::string(s.role) + " dictionary is refused by the decoder";
    if (out.fault.fault != varnox::StreamFault::kNone)
      return "the " + std::string(s.role) + " stream does not decode";
    if (out.bytes.size() != s.count)
      return "the " + std::string(s.role) + " stream decodes to " + std::to_string(out.bytes.size()) +
             " bytes instead of " + std::to_string(s.count);
    for (std::size_t i = 0; i < out.bytes.size(); ++i) {
      const std::size_t k = s.firstOffset + i * s.stride;
      if (k >= kScreenBytes || written[k]) return "the streams do not cover the screen once";
      rebuilt[k] = out.bytes[i];
      written[k] = true;
    }
  }
  if (std::find(written.begin(), written.end(), false) != written.end())
    return "the streams leave screen bytes out";
  const auto [ours, theirs] = std::mismatch(rebuilt.begin(), rebuilt.end(), screen.begin());
  if (ours != rebuilt.end())
    return "the unpacked screen differs from offset " + std::to_string(ours - rebuilt.begin());
  return "";
}

ScreenCensus TakeCensus(const ScreenBytes& screen) {
  ScreenCensus census;
  for (std::size_t k = 0; k < screen.size(); ++k) {
    const std::uint8_t b = screen[k];
    for (ValueCensus* c : {k % 2 == 0 ? &census.characters : &census.attributes, &census.bytes}) {
      if (c->cells[b] == 0) {
        c->firstAt[b] = static_cast<int>(k);
        ++c->distinct;
      }
      ++c->cells[b];
    }
  }
  return census;
}

std::vector<std::uint8_t> RarestValues(const ValueCensus& census, std::size_t limit) {
  std::vector<std::uint8_t> present;
  for (int v = 0; v < 256; ++v)
    if (census.cells[static_cast<std::size_t>(v)] > 0) present.push_back(static_cast<std::uint8_t>(v));
  std::stable_sort(present.begin(), present.end(),
                   [&census](std::uint8_t a, std::uint8_t b) { return census.cells[a] < census.cells[b]; });
  const std::size_t beyond = present.size() > kMaxValues ? present.size() - kMaxValues : 0;
  present.resize(std::min(beyond, limit));
  return present;
}

}  // namespace scrpack
