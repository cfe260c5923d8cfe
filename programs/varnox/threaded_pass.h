// The read loop of a pass spread over threads. One thread reads the input in 64512-byte blocks,
// with the same reads in the same order as the one-thread loop; coding threads code the pieces of
// each block apart (a block is one piece, or several of pieceBytes); the calling thread joins the
// pieces in order and is the only one that writes, so the output goes out in the same blocks as
// from one thread. A piece that cannot be joined is coded by the pass's own step instead, from
// the exact state the one-thread loop would have there, and a failed read, a file that changed
// or a failed write end the loop after the same block as they end the one-thread loop.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "chunk_pass.h"
#include "platform.h"

namespace varnox {

struct VarnoxRun;

// What the coding threads may read: fixed before the pass starts.
struct PieceContext {
  const Dictionary* dictionary = nullptr;
  int dictionaryCount = 0;
};

// One piece of a block and what its coding thread found.
struct PieceRecord {
  std::size_t start = 0;  // in the block
  std::size_t size = 0;
  int before1 = -1;       // the byte before the piece, -1 at the start of the input
  int before2 = -1;       // the one before that
  std::size_t outCount = 0;  // bytes the piece coded (in the block's output at start)
  bool coded = true;      // false: no room to code it; the joiner codes it with the step
  TokenPiece tokens;
  BitPiece bits;
  std::atomic<bool> done{false};  // set by the coding thread once the rest is filled in
};

// Codes a piece into out (a BlockWriter of kBlockSize bytes that never fills).
using PieceCoder = void (*)(const PieceContext& context, PieceRecord& record,
                            const std::uint8_t* piece, BlockWriter& out);
// Joins a coded piece into the run (or codes it with the pass's step). Returns kKeepGoing, or
// what the step returned.
using PieceJoiner = int (*)(VarnoxRun& run, const PieceRecord& record, const std::uint8_t* piece,
                            const std::uint8_t* out);

struct ThreadSettings {
  unsigned threads = 1;                  // 1: every pass on one thread
  // Smaller pass inputs are read on one thread: below about 8 MiB starting and handing blocks
  // between the threads costs more than it saves (measured on a 15-core machine).
  std::int64_t threadsFrom = std::int64_t{8} << 20;
  std::size_t pieceBytes = 64512;        // at most one block
};

// How one read of a pass's input went, measured against the size the pass took at its start.
struct PassRead {
  int error = 0;               // the read failed with this system error
  bool changed = false;        // the bytes ended, or went on, at changedAt
  std::int64_t changedAt = 0;
  std::size_t got = 0;         // bytes read
};

// Reads the block at position (up to kBlockSize bytes) of an input measured at passSize bytes.
// No byte where the measured size promised one: the bytes ended there. More bytes than it
// promised: they went on past the measured end. The one-thread loop and the reader thread both
// read through it, so they judge every read alike.
PassRead ReadPassBlock(platform::FileHandle input, std::uint8_t* buffer, std::int64_t position,
                       std::int64_t passSize);
// The read after the last block: the measured size must have been the whole file, so one more
// read has to find its end.
PassRead ReadPassEnd(platform::FileHandle input, std::int64_t passSize);

enum class ThreadedEnd {
  kNotStarted,    // no threads or memory to be had: nothing was read, the caller reads itself
  kDone,          // every block joined and the input's end found where it was measured
  kReadFailed,    // error holds the system's error
  kChanged,       // position: where the bytes ended or went on
  kStopped,       // exitCode: what a step returned
  kWriteFailed,
};

struct ThreadedResult {
  ThreadedEnd end = ThreadedEnd::kNotStarted;
  int error = 0;
  std::int64_t position = 0;
  int exitCode = 0;
};

ThreadedResult RunThreadedReads(VarnoxRun& run, const ThreadSettings& settings,
                                const PieceContext& context, PieceCoder coder, PieceJoiner joiner,
                                platform::FileHandle input, std::int64_t passSize);

}  // namespace varnox
