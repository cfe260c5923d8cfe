// Bitstream decoder: turns the compressed bitstream back into the original bytes with the
// dictionary that came with it, one block at a time in constant memory, and names the first
// fault of a malformed stream or dictionary with its kind and place. Buffers only: the caller
// brings the blocks and takes the bytes through a BlockWriter.
//   single k            kkkk (k as 4 bits, never beginning 11)
//   run k, c 0..15      11 kkkk cccc                3 + c bytes of entry k
//   run k, c 16..31     11 11 kkkk cccc (c - 16)    3 + c bytes of entry k
//   end                 111110, then fewer than 8 1-bits up to the end of the file
// Bits are read most significant first; bit 0 of the stream is bit 7 of its first byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "block_writer.h"

namespace varnox {

enum class DictionaryFault {
  kNone,
  kTooManyEntries,  // more than 12 entries cannot be coded in 4 bits that never begin 11
  kRepeatedValue,   // a value twice would leave its second index unused and is no dictionary
};

struct DictionaryCheck {
  DictionaryFault fault = DictionaryFault::kNone;
  std::int64_t entryCount = 0;
  std::int64_t repeatAt = 0;  // kRepeatedValue: offset of the second occurrence
  std::int64_t firstAt = 0;   // kRepeatedValue: offset of the first one
  std::uint8_t value = 0;     // kRepeatedValue: the value
};

// firstBytes holds the first min(size, 12) bytes of a dictionary of size bytes; a larger one
// is refused by its size alone, so the caller never has to keep more.
DictionaryCheck CheckDictionary(const std::uint8_t* firstBytes, std::int64_t size);

enum class StreamFault {
  kNone,
  kIndexBeyondDictionary,  // a single or run code names an index at or beyond the entry count
  kCodeCutOff,             // the file ends inside a code
  kRunClassTooHigh,        // 11 11 11: a run of class 2 or more, whose length cannot be known
  kNoEndCode,              // the file ends (perhaps after 1-bits) without the end code
  kBitsAfterEnd,           // the end code is followed by a 0-bit, which is no fill
};

struct StreamFaultReport {
  StreamFault fault = StreamFault::kNone;
  std::int64_t bitOffset = 0;  // where the faulty code begins; kBitsAfterEnd: the first 0-bit
  std::int64_t endCodeAt = 0;  // kBitsAfterEnd: where the end code begins
  unsigned index = 0;          // kIndexBeyondDictionary: the index
  bool inRun = false;          // kIndexBeyondDictionary: the index belongs to a run code
  // Where a code that begins with the bits of the end code, 111110, was read as a run because 8
  // or more bits follow it: the faulty code itself, or the code just before it; otherwise -1.
  // Bytes left behind a stream show up this way, so the message can say so.
  std::int64_t endLikeRunAt = -1;
};

struct DecodeCounts {
  std::int64_t runTokens = 0;
  std::int64_t indexTokens = 0;  // single index codes; each half of a pair counts
  std::int64_t bytesOut = 0;
};

// The decisive look-ahead: 111110 at a code start is a run of class 1 when at least 8 bits
// follow it, so a code is only decoded once 14 bits from its start are at hand or the end of
// the file is known. Fewer bits than that wait for the next block.
inline constexpr unsigned kDecisiveBits = 14;

struct BitstreamDecoder {
  std::array<std::uint8_t, 12> entries{};
  unsigned entryCount = 0;
  std::uint64_t pending = 0;   // the bits not decoded yet, in the low pendingBits bits
  unsigned pendingBits = 0;    // below kDecisiveBits between blocks
  std::int64_t bitOffset = 0;  // stream offset of the first pending bit
  DecodeCounts counts;
  StreamFaultReport fault;     // the first fault; once set, nothing more is decoded
  std::int64_t endLikeRunAt = -1;  // the last code, when it was a run beginning 111110
  bool ended = false;          // the end code and its fill have been read
};

// entries must have passed CheckDictionary (at most 12).
void ResetBitstreamDecoder(BitstreamDecoder& decoder, const std::uint8_t* entries,
                           unsigned entryCount);

// Decodes what the next block makes certain and writes the bytes. Returns the fault, if any.
StreamFaultReport DecodeBitstreamBlock(BitstreamDecoder& decoder, const std::uint8_t* block,
                                       std::size_t size, BlockWriter& writer);

// The file has ended: decodes the held-back bits and applies the end rule.
StreamFaultReport FinishBitstream(BitstreamDecoder& decoder, BlockWriter& writer);

}  // namespace varnox
