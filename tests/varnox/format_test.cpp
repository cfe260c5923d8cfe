// The passes on memory: the worked examples of the format, the bit packer, block boundaries, and
// agreement with the step-by-step model on random inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "bit_code_pass.h"
#include "bit_packer.h"
#include "block_writer.h"
#include "dictionary.h"
#include "token_pass.h"
#include "memory_pipeline.h"
#include "reference_model.h"

namespace varnox::testing {
namespace {

struct Example {
  std::string name;
  Bytes input;
  Bytes dictionary;
  Bytes tokens;
  Bytes output;
  int fillBits;
  std::int64_t runTokens;
  std::int64_t singleTokens;
};

void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

Bytes SevenLongRunsThenOne() {
  Bytes tokens;
  for (int i = 0; i < 7; ++i) tokens.insert(tokens.end(), {0xFF, 0x00, 0x1F});
  tokens.insert(tokens.end(), {0xFF, 0x00, 0x11});
  return tokens;
}

const Example kExamples[] = {
    {"Mixed", Concat({Repeat(0x41, 5), {0x42}, Repeat(0x43, 2)}), {0x41, 0x42, 0x43},
     {0xFF, 0x00, 0x02, 0x01, 0x02, 0x02}, {0xC0, 0x84, 0x8B, 0xEF}, 4, 1, 1},
    {"Empty", {}, {}, {}, {0xFB}, 2, 0, 0},
    {"TwoSingles", {0x41, 0x42}, {0x41, 0x42}, {0x00, 0x01}, {0x01, 0xFB}, 2, 0, 2},
    {"ShortestRun", Repeat(0x41, 3), {0x41}, {0xFF, 0x00, 0x00}, {0xC0, 0x3E}, 0, 1, 0},
    {"PairAtEnd", Repeat(0x41, 2), {0x41}, {0x00, 0x00}, {0x00, 0xFB}, 2, 0, 0},
    {"SingleAtEnd", {0x41}, {0x41}, {0x00}, {0x0F, 0xBF}, 6, 0, 1},
    {"LongestRunToken", Repeat(0x41, 34), {0x41}, {0xFF, 0x00, 0x1F}, {0xF0, 0xFF, 0xBF}, 6, 1, 0},
    {"LongestRunAndSingle", Repeat(0x41, 35), {0x41}, {0xFF, 0x00, 0x1F, 0x00},
     {0xF0, 0xF0, 0xFB}, 2, 1, 1},
    {"RunOf40", Repeat(0x41, 40), {0x41}, {0xFF, 0x00, 0x1F, 0xFF, 0x00, 0x03},
     {0xF0, 0xFC, 0x0F, 0xEF}, 4, 2, 0},
    {"RunOf258", Repeat(0x41, 258), {0x41}, SevenLongRunsThenOne(),
     {0xF0, 0xFF, 0x0F, 0xF0, 0xFF, 0x0F, 0xF0, 0xFF, 0x0F, 0xF0, 0xFF, 0x01, 0xFB}, 2, 8, 0},
    {"FirstOccurrenceOrder", {0x41, 0x41, 0x42, 0x41, 0x43}, {0x41, 0x42, 0x43},
     {0x00, 0x00, 0x01, 0x00, 0x02}, {0x00, 0x10, 0x2F, 0xBF}, 6, 0, 3},
};

class WorkedExample : public ::testing::TestWithParam<Example> {};

TEST_P(WorkedExample, GivesItsDictionaryTokensAndBits) {
  const Example& e = GetParam();
  // Block sizes that cut tokens and runs in every place, and the real one.
  for (std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{5}, kBlockSize}) {
    SCOPED_TRACE("block size " + std::to_string(blockSize));
    const Compressed c = CompressInMemory(e.input, blockSize);
    EXPECT_EQ(c.dictionary, e.dictionary);
    EXPECT_EQ(c.tokens, e.tokens);
    EXPECT_EQ(c.output, e.output);
    EXPECT_EQ(c.fillBits, e.fillBits);
    EXPECT_EQ(c.runTokens, e.runTokens);
    EXPECT_EQ(c.singleTokens, e.singleTokens);
  }
}

INSTANTIATE_TEST_SUITE_P(Format, WorkedExample, ::testing::ValuesIn(kExamples),
                         [](const auto& p) { return p.param.name; });

TEST(Dictionary, AllByteValuesAreKeptAndTooLarge) {
  Bytes input;
  for (int round = 0; round < 3; ++round)
    for (int v = 255; v >= 0; --v) input.push_back(static_cast<std::uint8_t>(v));
  const Compressed c = CompressInMemory(input, 100);
  ASSERT_EQ(c.dictionary.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(c.dictionary[static_cast<std::size_t>(i)], 255 - i);
  EXPECT_TRUE(c.tooLarge);
}

TEST(Dictionary, TwelveValuesAreAcceptedThirteenAreNot) {
  Bytes twelve;
  for (std::uint8_t v = 0; v < 12; ++v) twelve.push_back(static_cast<std::uint8_t>(0x30 + v));
  EXPECT_FALSE(CompressInMemory(twelve, kBlockSize).tooLarge);
  twelve.push_back(0x99);
  EXPECT_TRUE(CompressInMemory(twelve, kBlockSize).tooLarge);
}

struct PackedBytes {
  Bytes buffer = Bytes(kBlockSize);
  Bytes out;
  BlockWriter writer;
  BitPacker packer;
  PackedBytes() {
    writer.outBuf = buffer.data();
    writer.sinkContext = &out;
    writer.sink = [](void* context, const std::uint8_t* p, std::size_t n) {
      static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), p, p + n);
      return true;
    };
  }
};

