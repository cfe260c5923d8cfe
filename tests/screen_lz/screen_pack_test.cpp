// Whole screens packed and unpacked again in both orders: the real screens (the samples and the
// shared art, through the project's console), random ones, every cell different, one value
// everywhere, runs of the lengths around the length classes' edges, blocks copied from the
// offset classes' edges (up to the farthest offset and one cell beyond), screens of 1
// to 409 rows; the reckoned bits against the stream, the sizes refused, the same bytes twice.
#include <gtest/gtest.h>

#include <string>

#include "lz_code.h"
#include "optimal_parse.h"
#include "screen_pack.h"
#include "screen_unpack.h"
#include "test_screens.h"

namespace {

using namespace screen_lz;
using screen_lz_test::Bytes;
namespace fs = std::filesystem;

const fs::path kSourceRoot = SCREEN_LZ_SOURCE_ROOT;

const Order kOrders[] = {Order::kInterleaved, Order::kPlanes};

// Packs the screen, checks the stream against the reckoning and unpacks it again, meeting as
// many tokens as the packer says it wrote.
void ExpectRoundTrip(const Bytes& screen, Order order) {
  const PackedScreen packed = PackScreen(screen, order);
  ASSERT_TRUE(packed.ok);
  EXPECT_EQ(packed.stream.size(), packed.literalBytes + (packed.codeBits + 7) / 8);
  EXPECT_EQ(packed.reckonedBits, packed.codeBits + 8 * packed.literalBytes);
  const UnpackedScreen unpacked = UnpackScreen(packed.stream, order, screen.size());
  ASSERT_EQ(unpacked.fault, UnpackFault::kNone) << FaultText(unpacked);
  EXPECT_EQ(unpacked.consumed, packed.stream.size());
  // The count the packer gives is the one the unpacker meets, and a plane is one token at least.
  EXPECT_EQ(packed.tokens, unpacked.tokens);
  EXPECT_GE(packed.tokens, PlaneCount(order));
  ASSERT_EQ(unpacked.bytes.size(), screen.size());
  const auto differ = std::mismatch(unpacked.bytes.begin(), unpacked.bytes.end(), screen.begin());
  EXPECT_TRUE(differ.first == unpacked.bytes.end())
      << "unpacked bytes differ from screen offset " << differ.first - unpacked.bytes.begin();
}

struct ScreenCase {
  std::string name;
  Bytes screen;
  std::string skip;  // why there is no screen to pack
  std::string fault;
};

std::vector<ScreenCase> MakeScreens() {
  using namespace screen_lz_test;
  std::vector<ScreenCase> cases;
  for (const NamedScreen& s : SampleScreens(kSourceRoot)) cases.push_back({s.name, s.bytes, "", s.fault});
  const std::vector<NamedScreen> shared = SharedScreens(kSourceRoot);
  if (shared.empty())
    cases.push_back({"bbs_art", {}, "no shared art in " + SharedArtFolder(kSourceRoot).string() +
                                        " (this clone has no ../shared/art beside it): its screens are left out", ""});
  for (const NamedScreen& s : shared) cases.push_back({s.name, s.bytes, "", s.fault});
  cases.push_back({"one_value_1_row", OneValue(1), "", ""});
  cases.push_back({"one_value_25_rows", OneValue(25), "", ""});
  cases.push_back({"one_value_409_rows", OneValue(409), "", ""});
  cases.push_back({"every_cell_different_25_rows", EveryCellDifferent(25), "", ""});
  cases.push_back({"every_cell_different_100_rows", EveryCellDifferent(100), "", ""});
  cases.push_back({"random_bytes_1_row", RandomBytes(1, 1), "", ""});
  cases.push_back({"random_bytes_25_rows", RandomBytes(2, 25), "", ""});
  cases.push_back({"random_cells_2_values_25_rows", RandomCells(3, 25, 2, 40), "", ""});
  cases.push_back({"random_cells_5_values_26_rows", RandomCells(4, 26, 5, 12), "", ""});
  cases.push_back({"random_cells_12_values_100_rows", RandomCells(5, 100, 12, 200), "", ""});
  // Runs whose matches take the lengths at the class edges: a run of c cells is one match of
  // c - 1 bytes in a plane and 2c - 2 bytes interleaved.
  const std::size_t kRunCells[] = {2, 3, 4, 5, 6, 9, 10, 17, 18, 33, 34, 35, 65, 66, 129, 130, 257, 258, 1025, 1026, 1999};
  for (std::size_t cells : kRunCells) {
    Bytes screen = RandomBytes(static_cast<unsigned>(cells), 25);
    CopyCells(screen, 1, 1, cells - 1);
    cases.push_back({"run_of_" + std::to_string(cells) + "_cells", screen, "", ""});
  }
  {
    Bytes screen = RandomCells(6, 100, 3, 20);
    CopyCells(screen, 3000, 1, 4096);
    cases.push_back({"run_of_4097_cells_100_rows", screen, "", ""});
  }
  return cases;
}

const std::vector<ScreenCase>& Screens() {
  static const std::vector<ScreenCase> all = MakeScreens();
  return all;
}

class ScreenRoundTrip : public ::testing::TestWithParam<std::tuple<std::size_t, Order>> {};

TEST_P(ScreenRoundTrip, UnpacksToTheScreen) {
  const auto [index, order] = GetParam();
  const ScreenCase& c = Screens()[index];
  if (!c.skip.empty()) GTEST_SKIP() << c.skip;
  ASSERT_TRUE(c.fault.empty()) << c.name << ": " << c.fault;
  ExpectRoundTrip(c.screen, order);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenRoundTrip,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Screens().size()),
                                            ::testing::ValuesIn(kOrders)),
                         [](const auto& param) {
                           return Screens()[std::get<0>(param.param)].name + "_" +
                                  std::string(OrderName(std::get<1>(param.param)));
                         });

