// Packing one screen in every layout: the streams and dictionaries each layout gives (with the
// format library's packer), where the segments layout cuts each plane, whether it fits, what it
// weighs with its unpacker, the check that it unpacks to the screen again (with the library's
// decoder), the lz layout in the cheaper of its two orders (with the screen LZ library, checked
// with its unpacker), the model layout (with the screen model library, checked with its
// unpacker), and the census of distinct characters and attributes that says what would
// make a screen fit. Memory only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout.h"
#include "screen_pack.h"
#include "screen_source.h"

namespace scrpack {

inline constexpr int kMaxValues = 12;  // entries a dictionary can hold

// The segments layout's table: before each segment its dictionary's length (a byte), between
// its dictionary and its stream the cells it covers (a word), and a 0 after the last segment of
// a plane.
inline constexpr std::size_t kSegmentHeaderBytes = 3;
inline constexpr std::size_t kPlaneEndBytes = 1;

struct PackedStream {
  std::string_view role;       // what it holds, for the report: "screen", "characters", ...
  std::string_view labelPart;  // its part of the .inc's labels: "", "char", "attr"
  std::size_t firstOffset = 0;  // screen offset of its first byte
  std::size_t stride = 1;       // screen offsets from one of its bytes to the next
  std::size_t count = 0;        // bytes it unpacks to
  std::size_t segment = 0;      // in the segments layout: its number in its plane, from 1
  std::vector<std::uint8_t> dictionary;
  std::vector<std::uint8_t> stream;
};

struct LayoutResult {
  Layout layout = Layout::kInterleaved;
  bool fits = false;
  std::string whyNot;  // when it does not fit: "14 distinct characters, at most 12"
  std::vector<PackedStream> streams;
  std::size_t dataBytes = 0;      // streams, dictionaries and the table
  std::size_t tableBytes = 0;     // segments: the headers and plane ends of the table
  std::size_t unpackerBytes = 0;  // the routine and the call code
  // lz: the order of its stream (one stream, stride 1 or 2), and the whole it would take in the
  // other order, for the report.
  screen_lz::Order lzOrder = screen_lz::Order::kInterleaved;
  std::size_t lzOtherOrderWhole = 0;

  std::size_t WholeBytes() const { return dataBytes + unpackerBytes; }
};

// screen: 4000 bytes, or any number of whole rows (160 bytes each) of a piece taller than it;
// packed as the layout's entry says.
LayoutResult PackLayout(Layout layout, std::span<const std::uint8_t> screen);

// The packers of the layouts' entries. interleaved: one varnox stream of every byte; planes:
// the characters and the attributes, each a varnox stream; segments: each plane cut where its
// table is smallest.
LayoutResult PackInterleaved(std::span<const std::uint8_t> screen);
LayoutResult PackPlanes(std::span<const std::uint8_t> screen);
LayoutResult PackSegments(std::span<const std::uint8_t> screen);
// The check of the varnox layouts: each stream decoded by the library's decoder, and the
// streams put back together.
std::string VerifyVarnoxStreams(const LayoutResult& result, std::span<const std::uint8_t> screen);

// The lz layout of any number of whole rows (160 bytes each; a piece taller than the screen),
// and its check with the library's unpacker.
LayoutResult PackLzRows(std::span<const std::uint8_t> rows);
std::string VerifyLzRows(const LayoutResult& result, std::span<const std::uint8_t> rows);
// The model layout of any number of whole rows, and its check with the library's unpacker.
LayoutResult PackModelRows(std::span<const std::uint8_t> rows);
std::string VerifyModelRows(const LayoutResult& result, std::span<const std::uint8_t> rows);
// The adaptive layout of any number of whole rows, and its check with the library's unpacker.
// Its stream must leave the routine's table at DS:F800h free in a .COM (62 KiB of program).
inline constexpr std::size_t kLargestAdaptiveStream = 60000;
LayoutResult PackAdaptiveRows(std::span<const std::uint8_t> rows);
std::string VerifyAdaptiveRows(const LayoutResult& result, std::span<const std::uint8_t> rows);

// How a plane is cut into segments. greedy: a new segment wherever a 13th value would come;
// cheapest: the cuts that make the plane's part of the table smallest, found over every cut
// position with the exact size of every segment they could give.
enum class CutRule { kGreedy, kCheapest };

// Where the segments of a plane begin, as cell numbers (the first is 0).
std::vector<std::size_t> SegmentStarts(std::span<const std::uint8_t> plane, CutRule rule);
// The bytes of the plane's part of the table when it is cut at starts (headers, dictionaries,
// streams and its end), reckoned from the codes the packer writes, without packing.
std::size_t ReckonedPlaneBytes(std::span<const std::uint8_t> plane, std::span<const std::size_t> starts);
// The segments layout with the characters and the attributes cut at the given starts; a cut
// that leaves more than 12 values in a segment makes a layout that does not fit.
LayoutResult PackSegmentsAt(std::span<const std::uint8_t> screen, std::span<const std::size_t> characterStarts,
                            std::span<const std::size_t> attributeStarts);
// The segments layout's table as varnox_unpack_segments reads it: for each segment of the
// characters, then of the attributes, its dictionary's length, the dictionary, its count (a
// word, low byte first) and its stream; a 0 after each plane.
std::vector<std::uint8_t> SegmentTable(const LayoutResult& result);
// The characters (first 0) or the attributes (first 1) of a screen.
std::vector<std::uint8_t> PlaneOf(std::span<const std::uint8_t> screen, std::size_t first);

// The first layout of the smallest whole among those that fit, or nullptr when none fits.
const LayoutResult* SmallestFit(const std::vector<LayoutResult>& results);

// Empty when the layout's check (its entry's) finds that the result unpacks to the screen;
// otherwise what differs.
std::string VerifyLayout(const LayoutResult& result, std::span<const std::uint8_t> screen);

// How often each value stands on the screen, in one plane or in all 4000 bytes.
struct ValueCensus {
  std::array<int, 256> cells{};     // number of places holding the value
  std::array<int, 256> firstAt{};   // screen offset of its first place (valid when cells > 0)
  int distinct = 0;
};

struct ScreenCensus {
  ValueCensus characters;
  ValueCensus attributes;
  ValueCensus bytes;
};

ScreenCensus TakeCensus(const ScreenBytes& screen);

// The values that would have to go for the plane to fit a dictionary (the distinct ones beyond
// 12), rarest first, ties by value; at most limit of them.
std::vector<std::uint8_t> RarestValues(const ValueCensus& census, std::size_t limit);

}  // namespace scrpack
