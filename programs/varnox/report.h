// The console text of the compressor: banner, usage, pass messages and the final report, each a
// piece of text with CR LF line ends. Nothing here prints; the driver hands the text on.
#pragma once

#include <cstdint>
#include <string>

#include "run_stats.h"

namespace varnox {

std::string BannerText();
std::string UsageText();
std::string HelpText();     // -h and --help, the whole command line
std::string VersionText();  // --version, the whole command line
std::string DictionarySizeText(std::int64_t dictionarySize);  // from the empty line after pass 1
std::string DictionaryTooLargeText();
std::string FillText(int fillBits);  // the line about the last byte of the output
std::string ReportText(const RunStats& stats);
// "Runtime error NNN at XXXX:YYYY." for a failed file operation.
std::string RuntimeErrorText(int errorNumber, unsigned segment, unsigned offset);

}  // namespace varnox
