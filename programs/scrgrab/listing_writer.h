// The screen listing: the 4000 bytes of the screen written to IMAGE.ASM as
// assembler data, an empty line and then 250 "db" lines of 16 values each.
#pragma once

#include <cstdint>

namespace scrgrab {

struct CaptureRun;

inline constexpr char HexDigits[] = "0123456789ABCDEF";

// Each returns false when a write failed and the run was stopped.
bool PutHexDigit(CaptureRun& run, unsigned d);
bool PutHexByte(CaptureRun& run, std::uint8_t v);
bool WriteScreenListing(CaptureRun& run);

} // namespace scrgrab
