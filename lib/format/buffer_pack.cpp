// Whole-buffer packing and unpacking on the block passes and the decoder.
#include "buffer_pack.h"

#include <algorithm>

#include "bit_code_pass.h"
#include "dictionary.h"
#include "token_pass.h"

namespace varnox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores each block whole or throws when the vector cannot grow, so the writer's failed flag is
// never set here. The empty block that Flush may hand over appends nothing.
bool AppendTo(void* context, const std::uint8_t* bytes, std::size_t count) {
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), bytes, bytes + count);
  return true;
}

// A BlockWriter whose blocks are appended to a vector.
struct VectorWriter {
  Bytes buffer = Bytes(kBlockSize);
  BlockWriter writer;
  // The writer points into this object's own buffer and at out, so out must outlive it and a copy
  // would still write through the first one's buffer. Nothing is flushed on destruction: up to
  // kBlockSize bytes stay behind unless the user calls Flush.
  explicit VectorWriter(Bytes& out) {
    writer.outBuf = buffer.data();
    writer.sink = AppendTo;
    writer.sinkContext = &out;
    ResetBlockWriter(writer);
  }
};

// Calls step with consecutive pieces, the last one possibly shorter: 150000 bytes in blocks of
// 64512 give 64512, 64512 and 20976. Empty data gives no call.
template <typename Step>
void InBlocks(std::span<const std::uint8_t> data, std::size_t blockSize, Step step) {
  for (std::size_t at = 0; at < data.size(); at += blockSize)
    step(data.data() + at, std::min(blockSize, data.size() - at));
}

}  // namespace

PackedBuffer PackBuffer(std::span<const std::uint8_t> input, std::size_t blockSize) {
  // A block size of 0 would never advance the loop in InBlocks.
  blockSize = std::clamp<std::size_t>(blockSize, 1, kBlockSize);
  PackedBuffer result;
  result.stats.originalSize = static_cast<std::int64_t>(input.size());
  Dictionary dictionary;
  ResetDictionary(dictionary);
  {
    VectorWriter w(result.dictionary);
    // A single block can bring in all 256 values.
    std::uint8_t added[256];
    InBlocks(input, blockSize, [&](const std::uint8_t* p, std::size_t n) {
      const std::size_t count = AddBlockToDictionary(dictionary, p, n, added);
      for (std::size_t i = 0; i < count; ++i) PutByte(w.writer, added[i]);
    });
    Flush(w.writer);
  }
  // Counted after the Flush, since until then the entries sit in the writer's buffer and the
  // vector is still empty.
  result.stats.dictionarySize = static_cast<std::int64_t>(result.dictionary.size());
  if (dictionary.count > kMaxDictionaryEntries) {
    result.dictionaryTooLarge = true;
    return result;
  }
  {
    VectorWriter w(result.tokens);
    TokenEncoder encoder;
    ResetTokenEncoder(encoder);
    // Every byte is in the dictionary, which was made of this very input.
    InBlocks(input, blockSize, [&](const std::uint8_t* p, std::size_t n) {
      EncodeTokenBlock(encoder, dictionary, p, n, w.writer);
    });
    // The last run is held back in the encoder: five equal bytes produce no token until this call
    // writes their one run token. It also adds to the counts, so they are read afterwards.
    FinishTokens(encoder, w.writer);
    Flush(w.writer);
    result.stats.runTokens = encoder.counts.runTokens;
    result.stats.singleTokens = encoder.counts.singleTokens;
  }
  {
    VectorWriter w(result.stream);
    BitCoder coder;
    ResetBitCoder(coder, dictionary.count);
    InBlocks(result.tokens, blockSize, [&](const std::uint8_t* p, std::size_t n) {
      CodeTokenBlock(coder, p, n, w.writer);
    });
    result.fillBits = FinishBitCodes(coder, w.writer);
    Flush(w.writer);
  }
  result.stats.outputSize = static_cast<std::int64_t>(result.stream.size());
  return result;
}

UnpackedBuffer UnpackBuffer(std::span<const std::uint8_t> stream,
                            std::span<const std::uint8_t> dictionary, std::size_t blockSize) {
  blockSize = std::clamp<std::size_t>(blockSize, 1, kBlockSize);
  UnpackedBuffer result;
  result.dictionary =
      CheckDictionary(dictionary.data(), static_cast<std::int64_t>(dictionary.size()));
  if (result.dictionary.fault != DictionaryFault::kNone) return result;
  VectorWriter w(result.bytes);
  BitstreamDecoder decoder;
  // The check has refused more than 12 entries, so the narrowing cast loses nothing.
  ResetBitstreamDecoder(decoder, dictionary.data(), static_cast<unsigned>(dictionary.size()));
  for (std::size_t at = 0; at < stream.size() && result.fault.fault == StreamFault::kNone;
       at += blockSize)
    result.fault = DecodeBitstreamBlock(decoder, stream.data() + at,
                                        std::min(blockSize, stream.size() - at), w.writer);
  // Skipped after a fault, so that the first one is kept. An empty stream goes straight here.
  if (result.fault.fault == StreamFault::kNone) result.fault = FinishBitstream(decoder, w.writer);
  // Also done after a fault, to deliver the bytes decoded before it.
  Flush(w.writer);
  result.counts = decoder.counts;
  return result;
}

}  // namespace varnox
