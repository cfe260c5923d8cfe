// The screen listing writer (see header). Every character goes out through
// PutListingByte, one system write each.
#include "listing_writer.h"

#include <string_view>

#include "capture_driver.h"
#include "console_display.h"

namespace scrgrab {

namespace {

// 0F9Fh is 3999, the last of 80 x 25 cells of two bytes each.
constexpr std::int16_t kLastScreenByte = 0x0F9F;
constexpr int kValuesPerLine = 16;

bool PutListingText(CaptureRun& run, std::string_view text) {
  for (const char c : text) {
    if (!PutListingByte(run, static_cast<std::uint8_t>(c))) {
      return false;
    }
  }
  return true;
}

} // namespace

bool PutHexDigit(CaptureRun& run, unsigned d) {
  return PutListingByte(run, static_cast<std::uint8_t>(HexDigits[d % 16]));
}

// For 3Ch the digits are 3 and 12, written "3C"; a failed first digit keeps the second from being
// written.
bool PutHexByte(CaptureRun& run, std::uint8_t v) { return PutHexDigit(run, v / 16u) && PutHexDigit(run, v % 16u); }

bool WriteScreenListing(CaptureRun& run) {
  for (std::int16_t cellIndex = 0; cellIndex <= kLastScreenByte; ++cellIndex) {
    // The break comes before each line of values, at index 0 too, which makes the empty first
    // line.
    if (cellIndex % kValuesPerLine == 0 && !PutListingText(run, "\r\n\tdb\t")) {
      return false;
    }
    // The leading 0 makes the assembler take B0h, written 0B0h, as a number and not as a name.
    if (!PutListingText(run, "0") || !PutHexByte(run, ReadScreenByte(run, cellIndex)) ||
        !PutListingText(run, "h")) {
      return false;
    }
    // Index 15 gives remainder 15, so the sixteenth value ends its line without a comma.
    if (cellIndex % kValuesPerLine != kValuesPerLine - 1 && !PutListingText(run, ",")) {
      return false;
    }
  }
  return PutListingText(run, "\r\n");
}

} // namespace scrgrab
