// Runs the bitstream decoder on memory, cutting the stream into blocks of any size, for the
// tests and the fuzz targets.
#pragma once

#include <cstddef>

#include "bitstream_decoder.h"
#include "memory_pipeline.h"

namespace varnox::testing {

struct Unpacked {
  Bytes output;  // what was decoded, up to the fault if there is one
  StreamFaultReport fault;
  DecodeCounts counts;
};

Unpacked UnpackInMemory(const Bytes& stream, const Bytes& dictionary, std::size_t blockSize);

}  // namespace varnox::testing
