// The compressor's main sequence and the steps of its three passes.
//   pass 1  input     -> Dict.bin   the dictionary
//   pass 2  input     -> temp.cmp   the tokens (the input is read a second time)
//   pass 3  temp.cmp  -> output     the bitstream
// Dict.bin and temp.cmp stay on disk after the run.
#include "driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <new>
#include <string>

#include "chunk_pass.h"
#include "pass_frame.h"
#include "report.h"

namespace varnox {
namespace {

const std::string kDictionaryFileName = "Dict.bin";
// The token pass creates "temp.cmp" and the bit-code pass opens "Temp.cmp": one file on a system
// that folds letter case. Here both use the one spelling so that they meet on any file system.
const std::string kTokenFileName = "temp.cmp";

int DictionaryStep(VarnoxRun& run, const std::uint8_t* block, std::size_t size) {
  std::uint8_t added[256];
  const std::size_t count = AddBlockToDictionary(run.dictionary, block, size, added);
  for (std::size_t i = 0; i < count; ++i) PutByte(run.writer, added[i]);
  return kKeepGoing;
}

int TokenStep(VarnoxRun& run, const std::uint8_t* block, std::size_t size) {
  const TokenResult result = EncodeTokenBlock(run.tokens, run.dictionary, block, size, run.writer);
  if (result.ok) return kKeepGoing;
  platform::ConsoleWrite("Not Found in Dictionary Error!\r\n");
  char value[8];
  std::snprintf(value, sizeof value, "%02Xh", result.badValue);
  return StopOnChangedInput("the input changed since its dictionary was built: byte " +
                            std::string(value) + " at offset " +
                            std::to_string(result.badOffset) + " is not in Dict.bin");
}

int TokenClosing(VarnoxRun& run) {
  FinishTokens(run.tokens, run.writer);
  return kKeepGoing;
}

int BitCodeStep(VarnoxRun& run, const std::uint8_t* block, std::size_t size) {
  const BitCodeResult result = CodeTokenBlock(run.bits, block, size, run.writer);
  if (result.ok) return kKeepGoing;
  return StopOnChangedInput(kTokenFileName + " changed during the run: offset " +
                            std::to_string(result.badOffset) +
                            " holds no token that the token pass wrote");
}

int BitCodeClosing(VarnoxRun& run) {
  const int fill = FinishBitCodes(run.bits, run.writer);
  if (fill < 0)
    return StopOnChangedInput(kTokenFileName + " changed during the run: it ends inside a token");
  platform::ConsoleWrite(FillText(fill));
  return kKeepGoing;
}

// The token and bit-code passes on pieces, for the threaded read loop. A piece the joiner cannot take as it was
// coded goes through the pass's own step, from the state the step would have there.
void TokenPieceCoder(const PieceContext& context, PieceRecord& record, const std::uint8_t* piece,
                     BlockWriter& out) {
  record.tokens = EncodeTokenPiece(*context.dictionary, piece, record.size, record.before1, out);
}

int TokenPieceJoiner(VarnoxRun& run, const PieceRecord& record, const std::uint8_t* piece,
                     const std::uint8_t* out) {
  if (!record.coded) return TokenStep(run, piece, record.size);
  const TokenPiece& coded = record.tokens;
  if (coded.head > 0) {
    if (const int stop = TokenStep(run, piece, coded.head); stop != kKeepGoing) return stop;
  }
  if (coded.head == record.size) return kKeepGoing;
  if (!coded.ok) return TokenStep(run, piece + coded.head, record.size - coded.head);
  JoinTokenPiece(run.tokens, coded, record.size, out, record.outCount, run.writer);
  return kKeepGoing;
}

void BitCodePieceCoder(const PieceContext& context, PieceRecord& record, const std::uint8_t* piece,
                       BlockWriter& out) {
  record.bits = CodeTokenPiece(context.dictionaryCount, piece, record.size, record.before1,
                               record.before2, out);
}

int BitCodePieceJoiner(VarnoxRun& run, const PieceRecord& record, const std::uint8_t* piece,
                       const std::uint8_t* out) {
  if (!record.coded) return BitCodeStep(run, piece, record.size);
  const BitPiece& coded = record.bits;
  if (coded.head > 0) {
    if (const int stop = BitCodeStep(run, piece, coded.head); stop != kKeepGoing) return stop;
  }
  if (coded.head == record.size) return kKeepGoing;
  if (coded.ok && JoinBitPiece(run.bits, coded, record.size, out, record.outCount, run.writer))
    return kKeepGoing;
  return BitCodeStep(run, piece + coded.head, record.size - coded.head);
}

// How many threads the passes may use: one per core, or at most VARNOX_THREADS, which is taken
// as it is also above the number of cores (so the tests run many threads on any machine).
// VARNOX_PIECE_BYTES (for the tests) cuts every block into pieces of that many bytes and spreads
// inputs of any size.
ThreadSettings ThreadSettingsFromEnvironment() {
  ThreadSettings settings;
  settings.threads = std::max(1u, std::thread::hardware_concurrency());
  const auto number = [](const char* name, unsigned long& value) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    value = std::strtoul(text, &end, 10);
    return *end == '\0' && value > 0;
  };
  unsigned long value = 0;
  if (number("VARNOX_THREADS", value)) settings.threads = static_cast<unsigned>(std::min(value, 256ul));
  if (number("VARNOX_PIECE_BYTES", value)) {
    settings.pieceBytes = static_cast<std::size_t>(std::min<unsigned long>(value, kBlockSize));
    settings.threadsFrom = 1;
  }
  return settings;
}

// A name that is one of the run's own files would be truncated while the run still needs it.
bool RefusesName(const std::string& name, const char* role) {
  for (const std::string* fixed : {&kDictionaryFileName, &kTokenFileName}) {
    if (!platform::NamesFixedFile(name, *fixed)) continue;
    platform::ReportProblem("refusing '" + name + "' as the " + role + " file: it is " + *fixed +
                            ", which this run rewrites while it still needs it; choose another "
                            "name");
    return true;
  }
  return false;
}

}  // namespace

