// The bitstream decoder against streams written by hand from the bits of the format: the worked
// examples, the end rule, and every kind of malformed stream and dictionary with the words the
// unpacker prints for it. Every stream is also fed in blocks of 1, 2 and 3 bytes, since a code
// (and the decision about the end code) may straddle any block boundary.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bitstream_decoder.h"
#include "memory_unpack.h"
#include "unvarnox_text.h"

namespace varnox::testing {
namespace {

// Bytes from a string of '0' and '1', the first bit becoming bit 7 of the first byte; blanks
// are for the reader. The number of bits must be a multiple of 8.
Bytes FromBits(const std::string& bits) {
  // Bits gather in acc from the top down and leave it eight at a time: "11 1011 0000 111110" gives
  // ECh, 3Eh.
  Bytes bytes;
  unsigned count = 0;
  unsigned acc = 0;
  for (const char bit : bits) {
    if (bit == ' ') continue;
    acc = (acc << 1) | (bit == '1' ? 1u : 0u);
    // The count runs on over the whole string and is not reset with acc, so the check after the
    // loop can tell whether a part of a byte was left over.
    if (++count % 8 == 0) {
      bytes.push_back(static_cast<std::uint8_t>(acc));
      acc = 0;
    }
  }
  // The failure is non-fatal because the fatal ASSERT forms cannot be used in a function that
  // returns a value. The leftover bits are dropped and the whole bytes are still returned.
  if (count % 8 != 0) ADD_FAILURE() << "not whole bytes: " << bits;
  return bytes;
}

// Indices 0 to 2 are valid here, so 3 is the smallest index that a stream can name wrongly.
const Bytes kAbc = {0x41, 0x42, 0x43};
const Bytes kA = {0x41};
// Twelve entries; index 8 is 47h and index 11 is 4Ah.
const Bytes kTwelve = {0x20, 0x07, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A};

// With 1-byte blocks every run code, being 10 or 12 bits long, crosses at least one boundary. The
// last size takes each handwritten stream in a single block.
const std::size_t kBlockSizes[] = {1, 2, 3, kBlockSize};

// One well-formed stream with the bytes and the token counts it must give. The end code is in
// neither count, so a stream of nothing else expects 0 and 0.
struct Example {
  std::string name;
  Bytes dictionary;
  Bytes stream;
  Bytes original;
  // Counts run codes, not stretches of equal bytes: 40 equal bytes take two codes, 34 + 6, and
  // count as 2.
  std::int64_t runTokens;
  // Counts 4-bit single codes, so a pair of equal bytes adds 2.
  std::int64_t indexTokens;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter instead
// of a dump of the object's bytes.
void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

class DecodesExample : public ::testing::TestWithParam<Example> {};

TEST_P(DecodesExample, InAnyBlockSize) {
  const Example& e = GetParam();
  for (const std::size_t blockSize : kBlockSizes) {
    SCOPED_TRACE(blockSize);
    const Unpacked u = UnpackInMemory(e.stream, e.dictionary, blockSize);
    // The checks are non-fatal, so one bad block size still shows how output and counts differ and
    // the other sizes still run. The bit offset is printed only on failure.
    EXPECT_EQ(u.fault.fault, StreamFault::kNone) << u.fault.bitOffset;
    EXPECT_EQ(u.output, e.original);
    EXPECT_EQ(u.counts.runTokens, e.runTokens);
    EXPECT_EQ(u.counts.indexTokens, e.indexTokens);
    EXPECT_EQ(u.counts.bytesOut, static_cast<std::int64_t>(e.original.size()));
  }
}

// The first stream, C0 84 8B EF, reads 11 0000 0010, 0001, 0010, 0010, 111110, 1111: a run of
// index 0 with 3 + 2 = 5 bytes, index 1 once, index 2 twice, the end code and four fill bits.
// RunOf258 is seven runs of 34 and one of 19 + 1 = 20. The names become parts of test names, so
// each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Decoder, DecodesExample,
    ::testing::Values(
        Example{"RunSingleAndPair", kAbc, {0xC0, 0x84, 0x8B, 0xEF},
                Concat({Repeat(0x41, 5), {0x42}, Repeat(0x43, 2)}), 1, 3},
        Example{"OnlyTheEndCode", kAbc, {0xFB}, {}, 0, 0},
        Example{"OnlyTheEndCodeWithEmptyDictionary", {}, {0xFB}, {}, 0, 0},
        Example{"TwoSingles", kAbc, {0x01, 0xFB}, {0x41, 0x42}, 0, 2},
        Example{"ShortestRunAndNoFill", kA, {0xC0, 0x3E}, Repeat(0x41, 3), 1, 0},
        Example{"Pair", kA, {0x00, 0xFB}, Repeat(0x41, 2), 0, 2},
        Example{"Single", kA, {0x0F, 0xBF}, {0x41}, 0, 1},
        Example{"LongestRunToken", kA, {0xF0, 0xFF, 0xBF}, Repeat(0x41, 34), 1, 0},
        Example{"LongestRunAndSingle", kA, {0xF0, 0xF0, 0xFB}, Repeat(0x41, 35), 1, 1},
        Example{"RunOf40", kA, {0xF0, 0xFC, 0x0F, 0xEF}, Repeat(0x41, 40), 2, 0},
        Example{"RunOf258",
                kA,
                {0xF0, 0xFF, 0x0F, 0xF0, 0xFF, 0x0F, 0xF0, 0xFF, 0x0F, 0xF0, 0xFF, 0x01, 0xFB},
                Repeat(0x41, 258), 8, 0},
        Example{"FirstOccurrenceOrder", kAbc, {0x00, 0x10, 0x2F, 0xBF},
                {0x41, 0x41, 0x42, 0x41, 0x43}, 0, 5},
        // 1111 1000 0100: its first six bits are the end code's, but 18 bits follow them.
        Example{"RunOfIndex8BeginsLikeTheEndCode", kTwelve, {0xF8, 0x4F, 0xBF},
                Repeat(0x47, 23), 1, 0},
        Example{"LongestRunOfIndex11", kTwelve, FromBits("1111 1011 1111 111110 111111"),
                Repeat(0x4A, 34), 1, 0},
        Example{"ShortRunOfIndex11", kTwelve, FromBits("11 1011 0000 111110"),
                Repeat(0x4A, 3), 1, 0},
        Example{"RunOfClass1LowBitsZero", kAbc, FromBits("1111 0010 0000 111110 111111"),
                Repeat(0x43, 19), 1, 0}),
    [](const auto& p) { return p.param.name; });

// Writes the low four bits, highest first, so 11 gives "1011". Higher bits would be lost, which is
// why callers keep to 0 to 15.
std::string FourBits(unsigned v) {
  std::string s;
  for (int bit = 3; bit >= 0; --bit) s.push_back(((v >> bit) & 1u) ? '1' : '0');
  return s;
}

// Any sequence of codes is a stream, not only the ones the compressor's greedy rule makes: runs
// of 3 to 34 bytes in either class, singles where a run would do, runs split anywhere. Streams
// written here from random codes, with their own bits, must decode to the bytes they stand for.
TEST(DecodesStream, OfRandomCodesWrittenBitByBit) {
  // The fixed seed makes the run repeatable, so a trial that fails will fail again with the same
  // stream.
  std::mt19937 random(4711);
  for (int trial = 0; trial < 400; ++trial) {
    // Goes through 1 to 12 entries in turn. Twelve is the most that fits, since a 4-bit index from
    // 12 on would begin with 11, the mark of a run code.
    const unsigned entryCount = 1 + static_cast<unsigned>(trial % 12);
    Bytes dictionary;
    // The values are distinct and lie from 80h to CDh, well away from the indices 0 to 11, so a
    // decoder that put out indices or mixed up entries would be noticed.
    for (unsigned i = 0; i < entryCount; ++i)
      dictionary.push_back(static_cast<std::uint8_t>(0x80 + 7 * i));
    std::uniform_int_distribution<unsigned> index(0, entryCount - 1);
    std::uniform_int_distribution<unsigned> kind(0, 2);
    std::uniform_int_distribution<unsigned> low(0, 15);
    // Zero codes is a case of its own: the stream is then just the end code and its fill, FBh.
    std::uniform_int_distribution<int> codes(0, 40);
    std::string bits;
    Bytes original;
    std::int64_t runs = 0;
    std::int64_t singles = 0;
    for (int n = codes(random); n > 0; --n) {
      const unsigned k = index(random);
      const unsigned c = low(random);
      switch (kind(random)) {
        case 0:
          bits += FourBits(k);
          original.push_back(dictionary[k]);
          ++singles;
          break;
        case 1:
          // A class 0 run takes 10 bits. With k = 2 and c = 5 it is 11 0010 0101 and stands for 3
          // + 5 = 8 bytes.
          bits += "11" + FourBits(k) + FourBits(c);
          original.insert(original.end(), 3 + c, dictionary[k]);
          ++runs;
          break;
        default:
          // A class 1 run takes 12 bits and starts where class 0 stops, at 19 bytes: k = 2 and c =
          // 5 give 1111 0010 0101 for 24 bytes. With k from 8 to 11 its first six bits equal the
          // end code.
          bits += "1111" + FourBits(k) + FourBits(c);
          original.insert(original.end(), 3 + 16 + c, dictionary[k]);
          ++runs;
          break;
      }
    }
    // The fill adds at most seven 1-bits, and fewer than 8 bits behind 111110 is what marks it as
    // the end. A class 1 run of index 8 to 11 has at least 12 bits behind its first six: six of
    // its own and the end code.
    bits += "111110";
    while (bits.size() % 8 != 0) bits += '1';
    const Bytes stream = FromBits(bits);
    // Block sizes repeat every 5 trials and dictionary sizes every 12, so 60 trials bring every
    // pairing of the two.
    const std::size_t blockSize = 1 + static_cast<std::size_t>(trial % 5);
    // The trace carries all the bits, so a failing stream can be copied from the log into a case
    // of its own.
    SCOPED_TRACE("trial " + std::to_string(trial) + ": " + bits);
    const Unpacked u = UnpackInMemory(stream, dictionary, blockSize);
    // Fatal, unlike the count checks below: once a stream decodes wrongly, the remaining trials
    // would only bury the first failure.
    ASSERT_EQ(u.fault.fault, StreamFault::kNone) << "at bit " << u.fault.bitOffset;
    ASSERT_EQ(u.output, original);
    EXPECT_EQ(u.counts.runTokens, runs);
    EXPECT_EQ(u.counts.indexTokens, singles);
  }
}

// One stream that must be refused, with the exact place and wording of the refusal.
struct Malformed {
  std::string name;
  Bytes dictionary;
  Bytes stream;
  StreamFault fault;
  // The first bit of the code at fault. For a bad fill it is the first 0-bit after the end code,
  // and for a missing end code the place where no further code could be read.
  std::int64_t bitOffset;
  std::string message;  // as the unpacker prints it for the input in.vnx
};

void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

class RefusesStream : public ::testing::TestWithParam<Malformed> {};

TEST_P(RefusesStream, WithItsFaultAndBit) {
  const Malformed& m = GetParam();
  for (const std::size_t blockSize : kBlockSizes) {
    SCOPED_TRACE(blockSize);
    const Unpacked u = UnpackInMemory(m.stream, m.dictionary, blockSize);
    EXPECT_EQ(u.fault.fault, m.fault);
    EXPECT_EQ(u.fault.bitOffset, m.bitOffset);
    // The dictionary's size is passed along because the message names the valid indices, and its
    // wording differs for none, one and several entries.
    EXPECT_EQ(StreamFaultText("in.vnx", u.fault, static_cast<unsigned>(m.dictionary.size())),
              m.message);
  }
}

// Both streams that expect this hint have ten bits behind the 111110 at bit 8, so it is taken for
// a class 1 run of index 11. With 3 entries that index is itself the fault; with 12 the run is
// accepted and the trouble shows only at bit 20.
const std::string kEndLikeHint8 =
    " The 111110 at bit 8 was read as a run code, since 8 or more bits follow it; bytes left "
    "behind the end of a stream look like this.";

// What is left at the end decides between two faults: the lone 1111 of FillWithoutEnd could be
// fill, so the end code is missing, while the 10 of TwoBitsLeft can only be the start of a code
// that is cut off. The byte in a message is the bit offset divided by 8, so bit 20 lies in byte 2.
INSTANTIATE_TEST_SUITE_P(
    Decoder, RefusesStream,
    ::testing::Values(
        Malformed{"SingleIndexBeyondDictionary", kAbc, FromBits("0011 111110 111111"),
                  StreamFault::kIndexBeyondDictionary, 0,
                  "Bad bitstream in.vnx at bit 0 (byte 0): the single code names index 3, but "
                  "the dictionary holds 3 entries, indices 0 to 2."},
        Malformed{"RunIndexBeyondDictionary", kAbc, FromBits("0000 11 0101 0000 111110 1111"),
                  StreamFault::kIndexBeyondDictionary, 4,
                  "Bad bitstream in.vnx at bit 4 (byte 0): the run code names index 5, but the "
                  "dictionary holds 3 entries, indices 0 to 2."},
        Malformed{"AnyIndexWithEmptyDictionary", {}, FromBits("0000 111110 111111"),
                  StreamFault::kIndexBeyondDictionary, 0,
                  "Bad bitstream in.vnx at bit 0 (byte 0): the single code names index 0, but "
                  "the dictionary is empty."},
        Malformed{"IndexBeyondOneEntry", kA, FromBits("0001 111110 111111"),
                  StreamFault::kIndexBeyondDictionary, 0,
                  "Bad bitstream in.vnx at bit 0 (byte 0): the single code names index 1, but "
                  "the dictionary holds 1 entry, index 0."},
        Malformed{"ZeroByteBehindTheStream", kAbc, FromBits("0000 0001 111110 11 00000000"),
                  StreamFault::kIndexBeyondDictionary, 8,
                  "Bad bitstream in.vnx at bit 8 (byte 1): the run code names index 11, but the "
                  "dictionary holds 3 entries, indices 0 to 2." + kEndLikeHint8},
        Malformed{"FillByteBehindTheStreamWithTwelveEntries", kTwelve,
                  FromBits("0000 0001 111110 11 11111111"), StreamFault::kNoEndCode, 20,
                  "Bad bitstream in.vnx at bit 20 (byte 2): the file ends there without the end "
                  "code 111110." + kEndLikeHint8},
        Malformed{"FaultAfterARunThatIsNotEndLike", kA, {0xF0, 0x05}, StreamFault::kIndexBeyondDictionary,
                  12,
                  "Bad bitstream in.vnx at bit 12 (byte 1): the single code names index 5, but the "
                  "dictionary holds 1 entry, index 0."},
        Malformed{"RunCutOff", kAbc, FromBits("0000 0000 1100 0001"), StreamFault::kCodeCutOff, 8,
                  "Bad bitstream in.vnx at bit 8 (byte 1): the code that begins there is cut off "
                  "by the end of the file."},
        Malformed{"Class1RunCutOff", kAbc, FromBits("0000 0000 1111 0001"),
                  StreamFault::kCodeCutOff, 8,
                  "Bad bitstream in.vnx at bit 8 (byte 1): the code that begins there is cut off "
                  "by the end of the file."},
        Malformed{"TwoBitsLeft", kAbc, FromBits("11 0000 0000 0000 10"), StreamFault::kCodeCutOff,
                  14,
                  "Bad bitstream in.vnx at bit 14 (byte 1): the code that begins there is cut "
                  "off by the end of the file."},
        Malformed{"RunOfClass2", kAbc, {0xFC, 0x17, 0xEF}, StreamFault::kRunClassTooHigh, 0,
                  "Bad bitstream in.vnx at bit 0 (byte 0): a run code of size class 2 or more (11 "
                  "11 11); a run token holds at most 34 bytes, so its length cannot be known."},
        Malformed{"RunOfClass2AfterASingle", kAbc, FromBits("0001 111111 00 0000"),
                  StreamFault::kRunClassTooHigh, 4,
                  "Bad bitstream in.vnx at bit 4 (byte 0): a run code of size class 2 or more (11 "
                  "11 11); a run token holds at most 34 bytes, so its length cannot be known."},
        Malformed{"EmptyFile", kAbc, {}, StreamFault::kNoEndCode, 0,
                  "Bad bitstream in.vnx at bit 0 (byte 0): the file ends there without the end "
                  "code 111110."},
        Malformed{"CodesWithoutEnd", kAbc, FromBits("0000 0001"), StreamFault::kNoEndCode, 8,
                  "Bad bitstream in.vnx at bit 8 (byte 1): the file ends there without the end "
                  "code 111110."},
        Malformed{"FillWithoutEnd", kAbc, FromBits("0000 1111"), StreamFault::kNoEndCode, 4,
                  "Bad bitstream in.vnx at bit 4 (byte 0): the file ends there without the end "
                  "code 111110."},
        Malformed{"ZeroAfterTheEndCode", kAbc, FromBits("111110 01"), StreamFault::kBitsAfterEnd,
                  6,
                  "Bad bitstream in.vnx at bit 6 (byte 0): a 0-bit after the end code at bit 0; "
                  "only 1-bits (fill, fewer than 8) may follow it."},
        Malformed{"LastBitAfterTheEndCodeIsZero", kAbc,
                  FromBits("0000 0001 0010 0000 111110 10"), StreamFault::kBitsAfterEnd, 23,
                  "Bad bitstream in.vnx at bit 23 (byte 2): a 0-bit after the end code at bit "
                  "16; only 1-bits (fill, fewer than 8) may follow it."}),
    [](const auto& p) { return p.param.name; });

// Holds accepted dictionaries too: these expect kNone and an empty message.
struct BadDictionary {
  std::string name;
  Bytes firstBytes;
  // Kept apart from firstBytes because it may be larger: ALargeFile claims 300000 bytes with only
  // twelve in memory.
  std::int64_t size;
  DictionaryFault fault;
  std::string message;  // for the dictionary Dict.bin
};

void PrintTo(const BadDictionary& d, std::ostream* os) { *os << d.name; }

class ChecksDictionary : public ::testing::TestWithParam<BadDictionary> {};

TEST_P(ChecksDictionary, AndNamesTheFault) {
  const BadDictionary& d = GetParam();
  // The check has to refuse an oversized dictionary by its size alone, as reading beyond the first
  // twelve bytes would overrun the buffer. For size 0 the pointer may be null.
  const DictionaryCheck check = CheckDictionary(d.firstBytes.data(), d.size);
  EXPECT_EQ(check.fault, d.fault);
  EXPECT_EQ(DictionaryFaultText("Dict.bin", check), d.message);
}

// Twelve and thirteen entries stand on either side of the limit. The repeated values check that
// the earlier offset is named first, and that a match between the first and the last entry,
// offsets 0 and 11, is found.
INSTANTIATE_TEST_SUITE_P(
    Decoder, ChecksDictionary,
    ::testing::Values(
        BadDictionary{"Empty", {}, 0, DictionaryFault::kNone, ""},
        BadDictionary{"Twelve", kTwelve, 12, DictionaryFault::kNone, ""},
        BadDictionary{"Thirteen", kTwelve, 13, DictionaryFault::kTooManyEntries,
                      "Bad dictionary Dict.bin: it holds 13 entries, but at most 12 can be coded."},
        BadDictionary{"ALargeFile", kTwelve, 300000, DictionaryFault::kTooManyEntries,
                      "Bad dictionary Dict.bin: it holds 300000 entries, but at most 12 can be "
                      "coded."},
        BadDictionary{"RepeatedValue", {0x41, 0x42, 0x43, 0x42}, 4,
                      DictionaryFault::kRepeatedValue,
                      "Bad dictionary Dict.bin: the value 42h stands at offset 1 and again at "
                      "offset 3; every value may be there only once."},
        BadDictionary{"RepeatedAtTheEnds", {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x00}, 12,
                      DictionaryFault::kRepeatedValue,
                      "Bad dictionary Dict.bin: the value 00h stands at offset 0 and again at "
                      "offset 11; every value may be there only once."}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace varnox::testing