TEST(BitPacker, PacksMostSignificantBitFirstAndKeepsTheRestPending) {
  PackedBytes p;
  PutBits(p.packer, p.writer, 0x3, 2);     // 11
  PutBits(p.packer, p.writer, 0x5, 4);     // 0101
  PutBits(p.packer, p.writer, 0x3E, 6);    // 111110
  Flush(p.writer);
  EXPECT_EQ(p.out, Bytes({0xD7}));
  EXPECT_EQ(p.packer.bitCount, 4u);
  PutBits(p.packer, p.writer, 0xFF, 4);
  Flush(p.writer);
  EXPECT_EQ(p.out, Bytes({0xD7, 0xEF}));
  EXPECT_EQ(p.packer.bitCount, 0u);
}

TEST(BitPacker, BitsAboveTheWidthNeverReachTheOutput) {
  PackedBytes p;
  PutBits(p.packer, p.writer, 0xFF, 2);
  PutBits(p.packer, p.writer, 0x00, 6);
  Flush(p.writer);
  EXPECT_EQ(p.out, Bytes({0xC0}));
}

// A writer whose sink records the size of every block it is handed and stores them or not.
struct BlockRecorder {
  std::vector<std::size_t> blocks;
  bool stores = true;
  Bytes buffer = Bytes(kBlockSize);
  BlockWriter writer;
  explicit BlockRecorder(bool storesBlocks) : stores(storesBlocks) {
    writer.outBuf = buffer.data();
    writer.sinkContext = this;
    writer.sink = [](void* context, const std::uint8_t*, std::size_t n) {
      auto* self = static_cast<BlockRecorder*>(context);
      self->blocks.push_back(n);
      return self->stores;
    };
  }
};

TEST(BlockWriter, WritesFullBlocksOnlyWhenTheNextByteComes) {
  BlockRecorder r(true);
  for (std::size_t i = 0; i < kBlockSize; ++i) PutByte(r.writer, 1);
  EXPECT_TRUE(r.blocks.empty());
  PutByte(r.writer, 2);
  Flush(r.writer);
  EXPECT_EQ(r.blocks, (std::vector<std::size_t>{kBlockSize, 1}));
}

TEST(BlockWriter, NothingReachesTheSinkAfterAFailedBlock) {
  BlockRecorder r(false);
  for (std::size_t i = 0; i < 3 * kBlockSize; ++i) PutByte(r.writer, 1);
  Flush(r.writer);
  EXPECT_TRUE(r.writer.failed);
  EXPECT_EQ(r.blocks.size(), 1u);
  EXPECT_EQ(r.writer.bytesWritten, 0u);
}

