// BlockWriter: the output side of every compressor pass. Bytes collect in one 64512-byte buffer
// that goes to its destination whole when it is full, and once more, partly filled, when the pass
// ends. The destination is a plain function supplied by the caller, so the passes built on top
// work on memory and know nothing of files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varnox {

// Blocks of input and output are 64512 (FC00h) bytes: the largest block a 16-bit segment holds
// with room to spare, and the unit that stored streams were always written in.
inline constexpr std::size_t kBlockSize = 64512;

// Receives one block. Returns false when the block could not be stored; the writer then drops
// everything after it, so nothing past a failed block ever reaches the destination.
using BlockSink = bool (*)(void* context, const std::uint8_t* bytes, std::size_t count);

struct BlockWriter {
  std::uint8_t* outBuf = nullptr;  // kBlockSize bytes, owned by the caller
  std::size_t outCount = 0;
  BlockSink sink = nullptr;
  void* sinkContext = nullptr;
  bool failed = false;
  std::uint64_t bytesWritten = 0;  // handed to the sink successfully
};

void ResetBlockWriter(BlockWriter& writer);
void WriteOutBlock(BlockWriter& writer);  // hands outCount bytes to the sink, empties the buffer

// Appends one byte; a full buffer is written out first, so a pass that ends on exactly 64512
// bytes leaves them for Flush.
inline void PutByte(BlockWriter& writer, std::uint8_t b) {
  if (writer.outCount == kBlockSize) WriteOutBlock(writer);
  writer.outBuf[writer.outCount++] = b;
}

// Appends count bytes, exactly as that many PutByte calls would: the same blocks reach the sink
// at the same moments.
void PutBytes(BlockWriter& writer, const std::uint8_t* bytes, std::size_t count);

// Writes what is buffered, also when nothing is; called once at the end of a pass.
void Flush(BlockWriter& writer);

}  // namespace varnox
