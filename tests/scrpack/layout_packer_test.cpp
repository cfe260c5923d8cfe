// The layouts: which screens fit which, the streams each gives (decoded here with the format
// library and put back together independently of the packer's own check), the choice of the
// smallest whole, the check that catches a wrong stream, and the rarest values.
#include <gtest/gtest.h>

#include <string>

#include "buffer_pack.h"
#include "layout_packer.h"
#include "scrpack_test_support.h"
#include "unpacker_code.h"

namespace {

using scrpack::Layout;
using scrpack_test::Bytes;
using scrpack_test::ScreenOf;

scrpack::ScreenBytes AsScreen(const Bytes& bytes) {
  scrpack::ScreenBytes screen{};
  std::copy(bytes.begin(), bytes.end(), screen.begin());
  return screen;
}

// Twelve characters and twelve attributes, with runs and without.
std::string Twelve(char first) {
  std::string values;
  for (char c = first; c < first + 12; ++c) values += c;
  return values;
}

struct LayoutCase {
  const char* label;
  Bytes screen;
  bool interleavedFits;
  bool planesFits;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

Bytes Runs() {
  Bytes screen = ScreenOf(" ", "\x07");
  for (std::size_t k = 800; k < 2400; k += 2) screen[k] = 0xDB, screen[k + 1] = 0x1E;
  return screen;
}

const LayoutCase kLayoutCases[] = {
    {"Blank", ScreenOf(" ", "\x07"), true, true},
    {"Runs", Runs(), true, true},
    {"TwelveBytesInAll", ScreenOf("abcdef", "\x01\x02\x03\x04\x05\x06"), true, true},
    {"ThirteenBytesInAll", ScreenOf("abcdefg", "\x01\x02\x03\x04\x05\x06"), false, true},
    {"TwelveEach", ScreenOf(Twelve('A'), Twelve('\x70')), false, true},
    {"TwelveCharactersAndAttributes", ScreenOf(Twelve('A'), std::string("\x81\x92\xA3\xB4\xC5\xD6\xE7\xF8\x09\x1A\x2B")), false, true},
    {"ThirteenCharacters", ScreenOf(Twelve('A') + "Z", "\x07"), false, false},
    {"ThirteenAttributes", ScreenOf("x", Twelve('\x30') + "\x01"), false, false},
    {"EveryCellDiffersFromTheLast", ScreenOf("ab", "\x07\x70\x1F"), true, true},
};

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

// The screen as the streams give it back: each decoded by the library, its bytes placed from
// its first offset on at its stride.
Bytes Unpacked(const scrpack::LayoutResult& r) {
  Bytes screen(4000, 0xEE);
  for (const scrpack::PackedStream& s : r.streams) {
    const varnox::UnpackedBuffer out = varnox::UnpackBuffer(s.stream, s.dictionary);
    EXPECT_EQ(out.fault.fault, varnox::StreamFault::kNone);
    EXPECT_EQ(out.bytes.size(), s.count);
    for (std::size_t i = 0; i < out.bytes.size() && s.firstOffset + i * s.stride < 4000; ++i)
      screen[s.firstOffset + i * s.stride] = out.bytes[i];
  }
  return screen;
}

TEST_P(LayoutTest, FitsWhereItCanAndRoundTripsThroughTheLibrary) {
  const LayoutCase& c = GetParam();
  const scrpack::ScreenBytes screen = AsScreen(c.screen);
  for (const Layout layout : scrpack::kLayouts) {
    SCOPED_TRACE(std::string(scrpack::LayoutName(layout)));
    const scrpack::LayoutResult r = scrpack::PackLayout(layout, screen);
    EXPECT_EQ(r.fits, layout == Layout::kInterleaved ? c.interleavedFits : c.planesFits) << r.whyNot;
    if (!r.fits) {
      EXPECT_FALSE(r.whyNot.empty());
      EXPECT_TRUE(r.streams.empty());
      continue;
    }
    EXPECT_EQ(r.streams.size(), layout == Layout::kInterleaved ? 1U : 2U);
    EXPECT_EQ(Unpacked(r), c.screen);
    EXPECT_EQ(scrpack::VerifyLayout(r, screen), "");
    std::size_t data = 0;
    for (const scrpack::PackedStream& s : r.streams) data += s.stream.size() + s.dictionary.size();
    EXPECT_EQ(r.dataBytes, data);
    EXPECT_EQ(r.unpackerBytes, scrpack::UnpackerBytes(layout));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest, testing::ValuesIn(kLayoutCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(LayoutPacker, PlanesAreTheCharactersAndTheAttributes) {
  const Bytes bytes = ScreenOf("ab", "\x07\x70\x1F");
  const scrpack::LayoutResult r = scrpack::PackLayout(Layout::kPlanes, AsScreen(bytes));
  ASSERT_TRUE(r.fits);
  EXPECT_EQ(r.streams[0].dictionary, Bytes({'a', 'b'}));
  EXPECT_EQ(r.streams[1].dictionary, Bytes({0x07, 0x70, 0x1F}));
  EXPECT_EQ(r.streams[0].firstOffset, 0U);
  EXPECT_EQ(r.streams[1].firstOffset, 1U);
  EXPECT_EQ(r.streams[0].count, 2000U);
}

TEST(LayoutPacker, TheCheckCatchesAWrongStream) {
  const scrpack::ScreenBytes screen = AsScreen(ScreenOf("abc", "\x07\x70"));
  scrpack::LayoutResult r = scrpack::PackLayout(Layout::kPlanes, screen);
  ASSERT_TRUE(r.fits);
  scrpack::LayoutResult swapped = r;
  std::swap(swapped.streams[0].dictionary[0], swapped.streams[0].dictionary[1]);
  EXPECT_EQ(scrpack::VerifyLayout(swapped, screen), "the unpacked screen differs from offset 0");
  scrpack::LayoutResult cut = r;
  cut.streams[1].stream.resize(cut.streams[1].stream.size() / 2);
  EXPECT_EQ(scrpack::VerifyLayout(cut, screen), "the attributes stream does not decode");
  scrpack::LayoutResult shifted = r;
  shifted.streams[1].firstOffset = 0;
  EXPECT_EQ(scrpack::VerifyLayout(shifted, screen), "the streams do not cover the screen once");
}

TEST(LayoutPacker, TheSmallestWholeIsChosen) {
  // Long runs of characters and of attributes, but a character and an attribute in turn: the
  // planes are far smaller.
  std::vector<scrpack::LayoutResult> results;
  for (const Layout layout : scrpack::kLayouts) results.push_back(scrpack::PackLayout(layout, AsScreen(Runs())));
  EXPECT_LT(results[1].WholeBytes() * 4, results[0].WholeBytes());
  ASSERT_NE(scrpack::SmallestFit(results), nullptr);
  EXPECT_EQ(scrpack::SmallestFit(results)->layout, Layout::kPlanes);
  // One byte value everywhere: one stream of runs, one dictionary and the smaller code win.
  results.clear();
  for (const Layout layout : scrpack::kLayouts) results.push_back(scrpack::PackLayout(layout, AsScreen(ScreenOf("\xDB", "\xDB"))));
  EXPECT_LT(results[0].WholeBytes(), results[1].WholeBytes());
  EXPECT_EQ(scrpack::SmallestFit(results)->layout, Layout::kInterleaved);
  results = {scrpack::PackLayout(Layout::kInterleaved, AsScreen(ScreenOf(Twelve('A') + "Z", "\x07")))};
  EXPECT_EQ(scrpack::SmallestFit(results), nullptr);
}

TEST(Census, CountsAndTheRarestValues) {
  Bytes bytes = ScreenOf(Twelve('A'), "\x07");
  bytes[2 * 100] = 'y';   // once, at row 2 column 21
  bytes[2 * 7] = 'z';     // once, earlier
  bytes[2 * 9] = 'z';
  bytes[2 * 10] = 'z';
  const scrpack::ScreenCensus census = scrpack::TakeCensus(AsScreen(bytes));
  EXPECT_EQ(census.characters.distinct, 14);
  EXPECT_EQ(census.attributes.distinct, 1);
  EXPECT_EQ(census.bytes.distinct, 15);
  EXPECT_EQ(census.characters.cells['y'], 1);
  EXPECT_EQ(census.characters.firstAt['y'], 200);
  EXPECT_EQ(scrpack::RarestValues(census.characters, 8), Bytes({'y', 'z'}));
  EXPECT_EQ(scrpack::RarestValues(census.characters, 1), Bytes({'y'}));
  EXPECT_TRUE(scrpack::RarestValues(census.attributes, 8).empty());
}

}  // namespace
