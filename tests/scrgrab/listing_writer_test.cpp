// The screen listing: line layout, value format, the order of the bytes, and
// a sink that refuses a byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "listing_writer.h"
#include "text_screen.h"

namespace {

// Keeps what the listing hands over; refuses the byte at offset refuseAt.
struct RecordingSink {
  std::string bytes;
  std::size_t refuseAt = std::numeric_limits<std::size_t>::max();
  std::size_t offered = 0;
};

bool Record(void* context, std::uint8_t b) {
  auto* sink = static_cast<RecordingSink*>(context);
  ++sink->offered;
  if (sink->bytes.size() == sink->refuseAt) {
    return false;
  }
  sink->bytes += static_cast<char>(b);
  return true;
}

// A screen whose byte k is k mod 256.
dos_console::ScreenBytes CountingScreen() {
  dos_console::TextScreen screen;
  for (std::size_t c = 0; c < screen.cells.size(); ++c) {
    screen.cells[c] = {static_cast<std::uint8_t>((2 * c) % 256), static_cast<std::uint8_t>((2 * c + 1) % 256)};
  }
  return dos_console::CopyScreenMemory(screen);
}

// Writes the listing of the counting screen and returns it.
std::string ListingOfCountingScreen() {
  RecordingSink recorded;
  EXPECT_TRUE(dos_console::WriteScreenListing(CountingScreen(), {Record, &recorded}));
  return recorded.bytes;
}

TEST(ListingWriterTest, EveryLineHoldsSixteenBytesInRisingOrder) {
  const std::string listing = ListingOfCountingScreen();
  ASSERT_EQ(listing.size(), 21252u);
  ASSERT_EQ(listing.substr(0, 2), "\r\n");
  for (int n = 0; n < 250; ++n) {
    std::string line = "\tdb\t";
    for (int i = 0; i < 16; ++i) {
      char value[8];
      std::snprintf(value, sizeof value, "0%02Xh", (16 * n + i) % 256);
      line += value;
      line += (i == 15) ? "\r\n" : ",";
    }
    ASSERT_EQ(listing.substr(2 + static_cast<std::size_t>(n) * 85, 85), line) << "line " << n;
  }
}

TEST(ListingWriterTest, ValuesHaveALeadingZeroAndTwoUpperCaseDigits) {
  const std::string listing = ListingOfCountingScreen();
  // Line 10 holds the bytes 160 to 175, A0h to AFh; line 15 ends with FFh.
  EXPECT_EQ(listing.substr(2 + 10 * 85, 12), "\tdb\t0A0h,0A1");
  EXPECT_EQ(listing.substr(2 + 15 * 85 + 79, 6), "0FFh\r\n");
  EXPECT_EQ(listing.substr(2 + 0 * 85, 12), "\tdb\t000h,001");
  EXPECT_EQ(listing.find_first_not_of("\t\r\n0123456789ABCDEFdbh,"), std::string::npos);
}

TEST(ListingWriterTest, HexDigitsTakeTheLowFourBits) {
  RecordingSink recorded;
  const dos_console::ListingSink sink{Record, &recorded};
  for (unsigned d : {0u, 9u, 10u, 15u, 16u, 31u}) {
    ASSERT_TRUE(dos_console::PutHexDigit(sink, d));
  }
  ASSERT_TRUE(dos_console::PutHexByte(sink, 0x07));
  ASSERT_TRUE(dos_console::PutHexByte(sink, 0xA0));
  EXPECT_EQ(recorded.bytes, "09AF0F07A0");
}

TEST(ListingWriterTest, TheScreenIsListedCellByCellCharacterFirst) {
  dos_console::TextScreen screen;
  screen.cells[0] = {'A', 0x1E};
  screen.cells[1999] = {0xDB, 0x8F};
  const dos_console::ScreenBytes bytes = dos_console::CopyScreenMemory(screen);
  RecordingSink recorded;
  ASSERT_TRUE(dos_console::WriteScreenListing(bytes, {Record, &recorded}));
  EXPECT_EQ(recorded.bytes.size(), dos_console::kListingBytes);
  EXPECT_EQ(recorded.bytes.substr(0, 25), "\r\n\tdb\t041h,01Eh,020h,007h");
  EXPECT_EQ(recorded.bytes.substr(recorded.bytes.size() - 11), "0DBh,08Fh\r\n");
}

// A refused byte ends the listing: what came before it is all the sink has,
// and nothing more is offered after it.
class ListingRefusalTest : public testing::TestWithParam<std::size_t> {};

TEST_P(ListingRefusalTest, StopsAtTheRefusedByte) {
  const std::string whole = ListingOfCountingScreen();
  RecordingSink recorded;
  recorded.refuseAt = GetParam();
  EXPECT_FALSE(dos_console::WriteScreenListing(CountingScreen(), {Record, &recorded}));
  EXPECT_EQ(recorded.bytes, whole.substr(0, GetParam()));
  EXPECT_EQ(recorded.offered, GetParam() + 1);
}

// The first byte, a letter of "db", a digit, a comma, the end of the first line, the start of
// the second, the last byte.
INSTANTIATE_TEST_SUITE_P(Offsets, ListingRefusalTest, testing::Values(0, 3, 7, 10, 86, 87, 21251));

} // namespace
