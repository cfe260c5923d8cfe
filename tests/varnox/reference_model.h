// A plain model of the compressor passes, one byte at a time through a six-byte look-ahead
// window, the way the passes are described step by step. The fast passes must agree with it.
#pragma once

#include "memory_pipeline.h"

namespace varnox::testing {

Compressed CompressByModel(const Bytes& input);

}  // namespace varnox::testing
