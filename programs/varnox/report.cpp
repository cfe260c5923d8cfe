// Console text of the compressor, byte for byte as the program has always written it.
#include "report.h"

#include <cinttypes>
#include <cstdio>

namespace varnox {
namespace {

// Builds the compressor's console messages as strings and leaves the printing to the caller. Each
// message is assembled from whole lines: Format puts numbers into a line and Line adds the CR LF.
// No state is kept between calls, so a message depends on its arguments alone.
constexpr const char* kEol = "\r\n";

std::string Line(const std::string& text) { return text + kEol; }

// The arguments reach snprintf as they are, so their types must match the format, hence PRId64 for
// 64-bit counts. A result over 159 characters is cut to fit the buffer.
template <typename... Args>
std::string Format(const char* format, Args... args) {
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

std::string DictionarySizeText(std::int64_t dictionarySize) {
  return Line("") + Line(Format("Dictionary size is %" PRId64 " bytes.", dictionarySize)) +
         Line("Dictionary saved to file Dict.bin") + Line("") +
         Line("Phase One Compressing......");
}

std::string DictionaryTooLargeText() {
  return Line("") + Line("ERROR! Dictionary size is too large. MAX allowed is 12 bytes.") +
         Line("");
}

std::string FillText(int fillBits) {
  if (fillBits == 0) return Line("No partially used byte left.");
  return Line(Format("%d unused bits filled with 1s", fillBits));
}

std::string ReportText(const RunStats& stats) {
  std::string text = Line("Done.") + Line("") + Line("Compression Method             Count") +
                     Line("------------------------------------") +
                     Line(Format("RLE Compressed          %12" PRId64, stats.runTokens)) +
                     Line(Format("Not RLE Compressed      %12" PRId64, stats.singleTokens)) +
                     Line("====================================") + Line("") + Line("Result:") +
                     Line(Format("Total %" PRId64 " bytes compressed to %" PRId64 " bytes.",
                                 stats.originalSize, stats.outputSize));
  // Negative when the output grew: 100 bytes in and 130 out give -30 saved and 130.00%.
  const std::int64_t saved = stats.originalSize - stats.outputSize;
  if (stats.originalSize == 0) {
    // No percentage of nothing: say so instead of dividing by zero.
    return text + Line(Format("Empty input: no percentage of original size. %" PRId64
                              " bytes saved.",
                              saved));
  }
  // Both sizes become double before the division; whole-number division would turn 250 of 1000
  // into 0 instead of 25.00%.
  const double percent =
      static_cast<double>(stats.outputSize) / static_cast<double>(stats.originalSize) * 100.0;
  return text + Line(Format("%3.2f%% of original size. %" PRId64 " bytes saved.", percent, saved));
}

// StopOnFileError passes the pass number as segment and the Place as offset. Error 5 while
// creating the output of pass 2 reads "Runtime error 005 at 0002:0002."
std::string RuntimeErrorText(int errorNumber, unsigned segment, unsigned offset) {
  return Line(Format("Runtime error %03d at %04X:%04X.", errorNumber, segment, offset));
}

}  // namespace varnox
