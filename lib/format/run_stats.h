// RunStats: the record of one compressor run, written by the passes and read by the report.
// 64-bit, so inputs of 2 GiB and more are counted right.
#pragma once

#include <cstdint>

namespace varnox {

struct RunStats {
  std::int64_t originalSize = 0;    // bytes of the input file
  std::int64_t dictionarySize = 0;  // bytes written to Dict.bin
  std::int64_t runTokens = 0;
  std::int64_t singleTokens = 0;
  std::int64_t outputSize = 0;      // bytes of the compressed output file
};

}  // namespace varnox
