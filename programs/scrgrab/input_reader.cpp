// The reader of the input file (see header).
#include "input_reader.h"

namespace scrgrab {

void ResetInputReader(InputReader& reader, platform::FileHandle file) {
  reader.file = file;
  // Equal position and count mean an empty block, so the first ReadInputByte goes straight to a
  // read.
  reader.blockPos = kBlockSize;
  reader.blockCount = kBlockSize;
  platform::SeekToStart(file);
}

std::optional<std::uint8_t> ReadInputByte(InputReader& reader, InputFailure& failure) {
  if (reader.blockPos != reader.blockCount) {
    return reader.block[reader.blockPos++];
  }
  std::size_t n = 0;
  if (const int e = platform::ReadOnce(reader.file, reader.block.data(), reader.block.size(), n)) {
    failure = {InputFailureKind::ReadFailed, e};
    return std::nullopt;
  }
  if (n > 0) {
    reader.blockCount = static_cast<std::uint16_t>(n);
    // Byte 0 is returned right here, so the next is at index 1; after a one-byte read position and
    // count are equal again and the next call reads.
    reader.blockPos = 1;
    // Data that arrives after an end marker earns a marker of its own when it runs out.
    reader.endSeen = false;
    return reader.block[0];
  }
  if (!reader.endSeen) {
    reader.endSeen = true;
    return kEndMarker;
  }
  failure = {InputFailureKind::PastTheEnd, 0};
  return std::nullopt;
}

} // namespace scrgrab
