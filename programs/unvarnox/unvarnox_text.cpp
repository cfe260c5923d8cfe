// Console text of the unpacker, in the manner of the compressor's: CR LF line ends, labels
// padded to 24 characters and counts right-aligned in 12.
#include "unvarnox_text.h"

#include <cinttypes>
#include <cstdio>

namespace varnox {
namespace {

// The usage, help, version and summary texts put this after each line they build, so the console
// gets CR LF whatever the platform's own line end is. The two fault texts come back without it, as
// bare sentences.
constexpr const char* kEol = "\r\n";

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // snprintf stops at the buffer's size and always ends the text with a zero, so a message longer
  // than 319 characters, say with a very long file name, loses its tail. The arguments pass
  // through C varargs: a std::string must come as c_str(), and a 64-bit count needs PRId64.
  char buffer[320];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Starts each bitstream fault sentence and ends in a colon and a space, so that the words for the
// fault can follow directly. The division drops the remainder: bit 19 is given as byte 2.
std::string At(const std::string& inputName, std::int64_t bitOffset) {
  return Format("Bad bitstream %s at bit %" PRId64 " (byte %" PRId64 "): ", inputName.c_str(),
                bitOffset, bitOffset / 8);
}

std::string EntriesText(unsigned entryCount) {
  // Zero has to leave before the last line, where entryCount - 1 is unsigned and would wrap to a
  // huge index. With 12 entries the last line says "indices 0 to 11".
  if (entryCount == 0) return "the dictionary is empty";
  if (entryCount == 1) return "the dictionary holds 1 entry, index 0";
  return Format("the dictionary holds %u entries, indices 0 to %u", entryCount, entryCount - 1);
}

}  // namespace

std::string UnpackUsageText() {
  return std::string("Usage: UNVARNOX [InputFile]  [OutputFile]  [Dictionary]") + kEol +
         "The dictionary defaults to Dict.bin in the current folder." + kEol + kEol;
}

std::string UnpackHelpText() {
  std::string text;
  // The empty string in the list becomes a blank line, since the loop adds a line end to it as to
  // the others.
  for (const char* line : {
           "Usage: unvarnox INPUT OUTPUT [DICTIONARY]",
           "       unvarnox -h | --help | --version",
           "",
           "Unpacks INPUT, a bitstream written by varnox, into OUTPUT with the dictionary that",
           "varnox wrote beside it (DICTIONARY, by default Dict.bin in the current folder).",
           "OUTPUT is replaced only once the whole stream has decoded; after a failure it is as",
           "it was before. OUTPUT may be INPUT, but not the dictionary.",
           "",
           "Exit codes: 0 unpacked; 1 wrong arguments or a refused name; 2, 3, 4, 5, 100, 101,",
           "203 a file operation failed (the DOS error number of the run-time error line);",
           "10 a bad dictionary; 11 a bad bitstream. The manual: man unvarnox.",
       }) {
    text += line;
    text += kEol;
  }
  return text;
}

std::string UnpackVersionText() { return std::string("unvarnox ") + ZARN_VERSION + kEol; }

std::string UnpackSummaryText(std::int64_t bytesIn, const DecodeCounts& counts) {
  // Label and number share one format string, so the padding inside the literal is what aligns the
  // column: 24 characters, then 12 for the count. Only a count of exactly 1 takes the singular; 0
  // gives "0 bytes".
  return std::string("Done.") + kEol +
         Format("Run tokens              %12" PRId64, counts.runTokens) + kEol +
         Format("Index tokens            %12" PRId64, counts.indexTokens) + kEol +
         Format("Total %" PRId64 " %s unpacked to %" PRId64 " %s.", bytesIn, bytesIn == 1 ? "byte" : "bytes",
                counts.bytesOut, counts.bytesOut == 1 ? "byte" : "bytes") +
         kEol;
}

std::string DictionaryFaultText(const std::string& dictionaryName, const DictionaryCheck& check) {
  // There is no default case, so a compiler that checks enum switches can point out a fault added
  // without words. kNone falls through to the empty string at the end.
  switch (check.fault) {
    case DictionaryFault::kNone:
      break;
    case DictionaryFault::kTooManyEntries:
      return Format("Bad dictionary %s: it holds %" PRId64
                    " entries, but at most 12 can be coded.",
                    dictionaryName.c_str(), check.entryCount);
    // The value is padded to two hex digits, so a line feed byte shows as 0Ah.
    case DictionaryFault::kRepeatedValue:
      return Format("Bad dictionary %s: the value %02Xh stands at offset %" PRId64
                    " and again at offset %" PRId64 "; every value may be there only once.",
                    dictionaryName.c_str(), check.value, check.firstAt, check.repeatAt);
  }
  return "";
}

namespace {

// A negative endLikeRunAt means there is nothing to hint at. The text begins with a space because
// it is appended to a finished sentence.
std::string EndLikeHint(const StreamFaultReport& report) {
  if (report.endLikeRunAt < 0) return "";
  return Format(" The 111110 at bit %" PRId64
                " was read as a run code, since 8 or more bits follow it; bytes left behind the "
                "end of a stream look like this.",
                report.endLikeRunAt);
}

std::string FaultSentence(const std::string& inputName, const StreamFaultReport& report,
                          unsigned entryCount) {
  const std::string at = At(inputName, report.bitOffset);
  switch (report.fault) {
    case StreamFault::kNone:
      break;
    // With index 7 in a run code and 3 entries, this ends as "the run code names index 7, but the
    // dictionary holds 3 entries, indices 0 to 2."
    case StreamFault::kIndexBeyondDictionary:
      return at + Format("the %s code names index %u, but ", report.inRun ? "run" : "single",
                         report.index) +
             EntriesText(entryCount) + ".";
    case StreamFault::kCodeCutOff:
      return at + "the code that begins there is cut off by the end of the file.";
    case StreamFault::kRunClassTooHigh:
      return at + "a run code of size class 2 or more (11 11 11); a run token holds at most 34 "
                  "bytes, so its length cannot be known.";
    case StreamFault::kNoEndCode:
      return at + "the file ends there without the end code 111110.";
    // Two positions appear here: the opening words give the offending 0-bit, and endCodeAt gives
    // the end code before it.
    case StreamFault::kBitsAfterEnd:
      return at + Format("a 0-bit after the end code at bit %" PRId64
                         "; only 1-bits (fill, fewer than 8) may follow it.",
                         report.endCodeAt);
  }
  return "";
}

}  // namespace

std::string StreamFaultText(const std::string& inputName, const StreamFaultReport& report,
                            unsigned entryCount) {
  // The hint depends on endLikeRunAt alone, not on the kind of fault, so it can follow any of the
  // sentences.
  return FaultSentence(inputName, report, entryCount) + EndLikeHint(report);
}

}  // namespace varnox
