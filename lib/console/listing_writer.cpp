// The screen listing (see header).
#include "listing_writer.h"

#include <string_view>

namespace dos_console {

namespace {

constexpr int kValuesPerLine = 16;

bool PutListingText(const ListingSink& sink, std::string_view text) {
  for (const char c : text) {
    if (!sink.put(sink.context, static_cast<std::uint8_t>(c))) {
      return false;
    }
  }
  return true;
}

} // namespace

bool PutHexDigit(const ListingSink& sink, unsigned d) {
  return sink.put(sink.context, static_cast<std::uint8_t>(HexDigits[d % 16]));
}

bool PutHexByte(const ListingSink& sink, std::uint8_t v) {
  // The && keeps the low digit from being sent once the high one was refused.
  return PutHexDigit(sink, v / 16u) && PutHexDigit(sink, v % 16u);
}

bool WriteScreenListing(const ScreenBytes& screen, const ListingSink& sink) {
  for (std::size_t k = 0; k < screen.size(); ++k) {
    // The line break leads its line. In bytes: 250 starts of 6, 4000 values of 4, 250 times 15
    // commas and the last CR LF, 1500 + 16000 + 3750 + 2 = 21252.
    if (k % kValuesPerLine == 0 && !PutListingText(sink, "\r\n\tdb\t")) {
      return false;
    }
    // Without the leading 0 an assembler would read a value such as FFh as a name.
    if (!PutListingText(sink, "0") || !PutHexByte(sink, screen[k]) || !PutListingText(sink, "h")) {
      return false;
    }
    if (k % kValuesPerLine != kValuesPerLine - 1 && !PutListingText(sink, ",")) {
      return false;
    }
  }
  return PutListingText(sink, "\r\n");
}

} // namespace dos_console
