// Whole-buffer packing and unpacking: the dictionary, token and bit-code passes, and the
// decoder, run over a buffer in memory, for programs and tests that hold the whole input. The
// passes are the same ones varnox runs block by block; this only feeds them and collects what
// they write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bitstream_decoder.h"
#include "block_writer.h"
#include "run_stats.h"

namespace varnox {

struct PackedBuffer {
  std::vector<std::uint8_t> dictionary;  // the bytes of Dict.bin
  std::vector<std::uint8_t> tokens;      // the bytes of temp.cmp
  std::vector<std::uint8_t> stream;      // the bitstream
  RunStats stats;                        // the figures of the report
  int fillBits = 0;                      // 1-bits after the end code
  bool dictionaryTooLarge = false;       // more than 12 values: no tokens and no stream
};

// blockSize (1 to kBlockSize) is how the input and the tokens are cut on their way to the
// passes; the result does not depend on it.
PackedBuffer PackBuffer(std::span<const std::uint8_t> input, std::size_t blockSize = kBlockSize);

struct UnpackedBuffer {
  std::vector<std::uint8_t> bytes;  // what was decoded, up to the fault if there is one
  DictionaryCheck dictionary;       // a faulty dictionary: nothing is decoded
  StreamFaultReport fault;
  DecodeCounts counts;
};

// The stream is decoded with the given dictionary; the result is complete only when both
// dictionary.fault and fault.fault are kNone.
UnpackedBuffer UnpackBuffer(std::span<const std::uint8_t> stream,
                            std::span<const std::uint8_t> dictionary,
                            std::size_t blockSize = kBlockSize);

}  // namespace varnox
