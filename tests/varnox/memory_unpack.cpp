// The bitstream decoder on memory, through the format library's whole-buffer call.
#include "memory_unpack.h"

#include "buffer_pack.h"

namespace varnox::testing {

Unpacked UnpackInMemory(const Bytes& stream, const Bytes& dictionary, std::size_t blockSize) {
  UnpackedBuffer unpacked = UnpackBuffer(stream, dictionary, blockSize);
  Unpacked result;
  result.output = std::move(unpacked.bytes);
  result.fault = unpacked.fault;
  result.counts = unpacked.counts;
  return result;
}

}  // namespace varnox::testing
