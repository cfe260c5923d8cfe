// The compressor passes on memory: the format library without files.
#include "memory_pipeline.h"

#include <algorithm>

#include "bit_code_pass.h"
#include "block_writer.h"
#include "dictionary.h"
#include "token_pass.h"

namespace varnox::testing {
namespace {

bool AppendTo(void* context, const std::uint8_t* bytes, std::size_t count) {
  static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + count);
  return true;
}

struct VectorWriter {
  Bytes buffer = Bytes(kBlockSize);
  Bytes out;
  BlockWriter writer;
  VectorWriter() {
    writer.outBuf = buffer.data();
    writer.sink = AppendTo;
    writer.sinkContext = &out;
  }
};

template <typename Step>
void InBlocks(const Bytes& data, std::size_t blockSize, Step step) {
  for (std::size_t at = 0; at < data.size(); at += blockSize)
    step(data.data() + at, std::min(blockSize, data.size() - at));
}

}  // namespace

Compressed CompressInMemory(const Bytes& input, std::size_t blockSize) {
  Compressed result;
  Dictionary dictionary;
  ResetDictionary(dictionary);
  {
    VectorWriter w;
    std::uint8_t added[256];
    InBlocks(input, blockSize, [&](const std::uint8_t* p, std::size_t n) {
      const std::size_t count = AddBlockToDictionary(dictionary, p, n, added);
      for (std::size_t i = 0; i < count; ++i) PutByte(w.writer, added[i]);
    });
    Flush(w.writer);
    result.dictionary = w.out;
  }
  if (dictionary.count > kMaxDictionaryEntries) {
    result.tooLarge = true;
    return result;
  }
  {
    VectorWriter w;
    TokenEncoder encoder;
    InBlocks(input, blockSize, [&](const std::uint8_t* p, std::size_t n) {
      EncodeTokenBlock(encoder, dictionary, p, n, w.writer);
    });
    FinishTokens(encoder, w.writer);
    Flush(w.writer);
    result.tokens = w.out;
    result.runTokens = encoder.counts.runTokens;
    result.singleTokens = encoder.counts.singleTokens;
  }
  {
    VectorWriter w;
    BitCoder coder;
    ResetBitCoder(coder, dictionary.count);
    InBlocks(result.tokens, blockSize, [&](const std::uint8_t* p, std::size_t n) {
      CodeTokenBlock(coder, p, n, w.writer);
    });
    result.fillBits = FinishBitCodes(coder, w.writer);
    Flush(w.writer);
    result.output = w.out;
  }
  return result;
}

}  // namespace varnox::testing
