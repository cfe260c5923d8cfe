// The layouts: which screens fit which, the streams each gives (decoded here with the format
// library and put back together independently of the packer's own check), the choice of the
// smallest whole, the check that catches a wrong stream, and the rarest values. The segments:
// how many each plane takes, cuts inside runs, the reckoned sizes against real packing, and the
// greedy cut and its table against an independent test encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "adaptive_unpack.h"
#include "buffer_pack.h"
#include "layout_packer.h"
#include "model_pack.h"
#include "model_unpack.h"
#include "screen_unpack.h"
#include "reference_encoder.hpp"
#include "scrpack_test_support.h"
#include "screen_source.h"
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
  std::size_t characterSegments;  // in the segments layout
  std::size_t attributeSegments;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

Bytes Runs() {
  Bytes screen = ScreenOf(" ", "\x07");
  for (std::size_t k = 800; k < 2400; k += 2) screen[k] = 0xDB, screen[k + 1] = 0x1E;
  return screen;
}

// The characters of a text: runs of blanks between words, more than 12 letters in all, so that
// the characters take the given number of segments; the attributes a colour a row.
Bytes Text() {
  Bytes screen = ScreenOf(" ", "\x07");
  const std::string words = "packed screens need fewer bytes than the raw ones do";
  for (std::size_t cell = 0; cell < 2000; ++cell) {
    screen[2 * cell] = static_cast<std::uint8_t>(cell % 80 < 60 ? words[cell % 80 % words.size()] : ' ');
    screen[2 * cell + 1] = static_cast<std::uint8_t>(0x10 + cell / 80 % 8);
  }
  return screen;
}

// 13 characters: the first half of the screen holds 12 of them, the second half the 13th and
// some of the others.
Bytes TwoHalves() {
  Bytes screen = ScreenOf(Twelve('A'), "\x07");
  for (std::size_t cell = 1000; cell < 2000; ++cell) screen[2 * cell] = cell % 3 == 0 ? 'Z' : 'A';
  return screen;
}

// Every character and every attribute differs from the one before it: 100 characters and 13
// attributes in turn.
Bytes EveryCellNew() {
  Bytes screen(4000);
  for (std::size_t cell = 0; cell < 2000; ++cell) {
    screen[2 * cell] = static_cast<std::uint8_t>(0x20 + cell % 100);
    screen[2 * cell + 1] = static_cast<std::uint8_t>(0x70 + cell % 13);
  }
  return screen;
}

const LayoutCase kLayoutCases[] = {
    {"Blank", ScreenOf(" ", "\x07"), true, true, 1, 1},
    {"Runs", Runs(), true, true, 1, 1},
    {"TwelveBytesInAll", ScreenOf("abcdef", "\x01\x02\x03\x04\x05\x06"), true, true, 1, 1},
    {"ThirteenBytesInAll", ScreenOf("abcdefg", "\x01\x02\x03\x04\x05\x06"), false, true, 1, 1},
    {"TwelveEach", ScreenOf(Twelve('A'), Twelve('\x70')), false, true, 1, 1},
    {"TwelveCharactersAndAttributes", ScreenOf(Twelve('A'), std::string("\x81\x92\xA3\xB4\xC5\xD6\xE7\xF8\x09\x1A\x2B")), false, true, 1, 1},
    {"ThirteenCharactersInTurn", ScreenOf(Twelve('A') + "Z", "\x07"), false, false, 167, 1},
    {"ThirteenAttributesInTurn", ScreenOf("x", Twelve('\x30') + "\x01"), false, false, 1, 167},
    {"ThirteenCharactersInTwoHalves", TwoHalves(), false, false, 2, 1},
    {"EveryCellDiffersFromTheLast", ScreenOf("ab", "\x07\x70\x1F"), true, true, 1, 1},
    {"EveryCellNewInBothPlanes", EveryCellNew(), false, false, 167, 167},
};

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

