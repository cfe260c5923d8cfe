// The pass frame: files, blocks and checks around the step of each compressor pass.
#include "pass_frame.h"

#include "report.h"

namespace varnox {
namespace {

using platform::FileOp;

// The BlockWriter calls this through its sink pointer, and the context must be the OutputSink that
// RunPass set beside it. The writer learns only success or failure; the system's error stays in
// the sink, where RunPass picks it up for the message.
bool WriteToOutputFile(void* context, const std::uint8_t* bytes, std::size_t count) {
  auto* sink = static_cast<OutputSink*>(context);
  sink->error = platform::WriteBlock(sink->file, bytes, count);
  return sink->error == 0;
}

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

// Supplies the verb for "cannot ... 'name'". Both close operations share one word, and a value
// outside the enum still gets a usable sentence from the last line.
const char* VerbFor(FileOp op) {
  switch (op) {
    case FileOp::kOpen: return "open";
    case FileOp::kCreate: return "create";
    case FileOp::kSize: return "measure";
    case FileOp::kRead: return "read";
    case FileOp::kWrite: return "write";
    case FileOp::kCloseInput:
    case FileOp::kCloseOutput: return "close";
  }
  return "use";
}

// Drops the result of the close. It serves the paths where another fault is already being reported
// and decides the exit code.
void CloseQuietly(platform::FileHandle& file) { platform::CloseFile(file); }

}  // namespace

int StopOnFileError(unsigned pass, Place place, FileOp op, int systemError,
                    const std::string& name) {
  // One number serves both as the printed run-time error and as the exit code, while the reason
  // text is taken from the system's own error.
  const int number = platform::DosErrorNumber(systemError, op, name);
  platform::ConsoleWrite(RuntimeErrorText(number, pass, static_cast<unsigned>(place)));
  platform::ReportProblem(std::string("cannot ") + VerbFor(op) + " " + Quoted(name) + ": " +
                          platform::ReasonText(systemError));
  return number;
}

// Unlike a file error, this prints no run-time error line: no system call failed, so there is no
// DOS number to show.
int StopOnChangedInput(const std::string& reason) {
  platform::ReportProblem(reason);
  return kExitInputChanged;
}

int RunPass(VarnoxRun& run, const PassPlan& plan, PassSizes& sizes) {
  platform::FileHandle input;
  if (const int e = platform::OpenForReading(plan.inputName, input))
    return StopOnFileError(plan.number, Place::kOpenInput, FileOp::kOpen, e, plan.inputName);

  OutputSink& sink = run.sink;
  // The sink is shared by all passes, so the error and handle of the pass before are cleared
  // first.
  sink = OutputSink{};
  if (const int e = platform::CreateOrTruncate(plan.outputName, sink.file)) {
    // Only the input is open at this point, so it is closed here by hand.
    CloseQuietly(input);
    return StopOnFileError(plan.number, Place::kCreateOutput, FileOp::kCreate, e,
                           plan.outputName);
  }
  BlockWriter& writer = run.writer;
  ResetBlockWriter(writer);
  writer.sink = WriteToOutputFile;
  // This points into the run state, not at a local, so the steps can write through run.writer for
  // the whole pass.
  writer.sinkContext = &sink;

  // Everything below stops with both files still open; they are closed on the way out.
  const auto stop = [&](int exitCode) {
    // The argument of stop is evaluated before the call, so the message is out before the files
    // are closed. The exit code passes through unchanged.
    CloseQuietly(input);
    CloseQuietly(sink.file);
    return exitCode;
  };
  const auto writeFailed = [&]() {
    return stop(StopOnFileError(plan.number, Place::kWriteOutput, FileOp::kWrite, sink.error,
                                plan.outputName));
  };

  std::int64_t passSize = 0;
  if (const int e = platform::FileSize(input, passSize))
    return stop(StopOnFileError(plan.number, Place::kInputSize, FileOp::kSize, e, plan.inputName));
  // Pass 1 gives -1 and skips this check. Pass 2 expects the size that pass 1 read, and pass 3 the
  // size that pass 2 wrote.
  if (plan.expectedSize >= 0 && passSize != plan.expectedSize) {
    return stop(StopOnChangedInput(Quoted(plan.inputName) + " changed during the run: it was " +
                                   std::to_string(plan.expectedSize) + (plan.expectedSize == 1 ? " byte" : " bytes") +
                                   ", now " + std::to_string(passSize)));
  }

  const auto changedWhileRead = [&](std::int64_t position) {
    return stop(StopOnChangedInput(
        Quoted(plan.inputName) + " changed while it was read: it measured " +
        std::to_string(passSize) + (passSize == 1 ? " byte" : " bytes") + ", but its bytes ended or went on at offset " +
        std::to_string(position) + " (a file that grows or shrinks, or no plain file)"));
  };

  // Large inputs are read by the threaded loop, which ends exactly where this one would.
  bool read = false;
  // The dictionary pass has no piece coder and so stays on the plain loop. An empty input does
  // too: it reads no block there, but its end is still checked.
  if (plan.pieceCoder != nullptr && run.threads.threads > 1 &&
      passSize >= run.threads.threadsFrom && passSize > 0) {
    const ThreadedResult threaded = RunThreadedReads(run, run.threads, run.pieces, plan.pieceCoder,
                                                     plan.pieceJoiner, input, passSize);
    switch (threaded.end) {
      // Leaves read false, so the plain loop below does the whole pass from offset 0.
      case ThreadedEnd::kNotStarted: break;
      case ThreadedEnd::kDone: read = true; break;
      case ThreadedEnd::kReadFailed:
        return stop(StopOnFileError(plan.number, Place::kReadInput, FileOp::kRead, threaded.error,
                                    plan.inputName));
      case ThreadedEnd::kChanged: return changedWhileRead(threaded.position);
      case ThreadedEnd::kStopped: return stop(threaded.exitCode);
      case ThreadedEnd::kWriteFailed: return writeFailed();
    }
  }
  if (!read) {
    const auto readFailed = [&](int error) {
      return stop(StopOnFileError(plan.number, Place::kReadInput, FileOp::kRead, error,
                                  plan.inputName));
    };
    std::int64_t position = 0;
    while (position < passSize) {
      const PassRead block = ReadPassBlock(input, run.inBuf, position, passSize);
      if (block.error != 0) return readFailed(block.error);
      if (block.changed) return changedWhileRead(block.changedAt);
      const int result = plan.step(run, run.inBuf, block.got);
      // The writer is checked before the step's result because a step need not notice a failed
      // write: DictionaryStep returns kKeepGoing whatever became of its bytes.
      if (writer.failed) return writeFailed();
      if (result != kKeepGoing) return stop(result);
      position += static_cast<std::int64_t>(block.got);
    }
    // The loop ends at the measured size, so this further read is what notices an input that has
    // grown since.
    const PassRead end = ReadPassEnd(input, passSize);
    if (end.error != 0) return readFailed(end.error);
    if (end.changed) return changedWhileRead(end.changedAt);
  }

  // Closing work comes before the flush because it can still put bytes into the writer, as
  // FinishTokens and FinishBitCodes do.
  if (plan.closing != nullptr) {
    const int result = plan.closing(run);
    if (writer.failed) return writeFailed();
    if (result != kKeepGoing) return stop(result);
  }
  Flush(writer);
  if (writer.failed) return writeFailed();

  // The sizes are set only after the last write has succeeded; a pass that stops earlier leaves
  // them as they were. The driver hands the output size of pass 2 to pass 3 as its expected input
  // size.
  sizes.input = passSize;
  sizes.output = static_cast<std::int64_t>(writer.bytesWritten);
  if (const int e = platform::CloseFile(input)) {
    CloseQuietly(sink.file);
    return StopOnFileError(plan.number, Place::kCloseInput, FileOp::kCloseInput, e,
                           plan.inputName);
  }
  // A close can be the first call to report a write the system had put off, so its failure ends
  // the run like a failed write.
  if (const int e = platform::CloseFile(sink.file))
    return StopOnFileError(plan.number, Place::kCloseOutput, FileOp::kCloseOutput, e,
                           plan.outputName);
  return kKeepGoing;
}

}  // namespace varnox