// Picture-like input: runs of every length, singles and pairs, from a few values.
Bytes RandomPicture(std::mt19937& rng, std::size_t size, unsigned values) {
  Bytes palette;
  for (unsigned v = 0; v < values; ++v) palette.push_back(static_cast<std::uint8_t>(rng()));
  Bytes input;
  while (input.size() < size) {
    const std::uint8_t value = palette[rng() % values];
    const unsigned kind = rng() % 4;
    const std::size_t length = kind == 0 ? 1 + rng() % 300 : kind == 1 ? 30 + rng() % 10 : 1 + rng() % 3;
    input.insert(input.end(), std::min(length, size - input.size()), value);
  }
  return input;
}

void ExpectSameAsModel(const Bytes& input, std::size_t blockSize) {
  const Compressed fast = CompressInMemory(input, blockSize);
  const Compressed model = CompressByModel(input);
  ASSERT_EQ(fast.dictionary, model.dictionary);
  ASSERT_EQ(fast.tooLarge, model.tooLarge);
  ASSERT_EQ(fast.tokens, model.tokens);
  ASSERT_EQ(fast.output, model.output);
  ASSERT_EQ(fast.fillBits, model.fillBits);
  ASSERT_EQ(fast.runTokens, model.runTokens);
  ASSERT_EQ(fast.singleTokens, model.singleTokens);
}

TEST(FastPasses, AgreeWithTheStepByStepModel) {
  std::mt19937 rng(20261223);
  for (int round = 0; round < 300; ++round) {
    const std::size_t size = round < 20 ? static_cast<std::size_t>(round) : rng() % 5000;
    const Bytes input = RandomPicture(rng, size, 1 + static_cast<unsigned>(rng() % 14));
    const std::size_t blockSize = round % 3 == 0 ? kBlockSize : 1 + rng() % 70;
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectSameAsModel(input, blockSize);
  }
}

TEST(FastPasses, AgreeWithTheModelAcrossFullBlocks) {
  std::mt19937 rng(7);
  for (std::size_t size : {kBlockSize - 1, kBlockSize, kBlockSize + 1, 2 * kBlockSize + 35}) {
    const Bytes input = RandomPicture(rng, size, 12);
    const Compressed fast = CompressInMemory(input, kBlockSize);
    const Compressed model = CompressByModel(input);
    EXPECT_EQ(fast.tokens, model.tokens);
    EXPECT_EQ(fast.output, model.output);
  }
}

// Shapes that the fast passes treat each in their own way: long runs across blocks, groups of
// singles and pairs only (dithering), run marks at every place of a 16-byte stretch, a value
// that first appears late, and token streams long enough to fill the output buffer many times.
Bytes MixedShapes(std::mt19937& rng, std::size_t size, unsigned values) {
  Bytes palette;
  for (unsigned v = 0; v < values; ++v) palette.push_back(static_cast<std::uint8_t>(rng()));
  Bytes input;
  while (input.size() < size) {
    const auto kind = static_cast<unsigned>(rng() % 5);
    const std::uint8_t a = palette[rng() % values];
    const std::uint8_t b = palette[rng() % values];
    const std::size_t length = 1 + rng() % (kind == 0 ? 2000 : 200);
    for (std::size_t i = 0; i < length && input.size() < size; ++i) {
      if (kind == 0) input.push_back(a);                              // a long run
      else if (kind == 1) input.push_back(i % 2 ? a : b);             // singles
      else if (kind == 2) input.push_back((i / 2) % 2 ? a : b);       // pairs
      else if (kind == 3) input.push_back(palette[rng() % values]);   // noise
      else input.push_back((i / (1 + rng() % 4)) % 2 ? a : b);        // runs of 1 to 4
    }
  }
  return input;
}


