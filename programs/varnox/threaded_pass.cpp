// The read loop of a pass spread over threads.
#include "threaded_pass.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "pass_frame.h"

namespace varnox {
namespace {

// A place to wait for something another thread does. A waiter first looks for a while (the
// threads of a pass hand each other a block every few microseconds), and only then sleeps; the
// other thread makes the change, then wakes sleepers only if there are any.
struct Waiting {
  std::mutex mutex;
  std::condition_variable wake;
  std::atomic<int> sleepers{0};
};

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

template <typename Ready>
void Await(Waiting& w, Ready ready, int spins = 4000) {
  for (int i = 0; i < spins; ++i) {
    if (ready()) return;
    Pause();
  }
  std::unique_lock lock(w.mutex);
  w.sleepers.fetch_add(1);
  w.wake.wait(lock, ready);
  w.sleepers.fetch_sub(1);
}

// Called after the change that a waiter's ready() looks for.
void Wake(Waiting& w) {
  if (w.sleepers.load() == 0) return;
  { std::lock_guard lock(w.mutex); }
  w.wake.notify_all();
}

// One block as it was read, its pieces and their codes.
struct Slot {
  std::unique_ptr<std::uint8_t[]> data;  // kBlockSize
  std::unique_ptr<std::uint8_t[]> out;   // kBlockSize: piece i's codes at its start
  std::unique_ptr<PieceRecord[]> pieces;
  std::size_t got = 0;
  std::size_t pieceCount = 0;
  Waiting coder;  // where the coding thread that takes the block waits for it to be read
};

struct Pipeline {
  const PieceContext* context = nullptr;
  PieceCoder coder = nullptr;
  std::size_t pieceBytes = kBlockSize;
  std::unique_ptr<Slot[]> slots;
  std::uint64_t slotCount = 0;

