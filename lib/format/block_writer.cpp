// BlockWriter: buffered output of the passes, handed to the caller's sink a block at a time.
#include "block_writer.h"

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

void Flush(BlockWriter& writer) { WriteOutBlock(writer); }

}  // namespace varnox