TEST(FastPasses, AgreeWithTheModelOnEveryShapeAndBlockCut) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    const std::size_t size = 1 + rng() % 3000;
    const Bytes input = MixedShapes(rng, size, 1 + static_cast<unsigned>(rng() % 12));
    // Cuts near the 16- and 64-byte strides of the fast passes and at random places.
    const std::size_t blockSize = round < 140 ? 1 + static_cast<std::size_t>(round) : 1 + rng() % 400;
    SCOPED_TRACE("round " + std::to_string(round) + ", block size " + std::to_string(blockSize));
    ExpectSameAsModel(input, blockSize);
  }
}

TEST(FastPasses, AgreeWithTheModelWhenAValueFirstAppearsLate) {
  std::mt19937 rng(11);
  for (std::size_t offset = 0; offset < 300; ++offset) {
    Bytes input = MixedShapes(rng, 400, 3);
    const std::uint8_t late = static_cast<std::uint8_t>(input[0] ^ 0x80);
    input[100 + offset] = late;  // every place in a 64-byte group, and in the next ones
    if (offset % 7 == 0) input.insert(input.begin() + 101 + static_cast<std::ptrdiff_t>(offset), 40, late);
    SCOPED_TRACE("offset " + std::to_string(offset));
    ExpectSameAsModel(input, offset % 2 ? kBlockSize : 64 + offset % 65);
  }
}

TEST(FastPasses, AgreeWithTheModelOverManyOutputBlocks) {
  std::mt19937 rng(3);
  // Mostly singles and pairs: the token stream is nearly as long as the input, so both writers
  // fill their 64512-byte buffer several times, each time at another place in a token.
  for (std::size_t size : {3 * kBlockSize + 17, 4 * kBlockSize - 5, 5 * kBlockSize + 1001}) {
    SCOPED_TRACE("size " + std::to_string(size));
    ExpectSameAsModel(MixedShapes(rng, size, 12), kBlockSize);
    Bytes singles(size);
    for (std::size_t i = 0; i < size; ++i) singles[i] = static_cast<std::uint8_t>(0x40 + (i + i / 7) % 3);
    ExpectSameAsModel(singles, kBlockSize);
  }
}

// The dictionary pass has an AVX2 form, taken where the processor has one, and an SSE2 form.
// Each must find every value that first appears late, whatever value it is beside the entries
// already there (both forms look values up in tables of entries), at every place of a 64-byte
// group, and handle tables too large to code. Where there is no AVX2, both rounds check the SSE2
// form.
TEST(FastPasses, DictionaryPassFindsEveryLateValueInEachForm) {
  for (const bool avx2 : {true, false}) {
    DictionaryMayUseAvx2() = avx2;
    std::mt19937 rng(29);
    for (int round = 0; round < 16; ++round) {
      const auto values = 1 + static_cast<unsigned>(round % 12);
      Bytes input = MixedShapes(rng, 300, values);
      const std::size_t blockSize = round % 2 ? kBlockSize : 1 + rng() % 200;
      for (unsigned late = 0; late < 256; ++late) {
        SCOPED_TRACE(std::string(avx2 ? "AVX2 allowed" : "SSE2 only") + ", round " +
                     std::to_string(round) + ", late value " + std::to_string(late));
        Bytes changed = input;
        changed[130 + late % 64] = static_cast<std::uint8_t>(late);
        ExpectSameAsModel(changed, blockSize);
      }
      // Many values, more than can be coded, up to all 256.
      for (std::size_t i = rng() % input.size(); i < input.size(); i += 1 + rng() % 3)
        input[i] = static_cast<std::uint8_t>(rng());
      ExpectSameAsModel(input, blockSize);
    }
  }
  DictionaryMayUseAvx2() = true;
}

