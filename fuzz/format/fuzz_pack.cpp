// Fuzz target: any input through the three compressor passes. An input of at most 12 values must
// come back exactly through the decoder and agree with the step-by-step model; a larger one must
// end in the size error with every distinct value in the dictionary.
#include <array>
#include <cstddef>
#include <cstdint>

#include "block_writer.h"
#include "memory_pipeline.h"
#include "memory_unpack.h"
#include "reference_model.h"
#include "require.h"

namespace {

using fuzzing::Require;
using varnox::testing::Bytes;

void Check(const Bytes& input, std::size_t blockSize) {
  const varnox::testing::Compressed packed = varnox::testing::CompressInMemory(input, blockSize);
  std::array<bool, 256> seen{};
  Bytes firstOccurrence;
  for (std::uint8_t b : input)
    if (!seen[b]) {
      seen[b] = true;
      firstOccurrence.push_back(b);
    }
  Require(packed.dictionary == firstOccurrence, "the dictionary is the values in first-occurrence order");
  Require(packed.tooLarge == (firstOccurrence.size() > 12), "the size error comes above 12 values");
  if (packed.tooLarge) return;

  const varnox::testing::Compressed model = varnox::testing::CompressByModel(input);
  Require(packed.tokens == model.tokens && packed.output == model.output &&
              packed.fillBits == model.fillBits && packed.runTokens == model.runTokens &&
              packed.singleTokens == model.singleTokens,
          "the fast passes agree with the step-by-step model");

  const auto unpacked = varnox::testing::UnpackInMemory(packed.output, packed.dictionary, blockSize);
  Require(unpacked.fault.fault == varnox::StreamFault::kNone, "varnox output decodes");
  Require(unpacked.output == input, "the round trip gives the input back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the input is cut into blocks and how many values it is folded to.
  const std::size_t blockSize = data[0] < 128 ? 1 + data[0] % 67 : varnox::kBlockSize;
  const Bytes input(data + 1, data + size);
  Check(input, blockSize);
  // The same input folded onto 1 to 12 values, so that the round trip is always reached.
  const unsigned values = 1 + data[0] % 12;
  Bytes folded(input);
  for (std::uint8_t& b : folded) b = static_cast<std::uint8_t>(0x30 + b % values);
  Check(folded, blockSize);
  return 0;
}
