// The console text of the unpacker: usage, the summary of a run and the words for every fault of
// a dictionary or bitstream. Nothing here prints; the unpacker's driver hands the text on.
#pragma once

#include <cstdint>
#include <string>

#include "bitstream_decoder.h"

namespace varnox {

std::string UnpackUsageText();
// What -h and --help print: the command line, what the program does and its exit codes.
std::string UnpackHelpText();
// What --version prints: the name and the version of the tools.
std::string UnpackVersionText();
std::string UnpackSummaryText(std::int64_t bytesIn, const DecodeCounts& counts);

// One sentence each, naming the file and, for a bitstream, the bit where the fault lies.
std::string DictionaryFaultText(const std::string& dictionaryName, const DictionaryCheck& check);
std::string StreamFaultText(const std::string& inputName, const StreamFaultReport& report,
                            unsigned entryCount);

}  // namespace varnox
