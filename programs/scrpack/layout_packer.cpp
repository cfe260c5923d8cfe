// Packing a screen in every layout (see header).
#include "layout_packer.h"

#include <algorithm>
#include <limits>

#include "buffer_pack.h"
#include "adaptive_pack.h"
#include "adaptive_unpack.h"
#include "model_pack.h"
#include "model_unpack.h"
#include "screen_model.h"
#include "screen_unpack.h"
#include "layout_table.h"
#include "unpacker_code.h"

namespace scrpack {
namespace {

// Turns one text screen, with characters at even offsets and attributes at odd ones, into a
// LayoutResult for a chosen layout, and checks that result by unpacking it again. PackLayout and
// VerifyLayout reach a layout's packer and check through its entry in the layout table. The
// packers fill in the streams and byte counts and set fits, which must be looked at before
// WholeBytes, because a result that does not fit can hold zero counts. For the segments layout,
// SegmentStarts picks the cuts from reckoned sizes and PackSegmentsAt then packs them. The census
// functions work from the screen alone.
constexpr std::size_t kLongestRun = 34;  // the bytes a run code covers at most
constexpr std::size_t kEndCodeBits = 6;

// Copies every stride-th byte from first on; a first beyond the end gives an empty plane. From six
// bytes, first 1 and stride 2 take offsets 1, 3 and 5.
std::vector<std::uint8_t> Plane(std::span<const std::uint8_t> screen, std::size_t first, std::size_t stride) {
  std::vector<std::uint8_t> plane;
  for (std::size_t k = first; k < screen.size(); k += stride) plane.push_back(screen[k]);
  return plane;
}

// PackedStream copies these string views, not their text, so role and labelPart must point at text
// that outlives every result, as the literals below do.
struct StreamShape {
  std::string_view role;
  std::string_view labelPart;
  std::size_t firstOffset;
  std::size_t stride;
};

constexpr StreamShape kScreenShape[] = {{"screen", "", 0, 1}};
// Characters come first, then attributes. PackSegmentsAt pairs its two lists of starts with these
// entries by index, and SegmentTable writes the planes in the order the streams were made, so
// swapping the entries would change the table.
constexpr StreamShape kPlaneShapes[] = {{"characters", "char", 0, 2}, {"attributes", "attr", 1, 2}};

int CountDistinct(std::span<const std::uint8_t> bytes) {
  std::array<bool, 256> seen{};
  int distinct = 0;
  for (const std::uint8_t b : bytes) {
    if (!seen[b]) ++distinct;
    seen[b] = true;
  }
  return distinct;
}


// The bits of the codes the packer writes for bytes of one value standing together, when
// nothing equal follows them: singles (a pair is two), or one run code of 10 or 12 bits.
std::size_t SameValueBits(std::size_t length) {
  // A token cut down to two cells is priced as two singles, 8 bits. Lengths 3 to 18 take the
  // shorter run code and 19 to 34 the longer one; the callers here never pass more than
  // kLongestRun.
  if (length < 3) return 4 * length;
  return length <= 18 ? 10 : 12;
}

// The end code is counted once per stream, and adding 7 rounds up to whole bytes: 10 token bits
// and 6 for the end make exactly 2 bytes, while 12 token bits already need 3.
std::size_t StreamBytesOf(std::size_t tokenBits) { return (tokenBits + kEndCodeBits + 7) / 8; }

// At each cell, the bytes of the token the packer starts there when nothing cuts the plane
// after it: a run of 3 to 34 equal bytes, or 1 (a single, also the first half of a pair).
std::vector<std::size_t> TokenLengths(std::span<const std::uint8_t> plane) {
  std::vector<std::size_t> same(plane.size() + 1, 0);
  // Going backwards lets each cell extend the count of its right neighbour. For A A A A B, same
  // becomes 4 3 2 1 1 and lengths 4 3 1 1 1, so a segment that starts inside a run sees just the
  // cells still ahead of it.
  for (std::size_t k = plane.size(); k-- > 0;)
    same[k] = k + 1 < plane.size() && plane[k + 1] == plane[k] ? same[k + 1] + 1 : 1;
  std::vector<std::size_t> lengths(plane.size());
  for (std::size_t k = 0; k < plane.size(); ++k) lengths[k] = same[k] >= 3 ? std::min(same[k], kLongestRun) : 1;
  return lengths;
}

// The token bits of cells first to end as a stream of their own: the tokens of the whole plane
// from first on, with the token that the end cuts coded as what is left of it.
std::size_t SegmentTokenBits(std::span<const std::uint8_t> plane, std::size_t first, std::size_t end) {
  std::size_t bits = 0;
  std::size_t k = first;
  while (k < end) {
    std::size_t same = 1;
    while (k + same < end && same < kLongestRun && plane[k + same] == plane[k]) ++same;
    // A pair advances one cell at a time and costs 4 bits twice. Forty equal cells become a run of
    // 34 (12 bits) and one of 6 (10 bits), 22 bits in all.
    const std::size_t length = same >= 3 ? same : 1;
    bits += SameValueBits(length);
    k += length;
  }
  return bits;
}

// The dictionary takes one byte for each distinct value. Five equal cells cost 3 + 1 + 2 = 6
// bytes. The 0 that closes a plane is not in this sum.
std::size_t SegmentBytes(std::size_t distinct, std::size_t tokenBits) {
  return kSegmentHeaderBytes + distinct + StreamBytesOf(tokenBits);
}

std::vector<std::size_t> GreedyStarts(std::span<const std::uint8_t> plane) {
  std::vector<std::size_t> starts;
  std::array<bool, 256> seen{};
  int distinct = 0;
  for (std::size_t k = 0; k < plane.size(); ++k) {
    // A cut comes only where a new value meets a full dictionary. The reset has to stand before
    // the counting below, so that the cell at k becomes the first value of the new segment. An
    // empty plane gets no starts at all.
    if (k == 0 || (!seen[plane[k]] && distinct == kMaxValues)) {
      starts.push_back(k);
      seen = {};
      distinct = 0;
    }
    if (!seen[plane[k]]) ++distinct;
    seen[plane[k]] = true;
  }
  return starts;
}

// cheapest[j]: the fewest bytes the cells before j can take as whole segments, over every
// segment [i, j) of at most 12 values that can end there. For one start i the segment grows a
// cell at a time: the tokens from i are the plane's own up to the token the end cuts, so the
// size of each longer segment follows from the last in constant time.
std::vector<std::size_t> CheapestStarts(std::span<const std::uint8_t> plane) {
  const std::size_t n = plane.size();
  if (n == 0) return {};
  const std::vector<std::size_t> lengths = TokenLengths(plane);
  constexpr std::size_t kUnreached = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> cheapest(n + 1, kUnreached);
  std::vector<std::size_t> startOf(n + 1, 0);
  cheapest[0] = 0;
  // Starts are taken in rising order, so at i every segment that can end there has been tried and
  // cheapest[i] is final. It is never kUnreached, because the one-cell segment from i - 1 is
  // always allowed, and so the sum below cannot wrap around.
  for (std::size_t i = 0; i < n; ++i) {
    std::array<bool, 256> seen{};
    std::size_t distinct = 0;
    std::size_t wholeTokenBits = 0;  // of the tokens from i that end before the cut token
    std::size_t token = i;           // where the token that the end cuts begins
    for (std::size_t j = i + 1; j <= n; ++j) {
      const std::uint8_t v = plane[j - 1];
      if (!seen[v]) {
        // Every longer segment from i would hold this 13th value too, so none of them can be
        // valid.
        if (distinct == kMaxValues) break;
        seen[v] = true;
        ++distinct;
      }
      // Afterwards token < j <= token + lengths[token] holds, so j - token is the part of the last
      // token inside the segment. With a run of 5 at token, j = token + 2 prices two singles (8
      // bits) and j = token + 3 a run (10 bits).
      while (j > token + lengths[token]) {
        wholeTokenBits += SameValueBits(lengths[token]);
        token += lengths[token];
      }
      const std::size_t cost = cheapest[i] + SegmentBytes(distinct, wholeTokenBits + SameValueBits(j - token));
      // The strict comparison keeps the earliest start when two cuts cost the same. The plane's
      // end byte is left out, as it is the same for every way of cutting.
      if (cost < cheapest[j]) {
        cheapest[j] = cost;
        startOf[j] = i;
      }
    }
  }
  std::vector<std::size_t> starts;
  // Walks back from the plane's end through the start of each last segment. startOf[j] is always
  // below j, so the walk ends at 0, and the reversed list begins with 0 as GoodStarts demands.
  for (std::size_t j = n; j > 0; j = startOf[j]) starts.push_back(startOf[j]);
  std::reverse(starts.begin(), starts.end());
  return starts;
}

// The lz layout: the screen packed in both orders, and the one whose whole (stream and routine)
// is smaller kept; the screen order on a tie, for its smaller routine.
LayoutResult PackLz(std::span<const std::uint8_t> screen) {
  LayoutResult best;
  for (const screen_lz::Order order : {screen_lz::Order::kInterleaved, screen_lz::Order::kPlanes}) {
    const screen_lz::PackedScreen packed = screen_lz::PackScreen(screen, order);
    LayoutResult r;
    r.layout = Layout::kLz;
    r.fits = packed.ok;
    r.lzOrder = order;
    r.unpackerBytes = UnpackerBytes(Layout::kLz, order);
    PackedStream s;
    s.role = "screen";
    s.labelPart = "";
    s.stride = screen_lz::PlaneStride(order);
    s.count = screen.size();
    s.stream = packed.stream;
    r.dataBytes = s.stream.size();
    r.streams.push_back(std::move(s));
    // The first order is always taken, since best does not fit yet, and its lzOtherOrderWhole is
    // then a provisional 0. The second round puts in the real figure on either branch: with 900
    // bytes interleaved and 880 in planes, the planes win and carry 900. The old whole must be
    // read before best is overwritten.
    if (!best.fits || r.WholeBytes() < best.WholeBytes()) {
      r.lzOtherOrderWhole = best.WholeBytes();
      best = std::move(r);
    } else {
      best.lzOtherOrderWhole = r.WholeBytes();
    }
  }
  return best;
}

// The model layout: the screen as one screen model stream, which holds its own byte count.
LayoutResult PackModel(std::span<const std::uint8_t> screen) {
  const screen_model::PackedScreen packed = screen_model::PackScreen(screen);
  LayoutResult r;
  r.layout = Layout::kModel;
  r.fits = packed.ok;
  // The early return leaves the streams empty and both byte counts at 0, so only fits and whyNot
  // mean anything in such a result.
  if (!packed.ok) {
    r.whyNot = std::to_string(screen.size()) + " bytes, not whole rows of at most " +
               std::to_string(screen_model::kMaxScreenBytes);
    return r;
  }
  r.unpackerBytes = UnpackerBytes(Layout::kModel);
  PackedStream s;
  s.role = "screen";
  s.labelPart = "";
  s.count = screen.size();
  s.stream = packed.stream;
  r.dataBytes = s.stream.size();
  r.streams.push_back(std::move(s));
  return r;
}

// The adaptive layout: the screen as one adaptive screen stream, which holds its own end.
LayoutResult PackAdaptive(std::span<const std::uint8_t> screen) {
  screen_adaptive::PackedScreen packed = screen_adaptive::PackScreen(screen);
  LayoutResult r;
  r.layout = Layout::kAdaptive;
  r.fits = packed.ok;
  if (!packed.ok) {
    r.whyNot = std::to_string(screen.size()) + " bytes, not whole rows of at most " +
               std::to_string(screen_adaptive::kMaxScreenBytes);
    return r;
  }
  // A .COM keeps the routine's table at DS:F800h, which its code and stream must leave free.
  if (packed.stream.size() > kLargestAdaptiveStream) {
    r.fits = false;
    r.whyNot = std::to_string(packed.stream.size()) + " bytes of stream, more than the " +
               std::to_string(kLargestAdaptiveStream) + " below its table at F800h";
    return r;
  }
  r.unpackerBytes = UnpackerBytes(Layout::kAdaptive);
  PackedStream s;
  s.role = "screen";
  s.labelPart = "";
  s.count = screen.size();
  s.stream = std::move(packed.stream);
  r.dataBytes = s.stream.size();
  r.streams.push_back(std::move(s));
  return r;
}

// Empty when what was unpacked is rows; otherwise where it differs.
std::string CompareRows(const std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> rows) {
  // The sizes must be compared first: std::mismatch is given only the end of bytes and would read
  // past rows if rows were shorter.
  if (bytes.size() != rows.size()) return "the unpacked screen has " + std::to_string(bytes.size()) + " bytes";
  const auto [ours, theirs] = std::mismatch(bytes.begin(), bytes.end(), rows.begin());
  if (ours != bytes.end()) return "the unpacked screen differs from offset " + std::to_string(ours - bytes.begin());
  return "";
}

// Strictly rising starts from 0, the last one inside the plane, guarantee that every segment holds
// at least one cell and that end minus start cannot underflow. A plane without cells has no valid
// starts.
bool GoodStarts(std::span<const std::size_t> starts, std::size_t cells) {
  if (starts.empty() || starts[0] != 0) return false;
  for (std::size_t k = 1; k < starts.size(); ++k)
    if (starts[k] <= starts[k - 1]) return false;
  return starts.back() < cells;
}

}  // namespace

LayoutResult PackLzRows(std::span<const std::uint8_t> rows) { return PackLz(rows); }

std::string VerifyLzRows(const LayoutResult& result, std::span<const std::uint8_t> rows) {
  // The order of the checks matters: streams[0] may be touched only after the stream count is
  // known to be 1. A decoder fault is reported ahead of any comparison of bytes. The model and
  // adaptive checks follow the same steps.
  if (!result.fits) return "the layout does not fit";
  if (result.layout != Layout::kLz || result.streams.size() != 1) return "the lz layout holds no stream";
  const screen_lz::UnpackedScreen out = screen_lz::UnpackScreen(result.streams[0].stream, result.lzOrder, rows.size());
  if (out.fault != screen_lz::UnpackFault::kNone) return screen_lz::FaultText(out);
  return CompareRows(out.bytes, rows);
}

LayoutResult PackModelRows(std::span<const std::uint8_t> rows) { return PackModel(rows); }

std::string VerifyModelRows(const LayoutResult& result, std::span<const std::uint8_t> rows) {
  if (!result.fits) return "the layout does not fit";
  if (result.layout != Layout::kModel || result.streams.size() != 1) return "the model layout holds no stream";
  const screen_model::UnpackedScreen out = screen_model::UnpackScreen(result.streams[0].stream, rows.size());
  if (out.fault != screen_model::UnpackFault::kNone) return screen_model::FaultText(out);
  return CompareRows(out.bytes, rows);
}

LayoutResult PackAdaptiveRows(std::span<const std::uint8_t> rows) { return PackAdaptive(rows); }

std::string VerifyAdaptiveRows(const LayoutResult& result, std::span<const std::uint8_t> rows) {
  if (!result.fits) return "the layout does not fit";
  if (result.layout != Layout::kAdaptive || result.streams.size() != 1) return "the adaptive layout holds no stream";
  const screen_adaptive::UnpackedScreen out = screen_adaptive::UnpackScreen(result.streams[0].stream, rows.size());
  if (out.fault != screen_adaptive::UnpackFault::kNone) return screen_adaptive::FaultText(out);
  return CompareRows(out.bytes, rows);
}

// The table's entries point back to the Pack functions of this file, so a new layout needs an
// entry there and no branch here.
LayoutResult PackLayout(Layout layout, std::span<const std::uint8_t> screen) { return EntryOf(layout).pack(screen); }

namespace {

// A layout of varnox streams, one for each shape, each with its dictionary; perPlane: the
// words the reason a screen does not fit ends with.
LayoutResult PackVarnoxStreams(Layout layout, std::span<const StreamShape> shapes, std::span<const std::uint8_t> screen,
                               const char* perPlane) {
  LayoutResult result;
  result.layout = layout;
  result.unpackerBytes = UnpackerBytes(layout);
  std::string tooMany;
  for (const StreamShape& shape : shapes) {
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
      // Goes on to the next shape instead of stopping, so that the reason can name both planes:
      // "14 distinct characters and 13 distinct attributes, at most 12 in a plane".
      continue;
    }
    packed.dictionary = buffer.dictionary;
    packed.stream = buffer.stream;
    result.dataBytes += packed.dictionary.size() + packed.stream.size();
    result.streams.push_back(std::move(packed));
  }
  if (!tooMany.empty()) {
    result.whyNot = tooMany + ", at most " + std::to_string(kMaxValues) + perPlane;
    // One plane may already have been packed when the other failed. Its stream and its bytes are
    // dropped so that no half result remains.
    result.streams.clear();
    result.dataBytes = 0;
    return result;
  }
  result.fits = true;
  return result;
}

}  // namespace

