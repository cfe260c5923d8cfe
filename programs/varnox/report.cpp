// Console text of the compressor, byte for byte as the program has always written it.
#include "report.h"

#include <cinttypes>
#include <cstdio>

namespace varnox {
namespace {

// Line adds this to each line of the report, so texts are built as chains of Line calls and
// Line("") makes a blank line.
constexpr const char* kEol = "\r\n";

std::string Line(const std::string& text) { return text + kEol; }

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // Only numbers are formatted in this file, never file names, so the longest line stays well
  // below 160 characters even with 64-bit values.
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

}  // namespace

std::string BannerText() {
  return Line("") + Line("-=====================================-") +
         Line(" Zarn Compo #58 JOV Entry's Compressor") +
         Line("-=====================================-") + Line("");
}

std::string UsageText() { return Line("Usage: VARNOX [InputFile]  [OutputFile]") + Line(""); }

std::string HelpText() {
  std::string text;
  for (const char* line : {
           "Usage: varnox INPUT OUTPUT",
           "       varnox -h | --help | --version",
           "",
           "Packs INPUT, a file of at most 12 distinct byte values, into OUTPUT, a bitstream of",
           "4-, 10- and 12-bit codes. The values go to Dict.bin and the codes of the first pass",
           "to temp.cmp, both in the current folder; unvarnox gives the bytes back.",
           "",
           "Exit codes: 0 packed; 1 wrong arguments or a refused name; 2, 3, 4, 5, 100, 101,",
           "203 a file operation failed (the DOS error number of the run-time error line);",
           "8 more than 12 distinct values (only Dict.bin is written); 9 a file changed under",
           "the run. The manual: man varnox.",
       })
    text += Line(line);
  return text;
}

std::string VersionText() { return Line(std::string("varnox ") + ZARN_VERSION); }

// The driver prints this before it checks the size, so the phase one line also appears ahead of
// the error for a dictionary that is too large.
std::string DictionarySizeText(std::int64_t dictionarySize) {
  return Line("") + Line(Format("Dictionary size is %" PRId64 " bytes.", dictionarySize)) +
         Line("Dictionary saved to file Dict.bin") + Line("") +
         Line("Phase One Compressing......");
}

std::string DictionaryTooLargeText() {
  return Line("") + Line("ERROR! Dictionary size is too large. MAX allowed is 12 bytes.") +
         Line("");
}

// The driver passes only counts of 0 or more; a negative result of FinishBitCodes ends the run
// before this is called.
std::string FillText(int fillBits) {
  if (fillBits == 0) return Line("No partially used byte left.");
  return Line(Format("%d unused bits filled with 1s", fillBits));
}

// Labels padded to 24 characters and counts 12 wide make rows of 36, which end flush under the
// word Count. A changed label must keep its padding.
std::string ReportText(const RunStats& stats) {
  std::string text = Line("Done.") + Line("") + Line("Compression Method             Count") +
                     Line("------------------------------------") +
                     Line(Format("RLE Compressed          %12" PRId64, stats.runTokens)) +
                     Line(Format("Not RLE Compressed      %12" PRId64, stats.singleTokens)) +
                     Line("====================================") + Line("") + Line("Result:") +
                     Line(Format("Total %" PRId64 " bytes compressed to %" PRId64 " bytes.",
                                 stats.originalSize, stats.outputSize));
  // This goes negative when the output is larger than the input: 100 bytes packed to 120 report
  // 120.00% and -20 bytes saved.
  const std::int64_t saved = stats.originalSize - stats.outputSize;
  if (stats.originalSize == 0) {
    // No percentage of nothing: say so instead of dividing by zero.
    return text + Line(Format("Empty input: no percentage of original size. %" PRId64
                              " bytes saved.",
                              saved));
  }
  // Both sizes become doubles before the division; whole-number division would turn any output
  // smaller than its input into 0%. Here 345 of 1000 bytes gives 34.50.
  const double percent =
      static_cast<double>(stats.outputSize) / static_cast<double>(stats.originalSize) * 100.0;
  return text + Line(Format("%3.2f%% of original size. %" PRId64 " bytes saved.", percent, saved));
}

// Segment is the pass number and offset the Place value, both as four hex digits. The driver's
// failure to get its buffers, with 203, 1 and 8, prints "Runtime error 203 at 0001:0008."; an
// error number such as 5 is padded to 005.
std::string RuntimeErrorText(int errorNumber, unsigned segment, unsigned offset) {
  return Line(Format("Runtime error %03d at %04X:%04X.", errorNumber, segment, offset));
}

}  // namespace varnox
