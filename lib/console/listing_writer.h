// The screen listing: the 4000 bytes of a text screen as assembler data, an empty line and then
// 250 "db" lines of 16 values each ("0XXh", upper-case digits), CR LF line ends, 21252 bytes in
// all. Every byte goes on its own to a sink the caller supplies, a plain function, so the
// listing knows nothing of where it is stored; a byte the sink cannot take ends the listing at
// once, with nothing after it, and the caller is told.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text_screen.h"

namespace dos_console {

inline constexpr char HexDigits[] = "0123456789ABCDEF";
inline constexpr std::size_t kListingBytes = 21252;

// Takes one byte of the listing. Returns false when it could not be stored.
using ListingByteSink = bool (*)(void* context, std::uint8_t byte);

struct ListingSink {
  ListingByteSink put = nullptr;
  void* context = nullptr;
};

// Each returns false as soon as the sink refused a byte.
bool PutHexDigit(const ListingSink& sink, unsigned d); // the low four bits of d
bool PutHexByte(const ListingSink& sink, std::uint8_t v);
bool WriteScreenListing(const ScreenBytes& screen, const ListingSink& sink);

} // namespace dos_console
