// The unpacker's main sequence. Places in the run-time error line are file:operation:
//   0001 the dictionary   0002 the bitstream input   0003 the output
//   operations as in the compressor: 0001 open, 0002 create, 0003 size, 0004 read, 0005 write,
//   0006 close input, 0007 close output, 0008 buffers; and 0009 putting the output in place.
#include "unvarnox_driver.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "bitstream_decoder.h"
#include "block_writer.h"
#include "platform.h"
#include "report.h"
#include "unvarnox_text.h"

namespace varnox {
namespace {

using platform::FileOp;

enum class FileRole : unsigned { kDictionary = 1, kInput = 2, kOutput = 3 };

enum class Operation : unsigned {
  kOpen = 1,
  kCreate = 2,
  kSize = 3,
  kRead = 4,
  kWrite = 5,
  kCloseInput = 6,
  kCloseOutput = 7,
  kBuffers = 8,
  kReplace = 9,
};

const std::string kDefaultDictionaryName = "Dict.bin";

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

int StopOnFileError(FileRole role, Operation operation, FileOp op, const char* verb,
                    int systemError, const std::string& name) {
  const int number = platform::DosErrorNumber(systemError, op, name);
  platform::ConsoleWrite(RuntimeErrorText(number, static_cast<unsigned>(role),
                                          static_cast<unsigned>(operation)));
  platform::ReportProblem(std::string("cannot ") + verb + " " + Quoted(name) + ": " +
                          platform::ReasonText(systemError));
  return number;
}

int StopOnFault(const std::string& sentence, int exitCode) {
  platform::ConsoleWrite("ERROR! " + sentence + "\r\n");
  platform::ReportProblem(sentence);
  return exitCode;
}

struct DictionaryFile {
  std::uint8_t entries[12] = {};
  std::int64_t size = 0;
};

// Reads the dictionary, but never more of it than can be a dictionary: a file given by mistake
// may be large, and its size alone refuses it.
int ReadDictionary(const std::string& name, DictionaryFile& dictionary) {
  platform::FileHandle file;
  if (const int e = platform::OpenForReading(name, file))
    return StopOnFileError(FileRole::kDictionary, Operation::kOpen, FileOp::kOpen, "open", e,
                           name);
  std::int64_t measured = 0;
  if (const int e = platform::FileSize(file, measured)) {
    platform::CloseFile(file);
    return StopOnFileError(FileRole::kDictionary, Operation::kSize, FileOp::kSize, "measure", e,
                           name);
  }
  std::uint8_t buffer[13];
  std::size_t got = 0;
  if (const int e = platform::ReadBlock(file, buffer, sizeof buffer, got)) {
    platform::CloseFile(file);
    return StopOnFileError(FileRole::kDictionary, Operation::kRead, FileOp::kRead, "read", e,
                           name);
  }
  if (const int e = platform::CloseFile(file))
    return StopOnFileError(FileRole::kDictionary, Operation::kCloseInput, FileOp::kCloseInput,
                           "close", e, name);
  for (std::size_t i = 0; i < got && i < 12; ++i) dictionary.entries[i] = buffer[i];
  // What was read counts; the measured size only tells how far a file of too many goes.
  dictionary.size = got < sizeof buffer ? static_cast<std::int64_t>(got)
                                        : std::max<std::int64_t>(measured, 13);
  return 0;
}

struct TempSink {
  platform::FileHandle file;
  int error = 0;
};

bool WriteToTemp(void* context, const std::uint8_t* bytes, std::size_t count) {
  auto* sink = static_cast<TempSink*>(context);
  sink->error = platform::WriteBlock(sink->file, bytes, count);
  return sink->error == 0;
}

// Everything the unpacking of one stream holds open; the output's new file is removed again
// unless it has taken the output's place.
struct Unpacking {
  std::string inputName;
  std::string outputName;
  std::string target;    // the file the output name leads to
  std::string tempName;  // the new file beside it, empty until created
  platform::FileHandle input;
  TempSink sink;
};

// Ends a failed run: closes what is open and removes the unfinished new file, so the output
// and its folder are as they were.
int Abandon(Unpacking& u, int exitCode) {
  platform::ForgetOnInterrupt();
  platform::CloseFile(u.input);
  platform::CloseFile(u.sink.file);
  if (!u.tempName.empty()) {
    if (const int e = platform::RemoveFile(u.tempName))
      platform::ReportProblem("cannot remove the unfinished " + Quoted(u.tempName) + ": " +
                              platform::ReasonText(e));
    u.tempName.clear();
  }
  return exitCode;
}

int Unpack(Unpacking& u, const DictionaryFile& dictionary) {
  if (const int e = platform::OpenForReading(u.inputName, u.input))
    return StopOnFileError(FileRole::kInput, Operation::kOpen, FileOp::kOpen, "open", e,
                           u.inputName);
  if (const int e = platform::ReplacementTarget(u.outputName, u.target))
    return Abandon(u, StopOnFileError(FileRole::kOutput, Operation::kCreate, FileOp::kCreate,
                                     "replace", e, u.outputName));
  if (const int e = platform::CreateBeside(u.target, u.tempName, u.sink.file))
    return Abandon(u, StopOnFileError(FileRole::kOutput, Operation::kCreate, FileOp::kCreate,
                                     "create a new file beside", e, u.outputName));
  platform::RemoveOnInterrupt(u.tempName);

  const std::unique_ptr<std::uint8_t[]> inBuf(new (std::nothrow) std::uint8_t[kBlockSize]);
  const std::unique_ptr<std::uint8_t[]> outBuf(new (std::nothrow) std::uint8_t[kBlockSize]);
  if (!inBuf || !outBuf) {
    platform::ConsoleWrite(RuntimeErrorText(203, static_cast<unsigned>(FileRole::kInput),
                                            static_cast<unsigned>(Operation::kBuffers)));
    platform::ReportProblem("cannot obtain the block buffers: out of memory");
    return Abandon(u, 203);
  }
  BlockWriter writer;
  writer.outBuf = outBuf.get();
  writer.sink = WriteToTemp;
  writer.sinkContext = &u.sink;
  ResetBlockWriter(writer);

  const auto writeFailed = [&]() {
    return Abandon(u, StopOnFileError(FileRole::kOutput, Operation::kWrite, FileOp::kWrite,
                                     "write", u.sink.error, u.outputName));
  };
  const auto badStream = [&](const StreamFaultReport& report, unsigned entryCount) {
    return Abandon(u, StopOnFault(StreamFaultText(u.inputName, report, entryCount),
                                 kUnpackExitBadBitstream));
  };

  const auto entryCount = static_cast<unsigned>(dictionary.size);
  BitstreamDecoder decoder;
  ResetBitstreamDecoder(decoder, dictionary.entries, entryCount);
  std::int64_t bytesIn = 0;
  while (true) {
    std::size_t got = 0;
    if (const int e = platform::ReadBlock(u.input, inBuf.get(), kBlockSize, got))
      return Abandon(u, StopOnFileError(FileRole::kInput, Operation::kRead, FileOp::kRead, "read",
                                       e, u.inputName));
    if (got == 0) break;
    bytesIn += static_cast<std::int64_t>(got);
    const StreamFaultReport report = DecodeBitstreamBlock(decoder, inBuf.get(), got, writer);
    if (writer.failed) return writeFailed();
    if (report.fault != StreamFault::kNone) return badStream(report, entryCount);
  }
  const StreamFaultReport report = FinishBitstream(decoder, writer);
  if (writer.failed) return writeFailed();
  if (report.fault != StreamFault::kNone) return badStream(report, entryCount);
  Flush(writer);
  if (writer.failed) return writeFailed();

  if (const int e = platform::CloseFile(u.input))
    return Abandon(u, StopOnFileError(FileRole::kInput, Operation::kCloseInput,
                                     FileOp::kCloseInput, "close", e, u.inputName));
  if (const int e = platform::CloseFile(u.sink.file))
    return Abandon(u, StopOnFileError(FileRole::kOutput, Operation::kCloseOutput,
                                     FileOp::kCloseOutput, "close", e, u.outputName));
  if (const int e = platform::RenameFile(u.tempName, u.target))
    return Abandon(u, StopOnFileError(FileRole::kOutput, Operation::kReplace, FileOp::kCreate,
                                     "put the output in place as", e, u.target));
  platform::ForgetOnInterrupt();
  u.tempName.clear();
  platform::ConsoleWrite(UnpackSummaryText(bytesIn, decoder.counts));
  return 0;
}

}  // namespace

int RunUnvarnox(int argumentCount, const char* const* arguments) {
  // Only alone are these options: with two or three arguments every word is a file name.
  if (argumentCount == 1) {
    const std::string option = arguments[0];
    if (option == "-h" || option == "--help") {
      platform::ConsoleWrite(UnpackHelpText());
      return 0;
    }
    if (option == "--version") {
      platform::ConsoleWrite(UnpackVersionText());
      return 0;
    }
  }
  if (argumentCount != 2 && argumentCount != 3) {
    platform::ConsoleWrite(UnpackUsageText());
    return kUnpackExitUsage;
  }
  Unpacking u;
  u.inputName = arguments[0];
  u.outputName = arguments[1];
  const std::string dictionaryName = argumentCount == 3 ? arguments[2] : kDefaultDictionaryName;
  // The dictionary is needed for every other stream packed with it; replacing it by an output
  // is almost surely a slip in the order of the arguments.
  if (platform::NamesFixedFile(u.outputName, dictionaryName)) {
    platform::ReportProblem("refusing '" + u.outputName + "' as the output file: it is the "
                            "dictionary " + Quoted(dictionaryName) + "; choose another name");
    return kUnpackExitUsage;
  }

  DictionaryFile dictionary;
  if (const int stop = ReadDictionary(dictionaryName, dictionary)) return stop;
  const DictionaryCheck check = CheckDictionary(dictionary.entries, dictionary.size);
  if (check.fault != DictionaryFault::kNone)
    return StopOnFault(DictionaryFaultText(dictionaryName, check), kUnpackExitBadDictionary);
  return Unpack(u, dictionary);
}

}  // namespace varnox
