// Fuzz target: any dictionary and any bitstream through the decoder. It must give a clear fault or
// an output, never crash; the result must not depend on how the stream is cut into blocks; and
// whatever decodes must survive a round trip through the compressor.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "bitstream_decoder.h"
#include "block_writer.h"
#include "memory_pipeline.h"
#include "memory_unpack.h"
#include "require.h"

using fuzzing::Require;
using varnox::testing::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: the dictionary's length (0 to 15) and the block size; then the dictionary; then
  // the stream.
  const std::size_t dictionarySize = std::min<std::size_t>(data[0] & 0x0F, size - 2);
  const std::size_t blockSize = 1 + data[1] % 29;
  const Bytes dictionary(data + 2, data + 2 + dictionarySize);
  const Bytes stream(data + 2 + dictionarySize, data + size);

  const varnox::DictionaryCheck check = varnox::CheckDictionary(
      dictionary.data(), static_cast<std::int64_t>(dictionary.size()));
  if (check.fault != varnox::DictionaryFault::kNone) {
    Require(dictionary.size() > 12 || check.fault == varnox::DictionaryFault::kRepeatedValue,
            "only a long or repeating dictionary is refused");
    return 0;
  }

  const auto whole = varnox::testing::UnpackInMemory(stream, dictionary, varnox::kBlockSize);
  const auto cut = varnox::testing::UnpackInMemory(stream, dictionary, blockSize);
  Require(whole.fault.fault == cut.fault.fault && whole.fault.bitOffset == cut.fault.bitOffset,
          "the same fault at the same bit, however the stream is cut");
  Require(whole.output == cut.output, "the same bytes, however the stream is cut");
  // Each code of at most 12 bits gives at most 34 bytes.
  Require(whole.output.size() <= (stream.size() * 8 / 4 + 1) * 34, "no more bytes than codes allow");
  if (whole.fault.fault != varnox::StreamFault::kNone) return 0;

  const auto again = varnox::testing::CompressInMemory(whole.output, varnox::kBlockSize);
  Require(!again.tooLarge, "decoded bytes use only dictionary values");
  const auto back = varnox::testing::UnpackInMemory(again.output, again.dictionary, varnox::kBlockSize);
  Require(back.fault.fault == varnox::StreamFault::kNone && back.output == whole.output,
          "decoded bytes pack and unpack again");
  return 0;
}
