// The pass frame shared by the compressor's three passes, and the run-wide state they work on.
// A pass opens one input and one output file, reads the input in 64512-byte blocks (the
// BlockReader side), hands each block to the pass's step, does the pass's closing work, flushes
// the BlockWriter and closes both files. Every file operation is checked at once; a failure is
// reported here, with the run-time error line and a plain reason, and ends the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bit_code_pass.h"
#include "block_writer.h"
#include "dictionary.h"
#include "platform.h"
#include "run_stats.h"
#include "threaded_pass.h"
#include "token_pass.h"

namespace varnox {

// Exit codes besides the DOS error numbers of the run-time error line.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUsage = 1;          // wrong arguments, or a name the run would destroy
inline constexpr int kExitTooManyValues = 8;  // more than 12 distinct values: only Dict.bin written
inline constexpr int kExitInputChanged = 9;   // a file changed under the run; no output claimed
inline constexpr int kKeepGoing = -1;         // not an exit code: the run goes on

// The place printed in the run-time error line is pass:operation.
enum class Place : unsigned {
  kOpenInput = 1,
  kCreateOutput = 2,
  kInputSize = 3,
  kReadInput = 4,
  kWriteOutput = 5,
  kCloseInput = 6,
  kCloseOutput = 7,
  kBuffers = 8,
};

struct OutputSink {
  platform::FileHandle file;
  int error = 0;  // the system's error of the write that failed
};

struct VarnoxRun {
  RunStats stats;
  Dictionary dictionary;
  TokenEncoder tokens;
  BitCoder bits;
  std::uint8_t* inBuf = nullptr;  // kBlockSize bytes
  BlockWriter writer;
  OutputSink sink;
  ThreadSettings threads;
  PieceContext pieces;  // what the coding threads read
};

struct PassPlan {
  unsigned number = 0;  // 1 to 3; the first half of the run-time error place
  std::string inputName;
  std::string outputName;
  std::int64_t expectedSize = -1;  // the size the input must still have, or -1
  int (*step)(VarnoxRun& run, const std::uint8_t* block, std::size_t size) = nullptr;
  int (*closing)(VarnoxRun& run) = nullptr;  // may be null
  // The pass on pieces coded apart, for the threaded read loop; null: always one thread.
  PieceCoder pieceCoder = nullptr;
  PieceJoiner pieceJoiner = nullptr;
};

struct PassSizes {
  std::int64_t input = 0;
  std::int64_t output = 0;
};

// Runs one pass. Returns kKeepGoing, or the exit code the run ends with.
int RunPass(VarnoxRun& run, const PassPlan& plan, PassSizes& sizes);

// Ends the run after a failed file operation: run-time error line, plain reason, DOS number.
int StopOnFileError(unsigned pass, Place place, platform::FileOp op, int systemError,
                    const std::string& name);

// Ends the run because a file changed under it.
int StopOnChangedInput(const std::string& reason);

}  // namespace varnox
