// Unpacking what the compressor passes wrote gives back the input, byte for byte, for inputs of
// 1 to 12 values, runs of every length that matters, sizes around the 64512-byte block and its
// multiples, and the empty input; the stream and the input are cut into blocks of many sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "memory_pipeline.h"
#include "memory_unpack.h"

namespace varnox::testing {
namespace {

// Checks one input end to end and names it in any failure.
void ExpectRoundTrip(const Bytes& input, std::size_t packBlock, std::size_t unpackBlock,
                     const std::string& label) {
  SCOPED_TRACE(label + ", blocks " + std::to_string(packBlock) + "/" +
               std::to_string(unpackBlock));
  const Compressed packed = CompressInMemory(input, packBlock);
  ASSERT_FALSE(packed.tooLarge);
  const Unpacked u = UnpackInMemory(packed.output, packed.dictionary, unpackBlock);
  ASSERT_EQ(u.fault.fault, StreamFault::kNone) << "at bit " << u.fault.bitOffset;
  ASSERT_EQ(u.output.size(), input.size());
  ASSERT_TRUE(u.output == input);
  EXPECT_EQ(u.counts.runTokens, packed.runTokens);
  // Every token that is not a run is one index: singles and both halves of each pair.
  EXPECT_EQ(u.counts.indexTokens,
            static_cast<std::int64_t>(packed.tokens.size()) - 3 * packed.runTokens);
}

Bytes DistinctValues(std::mt19937& random, int count) {
  Bytes values;
  std::uniform_int_distribution<int> byte(0, 255);
  while (static_cast<int>(values.size()) < count) {
    const auto v = static_cast<std::uint8_t>(byte(random));
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  }
  return values;
}

// Runs of random values, their lengths drawn from those at the edges of the run tokens and from
// a random spread, until the input has the size wanted.
Bytes RandomRuns(std::mt19937& random, const Bytes& values, std::size_t size) {
  static const std::size_t kEdges[] = {1, 2, 3, 4, 15, 18, 19, 33, 34, 35, 36, 67, 68, 69, 258};
  std::uniform_int_distribution<std::size_t> pickValue(0, values.size() - 1);
  std::uniform_int_distribution<std::size_t> pickEdge(0, std::size(kEdges) - 1);
  std::uniform_int_distribution<std::size_t> spread(1, 300);
  std::bernoulli_distribution useEdge(0.5);
  Bytes input;
  while (input.size() < size) {
    const std::size_t length = useEdge(random) ? kEdges[pickEdge(random)] : spread(random);
    input.insert(input.end(), std::min(length, size - input.size()), values[pickValue(random)]);
  }
  return input;
}

TEST(RoundTrip, EmptyInput) {
  for (const std::size_t block : {std::size_t{1}, kBlockSize}) ExpectRoundTrip({}, block, block, "empty");
}

TEST(RoundTrip, EveryRunLengthOfEveryIndex) {
  // The runs stand last, where a class-1 run of index 8 to 11 meets the end code.
  const Bytes values = {0x20, 0x07, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A};
  for (std::size_t k = 0; k < values.size(); ++k) {
    for (std::size_t length = 1; length <= 75; ++length) {
      Bytes input = values;
      input.insert(input.end(), length, values[k]);
      ExpectRoundTrip(input, kBlockSize, 1 + length % 3,
                      "index " + std::to_string(k) + ", run " + std::to_string(length));
    }
  }
}

TEST(RoundTrip, LongRunsOfOneValue) {
  for (const std::size_t length : {1u, 2u, 3u, 33u, 34u, 35u, 36u, 68u, 69u, 258u, 259u, 261u, 1000u, 70000u})
    ExpectRoundTrip(Bytes(length, 0xB1), kBlockSize, 7, "run " + std::to_string(length));
}

TEST(RoundTrip, RandomInputsOfOneToTwelveValues) {
  std::mt19937 random(20240604);
  std::uniform_int_distribution<std::size_t> size(1, 3000);
  std::uniform_int_distribution<std::size_t> block(1, 40);
  for (int trial = 0; trial < 600; ++trial) {
    const int count = 1 + trial % 12;
    const Bytes values = DistinctValues(random, count);
    const Bytes input = RandomRuns(random, values, size(random));
    ExpectRoundTrip(input, block(random), block(random),
                    "trial " + std::to_string(trial) + ", " + std::to_string(count) + " values");
  }
}

TEST(RoundTrip, SizesAroundTheBlockAndItsMultiples) {
  std::mt19937 random(64512);
  for (const std::size_t base : {kBlockSize, 2 * kBlockSize, 3 * kBlockSize}) {
    for (const std::size_t size : {base - 1, base, base + 1}) {
      const Bytes values = DistinctValues(random, 12);
      const Bytes input = RandomRuns(random, values, size);
      ExpectRoundTrip(input, kBlockSize, kBlockSize, "size " + std::to_string(size));
    }
  }
  // Singles only: the stream is half the input, so its own blocks end in new places.
  Bytes alternating(2 * kBlockSize + 3);
  for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? 0x11 : 0x22;
  ExpectRoundTrip(alternating, kBlockSize, 4093, "alternating");
}

}  // namespace
}  // namespace varnox::testing