// A byte that is in no entry stops the token pass at its first occurrence, after the tokens of
// everything before it; the model gives those tokens for the input cut there.
TEST(FastPasses, TokenPassStopsAtTheFirstByteOfNoEntry) {
  std::mt19937 rng(17);
  for (int round = 0; round < 120; ++round) {
    const Bytes input = MixedShapes(rng, 200 + rng() % 2000, 1 + static_cast<unsigned>(rng() % 11));
    Dictionary dictionary;
    ResetDictionary(dictionary);
    std::uint8_t added[256];
    AddBlockToDictionary(dictionary, input.data(), input.size(), added);
    Bytes changed = input;
    const std::size_t bad = rng() % changed.size();
    std::uint8_t stranger = 0;
    while (dictionary.indexOf[stranger] >= 0) ++stranger;
    changed[bad] = stranger;
    const std::size_t blockSize = round % 2 ? kBlockSize : 1 + rng() % 100;
    SCOPED_TRACE("round " + std::to_string(round) + ", bad byte at " + std::to_string(bad));

    PackedBytes p;
    TokenEncoder encoder;
    TokenResult result;
    for (std::size_t at = 0; at < changed.size() && result.ok; at += blockSize)
      result = EncodeTokenBlock(encoder, dictionary, changed.data() + at,
                                std::min(blockSize, changed.size() - at), p.writer);
    Flush(p.writer);
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.badOffset, static_cast<std::int64_t>(bad));
    EXPECT_EQ(result.badValue, stranger);
    const Bytes before(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(bad));
    EXPECT_EQ(p.out, CompressByModel(before).tokens);
  }
}

// A token stream with a byte the token pass cannot write stops the bit-code pass at the first
// token that holds one; the tokens before it are coded as the model codes them.
TEST(FastPasses, BitCodePassStopsAtTheFirstBadToken) {
  std::mt19937 rng(23);
  for (int round = 0; round < 200; ++round) {
    const Bytes input = MixedShapes(rng, 100 + rng() % 1500, 2 + static_cast<unsigned>(rng() % 10));
    const Compressed good = CompressByModel(input);
    // Token starts, found the plain way.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < good.tokens.size(); i += good.tokens[i] == 0xFF ? 3u : 1u)
      starts.push_back(i);
    const std::size_t which = rng() % starts.size();
    const std::size_t start = starts[which];
    Bytes tokens = good.tokens;
    const bool inRun = tokens[start] == 0xFF;
    const unsigned part = inRun ? static_cast<unsigned>(rng() % 3) : 0u;  // the mark, the index or the count
    const std::uint8_t badBytes[] = {0x0C, 0x20, 0x7D, 0x80, 0xFE, 0xFF};
    std::uint8_t bad = badBytes[rng() % 6];
    if (part == 0 && bad == 0xFF) bad = 0xFE;  // a run mark alone is no bad token
    if (part > 0 && bad < 0x20) bad = 0x20;    // a count of 12..31 is a good count
    tokens[start + part] = bad;
    const std::size_t blockSize = round % 2 ? kBlockSize : 1 + rng() % 100;
    SCOPED_TRACE("round " + std::to_string(round) + ", token at " + std::to_string(start));

    PackedBytes p;
    BitCoder coder;
    ResetBitCoder(coder, static_cast<int>(good.dictionary.size()));
    BitCodeResult result;
    for (std::size_t at = 0; at < tokens.size() && result.ok; at += blockSize)
      result = CodeTokenBlock(coder, tokens.data() + at, std::min(blockSize, tokens.size() - at),
                              p.writer);
    Flush(p.writer);
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.badOffset, static_cast<std::int64_t>(start));
    // The bits of the tokens before it: the model's output for the input those tokens stand for
    // holds the same bytes, before its end code.
    std::size_t covered = 0;
    for (std::size_t t = 0; t < which; ++t)
      covered += good.tokens[starts[t]] == 0xFF ? 3u + good.tokens[starts[t] + 2] : 1u;
    const Bytes prefix(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(covered));
    const Bytes model = CompressByModel(prefix).output;
    ASSERT_LE(p.out.size(), model.size());
    EXPECT_TRUE(std::equal(p.out.begin(), p.out.end(), model.begin()));
    // ... and as many bits again, counting those still pending, as the model has before its end
    // code and fill.
    const auto modelBits = model.size() * 8 - static_cast<std::size_t>(CompressByModel(prefix).fillBits) - 6;
    EXPECT_EQ(p.out.size() * 8 + coder.packer.bitCount, modelBits);
  }
}

}  // namespace
}  // namespace varnox::testing