LayoutResult PackInterleaved(std::span<const std::uint8_t> screen) {
  return PackVarnoxStreams(Layout::kInterleaved, kScreenShape, screen, "");
}

LayoutResult PackPlanes(std::span<const std::uint8_t> screen) {
  return PackVarnoxStreams(Layout::kPlanes, kPlaneShapes, screen, " in a plane");
}

LayoutResult PackSegments(std::span<const std::uint8_t> screen) {
  // The starts are temporaries that PackSegmentsAt sees through spans. They live until the call
  // returns, so the result must not keep a view of them.
  return PackSegmentsAt(screen, SegmentStarts(PlaneOf(screen, 0), CutRule::kCheapest),
                        SegmentStarts(PlaneOf(screen, 1), CutRule::kCheapest));
}

std::vector<std::uint8_t> PlaneOf(std::span<const std::uint8_t> screen, std::size_t first) { return Plane(screen, first, 2); }

std::vector<std::size_t> SegmentStarts(std::span<const std::uint8_t> plane, CutRule rule) {
  return rule == CutRule::kGreedy ? GreedyStarts(plane) : CheapestStarts(plane);
}

// Does not check starts, which must rise and stay inside the plane. A plane of 2000 equal cells as
// one segment has 58 runs of 34 and one of 28, 59 codes of 12 bits or 708 bits; that is 90 bytes
// of stream, 94 with header and dictionary, and 95 with the plane's end.
std::size_t ReckonedPlaneBytes(std::span<const std::uint8_t> plane, std::span<const std::size_t> starts) {
  std::size_t bytes = kPlaneEndBytes;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : plane.size();
    const auto distinct = static_cast<std::size_t>(CountDistinct(plane.subspan(starts[k], end - starts[k])));
    bytes += SegmentBytes(distinct, SegmentTokenBits(plane, starts[k], end));
  }
  return bytes;
}

