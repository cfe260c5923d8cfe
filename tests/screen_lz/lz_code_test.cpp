// The code itself: what the reckoning says each offset and length costs is what the writer
// writes, at every value, and a stream written with a match at each edge of the offset and length
// classes unpacks to the bytes the matches stand for, in both orders.
#include <gtest/gtest.h>

#include <string>

#include "lz_code.h"
#include "screen_pack.h"
#include "screen_unpack.h"

namespace {

using namespace screen_lz;
using Bytes = std::vector<std::uint8_t>;

// Writes the tokens of one plane and puts out their bytes beside, copying each match from its
// offset cells back (a cell is `unit` bytes of the plane).
struct PlaneWriter {
  StreamWriter& w;
  std::size_t unit;
  Bytes bytes;

  void Literal(std::uint8_t value) {
    if (!bytes.empty()) WriteBit(w, 0);
    WriteLiteral(w, value);
    bytes.push_back(value);
  }
  void Match(std::size_t offset, std::size_t length) {
    WriteMatch(w, offset, length);
    for (std::size_t i = 0; i < length; ++i) bytes.push_back(bytes[bytes.size() - offset * unit]);
  }
  // The rest of a plane of `size` bytes (a literal, or a match of the cell before), and its end.
  void FillAndEnd(std::size_t size) {
    const std::size_t rest = size - bytes.size();
    if (rest == 1) Literal(0x5F);
    if (rest >= 2) Match(1, rest);
    WriteEnd(w);
  }
};

struct Built {
  Bytes stream;
  Bytes screen;
};

std::size_t RowsFor(std::size_t planeBytes, Order order) {
  const std::size_t rowPlaneBytes = kRowBytes / PlaneCount(order);
  return (planeBytes + rowPlaneBytes - 1) / rowPlaneBytes;
}

// The planes of a screen: each written by `plane` (called with the plane's first value), then
// filled and ended; the screen is the planes put in their places.
template <typename Tokens>
Built Build(Order order, std::size_t planeBytes, Tokens plane) {
  const std::size_t screenBytes = RowsFor(planeBytes, order) * kRowBytes;
  StreamWriter w;
  Built built{{}, Bytes(screenBytes, 0)};
  for (std::size_t p = 0; p < PlaneCount(order); ++p) {
    PlaneWriter pw{w, CellUnit(order), {}};
    plane(pw, static_cast<std::uint8_t>(0x41 + 0x20 * p));
    pw.FillAndEnd(screenBytes / PlaneCount(order));
    for (std::size_t k = 0; k < pw.bytes.size(); ++k) built.screen[PlaneFirst(order, p) + k * PlaneStride(order)] = pw.bytes[k];
  }
  built.stream = w.bytes;
  return built;
}

void ExpectUnpacksTo(const Built& built, Order order) {
  const UnpackedScreen u = UnpackScreen(built.stream, order, built.screen.size());
  ASSERT_EQ(u.fault, UnpackFault::kNone) << FaultText(u);
  EXPECT_EQ(u.bytes, built.screen);
  EXPECT_EQ(u.consumed, built.stream.size());
}

std::size_t WrittenBits(void (*write)(StreamWriter&, std::size_t), std::size_t value) {
  StreamWriter w;
  write(w, value);
  return w.codeBits;
}

void WriteLength(StreamWriter& w, std::size_t length) { WriteGamma(w, length - 1); }

TEST(LzCode, EveryOffsetAndLengthCostsWhatIsWritten) {
  for (std::size_t o = 1; o <= kMaxOffsetCells; ++o) {
    ASSERT_EQ(OffsetBits(o), WrittenBits(WriteOffset, o)) << "offset " << o;
    // The parse takes the nearest offset of a length as its cheapest.
    if (o > 1) {
      ASSERT_GE(OffsetBits(o), OffsetBits(o - 1)) << "offset " << o;
    }
  }
  for (std::size_t length = kMinMatch; length <= kMaxScreenBytes; ++length)
    ASSERT_EQ(LengthBits(length), WrittenBits(WriteLength, length)) << "length " << length;
  StreamWriter w;
  WriteEnd(w);
  EXPECT_EQ(w.codeBits, kEndBits);
  EXPECT_EQ(w.literalBytes, 0U);
}

struct CodeEdge {
  std::size_t value;
  std::size_t bits;
};

void PrintTo(const CodeEdge& e, std::ostream* os) { *os << e.value; }

// t = o + 31 has 6 significant bits up to 32 cells, one more per class: 2 bits more a class.
const CodeEdge kOffsetEdges[] = {
    {1, 6},     {32, 6},     {33, 8},     {96, 8},     {97, 10},    {224, 10},
    {225, 12},  {480, 12},   {481, 14},   {992, 14},   {993, 16},   {2016, 16},
    {2017, 18}, {4064, 18},  {4065, 20},  {8160, 20},  {8161, 22},  {16352, 22},
};

class OffsetEdge : public ::testing::TestWithParam<std::tuple<CodeEdge, Order>> {};

// The first cell, a second one, copies of the second up to cell `offset` - 1, then a match of
// `offset` cells back, which must copy the first cell: one cell less gives the second cell's
// bytes, one more reaches before the start.
TEST_P(OffsetEdge, CostsItsBitsAndCopiesFromThatFar) {
  const auto [edge, order] = GetParam();
  const std::size_t o = edge.value;
  EXPECT_EQ(OffsetBits(o), edge.bits);
  const std::size_t unit = CellUnit(order);
  const Built built = Build(order, (o + 2) * unit, [&](PlaneWriter& pw, std::uint8_t first) {
    for (std::size_t k = 0; k < unit; ++k) pw.Literal(static_cast<std::uint8_t>(first + k));
    if (o >= 2)
      for (std::size_t k = 0; k < unit; ++k) pw.Literal(static_cast<std::uint8_t>(first + 2 + k));
    if (o >= 3) pw.Match(1, (o - 2) * unit);
    pw.Match(o, 2 * unit);
  });
  for (std::size_t k = 0; k < 2 * unit; ++k) {
    const std::size_t at = PlaneFirst(order, 0) + (o * unit + k) * PlaneStride(order);
    ASSERT_EQ(built.screen[at], built.screen[PlaneFirst(order, 0) + k * PlaneStride(order)]);
  }
  ExpectUnpacksTo(built, order);
}

INSTANTIATE_TEST_SUITE_P(Classes, OffsetEdge,
                         ::testing::Combine(::testing::ValuesIn(kOffsetEdges),
                                            ::testing::Values(Order::kInterleaved, Order::kPlanes)),
                         [](const auto& param) {
                           return std::to_string(std::get<0>(param.param).value) + "_" +
                                  std::string(OrderName(std::get<1>(param.param)));
                         });

// The Elias-gamma code of n = L - 1: 2 floor(log2 n) + 1 bits.
const CodeEdge kLengthEdges[] = {
    {2, 1},     {3, 3},      {4, 3},      {5, 5},      {8, 5},      {9, 7},      {16, 7},
    {17, 9},    {32, 9},     {33, 11},    {34, 11},    {64, 11},    {65, 13},    {256, 15},
    {257, 17},  {4096, 23},  {4097, 25},  {32717, 29}, {32768, 29}, {32769, 31}, {65437, 31},
};

class LengthEdge : public ::testing::TestWithParam<std::tuple<CodeEdge, Order>> {};

// Two literals, a match of the length from one cell back, then a literal that shows where the
// match ended.
TEST_P(LengthEdge, CostsItsBitsAndCopiesThatMany) {
  const auto [edge, order] = GetParam();
  const std::size_t length = edge.value;
  EXPECT_EQ(LengthBits(length), edge.bits);
  EXPECT_EQ(MatchBits(1, length), 1 + 6 + edge.bits);
  const Built built = Build(order, length + 3, [&](PlaneWriter& pw, std::uint8_t first) {
    pw.Literal(first);
    pw.Literal(static_cast<std::uint8_t>(first + 1));
    pw.Match(1, length);
    pw.Literal(static_cast<std::uint8_t>(first + 2));
  });
  ExpectUnpacksTo(built, order);
}

// Every length edge with each order whose plane holds it and the two literals around it.
std::vector<std::tuple<CodeEdge, Order>> LengthCases() {
  std::vector<std::tuple<CodeEdge, Order>> cases;
  for (const CodeEdge& e : kLengthEdges)
    for (Order order : {Order::kInterleaved, Order::kPlanes})
      if (e.value + 3 <= kMaxScreenBytes / PlaneCount(order)) cases.emplace_back(e, order);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Classes, LengthEdge, ::testing::ValuesIn(LengthCases()),
                         [](const auto& param) {
                           return std::to_string(std::get<0>(param.param).value) + "_" +
                                  std::string(OrderName(std::get<1>(param.param)));
                         });

}  // namespace
