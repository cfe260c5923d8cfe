// The bitstream decoder on memory.
#include "memory_unpack.h"

#include <algorithm>

#include "block_writer.h"

namespace varnox::testing {
namespace {

bool AppendTo(void* context, const std::uint8_t* bytes, std::size_t count) {
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), bytes, bytes + count);
  return true;
}

}  // namespace

Unpacked UnpackInMemory(const Bytes& stream, const Bytes& dictionary, std::size_t blockSize) {
  Unpacked result;
  Bytes buffer(kBlockSize);
  BlockWriter writer;
  writer.outBuf = buffer.data();
  writer.sink = AppendTo;
  writer.sinkContext = &result.output;
  ResetBlockWriter(writer);
  BitstreamDecoder decoder;
  ResetBitstreamDecoder(decoder, dictionary.data(), static_cast<unsigned>(dictionary.size()));
  for (std::size_t at = 0; at < stream.size() && result.fault.fault == StreamFault::kNone;
       at += blockSize)
    result.fault = DecodeBitstreamBlock(decoder, stream.data() + at,
                                        std::min(blockSize, stream.size() - at), writer);
  if (result.fault.fault == StreamFault::kNone) result.fault = FinishBitstream(decoder, writer);
  Flush(writer);
  result.counts = decoder.counts;
  return result;
}

}  // namespace varnox::testing