LayoutResult PackSegmentsAt(std::span<const std::uint8_t> screen, std::span<const std::size_t> characterStarts,
                            std::span<const std::size_t> attributeStarts) {
  LayoutResult result;
  result.layout = Layout::kSegments;
  result.unpackerBytes = UnpackerBytes(Layout::kSegments);
  const std::span<const StreamShape> shapes = kPlaneShapes;
  const std::span<const std::size_t> startsOf[2] = {characterStarts, attributeStarts};
  for (std::size_t p = 0; p < 2; ++p) {
    const StreamShape& shape = shapes[p];
    const std::vector<std::uint8_t> plane = Plane(screen, shape.firstOffset, shape.stride);
    const std::span<const std::size_t> starts = startsOf[p];
    // Starts can come from any caller, so they are checked before they are used for pointer
    // arithmetic on the plane.
    if (!GoodStarts(starts, plane.size())) {
      result.whyNot = "the " + std::string(shape.role) + " are not cut into segments from their first cell on";
      break;
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
      const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : plane.size();
      const std::span<const std::uint8_t> cells(plane.data() + starts[k], end - starts[k]);
      const varnox::PackedBuffer buffer = varnox::PackBuffer(cells);
      if (buffer.dictionaryTooLarge) {
        result.whyNot = "segment " + std::to_string(k + 1) + " of the " + std::string(shape.role) + " holds " +
                        std::to_string(CountDistinct(cells)) + " distinct values, at most " +
                        std::to_string(kMaxValues);
        // Leaves only the loop over segments; the test of whyNot after it ends the loop over
        // planes as well.
        break;
      }
      PackedStream packed;
      packed.role = shape.role;
      packed.labelPart = shape.labelPart;
      // Turns a cell number into a screen offset: an attribute segment from cell 5 on begins at 1
      // + 2 * 5 = 11. VerifyVarnoxStreams relies on this to put the bytes back.
      packed.firstOffset = shape.firstOffset + shape.stride * starts[k];
      packed.stride = shape.stride;
      packed.count = cells.size();
      packed.segment = k + 1;
      packed.dictionary = buffer.dictionary;
      packed.stream = buffer.stream;
      result.dataBytes += packed.dictionary.size() + packed.stream.size() + kSegmentHeaderBytes;
      result.tableBytes += kSegmentHeaderBytes;
      result.streams.push_back(std::move(packed));
    }
    if (!result.whyNot.empty()) break;
    // Added once for each finished plane, which keeps dataBytes equal to the length of what
    // SegmentTable writes.
    result.dataBytes += kPlaneEndBytes;
    result.tableBytes += kPlaneEndBytes;
  }
  if (!result.whyNot.empty()) {
    result.streams.clear();
    result.dataBytes = 0;
    result.tableBytes = 0;
    return result;
  }
  result.fits = true;
  return result;
}

