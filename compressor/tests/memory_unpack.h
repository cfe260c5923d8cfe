// Runs the bitstream decoder on memory, cutting the stream into blocks of any size, for the
// tests; and writes streams by hand from their bits.
#pragma once

#include <cstddef>
#include <string>

#include "bitstream_decoder.h"
#include "memory_pipeline.h"

namespace varnox::testing {

struct Unpacked {
  Bytes output;  // what was decoded, up to the fault if there is one
  StreamFaultReport fault;
  DecodeCounts counts;
};

Unpacked UnpackInMemory(const Bytes& stream, const Bytes& dictionary, std::size_t blockSize);

// Bytes from a string of '0' and '1', the first bit becoming bit 7 of the first byte; blanks
// are for the reader. The number of bits must be a multiple of 8.
Bytes FromBits(const std::string& bits);

}  // namespace varnox::testing