// The screen as the streams give it back: each decoded by the library, its bytes placed from
// its first offset on at its stride.
Bytes Unpacked(const scrpack::LayoutResult& r) {
  Bytes screen(4000, 0xEE);
  if (r.layout == Layout::kLz) {
    const screen_lz::UnpackedScreen out = screen_lz::UnpackScreen(r.streams.at(0).stream, r.lzOrder, 4000);
    EXPECT_EQ(out.fault, screen_lz::UnpackFault::kNone) << screen_lz::FaultText(out);
    return out.bytes;
  }
  if (r.layout == Layout::kModel) {
    const screen_model::UnpackedScreen out = screen_model::UnpackScreen(r.streams.at(0).stream, 4000);
    EXPECT_EQ(out.fault, screen_model::UnpackFault::kNone) << screen_model::FaultText(out);
    return out.bytes;
  }
  if (r.layout == Layout::kAdaptive) {
    const screen_adaptive::UnpackedScreen out = screen_adaptive::UnpackScreen(r.streams.at(0).stream, 4000);
    EXPECT_EQ(out.fault, screen_adaptive::UnpackFault::kNone) << screen_adaptive::FaultText(out);
    EXPECT_EQ(out.consumed, r.streams[0].stream.size()) << "the stream holds its own end";
    return out.bytes;
  }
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
    const bool fits = layout == Layout::kInterleaved ? c.interleavedFits
                      : layout == Layout::kPlanes    ? c.planesFits
                                                     : true;
    EXPECT_EQ(r.fits, fits) << r.whyNot;
    if (!r.fits) {
      EXPECT_FALSE(r.whyNot.empty());
      EXPECT_TRUE(r.streams.empty());
      continue;
    }
    const std::size_t streams = layout == Layout::kInterleaved || layout == Layout::kLz || layout == Layout::kModel ||
                                        layout == Layout::kAdaptive
                                    ? 1U
                                : layout == Layout::kPlanes                            ? 2U
                                                               : c.characterSegments + c.attributeSegments;
    EXPECT_EQ(r.streams.size(), streams);
    // What each stream holds, as the report and the .inc name it: the whole screen in one
    // stream, else the characters' streams and then the attributes'.
    for (std::size_t k = 0; k < r.streams.size(); ++k) {
      const char* role = streams == 1 ? "screen" : r.streams[k].firstOffset % 2 == 0 ? "characters" : "attributes";
      EXPECT_EQ(r.streams[k].role, role) << "stream " << k;
    }
    EXPECT_EQ(Unpacked(r), c.screen);
    EXPECT_EQ(scrpack::VerifyLayout(r, screen), "");
    std::size_t data = 0;
    for (const scrpack::PackedStream& s : r.streams) data += s.stream.size() + s.dictionary.size();
    const std::size_t table = layout == Layout::kSegments ? 3 * streams + 2 : 0;
    EXPECT_EQ(r.tableBytes, table);
    EXPECT_EQ(r.dataBytes, data + table);
    EXPECT_EQ(r.unpackerBytes, scrpack::UnpackerBytes(layout, r.lzOrder));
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

// The model layout's check unpacks with the screen model library: a changed stream, a stream
// cut short or one with a byte too many, and the stream of another screen are all caught.
TEST(LayoutPacker, TheCheckCatchesAWrongModelStream) {
  const scrpack::ScreenBytes screen = AsScreen(Text());
  const scrpack::LayoutResult r = scrpack::PackLayout(Layout::kModel, screen);
  ASSERT_TRUE(r.fits);
  ASSERT_EQ(r.streams.size(), 1U);
  EXPECT_EQ(r.dataBytes, r.streams[0].stream.size());
  EXPECT_EQ(r.streams[0].stream, screen_model::PackScreen(screen).stream);
  EXPECT_EQ(scrpack::VerifyLayout(r, screen), "");
  scrpack::LayoutResult changed = r;
  changed.streams[0].stream[changed.streams[0].stream.size() / 2] ^= 0x10;
  EXPECT_NE(scrpack::VerifyLayout(changed, screen), "");
  scrpack::LayoutResult cut = r;
  cut.streams[0].stream.pop_back();
  EXPECT_NE(scrpack::VerifyLayout(cut, screen), "");
  scrpack::LayoutResult longer = r;
  longer.streams[0].stream.push_back(0);
  EXPECT_NE(scrpack::VerifyLayout(longer, screen), "");
  scrpack::LayoutResult other = scrpack::PackLayout(Layout::kModel, AsScreen(Runs()));
  EXPECT_EQ(scrpack::VerifyLayout(other, screen).rfind("the unpacked screen differs from offset ", 0), 0U)
      << scrpack::VerifyLayout(other, screen);
  // Rows taller than the screen, as --rows all packs them; and a size that is no rows.
  // 55 rows: the screen, the screen again, and its first 5 rows.
  const Bytes text = Text();
  Bytes rows = text;
  rows.insert(rows.end(), text.begin(), text.end());
  rows.insert(rows.end(), text.begin(), text.begin() + 160 * 5);
  const scrpack::LayoutResult tall = scrpack::PackModelRows(rows);
  ASSERT_TRUE(tall.fits);
  EXPECT_EQ(tall.streams[0].count, rows.size());
  EXPECT_EQ(scrpack::VerifyModelRows(tall, rows), "");
  rows.back() ^= 1;
  EXPECT_EQ(scrpack::VerifyModelRows(tall, rows), "the unpacked screen differs from offset " + std::to_string(rows.size() - 1));
  rows.push_back(0);
  EXPECT_FALSE(scrpack::PackModelRows(rows).fits);
}

// Each check of rows takes only a result of its own layout that holds its stream: the other
// layout's result, and one whose stream is gone, are refused with the reason, not unpacked.
TEST(LayoutPacker, TheRowChecksTakeOnlyTheirOwnLayoutsStream) {
  const Bytes text = Text();
  const scrpack::LayoutResult lz = scrpack::PackLzRows(text);
  const scrpack::LayoutResult model = scrpack::PackModelRows(text);
  ASSERT_TRUE(lz.fits);
  ASSERT_TRUE(model.fits);
  EXPECT_EQ(scrpack::VerifyLzRows(lz, text), "");
  EXPECT_EQ(scrpack::VerifyModelRows(model, text), "");
  EXPECT_EQ(scrpack::VerifyLzRows(model, text), "the lz layout holds no stream");
  EXPECT_EQ(scrpack::VerifyModelRows(lz, text), "the model layout holds no stream");
  scrpack::LayoutResult lzWithout = lz;
  lzWithout.streams.clear();
  EXPECT_EQ(scrpack::VerifyLzRows(lzWithout, text), "the lz layout holds no stream");
  scrpack::LayoutResult modelWithout = model;
  modelWithout.streams.clear();
  EXPECT_EQ(scrpack::VerifyModelRows(modelWithout, text), "the model layout holds no stream");
}

// The adaptive layout's check unpacks with the screen adaptive library: one stream that holds its
// own end, so that a changed stream, one cut short or with a byte too many, and another screen's
// stream are all caught; rows taller than the screen pack as one stream too, and a stream that
// would reach the routine's table at F800h in a .COM does not fit.
TEST(LayoutPacker, TheCheckCatchesAWrongAdaptiveStream) {
  const scrpack::ScreenBytes screen = AsScreen(Text());
  const scrpack::LayoutResult r = scrpack::PackLayout(Layout::kAdaptive, screen);
  ASSERT_TRUE(r.fits);
  ASSERT_EQ(r.streams.size(), 1U);
  EXPECT_EQ(r.streams[0].count, 4000U);
  EXPECT_EQ(r.dataBytes, r.streams[0].stream.size());
  EXPECT_EQ(scrpack::VerifyLayout(r, screen), "");
  scrpack::LayoutResult changed = r;
  changed.streams[0].stream[changed.streams[0].stream.size() / 2] ^= 0x10;
  EXPECT_NE(scrpack::VerifyLayout(changed, screen), "");
  scrpack::LayoutResult cut = r;
  cut.streams[0].stream.pop_back();
  EXPECT_NE(scrpack::VerifyLayout(cut, screen), "");
  scrpack::LayoutResult longer = r;
  longer.streams[0].stream.push_back(0);
  EXPECT_NE(scrpack::VerifyLayout(longer, screen), "");
  const scrpack::LayoutResult other = scrpack::PackLayout(Layout::kAdaptive, AsScreen(Runs()));
  EXPECT_EQ(scrpack::VerifyLayout(other, screen).rfind("the unpacked screen differs from offset ", 0), 0U)
      << scrpack::VerifyLayout(other, screen);
  // 55 rows: the screen, the screen again, and its first 5 rows; then a size that is no rows.
  const Bytes text = Text();
  Bytes rows = text;
  rows.insert(rows.end(), text.begin(), text.end());
  rows.insert(rows.end(), text.begin(), text.begin() + 160 * 5);
  const scrpack::LayoutResult tall = scrpack::PackAdaptiveRows(rows);
  ASSERT_TRUE(tall.fits);
  EXPECT_EQ(tall.streams[0].count, rows.size());
  EXPECT_LT(tall.dataBytes, r.dataBytes + 40) << "the repeated rows are matches";
  EXPECT_EQ(scrpack::VerifyAdaptiveRows(tall, rows), "");
  rows.back() ^= 1;
  EXPECT_EQ(scrpack::VerifyAdaptiveRows(tall, rows), "the unpacked screen differs from offset " + std::to_string(rows.size() - 1));
  rows.push_back(0);
  EXPECT_FALSE(scrpack::PackAdaptiveRows(rows).fits);
  // 409 rows of noise: every byte its own, a stream longer than the rows.
  std::mt19937 random(26);
  Bytes noise(409 * 160);
  for (std::uint8_t& b : noise) b = static_cast<std::uint8_t>(random());
  const scrpack::LayoutResult tooLong = scrpack::PackAdaptiveRows(noise);
  EXPECT_FALSE(tooLong.fits);
  EXPECT_TRUE(tooLong.streams.empty());
  const std::size_t at = tooLong.whyNot.find(" bytes of stream, more than the ");
  ASSERT_NE(at, std::string::npos) << tooLong.whyNot;
  EXPECT_GT(std::stoul(tooLong.whyNot.substr(0, at)), scrpack::kLargestAdaptiveStream);
  EXPECT_EQ(tooLong.whyNot.substr(at), " bytes of stream, more than the " + std::to_string(scrpack::kLargestAdaptiveStream) +
                                           " below its table at F800h");
}

TEST(LayoutPacker, TheSmallestWholeIsChosen) {
  // Long runs of characters and of attributes, but a character and an attribute in turn: the
  // planes are far smaller.
  // planes are far smaller. Of the varnox layouts alone planes is chosen; with lz, the least.
  std::vector<scrpack::LayoutResult> results;
  for (const Layout layout : {Layout::kInterleaved, Layout::kPlanes, Layout::kSegments})
    results.push_back(scrpack::PackLayout(layout, AsScreen(Runs())));
  EXPECT_LT(results[1].WholeBytes() * 4, results[0].WholeBytes());
  ASSERT_NE(scrpack::SmallestFit(results), nullptr);
  EXPECT_EQ(scrpack::SmallestFit(results)->layout, Layout::kPlanes);
  results.push_back(scrpack::PackLayout(Layout::kLz, AsScreen(Runs())));
  const std::size_t least = std::min_element(results.begin(), results.end(), [](const auto& a, const auto& b) {
                              return a.WholeBytes() < b.WholeBytes();
                            })->WholeBytes();
  EXPECT_EQ(scrpack::SmallestFit(results)->WholeBytes(), least);
  // One byte value everywhere: one stream of runs, one dictionary and the smaller code win
  // among the varnox layouts; lz in screen order takes it in 9 bytes of stream.
  results.clear();
  for (const Layout layout : scrpack::kLayouts) results.push_back(scrpack::PackLayout(layout, AsScreen(ScreenOf("\xDB", "\xDB"))));
  EXPECT_LT(results[0].WholeBytes(), results[1].WholeBytes());
  EXPECT_EQ(scrpack::SmallestFit(results)->layout, Layout::kLz);
  EXPECT_EQ(results[3].lzOrder, screen_lz::Order::kInterleaved);
  EXPECT_EQ(results[3].dataBytes, 9U);
  EXPECT_LT(results[3].WholeBytes(), results[0].WholeBytes());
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

// ------------------------------------------------------------------ the segments layout

using Starts = std::vector<std::size_t>;

scrpack::ScreenBytes Sample(const char* name) {
  const Bytes content = scrpack_test::ReadFileBytes(scrpack_test::SourceRoot() / "samples" / name);
  const scrpack::SourceScreen screen = scrpack::ScreenFromInput(scrpack::InputKind::kAnsi, content);
  EXPECT_TRUE(screen.ok) << screen.fault;
  return screen.bytes;
}

// Screens of every kind the segments meet: the cases above, the bundled samples, text, and
// random screens from few to many values (with runs).
std::vector<std::pair<std::string, scrpack::ScreenBytes>> SegmentScreens() {
  std::vector<std::pair<std::string, scrpack::ScreenBytes>> screens;
  for (const LayoutCase& c : kLayoutCases) screens.emplace_back(c.label, AsScreen(c.screen));
  for (const char* name : {"scrgrab-demo.ans", "bbs-menu.ans", "logo-art.ans"}) screens.emplace_back(name, Sample(name));
  screens.emplace_back("Text", AsScreen(Text()));
  std::mt19937 random(16);
  for (const unsigned values : {5U, 14U, 30U, 90U}) {
    scrpack::ScreenBytes screen{};
    for (std::size_t k = 0; k < screen.size();) {
      const auto v = static_cast<std::uint8_t>(random() % values);
      for (std::size_t run = 1 + random() % 6; run > 0 && k < screen.size(); --run, k += 2) screen[k] = v;
    }
    for (std::size_t k = 1; k < screen.size(); k += 2) screen[k] = static_cast<std::uint8_t>(random() % (values / 2 + 1));
    screens.emplace_back("Random" + std::to_string(values), screen);
  }
  return screens;
}

// The independent encoder's greedy cut of a plane: a new segment wherever a 13th value would
// come, each segment encoded on its own; the table as the loop reads it.
Bytes ReferenceGreedyTable(const Bytes& plane) {
  Bytes table;
  std::size_t first = 0;
  while (first < plane.size()) {
    Bytes values;
    std::size_t end = first;
    for (; end < plane.size(); ++end) {
      if (std::find(values.begin(), values.end(), plane[end]) != values.end()) continue;
      if (values.size() == 12) break;
      values.push_back(plane[end]);
    }
    const unpack86_test::Encoded e = unpack86_test::referenceEncode(Bytes(plane.begin() + static_cast<std::ptrdiff_t>(first), plane.begin() + static_cast<std::ptrdiff_t>(end)));
    table.push_back(static_cast<std::uint8_t>(e.dictionary.size()));
    table.insert(table.end(), e.dictionary.begin(), e.dictionary.end());
    table.push_back(static_cast<std::uint8_t>((end - first) & 0xFF));
    table.push_back(static_cast<std::uint8_t>((end - first) >> 8));
    table.insert(table.end(), e.stream.begin(), e.stream.end());
    first = end;
  }
  table.push_back(0);
  return table;
}

Bytes PlaneBytes(const scrpack::ScreenBytes& screen, std::size_t first) {
  Bytes plane;
  for (std::size_t k = first; k < screen.size(); k += 2) plane.push_back(screen[k]);
  return plane;
}

TEST(Segments, TheGreedyCutIsTheIndependentEncodersAndTheChosenCutNoLarger) {
  for (const auto& [name, screen] : SegmentScreens()) {
    SCOPED_TRACE(name);
    const Bytes characters = PlaneBytes(screen, 0);
    const Bytes attributes = PlaneBytes(screen, 1);
    Bytes reference = ReferenceGreedyTable(characters);
    const Bytes attributeTable = ReferenceGreedyTable(attributes);
    reference.insert(reference.end(), attributeTable.begin(), attributeTable.end());
    const scrpack::LayoutResult greedy =
        scrpack::PackSegmentsAt(screen, scrpack::SegmentStarts(characters, scrpack::CutRule::kGreedy),
                                scrpack::SegmentStarts(attributes, scrpack::CutRule::kGreedy));
    ASSERT_TRUE(greedy.fits) << greedy.whyNot;
    EXPECT_EQ(scrpack::SegmentTable(greedy), reference);
    EXPECT_EQ(greedy.dataBytes, reference.size());
    const scrpack::LayoutResult chosen = scrpack::PackLayout(Layout::kSegments, screen);
    ASSERT_TRUE(chosen.fits);
    EXPECT_LE(chosen.dataBytes, reference.size());
    EXPECT_EQ(scrpack::SegmentTable(chosen).size(), chosen.dataBytes);
    EXPECT_EQ(scrpack::VerifyLayout(chosen, screen), "");
  }
}

TEST(Segments, ThePlanesSegmentsAreCutWhereTheCostSays) {
  // On the crowded samples the chosen cut is smaller than the greedy one.
  for (const char* name : {"bbs-menu.ans", "logo-art.ans"}) {
    SCOPED_TRACE(name);
    const scrpack::ScreenBytes screen = Sample(name);
    std::size_t greedy = 0;
    std::size_t chosen = 0;
    for (const std::size_t first : {0U, 1U}) {
      const Bytes plane = PlaneBytes(screen, first);
      greedy += scrpack::ReckonedPlaneBytes(plane, scrpack::SegmentStarts(plane, scrpack::CutRule::kGreedy));
      chosen += scrpack::ReckonedPlaneBytes(plane, scrpack::SegmentStarts(plane, scrpack::CutRule::kCheapest));
    }
    EXPECT_LT(chosen, greedy);
    EXPECT_EQ(scrpack::PackLayout(Layout::kSegments, screen).dataBytes, chosen);
  }
}

TEST(Segments, ReckonedSizesAreThePackedSizes) {
  std::mt19937 random(1996);
  for (const auto& [name, screen] : SegmentScreens()) {
    SCOPED_TRACE(name);
    for (const std::size_t first : {0U, 1U}) {
      const Bytes plane = PlaneBytes(screen, first);
      for (int trial = 0; trial < 8; ++trial) {
        // Cuts at random places, as many as make every segment fit (the greedy ones) and more.
        Starts starts = scrpack::SegmentStarts(plane, scrpack::CutRule::kGreedy);
        for (int more = trial * 3; more > 0; --more) starts.push_back(random() % plane.size());
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        const scrpack::LayoutResult r =
            first == 0 ? scrpack::PackSegmentsAt(screen, starts, Starts{0}) : scrpack::PackSegmentsAt(screen, Starts{0}, starts);
        if (!r.fits) continue;  // the other plane needs more than one segment
        std::size_t planeBytes = 1;
        for (const scrpack::PackedStream& s : r.streams)
          if (s.firstOffset % 2 == first) planeBytes += 3 + s.dictionary.size() + s.stream.size();
        EXPECT_EQ(scrpack::ReckonedPlaneBytes(plane, starts), planeBytes);
        EXPECT_EQ(scrpack::VerifyLayout(r, screen), "");
      }
    }
  }
}

TEST(Segments, APlaneThatFitsOneDictionaryIsOneSegmentWithThePlanesStream) {
  for (const LayoutCase& c : kLayoutCases) {
    if (!c.planesFits) continue;
    SCOPED_TRACE(c.label);
    const scrpack::LayoutResult planes = scrpack::PackLayout(Layout::kPlanes, AsScreen(c.screen));
    const scrpack::LayoutResult segments = scrpack::PackLayout(Layout::kSegments, AsScreen(c.screen));
    ASSERT_EQ(segments.streams.size(), 2U);
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(segments.streams[k].dictionary, planes.streams[k].dictionary);
      EXPECT_EQ(segments.streams[k].stream, planes.streams[k].stream);
      EXPECT_EQ(segments.streams[k].count, 2000U);
    }
    EXPECT_EQ(segments.dataBytes, planes.dataBytes + 3 + 3 + 1 + 1);
  }
}

TEST(Segments, ACutInsideARunAndSegmentsOfOneCell) {
  // The text's rows end in 20 blanks: cut inside them, inside a word, and cells on their own.
  const scrpack::ScreenBytes screen = AsScreen(Text());
  const Bytes characters = PlaneBytes(screen, 0);
  Starts starts = scrpack::SegmentStarts(characters, scrpack::CutRule::kGreedy);
  for (const std::size_t cut : {70U, 71U, 72U, 165U, 400U, 401U, 402U, 1999U}) starts.push_back(cut);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  const scrpack::LayoutResult r = scrpack::PackSegmentsAt(screen, starts, Starts{0, 1000, 1001});
  ASSERT_TRUE(r.fits) << r.whyNot;
  EXPECT_EQ(r.streams.size(), starts.size() + 3);
  EXPECT_EQ(Unpacked(r), Text());
  EXPECT_EQ(scrpack::VerifyLayout(r, screen), "");
  EXPECT_EQ(r.streams.back().count, 999U);
  EXPECT_EQ(r.streams.back().firstOffset, 2003U);
  EXPECT_EQ(r.streams.back().segment, 3U);
}

// Twelve characters in turn, and a 13th in the last two cells.
Bytes TwelveThenZ() {
  Bytes bytes = ScreenOf(Twelve('A'), "\x07");
  bytes[2 * 1998] = 'Z';
  bytes[2 * 1999] = 'Z';
  return bytes;
}

TEST(Segments, CutsThatLeaveTooManyValuesOrMissCellsDoNotFit) {
  const scrpack::ScreenBytes screen = AsScreen(TwelveThenZ());
  scrpack::LayoutResult r = scrpack::PackSegmentsAt(screen, Starts{0}, Starts{0});
  EXPECT_FALSE(r.fits);
  EXPECT_EQ(r.whyNot, "segment 1 of the characters holds 13 distinct values, at most 12");
  EXPECT_TRUE(r.streams.empty());
  EXPECT_EQ(r.dataBytes, 0U);
  EXPECT_EQ(scrpack::PackSegmentsAt(screen, Starts{0, 12}, Starts{0}).whyNot,
            "segment 2 of the characters holds 13 distinct values, at most 12");
  r = scrpack::PackSegmentsAt(screen, Starts{0, 1998}, Starts{5});
  EXPECT_FALSE(r.fits);
  EXPECT_EQ(r.whyNot, "the attributes are not cut into segments from their first cell on");
  EXPECT_FALSE(scrpack::PackSegmentsAt(screen, Starts{0, 1998, 1998}, Starts{0}).fits);
  EXPECT_FALSE(scrpack::PackSegmentsAt(screen, Starts{0, 2000}, Starts{0}).fits);
  EXPECT_FALSE(scrpack::PackSegmentsAt(screen, Starts{}, Starts{0}).fits);
  // An empty first segment: its 00h header byte would end the plane at once.
  EXPECT_EQ(scrpack::PackSegmentsAt(screen, Starts{0, 1998}, Starts{0, 0}).whyNot,
            "the attributes are not cut into segments from their first cell on");
  EXPECT_TRUE(scrpack::PackSegmentsAt(screen, Starts{0, 1998}, Starts{0}).fits);
}

TEST(Segments, TheTableHoldsEachSegmentAndEndsEachPlane) {
  const scrpack::ScreenBytes screen = AsScreen(TwelveThenZ());
  const scrpack::LayoutResult r = scrpack::PackSegmentsAt(screen, Starts{0, 1998}, Starts{0});
  ASSERT_TRUE(r.fits) << r.whyNot;
  const Bytes table = scrpack::SegmentTable(r);
  const scrpack::PackedStream& first = r.streams[0];
  ASSERT_EQ(first.dictionary.size(), 12U);
  EXPECT_EQ(table[0], 12);
  EXPECT_EQ(Bytes(table.begin() + 1, table.begin() + 13), first.dictionary);
  EXPECT_EQ(table[13], 1998 & 0xFF);
  EXPECT_EQ(table[14], 1998 >> 8);
  std::size_t at = 15 + first.stream.size();
  EXPECT_EQ(Bytes(table.begin() + 15, table.begin() + static_cast<std::ptrdiff_t>(at)), first.stream);
  EXPECT_EQ(table[at], 1);
  EXPECT_EQ(table[at + 1], 'Z');
  EXPECT_EQ(table[at + 2], 2);
  EXPECT_EQ(table[at + 3], 0);
  EXPECT_EQ(Bytes(table.begin() + static_cast<std::ptrdiff_t>(at + 4), table.begin() + static_cast<std::ptrdiff_t>(at + 4 + r.streams[1].stream.size())),
            r.streams[1].stream);
  at += 4 + r.streams[1].stream.size();
  EXPECT_EQ(table[at], 0) << "the end of the characters";
  EXPECT_EQ(table[at + 1], 1);
  EXPECT_EQ(table[at + 2], 0x07);
  EXPECT_EQ(table[at + 3], 2000 & 0xFF);
  EXPECT_EQ(table[at + 4], 2000 >> 8);
  EXPECT_EQ(table.back(), 0) << "the end of the attributes";
  EXPECT_EQ(table.size(), r.dataBytes);
}

}  // namespace