  Waiting joiner;   // for a coded piece, a block read, or the end of reading
  Waiting reader;   // for a free slot
  std::atomic<std::uint64_t> published{0};  // blocks read and handed out
  std::atomic<std::uint64_t> released{0};   // blocks the joiner is done with
  std::atomic<std::uint64_t> nextToCode{0}; // the next block a coding thread takes
  std::atomic<bool> readingEnded{false};
  std::atomic<bool> quit{false};
  ThreadedResult readEnd;  // how reading ended (kDone, kReadFailed, kChanged), before readingEnded
};

void WakeCoders(Pipeline& p) {
  for (std::uint64_t i = 0; i < p.slotCount; ++i) Wake(p.slots[i].coder);
}

// A coding thread takes two blocks at a time and codes them one after the other: the second is
// mostly read by the time the first is coded, so that half the blocks need no wake at all.
constexpr std::uint64_t kBlocksPerTake = 2;
// The blocks in flight, and so the memory, are bounded (see RunThreadedReads): more coding
// threads than can hold blocks of their own would only wait.
constexpr unsigned kMostCoders = 14;

bool NeverFills(void*, const std::uint8_t*, std::size_t) { return false; }

// Wakes the coding threads asleep on the blocks from `from` on that have been read. The coding
// threads call it after each block and the joiner for the block it waits on, so the reader
// never stops for a wake: a coding thread is woken by one that has just finished (or by the
// joiner), while the reader reads on.
void WakeCodersOfReadBlocks(Pipeline& p, std::uint64_t from) {
  const std::uint64_t read = p.published.load();
  for (std::uint64_t sequence = from; sequence < read && sequence < from + p.slotCount; ++sequence)
    Wake(p.slots[sequence % p.slotCount].coder);
}

// Each coding thread takes the next two blocks and codes their pieces in order.
void CodePieces(Pipeline& p) {
  const std::unique_ptr<std::uint8_t[]> scratch(new (std::nothrow) std::uint8_t[kBlockSize]);
  for (;;) {
    const std::uint64_t first = p.nextToCode.fetch_add(kBlocksPerTake);
    for (std::uint64_t sequence = first; sequence < first + kBlocksPerTake; ++sequence) {
      Slot& slot = p.slots[sequence % p.slotCount];
      Await(slot.coder, [&] {
        return p.quit.load() || p.readingEnded.load() || p.published.load() > sequence;
      }, 200);
      if (p.quit.load() || p.published.load() <= sequence) return;
      for (std::size_t i = 0; i < slot.pieceCount; ++i) {
        PieceRecord& record = slot.pieces[i];
        // A piece that is the whole block codes straight into the block's output; the pieces of
        // a cut block into scratch first, since the passes store a few bytes beyond what they
        // keep, where the next piece's codes go.
        std::uint8_t* to = record.size == slot.got ? slot.out.get() : scratch.get();
        if (to != nullptr) {
          BlockWriter out;
          out.outBuf = to;
          out.sink = NeverFills;
          ResetBlockWriter(out);
          p.coder(*p.context, record, slot.data.get() + record.start, out);
          record.outCount = out.outCount;
          if (to != slot.out.get()) std::copy_n(to, out.outCount, slot.out.get() + record.start);
        } else {
          record.coded = false;
        }
        record.done.store(true);
        Wake(p.joiner);
      }
      WakeCodersOfReadBlocks(p, sequence + 1);
    }
  }
}

// How reading ends after a read: done, failed or changed.
ThreadedResult EndOfReading(const PassRead& read) {
  ThreadedResult end;
  end.end = read.error != 0 ? ThreadedEnd::kReadFailed
            : read.changed  ? ThreadedEnd::kChanged
                            : ThreadedEnd::kDone;
  end.error = read.error;
  end.position = read.changedAt;
  return end;
}

// The reads of the one-thread loop, block by block, then the read that must find the end.
void ReadBlocks(Pipeline& p, platform::FileHandle input, std::int64_t passSize) {
  ThreadedResult end;
  end.end = ThreadedEnd::kDone;
  std::int64_t position = 0;
  int last1 = -1;  // the last two bytes read, for the pieces that start a block
  int last2 = -1;
  while (position < passSize) {
    const std::uint64_t sequence = p.published.load();
    Await(p.reader, [&] { return p.quit.load() || sequence - p.released.load() < p.slotCount; });
    if (p.quit.load()) return;
    Slot* slot = &p.slots[sequence % p.slotCount];
    const PassRead read = ReadPassBlock(input, slot->data.get(), position, passSize);
    if (read.error != 0 || read.changed) {
      end = EndOfReading(read);
      break;
    }
    const std::size_t got = read.got;
    const std::uint8_t* data = slot->data.get();
    slot->got = got;
    slot->pieceCount = 0;
    for (std::size_t start = 0; start < got; start += p.pieceBytes) {
      PieceRecord& record = slot->pieces[slot->pieceCount++];
      record.start = start;
      record.size = std::min(p.pieceBytes, got - start);
      record.before1 = start >= 1 ? data[start - 1] : last1;
      record.before2 = start >= 2 ? data[start - 2] : start == 1 ? last1 : last2;
      record.outCount = 0;
      record.coded = true;
      record.tokens = TokenPiece{};
      record.bits = BitPiece{};
      record.done.store(false);
    }
    last2 = got >= 2 ? data[got - 2] : last1;
    last1 = data[got - 1];
    position += static_cast<std::int64_t>(got);
    p.published.store(sequence + 1);
    Wake(p.joiner);
  }
  if (end.end == ThreadedEnd::kDone) end = EndOfReading(ReadPassEnd(input, passSize));
  p.readEnd = end;
  p.readingEnded.store(true);
  WakeCoders(p);
  Wake(p.joiner);
}

// Joins the blocks in order. After each block, as after each step of the one-thread loop, a
// failed write and then a step's stop end the loop.
ThreadedResult JoinBlocks(Pipeline& p, VarnoxRun& run, PieceJoiner joiner) {
  ThreadedResult result;
  for (std::uint64_t sequence = 0;; ++sequence) {
    Await(p.joiner, [&] { return p.published.load() > sequence || p.readingEnded.load(); });
    if (p.published.load() <= sequence) return p.readEnd;
    Slot& slot = p.slots[sequence % p.slotCount];
    int stop = kKeepGoing;
    for (std::size_t i = 0; i < slot.pieceCount && stop == kKeepGoing; ++i) {
      PieceRecord& record = slot.pieces[i];
      if (i == 0 && !record.done.load()) WakeCodersOfReadBlocks(p, sequence);
      Await(p.joiner, [&] { return record.done.load(); });
      stop = joiner(run, record, slot.data.get() + record.start, slot.out.get() + record.start);
    }
    if (run.writer.failed) {
      result.end = ThreadedEnd::kWriteFailed;
      return result;
    }
    if (stop != kKeepGoing) {
      result.end = ThreadedEnd::kStopped;
      result.exitCode = stop;
      return result;
    }
    p.released.store(sequence + 1);
    Wake(p.reader);
  }
}

void Quit(Pipeline& p) {
  p.quit.store(true);
  WakeCoders(p);
  Wake(p.reader);
}

}  // namespace

PassRead ReadPassBlock(platform::FileHandle input, std::uint8_t* buffer, std::int64_t position,
                       std::int64_t passSize) {
  PassRead read;
  read.error = platform::ReadBlock(input, buffer, kBlockSize, read.got);
  if (read.error != 0) return read;
  if (read.got == 0) {
    read.changed = true;
    read.changedAt = position;
  } else if (static_cast<std::int64_t>(read.got) > passSize - position) {
    read.changed = true;
    read.changedAt = passSize;
  }
  return read;
}

PassRead ReadPassEnd(platform::FileHandle input, std::int64_t passSize) {
  std::uint8_t beyond[1];
  PassRead read;
  read.error = platform::ReadBlock(input, beyond, 1, read.got);
  if (read.error == 0 && read.got != 0) {
    read.changed = true;
    read.changedAt = passSize;
  }
  return read;
}

ThreadedResult RunThreadedReads(VarnoxRun& run, const ThreadSettings& settings,
                                const PieceContext& context, PieceCoder coder, PieceJoiner joiner,
                                platform::FileHandle input, std::int64_t passSize) {
  ThreadedResult notStarted;
  // Every thread but the reader and the joiner codes.
  const unsigned coders = std::min(settings.threads > 2 ? settings.threads - 2 : 1u, kMostCoders);
  Pipeline p;
  p.context = &context;
  p.coder = coder;
  p.pieceBytes = std::clamp<std::size_t>(settings.pieceBytes, 1, kBlockSize);
  // Enough blocks in flight to keep every coding thread busy while the joiner writes, and a
  // fixed number of them whatever the input's size.
  p.slotCount = std::min<std::uint64_t>(kBlocksPerTake * coders + 4u, 32u);
  const std::size_t piecesPerBlock = (kBlockSize + p.pieceBytes - 1) / p.pieceBytes;
  p.slots.reset(new (std::nothrow) Slot[p.slotCount]);
  if (!p.slots) return notStarted;
  for (std::uint64_t i = 0; i < p.slotCount; ++i) {
    Slot& slot = p.slots[i];
    slot.data.reset(new (std::nothrow) std::uint8_t[kBlockSize]);
    slot.out.reset(new (std::nothrow) std::uint8_t[kBlockSize]);
    slot.pieces.reset(new (std::nothrow) PieceRecord[piecesPerBlock]);
    if (!slot.data || !slot.out || !slot.pieces) return notStarted;
  }

  // The threads are started before anything is read; when none can be, one thread reads.
  std::unique_ptr<std::thread[]> workers(new (std::nothrow) std::thread[coders]);
  if (!workers) return notStarted;
  unsigned started = 0;
  std::thread reader;
  const auto joinAll = [&] {
    Quit(p);
    if (reader.joinable()) reader.join();
    for (unsigned i = 0; i < started; ++i) workers[i].join();
  };
  try {
    for (; started < coders; ++started) workers[started] = std::thread(CodePieces, std::ref(p));
  } catch (const std::system_error&) {
    if (started == 0) return notStarted;
  }
  try {
    reader = std::thread(ReadBlocks, std::ref(p), input, passSize);
  } catch (const std::system_error&) {
    joinAll();
    return notStarted;
  }
  const ThreadedResult result = JoinBlocks(p, run, joiner);
  joinAll();
  return result;
}

}  // namespace varnox
