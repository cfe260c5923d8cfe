// BlockWriter: buffered output of the passes, handed to the caller's sink a block at a time.
#include "block_writer.h"

#include <cstring>

namespace varnox {

void ResetBlockWriter(BlockWriter& writer) {
  writer.outCount = 0;
  writer.failed = false;
  writer.bytesWritten = 0;
}

void WriteOutBlock(BlockWriter& writer) {
  if (!writer.failed) {
    if (writer.sink(writer.sinkContext, writer.outBuf, writer.outCount))
      writer.bytesWritten += writer.outCount;
    else
      writer.failed = true;
  }
  writer.outCount = 0;
}

void PutBytes(BlockWriter& writer, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    if (writer.outCount == kBlockSize) WriteOutBlock(writer);
    const std::size_t room = kBlockSize - writer.outCount;
    const std::size_t n = count < room ? count : room;
    std::memcpy(writer.outBuf + writer.outCount, bytes, n);
    writer.outCount += n;
    bytes += n;
    count -= n;
  }
}

void Flush(BlockWriter& writer) { WriteOutBlock(writer); }

}  // namespace varnox
