// The bitstream decoder on memory for the fuzz targets, with any block size.
#pragma once

#include <cstddef>

#include "bitstream_decoder.h"
#include "memory_pipeline.h"

namespace varnox::fuzzing {

struct Unpacked {
  testing::Bytes output;
  StreamFaultReport fault;
  DecodeCounts counts;
};

Unpacked Unpack(const testing::Bytes& stream, const testing::Bytes& dictionary,
                std::size_t blockSize);

// Stops the fuzzer with a finding when a property does not hold.
void Require(bool holds, const char* what);

}  // namespace varnox::fuzzing