std::vector<std::uint8_t> SegmentTable(const LayoutResult& result) {
  std::vector<std::uint8_t> table;
  for (std::size_t k = 0; k < result.streams.size(); ++k) {
    const PackedStream& s = result.streams[k];
    table.push_back(static_cast<std::uint8_t>(s.dictionary.size()));
    table.insert(table.end(), s.dictionary.begin(), s.dictionary.end());
    // The count goes low byte first: 300 cells (012Ch) are written as 2Ch, 01h.
    table.push_back(static_cast<std::uint8_t>(s.count & 0xFF));
    table.push_back(static_cast<std::uint8_t>(s.count >> 8));
    table.insert(table.end(), s.stream.begin(), s.stream.end());
    // A change of role marks the end of a plane, so the streams of one plane must stand together.
    // The 0 takes the place where the next dictionary length would be.
    if (k + 1 == result.streams.size() || result.streams[k + 1].role != s.role) table.push_back(0);
  }
  return table;
}

// The pointer leads into results and is good only while that vector is unchanged. On a tie the
// earlier entry stays, so the order of results decides.
const LayoutResult* SmallestFit(const std::vector<LayoutResult>& results) {
  const LayoutResult* best = nullptr;
  for (const LayoutResult& r : results)
    if (r.fits && (best == nullptr || r.WholeBytes() < best->WholeBytes())) best = &r;
  return best;
}

