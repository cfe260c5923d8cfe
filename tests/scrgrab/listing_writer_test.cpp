// The screen listing: line layout, value format and the order of the bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "capture_driver.h"
#include "listing_writer.h"
#include "test_support.h"

namespace {

// Writes the listing of a screen whose byte k is k mod 256 and returns it.
std::string ListingOfCountingScreen() {
  scrgrab_test::ScratchDir dir;
  const auto run = std::make_unique<scrgrab::CaptureRun>();
  for (std::size_t c = 0; c < run->console.screen.cells.size(); ++c) {
    run->console.screen.cells[c] = {static_cast<std::uint8_t>((2 * c) % 256),
                                    static_cast<std::uint8_t>((2 * c + 1) % 256)};
  }
  const std::filesystem::path path = dir.path() / "IMAGE.ASM";
  EXPECT_EQ(platform::CreateOrTruncate(path, run->listing.file), 0);
  EXPECT_TRUE(scrgrab::WriteScreenListing(*run));
  ::close(run->listing.file.fd);
  const scrgrab_test::Bytes bytes = scrgrab_test::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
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
  scrgrab_test::ScratchDir dir;
  const auto run = std::make_unique<scrgrab::CaptureRun>();
  const std::filesystem::path path = dir.path() / "digits";
  ASSERT_EQ(platform::CreateOrTruncate(path, run->listing.file), 0);
  for (unsigned d : {0u, 9u, 10u, 15u, 16u, 31u}) {
    ASSERT_TRUE(scrgrab::PutHexDigit(*run, d));
  }
  ASSERT_TRUE(scrgrab::PutHexByte(*run, 0x07));
  ASSERT_TRUE(scrgrab::PutHexByte(*run, 0xA0));
  ::close(run->listing.file.fd);
  const scrgrab_test::Bytes bytes = scrgrab_test::ReadFileBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "09AF0F07A0");
}

} // namespace