int RunVarnox(int argumentCount, const char* const* arguments) {
  // Only as the whole command line: with two arguments every word is a file name, and any other
  // command line gets the usage it always got.
  if (argumentCount == 1) {
    const std::string option = arguments[0];
    if (option == "-h" || option == "--help") {
      platform::ConsoleWrite(HelpText());
      return 0;
    }
    if (option == "--version") {
      platform::ConsoleWrite(VersionText());
      return 0;
    }
  }
  platform::ConsoleWrite(BannerText());
  if (argumentCount != 2) {
    platform::ConsoleWrite(UsageText());
    return kExitUsage;
  }
  const std::string inputName = arguments[0];
  const std::string outputName = arguments[1];
  if (RefusesName(inputName, "input") || RefusesName(outputName, "output")) return kExitUsage;

  platform::ConsoleWrite("Building Dictionary......\r\n");
  // The two block buffers are taken once and serve all three passes.
  const std::unique_ptr<std::uint8_t[]> inBuf(new (std::nothrow) std::uint8_t[kBlockSize]);
  const std::unique_ptr<std::uint8_t[]> outBuf(new (std::nothrow) std::uint8_t[kBlockSize]);
  if (!inBuf || !outBuf) {
    platform::ConsoleWrite(RuntimeErrorText(203, 1, static_cast<unsigned>(Place::kBuffers)));
    platform::ReportProblem("cannot obtain the block buffers: out of memory");
    return 203;
  }
  // The run state is large (the dictionary tables), so it lives on the heap as well.
  const std::unique_ptr<VarnoxRun> runState(new (std::nothrow) VarnoxRun);
  if (!runState) return 203;
  VarnoxRun& run = *runState;
  run.inBuf = inBuf.get();
  run.writer.outBuf = outBuf.get();
  ResetDictionary(run.dictionary);
  run.threads = ThreadSettingsFromEnvironment();
  run.pieces.dictionary = &run.dictionary;

  PassSizes sizes;
  // The dictionary pass reads as fast on one thread as one thread can read for the others.
  PassPlan dictionaryPass{1, inputName, kDictionaryFileName, -1, DictionaryStep, nullptr};
  if (const int stop = RunPass(run, dictionaryPass, sizes); stop != kKeepGoing) return stop;
  run.stats.originalSize = sizes.input;
  run.stats.dictionarySize = sizes.output;
  platform::ConsoleWrite(DictionarySizeText(run.stats.dictionarySize));
  if (run.stats.dictionarySize > kMaxDictionaryEntries) {
    platform::ConsoleWrite(DictionaryTooLargeText());
    // The console text is the one DOS users know; the exit code and this line tell a script or
    // a build that no output was written, so an older one cannot pass for it.
    platform::ReportProblem("'" + inputName + "' holds " +
                            std::to_string(run.stats.dictionarySize) +
                            " distinct byte values, but at most " +
                            std::to_string(kMaxDictionaryEntries) +
                            " can be packed; only Dict.bin was written, not '" + outputName + "'");
    return kExitTooManyValues;
  }

  ResetTokenEncoder(run.tokens);
  PassPlan tokenPass{2, inputName, kTokenFileName, run.stats.originalSize, TokenStep,
                     TokenClosing, TokenPieceCoder, TokenPieceJoiner};
  if (const int stop = RunPass(run, tokenPass, sizes); stop != kKeepGoing) return stop;
  run.stats.runTokens = run.tokens.counts.runTokens;
  run.stats.singleTokens = run.tokens.counts.singleTokens;
  platform::ConsoleWrite("Phase Two Compressing......\r\n");

  ResetBitCoder(run.bits, run.dictionary.count);
  run.pieces.dictionaryCount = run.dictionary.count;
  PassPlan bitCodePass{3, kTokenFileName, outputName, sizes.output, BitCodeStep, BitCodeClosing,
                       BitCodePieceCoder, BitCodePieceJoiner};
  if (const int stop = RunPass(run, bitCodePass, sizes); stop != kKeepGoing) return stop;
  run.stats.outputSize = sizes.output;

  platform::ConsoleWrite(ReportText(run.stats));
  return kExitSuccess;
}

}  // namespace varnox