std::string VerifyLayout(const LayoutResult& result, std::span<const std::uint8_t> screen) {
  if (!result.fits) return "the layout does not fit";
  return EntryOf(result.layout).verify(result, screen);
}

std::string VerifyVarnoxStreams(const LayoutResult& result, std::span<const std::uint8_t> screen) {
  if (!result.fits) return "the layout does not fit";
  std::vector<std::uint8_t> rebuilt(screen.size());
  // Marks each screen offset that a stream has filled. With it, overlapping streams and offsets
  // beyond the screen are caught during placement, and gaps afterwards; comparing the bytes alone
  // would miss an overlap that writes the same value twice.
  std::vector<bool> written(screen.size());
  for (const PackedStream& s : result.streams) {
    const varnox::UnpackedBuffer out = varnox::UnpackBuffer(s.stream, s.dictionary);
    if (out.dictionary.fault != varnox::DictionaryFault::kNone)
      return "the " + std::string(s.role) + " dictionary is refused by the decoder";
    if (out.fault.fault != varnox::StreamFault::kNone)
      return "the " + std::string(s.role) + " stream does not decode";
    // Checked before placement, because a short stream would otherwise be reported only as a gap
    // somewhere on the screen.
    if (out.bytes.size() != s.count)
      return "the " + std::string(s.role) + " stream decodes to " + std::to_string(out.bytes.size()) +
             " bytes instead of " + std::to_string(s.count);
    for (std::size_t i = 0; i < out.bytes.size(); ++i) {
      const std::size_t k = s.firstOffset + i * s.stride;
      if (k >= screen.size() || written[k]) return "the streams do not cover the screen once";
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
    // Each byte is counted twice, once for its plane and once for the whole screen.
    for (ValueCensus* c : {k % 2 == 0 ? &census.characters : &census.attributes, &census.bytes}) {
      // A zero count means the value is new to this census, so the offset must be stored before
      // the count goes up. It is a screen offset in the plane censuses too, not a cell number.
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
  // The values were gathered in rising order, and the stable sort keeps that order among equally
  // rare ones.
  std::stable_sort(present.begin(), present.end(),
                   [&census](std::uint8_t a, std::uint8_t b) { return census.cells[a] < census.cells[b]; });
  // With 14 values present, 2 are beyond the dictionary, so a limit of 5 returns 2 and a limit of
  // 1 returns 1. With 12 or fewer the list is empty.
  const std::size_t beyond = present.size() > kMaxValues ? present.size() - kMaxValues : 0;
  present.resize(std::min(beyond, limit));
  return present;
}

}  // namespace scrpack
