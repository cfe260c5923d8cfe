// The compressor passes on memory, through the format library's whole-buffer call.
#include "memory_pipeline.h"

#include "buffer_pack.h"

namespace varnox::testing {

Compressed CompressInMemory(const Bytes& input, std::size_t blockSize) {
  PackedBuffer packed = PackBuffer(input, blockSize);
  Compressed result;
  result.dictionary = std::move(packed.dictionary);
  result.tokens = std::move(packed.tokens);
  result.output = std::move(packed.stream);
  result.fillBits = packed.fillBits;
  result.runTokens = packed.stats.runTokens;
  result.singleTokens = packed.stats.singleTokens;
  result.tooLarge = packed.dictionaryTooLarge;
  return result;
}

}  // namespace varnox::testing
