// Packing one screen in every layout: the streams and dictionaries each layout gives (with the
// format library's packer), whether it fits, what it weighs with its unpacker, the check that
// it unpacks to the screen again (with the library's decoder), and the census of distinct
// characters and attributes that says what would make a screen fit. Memory only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout.h"
#include "screen_source.h"

namespace scrpack {

inline constexpr int kMaxValues = 12;  // entries a dictionary can hold

struct PackedStream {
  std::string_view role;       // what it holds, for the report: "screen", "characters", ...
  std::string_view labelPart;  // its part of the .inc's labels: "", "char", "attr"
  std::size_t firstOffset = 0;  // screen offset of its first byte
  std::size_t stride = 1;       // screen offsets from one of its bytes to the next
  std::size_t count = 0;        // bytes it unpacks to
  std::vector<std::uint8_t> dictionary;
  std::vector<std::uint8_t> stream;
};

struct LayoutResult {
  Layout layout = Layout::kInterleaved;
  bool fits = false;
  std::string whyNot;  // when it does not fit: "14 distinct characters, at most 12"
  std::vector<PackedStream> streams;
  std::size_t dataBytes = 0;      // streams and dictionaries
  std::size_t unpackerBytes = 0;  // the routine and the call code

  std::size_t WholeBytes() const { return dataBytes + unpackerBytes; }
};

LayoutResult PackLayout(Layout layout, const ScreenBytes& screen);

// The first layout of the smallest whole among those that fit, or nullptr when none fits.
const LayoutResult* SmallestFit(const std::vector<LayoutResult>& results);

// Empty when the streams decode, each to exactly its count, and put back together give the
// screen; otherwise what differs.
std::string VerifyLayout(const LayoutResult& result, const ScreenBytes& screen);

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