// Blocks of random bytes copied from offsets at the edges of the offset classes, each in a
// screen just tall enough; the parse of each plane must take every one of those offsets.
struct OffsetScreen {
  const char* name;
  std::size_t rows;
  std::vector<std::size_t> offsets;
};

void PrintTo(const OffsetScreen& s, std::ostream* os) { *os << s.name; }

const OffsetScreen kOffsetScreens[] = {
    {"offsets_to_993_25_rows", 25, {1, 32, 33, 96, 97, 224, 225, 480, 481, 992, 993}},
    {"offsets_to_4065_100_rows", 100, {2016, 2017, 4064, 4065}},
    {"offsets_to_16352_206_rows", 206, {8160, 8161, 16352}},
};

constexpr std::size_t kBlockCells = 24;

// Where each block goes: the first place whose source and copy touch no other block's, so that
// each block's bytes stand at its own offset and at no nearer one.
std::vector<std::size_t> PlaceBlocks(const std::vector<std::size_t>& offsets) {
  std::vector<std::pair<std::size_t, std::size_t>> used;  // [first, last) cells
  std::vector<std::size_t> places;
  for (std::size_t o : offsets) {
    std::size_t source = 0;
    auto clashes = [&](std::size_t first, std::size_t last) {
      for (const auto& [a, b] : used)
        if (first < b && a < last) return true;
      return false;
    };
    while (clashes(source, source + kBlockCells) || clashes(source + o, source + o + kBlockCells)) ++source;
    used.emplace_back(source, source + kBlockCells);
    used.emplace_back(source + o, source + o + kBlockCells);
    places.push_back(source + o);
  }
  return places;
}

class OffsetRoundTrip : public ::testing::TestWithParam<std::tuple<OffsetScreen, Order>> {};

TEST_P(OffsetRoundTrip, TakesTheOffsetsAndUnpacksToTheScreen) {
  const auto& [s, order] = GetParam();
  Bytes screen = screen_lz_test::RandomBytes(static_cast<unsigned>(s.rows), s.rows);
  // After the screen's farthest offset, a block from one cell too far: the parse may not reach
  // it, and the screen still packs.
  std::vector<std::size_t> offsets = s.offsets;
  if (offsets.back() == kMaxOffsetCells) offsets.push_back(kMaxOffsetCells + 1);
  const std::vector<std::size_t> places = PlaceBlocks(offsets);
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    ASSERT_LE(places[k] + kBlockCells, screen.size() / 2);
    screen_lz_test::CopyCells(screen, places[k], offsets[k], kBlockCells);
  }
  ExpectRoundTrip(screen, order);
  for (std::size_t plane = 0; plane < PlaneCount(order); ++plane) {
    const Parse parse = OptimalParse(PlaneBytes(screen, order, plane), CellUnit(order));
    EXPECT_EQ(TokenBits(parse.tokens), parse.bits);
    for (std::size_t k = 0; k < s.offsets.size(); ++k) {
      // Some match of that offset starts inside the block (in cells of the plane).
      bool taken = false;
      std::size_t at = 0;
      for (const Token& t : parse.tokens) {
        const std::size_t cell = at / CellUnit(order);
        taken = taken || (t.offset == s.offsets[k] && cell >= places[k] && cell < places[k] + kBlockCells);
        at += t.length;
        EXPECT_LE(t.offset, kMaxOffsetCells);
      }
      EXPECT_TRUE(taken) << "no match of offset " << s.offsets[k] << " in plane " << plane;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, OffsetRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kOffsetScreens), ::testing::ValuesIn(kOrders)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  std::string(OrderName(std::get<1>(param.param)));
                         });

TEST(ScreenSize, WholeRowsUpTo65440BytesAndNoOthers) {
  const std::size_t kWhole[] = {160, 4000, 4160, 16000, 65440};
  const std::size_t kRefused[] = {0, 159, 161, 3999, 4001, 65536, 65600};
  for (std::size_t bytes : kWhole) EXPECT_TRUE(IsScreenSize(bytes)) << bytes;
  for (std::size_t bytes : kRefused) {
    EXPECT_FALSE(IsScreenSize(bytes)) << bytes;
    const Bytes screen(bytes, 0x20);
    for (Order order : kOrders) {
      const PackedScreen packed = PackScreen(screen, order);
      EXPECT_FALSE(packed.ok) << bytes << " bytes, " << OrderName(order);
      EXPECT_TRUE(packed.stream.empty());
      const UnpackedScreen unpacked = UnpackScreen(PackScreen(screen_lz_test::OneValue(1), order).stream, order, bytes);
      EXPECT_EQ(unpacked.fault, UnpackFault::kBadScreenSize) << bytes << " bytes, " << OrderName(order);
      EXPECT_TRUE(unpacked.bytes.empty());
    }
  }
}

TEST(PackScreen, GivesTheSameBytesEveryTime) {
  const std::vector<Bytes> screens{screen_lz_test::RandomCells(7, 25, 6, 30), screen_lz_test::RandomBytes(8, 26),
                                   screen_lz_test::SampleScreens(kSourceRoot).at(0).bytes};
  for (const Bytes& screen : screens) {
    for (Order order : kOrders) {
      const PackedScreen first = PackScreen(screen, order);
      const PackedScreen second = PackScreen(screen, order);
      ASSERT_TRUE(first.ok);
      EXPECT_EQ(first.stream, second.stream);
      EXPECT_EQ(first.reckonedBits, second.reckonedBits);
    }
  }
}

}  // namespace
